// The window's surface: which of the entry page's surfaces shows, the brand marks and the skin.

import { logoMarkup } from "../brand-mark.js";
import { DIAL_SHAPES, skinById } from "../dial-render.js";
import { label } from "./bridge.js";
import { getDebugHints } from "./hints.js";
import { getSettings } from "./settings-store.js";

/** Shows the `.surface` element with this id and hides the others. */
export function showOnly(id) {
  for (const surface of document.querySelectorAll(".surface")) surface.hidden = surface.id !== id;
}

/** Draws the brand mark into every `[data-brand-mark]` element. */
export function paintBrandMarks() {
  const markup = logoMarkup();
  for (const element of document.querySelectorAll("[data-brand-mark]")) {
    if (element instanceof SVGSVGElement && !element.hasAttribute("viewBox"))
      element.setAttribute("viewBox", "0 0 1024 1024");
    element.innerHTML = markup;
  }
}

/** Puts the settings' skin on the overlay's body; the settings and tutorial windows keep theirs. */
export function applySkin() {
  if (label === "settings" || label === "tutorial") return;
  document.body.dataset.skin = getSettings().skin;
}

/** The skin in use, with the `shape` debug hint applied to a skin that has a shape. */
export function currentSkin() {
  const skin = skinById(getSettings().skin);
  const shape = getDebugHints().shape;
  if (DIAL_SHAPES.includes(shape) && DIAL_SHAPES.includes(skin.geometry?.shape)) {
    return { ...skin, geometry: { ...skin.geometry, shape } };
  }
  return skin;
}
