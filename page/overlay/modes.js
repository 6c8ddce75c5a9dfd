// The overlay's modes and every change between them: the dial opened for a summon, the ink taking
// the overlay over, the launch notice, and going blank (the dial's close, the ink's dissolve, a
// hiding the page was not told of). Whatever else a change clears comes in as callbacks.

import { GLASS_BUD } from "../dial-render.js";
import { reducedMotion, wait } from "../motion.js";
import { currentWindow, invoke } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { glass } from "../core/glass-state.js";
import { perf } from "../core/perf-marks.js";
import { glassScale, playDialGlass } from "./dial-glass.js";
import { DIAL_EXIT_MS } from "./ring.js";
import {
  beginFlow,
  clearSelection,
  flowAlive,
  flowBusy,
  getModeEpoch,
  newModeEpoch,
  overlayMode,
  placeDial,
  ringDrawn,
  ringNodes,
  stopLaunchHudFollow,
} from "./state.js";

/** The fade of the whole overlay once a stroke's ink is done. */
export const INK_DISSOLVE_MS = 220;

/**
 * The mode changes of one overlay. Handed in: `startFrames()` (the frame loop runs),
 * `resetInk({ fade, live })` (the ink empties), `hideBadge()` and `hideToast()`.
 */
export function createModes({ startFrames, resetInk, hideBadge, hideToast }) {
  // The pending dismissal of the ink overlay: its timer (the wait, then the dissolve) and its token.
  const dismissal = { timer: null, token: 0 };

  /** Switches the overlay's mode: a new epoch, and leaving the dial takes its drawing and glass. */
  function setDialMode(mode) {
    newModeEpoch();
    document.body.dataset.mode = mode;
    byId("dialSurface")?.classList.remove("is-closing");
    if (mode === "dial") return;
    glass.removeAll("dial");
    glass.remove("hint");
    if (mode === "blank") glass.clear();
    byId("stage")?.replaceChildren();
    ringDrawn(null);
  }

  /** Drops a pending dismissal of the ink overlay, also one already dissolving. */
  function cancelInkDismissal() {
    clearTimeout(dismissal.timer);
    dismissal.timer = null;
    dismissal.token += 1;
    byId("dialSurface")?.classList.remove("is-dissolving");
  }

  /**
   * After `delay` the overlay dissolves for 220 ms, then closes, but only while it still shows the
   * ink of this stroke: a new stroke or a dial opening cancels both waits.
   */
  function dismissInkAfter(delay) {
    cancelInkDismissal();
    const token = dismissal.token;
    const epoch = getModeEpoch();
    const current = () =>
      dismissal.token === token && getModeEpoch() === epoch && overlayMode() === "ink";
    dismissal.timer = setTimeout(() => {
      if (!current()) return;
      const surface = byId("dialSurface");
      surface?.classList.add("is-dissolving");
      dismissal.timer = setTimeout(() => {
        dismissal.timer = null;
        if (dismissal.token !== token) return;
        surface?.classList.remove("is-dissolving");
        if (current()) dismiss();
      }, INK_DISSOLVE_MS);
    }, delay);
  }

  /** "surface-opened" for the dial: whatever showed goes at once, and the dial's mode begins. */
  function summoned() {
    glass.clear();
    cancelInkDismissal();
    // A dial left from before (the core hid the overlay and showed it again before the page heard
    // of the hiding) goes at once: the new one opens from nothing.
    if (overlayMode() === "dial") setDialMode("blank");
    setDialMode("dial");
  }

  /** The dial opens at `center`: the frame loop runs, the ink and badge go. Returns its epoch. */
  function openDial(center) {
    placeDial(center);
    startFrames();
    cancelInkDismissal();
    hideBadge();
    resetInk({ fade: true, live: false });
    setDialMode("dial");
    return getModeEpoch();
  }

  /** A stroke began: the ink takes the overlay over, live and kept whole until the stroke ends. */
  function beginInk() {
    cancelInkDismissal();
    setDialMode("ink");
    stopLaunchHudFollow();
    startFrames();
    hideBadge();
    resetInk({ fade: false, live: true });
  }

  /**
   * The launch notice shows, alone: a toast, badge or ink left from before goes (a failure told in
   * its place may follow a dial whose toast the hidden window still held). Returns its epoch.
   */
  function showLaunchHud() {
    clearOverlay();
    cancelInkDismissal();
    setDialMode("hud");
    return getModeEpoch();
  }

  /** Clears what the overlay shows besides its mode: selection, ink, gesture badge and toast. */
  function clearOverlay() {
    clearSelection();
    resetInk({ fade: true, live: false });
    hideBadge();
    hideToast();
  }

  /**
   * The overlay was hidden by the core without being told (the summon shortcut pressed while the
   * dial shows, another window shown over it, the ink's watchdog): it goes blank at once, so that
   * its next showing starts from nothing rather than from what it showed. A pick still playing out
   * (its action took the overlay down) ends in its own dismissal.
   */
  function blankWhileHidden() {
    if (overlayMode() === "blank" || flowBusy()) return;
    clearOverlay();
    cancelInkDismissal();
    setDialMode("blank");
  }

  /** Closes the overlay: the dial's exit, then blank, then the core and the window hide it. */
  async function dismiss() {
    // Said first: a summon during the exit below opens a dial again rather than closing this one.
    invoke("dial_closing", {}).catch(() => {});
    clearOverlay();
    const flow = beginFlow();
    if (overlayMode() === "dial" && ringNodes() && !reducedMotion()) {
      const epoch = getModeEpoch();
      const surface = byId("dialSurface");
      surface?.classList.add("is-closing");
      byId("stage")?.classList.add("is-collapsing");
      playDialGlass(glassScale(), GLASS_BUD, DIAL_EXIT_MS);
      await wait(DIAL_EXIT_MS);
      surface?.classList.remove("is-closing");
      if (!flowAlive(flow, epoch)) return;
    }
    setDialMode("blank");
    const blank = getModeEpoch();
    // The core hides the window. The page hides it itself only when the core could not: once the
    // core has, a second hiding could only take down a dial summoned right after, whose
    // "surface-opened" may still be on its way here. Nor does it when a dial came meanwhile.
    try {
      await invoke("hide_surface", {});
    } catch {
      if (getModeEpoch() === blank) {
        try {
          await currentWindow.hide();
        } catch {
          // Best effort, as every window operation.
        }
      }
    }
    perf().mark("dismissed");
  }

  return {
    setDialMode,
    summoned,
    openDial,
    beginInk,
    showLaunchHud,
    dismissInkAfter,
    cancelInkDismissal,
    /** True while a dismissal of the ink overlay waits or dissolves. */
    inkDismissalPending: () => dismissal.timer !== null,
    blankWhileHidden,
    dismiss,
  };
}
