// The ring on screen: drawn at a path, the hub's label, the selection under a point or set by keys,
// and the selection marker's turn, painted every frame.

import { shortestAngleDelta } from "../model.js";
import {
  GLASS_BUD,
  dialSelectionAt,
  drawRing,
  highlightRing,
  short2,
  tickHubLabel,
} from "../dial-render.js";
import { reducedMotion } from "../motion.js";
import { byId } from "../core/dom.js";
import { currentSkin } from "../core/surface.js";
import { playDialGlass, syncDialGlass } from "./dial-glass.js";
import { setChanged } from "./frame-loop.js";
import {
  currentRing,
  currentShape,
  dialCenter,
  dialRadii,
  enterRing,
  flowBusy,
  markerState,
  markerTurned,
  menuPath,
  ringDrawn,
  ringNodes,
  select,
  selectedIndex,
} from "./state.js";

/** How long the ring takes to leave (into a submenu, back, or closing). */
export const DIAL_EXIT_MS = 130;

/** Draws the ring at `path`, with no selection. */
export function renderDial(path = []) {
  const stage = byId("stage");
  if (!stage) return;
  enterRing(path);
  stage.replaceChildren();
  const center = dialCenter();
  byId("dialAnchor")?.setAttribute(
    "transform",
    `translate(${short2(center.x)} ${short2(center.y)})`,
  );
  const { inner, outer } = dialRadii();
  ringDrawn(drawRing(stage, currentRing(), { inner, outer, skin: currentSkin() }));
  updateHubLabel(false);
  playDialGlass(GLASS_BUD, 1, 300);
}

/** The hub names the selected item, else "↩" in a submenu and "ESC" on the top ring. */
export function updateHubLabel(tick) {
  const nodes = ringNodes();
  if (!nodes) return;
  const item = selectedIndex() >= 0 ? currentRing()[selectedIndex()] : null;
  if (item) nodes.setHubLabel(item.label, true);
  else nodes.setHubLabel(menuPath().length > 0 ? "↩" : "ESC");
  if (tick) tickHubLabel(nodes.hubLabel);
}

/** Selects the item under a viewport point (none in the dead zone or beyond the ring). */
export function updateSelection(point) {
  const { inner, outer } = dialRadii();
  const index = dialSelectionAt(
    currentShape(),
    point,
    dialCenter(),
    currentRing().length,
    { inner, outer },
    {
      deadZone: inner,
      outerRadius: outer,
    },
  );
  applySelection(index);
}

/** Selects an index (−1: none); pointer and keys share this path. Held while a pick plays out. */
export function applySelection(index) {
  const nodes = ringNodes();
  if (index === selectedIndex() || !nodes || flowBusy()) return;
  select(index);
  highlightRing(nodes.groups, index);
  updateHubLabel(true);
  syncDialGlass();
}

/** The painter of the marker: it turns the short way towards the selection and settles; with
 * reduced motion it jumps. */
export function turnMarker() {
  const marker = ringNodes()?.marker;
  if (!marker) return;
  const { angle, target, visible } = markerState();
  const turned = reducedMotion() ? target : angle + shortestAngleDelta(angle, target) * 0.28;
  markerTurned(turned);
  // Written only when it changes: an attribute set again, even to the same text, counts as a
  // change of the element, and this runs on every frame while the overlay shows.
  setChanged(marker, "transform", `rotate(${((turned * 180) / Math.PI + 90).toFixed(2)})`);
  marker.classList.toggle("is-visible", visible);
}
