// Selection and picking: the selection under a point or set by keys, acting on it (an action, a
// submenu, back or closing), the dial's toast, switching rings and closing the overlay.

import { errorText, isSubmenu } from "../model.js";
import { GLASS_BUD, confirmRing, dialSelectionAt, highlightRing } from "../dial-render.js";
import { reducedMotion, wait } from "../motion.js";
import { currentWindow, invoke, uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { glass } from "../core/glass-state.js";
import { perf } from "../core/perf-marks.js";
import { glassPill, playDialGlass, syncDialGlass } from "./dial-glass.js";
import { renderDial, updateHubLabel } from "./dial-open.js";
import { cancelInkDismissal, hideGestureBadge, inkReset } from "./ink.js";
import {
  beginFlow,
  currentRing,
  currentShape,
  dial,
  dialRadii,
  flowAlive,
  flowBusy,
  overlayMode,
  setDialMode,
} from "./state.js";

/** How long the ring takes to leave (into a submenu, back, or closing). */
export const DIAL_EXIT_MS = 130;
const SUCCESS_WAIT_MS = 110;
const EMPTY_ACTION_TOAST_MS = 2200;
const ERROR_TOAST_MS = 2600;

/** Selects the item under a viewport point (none in the dead zone or beyond the ring). */
export function updateSelection(point) {
  const { inner, outer } = dialRadii();
  const index = dialSelectionAt(
    currentShape(),
    point,
    dial.center,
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
  if (index === dial.selected || !dial.nodes || flowBusy()) return;
  dial.selected = index;
  highlightRing(dial.nodes.groups, index);
  dial.markerVisible = index >= 0;
  if (index >= 0) dial.markerTarget = dial.nodes.groups[index]?.center ?? dial.markerTarget;
  updateHubLabel(true);
  syncDialGlass();
}

/** Acts on the selection. Single-flight: while one pick confirms and exits, another does nothing. */
export async function activateSelected() {
  const nodes = dial.nodes;
  if (!nodes || flowBusy()) return;
  const index = dial.selected;
  if (index < 0) {
    if (dial.menuPath.length === 0) dismiss();
    else switchMenu(dial.menuPath.slice(0, -1));
    return;
  }
  const item = currentRing()[index];
  if (!item) return;
  if (isSubmenu(item)) {
    switchMenu([...dial.menuPath, index]);
    return;
  }
  const action = typeof item.action === "string" ? item.action : "";
  if (action.trim() === "") {
    showDialToast(
      `「${item.label}」还没绑定动作，去设置 → 转盘内容里选一个`,
      "warn",
      EMPTY_ACTION_TOAST_MS,
    );
    return;
  }
  const epoch = dial.epoch;
  const flow = beginFlow();
  const stage = byId("stage");
  confirmRing(stage, nodes.groups, index);
  try {
    await invoke("run_action", { action });
  } catch (error) {
    const message = errorText(error);
    uiLog(`dial action failed: ${action} → ${message}`);
    if (!flowAlive(flow, epoch) || dial.nodes !== nodes) return;
    dial.flow = null;
    showDialToast(message, "error", ERROR_TOAST_MS);
    stage.classList.remove("is-confirming");
    for (const entry of nodes.groups) entry.group.classList.remove("is-confirmed");
    highlightRing(nodes.groups, dial.selected);
    return;
  }
  await wait(SUCCESS_WAIT_MS);
  if (flowAlive(flow, epoch)) dismiss();
}

/** Shows a message over the dial for `duration` ms; `tone` is "warn" or "error". */
export function showDialToast(message, tone, duration) {
  const toast = byId("dialToast");
  if (!toast) return;
  toast.textContent = String(message ?? "");
  toast.dataset.tone = tone;
  toast.classList.add("show");
  glassPill("toast", toast);
  clearTimeout(dial.toastTimer);
  dial.toastTimer = setTimeout(hideDialToast, duration);
}

function hideDialToast() {
  clearTimeout(dial.toastTimer);
  dial.toastTimer = null;
  byId("dialToast")?.classList.remove("show");
  glass.remove("toast");
}

/** Animates the ring out and draws the ring at `path` (into a submenu or back). */
export async function switchMenu(path) {
  const stage = byId("stage");
  if (!stage || !dial.nodes || flowBusy()) return;
  const exit = path.length > dial.menuPath.length ? "is-diving" : "is-surfacing";
  const epoch = dial.epoch;
  const flow = beginFlow();
  stage.classList.add(exit);
  playDialGlass(dial.glassScale, GLASS_BUD, DIAL_EXIT_MS);
  await wait(DIAL_EXIT_MS);
  stage.classList.remove(exit);
  if (!flowAlive(flow, epoch)) return;
  dial.flow = null;
  renderDial(path);
}

/** Clears what the overlay shows besides its mode: selection, ink, gesture badge and toast. */
function clearOverlay() {
  dial.selected = -1;
  dial.markerVisible = false;
  inkReset({ fade: true, live: false });
  hideGestureBadge();
  hideDialToast();
}

/**
 * The overlay was hidden by the core without being told (the summon shortcut pressed while the dial
 * shows, another window shown over it, the ink's watchdog): it goes blank at once, so that its next
 * showing starts from nothing rather than from what it showed. A pick still playing out (its
 * action took the overlay down) ends in its own dismissal.
 */
export function blankWhileHidden() {
  if (overlayMode() === "blank" || flowBusy()) return;
  clearOverlay();
  cancelInkDismissal();
  setDialMode("blank");
}

/** Closes the overlay: the dial's exit, then blank, then the core and the window hide it. */
export async function dismiss() {
  clearOverlay();
  const flow = beginFlow();
  if (overlayMode() === "dial" && dial.nodes && !reducedMotion()) {
    const epoch = dial.epoch;
    const surface = byId("dialSurface");
    surface?.classList.add("is-closing");
    byId("stage")?.classList.add("is-collapsing");
    playDialGlass(dial.glassScale, GLASS_BUD, DIAL_EXIT_MS);
    await wait(DIAL_EXIT_MS);
    surface?.classList.remove("is-closing");
    if (!flowAlive(flow, epoch)) return;
  }
  setDialMode("blank");
  const blank = dial.epoch;
  // The core hides the window. The page hides it itself only when the core could not: once the
  // core has, a second hiding could only take down a dial summoned right after, whose
  // "surface-opened" may still be on its way here. Nor does it when a dial came meanwhile.
  try {
    await invoke("hide_surface", {});
  } catch {
    if (dial.epoch === blank) {
      try {
        await currentWindow.hide();
      } catch {
        // Best effort, as every window operation.
      }
    }
  }
  perf().mark("dismissed");
}
