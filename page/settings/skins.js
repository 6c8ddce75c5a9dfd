// The skin pane's gallery: the category chips, one card per skin with a live dial preview, and
// choosing a skin, which saves at once.

import {
  FALLBACK_DIAL_MENU,
  SKIN_CATEGORIES,
  editorRing,
  errorText,
  skinSavedLine,
  skinTagline,
} from "../model.js";
import {
  RING,
  dialSelectionAt,
  drawRing,
  highlightRing,
  skinById,
  skinsInCategory,
  svgElement,
} from "../dial-render.js";
import { replay } from "../motion.js";
import { uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { getSettings, saveSettings } from "../core/settings-store.js";
import { dialDrafts, renderDialPreview } from "../dial-editor/drafts.js";
import { bindRadioGroup, syncRadioStops } from "./radio-group.js";
import { settingsWindow } from "./state.js";
import { setSaveStatus } from "./toast.js";

const SKIN_PREVIEW_INNER = 38;
const SKIN_PREVIEW_OUTER = SKIN_PREVIEW_INNER + RING;
const SKIN_PREVIEW_PAD = SKIN_PREVIEW_OUTER + 12;

const previewItems = () => {
  const settings = getSettings();
  return settings.dialMenu && settings.dialMenu.length > 0 ? settings.dialMenu : FALLBACK_DIAL_MENU;
};

function skinCard(skin, index) {
  const card = document.createElement("button");
  card.type = "button";
  card.className = "skin-card";
  card.setAttribute("role", "radio");
  card.dataset.skinId = skin.id;
  card.setAttribute("aria-checked", String(skin.id === getSettings().skin));
  card.style.setProperty("--i", String(index));
  const stage = document.createElement("div");
  stage.className = "skin-stage";
  stage.dataset.skin = skin.id;
  const wallpaper = document.createElement("div");
  wallpaper.className = "skin-wallpaper";
  const backdrop = document.createElement("div");
  backdrop.className = "skin-backdrop";
  const w = (SKIN_PREVIEW_PAD * 4) / 3;
  const svg = svgElement("svg", {
    class: "skin-preview",
    viewBox: `${-w} ${-SKIN_PREVIEW_PAD} ${2 * w} ${2 * SKIN_PREVIEW_PAD}`,
    "aria-hidden": "true",
  });
  const group = svgElement("g");
  svg.append(group);
  const items = previewItems();
  const ring = drawRing(group, items, {
    inner: SKIN_PREVIEW_INNER,
    outer: SKIN_PREVIEW_OUTER,
    skin,
    animate: false,
  });
  svg.addEventListener("pointermove", (event) => {
    const matrix = svg.getScreenCTM();
    if (!matrix) return;
    const point = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
    const index = dialSelectionAt(
      skin.geometry?.shape ?? null,
      { x: point.x, y: point.y },
      { x: 0, y: 0 },
      ring.groups.length,
      { inner: SKIN_PREVIEW_INNER, outer: SKIN_PREVIEW_OUTER },
      { deadZone: SKIN_PREVIEW_INNER, outerRadius: SKIN_PREVIEW_OUTER + 30 },
    );
    highlightRing(ring.groups, index);
    if (index >= 0) ring.setHubLabel(items[index].label, true);
    else ring.setHubLabel("ESC");
  });
  svg.addEventListener("pointerleave", () => {
    highlightRing(ring.groups, -1);
    ring.setHubLabel("ESC");
  });
  stage.append(wallpaper, backdrop, svg);
  if (skin.isNew) {
    const badge = document.createElement("span");
    badge.className = "skin-badge";
    badge.textContent = "新";
    stage.append(badge);
  }
  const meta = document.createElement("div");
  meta.className = "skin-meta";
  const title = document.createElement("div");
  title.className = "skin-title";
  const name = document.createElement("b");
  name.textContent = skin.name;
  const state = document.createElement("span");
  state.className = "skin-state";
  state.textContent = "使用中";
  title.append(name, state);
  const tagline = document.createElement("small");
  tagline.className = "skin-tagline";
  tagline.textContent = skinTagline(skin, settingsWindow.facts);
  const tags = document.createElement("div");
  tags.className = "skin-tags";
  for (const tag of skin.tags ?? []) {
    const i = document.createElement("i");
    i.textContent = tag;
    tags.append(i);
  }
  meta.append(title, tagline, tags);
  card.append(stage, meta);
  card.addEventListener("click", () => chooseSkin(skin.id));
  return card;
}

/** Draws the category chips; a chip shows its category's skins. */
export function renderSkinCategories() {
  const host = byId("skinCategories");
  if (!host) return;
  host.replaceChildren(
    ...SKIN_CATEGORIES.map((category) => {
      const chip = document.createElement("button");
      chip.type = "button";
      chip.className = "skin-chip";
      chip.dataset.category = category.id;
      chip.setAttribute("aria-pressed", String(category.id === settingsWindow.skinCategory));
      const label = document.createElement("span");
      label.textContent = category.name;
      const count = document.createElement("i");
      count.textContent = String(skinsInCategory(category.id).length);
      chip.append(label, count);
      chip.addEventListener("click", () => {
        settingsWindow.skinCategory = category.id;
        renderSkinCategories();
        renderSkinGallery();
      });
      return chip;
    }),
  );
}

/** Draws the cards of the category shown (the arrow keys move through them once bound). */
export function renderSkinGallery() {
  const gallery = byId("skinGallery");
  if (!gallery) return;
  gallery.replaceChildren(...skinsInCategory(settingsWindow.skinCategory).map(skinCard));
  bindRadioGroup(gallery);
  syncRadioStops(gallery);
}

/** Words each card's tagline for the dial as this desktop draws it (`settingsWindow.facts`). */
export function paintSkinTaglines() {
  for (const card of document.querySelectorAll("#skinGallery .skin-card")) {
    const tagline = card.querySelector(".skin-tagline");
    if (tagline)
      tagline.textContent = skinTagline(skinById(card.dataset.skinId), settingsWindow.facts);
  }
}

/** Marks the card of the skin in use. */
export function markActiveSkin() {
  for (const card of document.querySelectorAll("#skinGallery .skin-card")) {
    card.setAttribute("aria-checked", String(card.dataset.skinId === getSettings().skin));
  }
  syncRadioStops(byId("skinGallery"));
}

/** Chooses a skin at once; only the `skin` key travels. */
async function chooseSkin(id) {
  if (id === getSettings().skin) return;
  try {
    await saveSettings({ skin: id });
  } catch (error) {
    uiLog(`settings save refused: ${errorText(error)}`);
    setSaveStatus(errorText(error), "error");
    return;
  }
  uiLog("settings save: ok");
  markActiveSkin();
  renderDialPreview(editorRing(dialDrafts.drafts));
  const stage = document.querySelector(
    `#skinGallery .skin-card[data-skin-id="${CSS.escape(id)}"] .dial-stage`,
  );
  if (stage) replay(stage, "is-blooming");
  // The keys that summon on this session's route: none where the desktop's own binding does.
  setSaveStatus(
    skinSavedLine(skinById(id).name, settingsWindow.facts, getSettings().shortcut),
    "success",
  );
}
