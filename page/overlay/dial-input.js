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
import { applySelection, updateSelection } from "./ring.js";
import { currentRing, currentShape, menuPath, overlayMode, selectedIndex } from "./state.js";

const pointOf = (event) => ({ x: event.clientX, y: event.clientY });

/**
 * The pointer and keys of one overlay's dial, over its `ink` (createInk), its picks (`pick`,
 * createPick) and `dismiss()`. `bind()` installs the handlers (once, at boot); `pressMode()` is the
 * mode the last pointer press began in; `superKeys` is the Super key as the overlay saw it go down
 * and up (some hosts report it only by key code).
 */
export function createDialInput({ ink, pick, dismiss }) {
  const superKeys = createSuperKeyTracker();
  let pressMode = null;
  // The press the dial saw, and how far its drag went.
  let pointerStart = null;
  let pointerState = { moved: false, travel: 0 };

  function onPointerDown(event) {
    pressMode = overlayMode();
    if (pressMode !== "dial" || event.button !== 0) return;
    pointerStart = pointOf(event);
    pointerState = { moved: false, travel: 0 };
    ink.reset({ fade: true, live: getSettings().interactionMode !== "point-and-click" });
    updateSelection(pointerStart);
  }

  function onPointerMove(event) {
    if (overlayMode() !== "dial") return;
    const point = pointOf(event);
    updateSelection(point);
    if (!pointerStart) return;
    ink.push(point.x, point.y);
    const travel = Math.hypot(point.x - pointerStart.x, point.y - pointerStart.y);
    const threshold = effectiveDragThreshold(
      getSettings().interactionMode,
      getSettings().dragThreshold,
    );
    pointerState = dragState(pointerState, travel, threshold);
  }

  function onPointerUp(event) {
    if (overlayMode() !== "dial" || event.button !== 0) return;
    updateSelection(pointOf(event));
    // A release whose press the dial never saw (it began before the dial opened) picks nothing.
    if (!pointerStart) return;
    ink.reset({ fade: true, live: false });
    const marking = getSettings().interactionMode !== "point-and-click";
    const threshold = effectiveDragThreshold(
      getSettings().interactionMode,
      getSettings().dragThreshold,
    );
    const { moved, travel } = pointerState;
    pointerStart = null;
    if (!moved) {
      pick.activateSelected();
      return;
    }
    const intent = releaseIntent({
      selected: selectedIndex(),
      travel,
      dragThreshold: threshold,
      releaseToExecute: getSettings().releaseToExecute && marking,
    });
    const outcome = releaseOutcome(intent, menuPath().length > 0 ? "sub" : "root");
    if (outcome === "activate") pick.activateSelected();
    else if (outcome === "dismiss") dismiss();
    else if (outcome === "root") pick.switchMenu(menuPath().slice(0, -1));
  }

  function onPointerCancel() {
    if (!pointerStart) return;
    pointerStart = null;
    ink.reset({ fade: true, live: false });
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
      selectedIndex(),
      { shape: currentShape() },
    );
    if (!key) return;
    event.preventDefault();
    if (key.type === "close") dismiss();
    else if (key.type === "highlight") applySelection(key.index);
    else if (key.type === "back") {
      if (menuPath().length > 0) pick.switchMenu(menuPath().slice(0, -1));
    } else if (key.type === "activate") {
      applySelection(key.index);
      pick.activateSelected();
    }
  }

  function bind() {
    window.addEventListener("pointerdown", onPointerDown);
    window.addEventListener("pointermove", onPointerMove);
    window.addEventListener("pointerup", onPointerUp);
    window.addEventListener("pointercancel", onPointerCancel);
    window.addEventListener("keydown", onKeyDown);
    window.addEventListener("keyup", (event) => superKeys.observe(event));
    window.addEventListener("blur", () => superKeys.reset());
  }

  return { bind, pressMode: () => pressMode, superKeys };
}
