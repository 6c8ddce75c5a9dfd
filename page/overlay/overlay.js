// The overlay of this window, made of its parts: each is built here with the parts it calls handed
// in, in the order they depend on each other, so that none imports another's behaviour. The modes
// own every change between dial, ink, notice and blank; the frame loop runs the painters that
// joined it.

import { arcGrowth, playDialGlass } from "./dial-glass.js";
import { createDialInput } from "./dial-input.js";
import { createOpening } from "./dial-open.js";
import { createPick } from "./dial-pick.js";
import { hideDialToast, showDialToast } from "./dial-toast.js";
import { createFrameLoop } from "./frame-loop.js";
import { hideGestureBadge, showGestureBadge } from "./gesture-badge.js";
import { createInk } from "./ink.js";
import {
  LAUNCH_MARK_PACE,
  maybeShowLaunchHud,
  playLaunchHud,
  playOverlayNotice,
} from "./launch-hud.js";
import { INK_DISSOLVE_MS, createModes } from "./modes.js";
import { DIAL_EXIT_MS, applySelection, renderDial, turnMarker, updateSelection } from "./ring.js";
import { dialRadii, getDialState, getModeEpoch } from "./state.js";
import { createStrokes } from "./strokes.js";

/** Builds the overlay's parts; nothing touches the document until one of them is called. */
export function createOverlay() {
  const frames = createFrameLoop();
  const ink = createInk();
  frames.join(ink.draw);
  frames.join(turnMarker);
  const modes = createModes({
    startFrames: frames.start,
    resetInk: ink.reset,
    hideBadge: hideGestureBadge,
    hideToast: hideDialToast,
  });
  const opening = createOpening({ modes });
  const pick = createPick({ dismiss: modes.dismiss });
  const strokes = createStrokes({ ink, modes });
  const input = createDialInput({ ink, pick, dismiss: modes.dismiss });

  return {
    frames,
    modes,
    opening,
    input,
    // What app.js hands the tests and the in-page diagnostics.
    dialRadii,
    getDialState,
    getInkState: () => ({ ...ink.state(), dismissalPending: modes.inkDismissalPending() }),
    getModeEpoch,
    setDialMode: modes.setDialMode,
    arcGrowth,
    playDialGlass,
    openDialAtCursor: opening.openDialAtCursor,
    renderDial,
    DIAL_EXIT_MS,
    activateSelected: pick.activateSelected,
    applySelection,
    dismiss: modes.dismiss,
    showDialToast,
    switchMenu: pick.switchMenu,
    updateSelection,
    INK_DISSOLVE_MS,
    handleStroke: strokes.handleStroke,
    hideGestureBadge,
    inkPush: ink.push,
    inkReset: ink.reset,
    showGestureBadge: (result) => showGestureBadge(result, ink.points()),
    LAUNCH_MARK_PACE,
    maybeShowLaunchHud: () => maybeShowLaunchHud(modes),
    playLaunchHud: () => playLaunchHud(modes),
    playOverlayNotice: (payload) => playOverlayNotice(modes, payload),
  };
}

/** The overlay of this window (of every window: only the overlay's boot wires it). */
export const overlay = createOverlay();
