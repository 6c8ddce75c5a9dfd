// The dial's state, kept here and changed only through the named changes below: where the dial
// stands, which dial and ring it shows and what is selected, its drawn nodes, the selection marker,
// the mode epoch and the flow guard, and the glass that follows the launch notice's pill.

import { FALLBACK_DIAL_MENU, dialRingAt } from "../model.js";
import { RING } from "../dial-render.js";
import { getSettings } from "../core/settings-store.js";
import { currentSkin } from "../core/surface.js";

const TOP = -Math.PI / 2;

/**
 * `epoch` counts mode changes (a flow started in an older mode is stale); `flow` marks a running
 * confirm, exit or close, which blocks a second pick; `nodes` is the ring drawn (null when none);
 * the marker turns from `markerAngle` towards `markerTarget`; `hudFollow` stops following the launch
 * notice's pill with glass (null when nothing follows).
 */
const dial = {
  epoch: 0,
  center: { x: 0, y: 0 },
  activeDial: { appName: null, menu: null },
  menuPath: [],
  selected: -1,
  nodes: null,
  markerAngle: TOP,
  markerTarget: TOP,
  markerVisible: false,
  flow: null,
  hudFollow: null,
};

/** The mode the overlay shows: "dial", "ink", "hud" or "blank". */
export const overlayMode = () => document.body.dataset.mode;

// ---- reads

/** The dial's centre in the viewport. */
export const dialCenter = () => dial.center;
/** The path of submenu indices to the ring shown ([] on the top ring). */
export const menuPath = () => dial.menuPath;
/** The selected item's index on the ring shown (−1: none). */
export const selectedIndex = () => dial.selected;
/** The ring's drawn nodes (from drawRing), or null while none is drawn. */
export const ringNodes = () => dial.nodes;
/** The selection marker: its angle now, the angle it turns to, and whether it shows. */
export const markerState = () => ({
  angle: dial.markerAngle,
  target: dial.markerTarget,
  visible: dial.markerVisible,
});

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

// ---- named changes

/** A new mode: the epoch grows, so that flows and waits of the old one see they are stale. */
export const newModeEpoch = () => (dial.epoch += 1);

/** The dial stands at `center`, its marker hidden and pointing up. */
export function placeDial(center) {
  dial.center = center;
  dial.markerAngle = TOP;
  dial.markerTarget = TOP;
  dial.markerVisible = false;
}

/** The summon's dial (`{ appName, menu }`, a null menu for the settings' dial) is the one shown. */
export const useDial = (active) => (dial.activeDial = active);

/** The ring at `path` is the one shown, with nothing selected; its nodes come with `ringDrawn`. */
export function enterRing(path) {
  dial.menuPath = [...path];
  dial.selected = -1;
  dial.markerVisible = false;
}

/** The ring's nodes as drawRing made them (null: the drawing went). */
export const ringDrawn = (nodes) => (dial.nodes = nodes);

/** Item `index` is selected (−1: none); the marker shows and turns towards it. */
export function select(index) {
  dial.selected = index;
  dial.markerVisible = index >= 0;
  if (index >= 0) dial.markerTarget = dial.nodes?.groups[index]?.center ?? dial.markerTarget;
}

/** Nothing is selected and the marker hides. */
export function clearSelection() {
  dial.selected = -1;
  dial.markerVisible = false;
}

/** The marker has turned to `angle` (radians). */
export const markerTurned = (angle) => (dial.markerAngle = angle);

/** Starts a flow (confirm, exit or close) in the current mode and returns it. */
export const beginFlow = () => (dial.flow = { epoch: dial.epoch });
/** The running flow is over: a pick may start again. */
export const endFlow = () => (dial.flow = null);
/** True while a flow of the current mode runs: a second pick waits for it. */
export const flowBusy = () => dial.flow !== null && dial.flow.epoch === dial.epoch;
/** True while `flow`, begun at `epoch`, is still the running flow of the same mode. */
export const flowAlive = (flow, epoch) => dial.flow === flow && dial.epoch === epoch;

/** Glass follows the launch notice's pill until `stop` is called (by stopLaunchHudFollow). */
export const followLaunchHud = (stop) => (dial.hudFollow = stop);
/** True while `stop` is the following that runs. */
export const followsLaunchHud = (stop) => Boolean(stop) && dial.hudFollow === stop;

/** Stops the glass following the launch notice's pill, if it does. */
export function stopLaunchHudFollow() {
  const stop = dial.hudFollow;
  dial.hudFollow = null;
  stop?.();
}
