// The overlay's shared state: the dial's (`dial`) and the live ink's (`ink`), the mode epoch and the
// flow guard, the ring shown and its radii, and the modes (dial, ink, hud, blank) that switch them.

import { FALLBACK_DIAL_MENU, dialRingAt } from "../model.js";
import { RING } from "../dial-render.js";
import { byId } from "../core/dom.js";
import { glass } from "../core/glass-state.js";
import { getSettings } from "../core/settings-store.js";
import { currentSkin } from "../core/surface.js";

/** The mode the overlay shows: "dial", "ink", "hud" or "blank". */
export const overlayMode = () => document.body.dataset.mode;

/**
 * The overlay's state. `epoch` counts mode changes (a flow started in an older mode is stale);
 * `flow` marks a running confirm, exit or close, which blocks a second pick; `pressMode` is the mode
 * a pointer press began in; `frameHandle` the running frame loop; `glassScale` the dial glass's
 * growth and `glassRun` the number of its latest growth animation; `hudFollow` stops following the
 * launch notice's pill with glass (null when nothing follows).
 */
export const dial = {
  epoch: 0,
  center: { x: 0, y: 0 },
  activeDial: { appName: null, menu: null },
  menuPath: [],
  selected: -1,
  pointerStart: null,
  pointerState: { moved: false, travel: 0 },
  nodes: null,
  markerAngle: -Math.PI / 2,
  markerTarget: -Math.PI / 2,
  markerVisible: false,
  renderedViewport: null,
  openingDial: false,
  flow: null,
  toastTimer: null,
  pressMode: null,
  frameHandle: 0,
  glassScale: 1,
  glassRun: 0,
  hudFollow: null,
};

/** A copy of the dial's state for diagnostics and tests. */
export const getDialState = () => ({
  center: { ...dial.center },
  appName: dial.activeDial.appName,
  menuPath: [...dial.menuPath],
  selected: dial.selected,
  markerVisible: dial.markerVisible,
  markerAngle: dial.markerAngle,
  drawn: dial.nodes !== null,
  count: currentRing().length,
  shape: currentShape(),
  radii: dialRadii(),
});

/** The mode epoch: it grows with every change of mode. */
export const getModeEpoch = () => dial.epoch;

/** Starts a flow (confirm, exit or close) in the current mode and returns it. */
export const beginFlow = () => (dial.flow = { epoch: dial.epoch });
/** True while a flow of the current mode runs: a second pick waits for it. */
export const flowBusy = () => dial.flow !== null && dial.flow.epoch === dial.epoch;
/** True while `flow`, begun at `epoch`, is still the running flow of the same mode. */
export const flowAlive = (flow, epoch) => dial.flow === flow && dial.epoch === epoch;

/** The dial's radii: the dead zone inside, the ring's width beyond it. */
export function dialRadii() {
  const inner = getSettings().deadZone;
  return { inner, outer: inner + RING };
}

/** The ring shown: the summon's dial, else the settings' dial, else the safety ring, at `menuPath`. */
export function currentRing() {
  const menu = dial.activeDial.menu ?? getSettings().dialMenu ?? FALLBACK_DIAL_MENU;
  return dialRingAt(menu, dial.menuPath);
}

/** The shape of the dial in use, or null for a round one. */
export const currentShape = () => currentSkin().geometry?.shape ?? null;

// ---- modes

/** Switches the overlay's mode: a new epoch, and leaving the dial takes its drawing and glass. */
export function setDialMode(mode) {
  dial.epoch += 1;
  document.body.dataset.mode = mode;
  byId("dialSurface")?.classList.remove("is-closing");
  if (mode === "dial") return;
  glass.removeAll("dial");
  glass.remove("hint");
  if (mode === "blank") glass.clear();
  byId("stage")?.replaceChildren();
  dial.nodes = null;
}

/**
 * The ink's state: its kept points, whether it fades and is live, its tone, the overlay's screen
 * origin for the stroke's points, and the pending dismissal of the ink overlay (its timer, the wait
 * then the dissolve, and its token).
 */
export const ink = {
  points: [],
  fade: true,
  live: false,
  tone: "accent",
  origin: { x: 0, y: 0 },
  dismissal: { timer: null, token: 0 },
  ended: null, // the current stroke's end, { gesture, label }, once it came
};

/** A copy of the ink's state for diagnostics and tests. */
export const getInkState = () => ({
  points: ink.points.map((p) => ({ x: p.x, y: p.y })),
  fade: ink.fade,
  live: ink.live,
  tone: ink.tone,
  origin: { ...ink.origin },
  dismissalPending: ink.dismissal.timer !== null,
});

/** Stops the glass following the launch notice's pill, if it does. */
export function stopLaunchHudFollow() {
  const stop = dial.hudFollow;
  dial.hudFollow = null;
  stop?.();
}
