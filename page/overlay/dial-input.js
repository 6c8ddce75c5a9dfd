// The dial's input: pointer presses, drags and releases, and the keys (Super+, opens the settings).

import { createSuperKeyTracker } from "../model.js";
import {
  dialKeyCommand,
  dragState,
  effectiveDragThreshold,
  eventKey,
  releaseIntent,
  releaseOutcome,
} from "../dial-render.js";
import { invoke } from "../core/bridge.js";
import { getSettings } from "../core/settings-store.js";
import {
  activateSelected,
  applySelection,
  dismiss,
  switchMenu,
  updateSelection,
} from "./dial-pick.js";
import { inkPush, inkReset } from "./ink.js";
import { currentRing, currentShape, dial, overlayMode } from "./state.js";

/** The Super key as the overlay saw it go down and up (some hosts report it only by key code). */
export const superKeys = createSuperKeyTracker();

const pointOf = (event) => ({ x: event.clientX, y: event.clientY });

function onPointerDown(event) {
  dial.pressMode = overlayMode();
  if (dial.pressMode !== "dial" || event.button !== 0) return;
  dial.pointerStart = pointOf(event);
  dial.pointerState = { moved: false, travel: 0 };
  inkReset({ fade: true, live: getSettings().interactionMode !== "point-and-click" });
  updateSelection(dial.pointerStart);
}

function onPointerMove(event) {
  if (overlayMode() !== "dial") return;
  const point = pointOf(event);
  updateSelection(point);
  if (!dial.pointerStart) return;
  inkPush(point.x, point.y);
  const travel = Math.hypot(point.x - dial.pointerStart.x, point.y - dial.pointerStart.y);
  const threshold = effectiveDragThreshold(
    getSettings().interactionMode,
    getSettings().dragThreshold,
  );
  dial.pointerState = dragState(dial.pointerState, travel, threshold);
}

function onPointerUp(event) {
  if (overlayMode() !== "dial" || event.button !== 0) return;
  updateSelection(pointOf(event));
  // A release whose press the dial never saw (it began before the dial opened) picks nothing.
  if (!dial.pointerStart) return;
  inkReset({ fade: true, live: false });
  const marking = getSettings().interactionMode !== "point-and-click";
  const threshold = effectiveDragThreshold(
    getSettings().interactionMode,
    getSettings().dragThreshold,
  );
  const { moved, travel } = dial.pointerState;
  dial.pointerStart = null;
  if (!moved) {
    activateSelected();
    return;
  }
  const intent = releaseIntent({
    selected: dial.selected,
    travel,
    dragThreshold: threshold,
    releaseToExecute: getSettings().releaseToExecute && marking,
  });
  const outcome = releaseOutcome(intent, dial.menuPath.length > 0 ? "sub" : "root");
  if (outcome === "activate") activateSelected();
  else if (outcome === "dismiss") dismiss();
  else if (outcome === "root") switchMenu(dial.menuPath.slice(0, -1));
}

function onPointerCancel() {
  if (!dial.pointerStart) return;
  dial.pointerStart = null;
  inkReset({ fade: true, live: false });
}

function onKeyDown(event) {
  superKeys.observe(event);
  // Super as the event flags it or as its key code showed it held (some hosts send only the code).
  const command = event.metaKey === true || superKeys.held();
  if (command && eventKey(event) === ",") {
    invoke("show_surface", { surface: "settings" }).catch(() => {});
    return;
  }
  if (overlayMode() !== "dial") return;
  const key = dialKeyCommand(
    {
      key: event.key,
      code: event.code,
      shiftKey: event.shiftKey,
      metaKey: command,
      ctrlKey: event.ctrlKey,
      altKey: event.altKey,
    },
    currentRing().length,
    dial.selected,
    { shape: currentShape() },
  );
  if (!key) return;
  event.preventDefault();
  if (key.type === "close") dismiss();
  else if (key.type === "highlight") applySelection(key.index);
  else if (key.type === "back") {
    if (dial.menuPath.length > 0) switchMenu(dial.menuPath.slice(0, -1));
  } else if (key.type === "activate") {
    applySelection(key.index);
    activateSelected();
  }
}

/** Installs the dial's pointer and key handlers (once, at boot). */
export function bindDial() {
  window.addEventListener("pointerdown", onPointerDown);
  window.addEventListener("pointermove", onPointerMove);
  window.addEventListener("pointerup", onPointerUp);
  window.addEventListener("pointercancel", onPointerCancel);
  window.addEventListener("keydown", onKeyDown);
  window.addEventListener("keyup", (event) => superKeys.observe(event));
  window.addEventListener("blur", () => superKeys.reset());
}
