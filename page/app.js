// The page's entry: boot turns the one entry page into the surface of the window that loaded it
// (the overlay, the settings window or the tutorial). The controllers live in folders: core/ (the
// host bridge or the browser preview in its place, the front-end log and its error hooks, the
// settings store, the debug hints, the time marks, boot), overlay/, settings/, picker/,
// dial-editor/, gestures/. This file re-exports what the tests and the in-page diagnostics call.
// Under node (no document) nothing runs at import time; pure view logic lives in model.js,
// dial-render.js and motion.js.

import { PREVIEW_BUILD } from "./core/build-flags.js";
import {
  createPreviewHost as previewHostFactory,
  previewRecognize as previewRecognizer,
} from "./core/preview-host.js";
import { boot } from "./core/boot.js";
import { label, isPreview } from "./core/bridge.js";
import { hasDom } from "./core/dom.js";
import { installErrorHooks } from "./core/error-hooks.js";
import { overlay } from "./overlay/overlay.js";

export { svgElement, GLASS_BUD } from "./dial-render.js";
export { wait } from "./motion.js";

export {
  FALLBACK_ACTIONS,
  PREVIEW_PERMISSION_KEY,
  PREVIEW_SETTINGS_KEY,
  PREVIEW_TRAY_KEY,
} from "./core/preview-host.js";
/** The preview's command function over a storage (see core/preview-host.js); preview builds only. */
export const createPreviewHost = (PREVIEW_BUILD && previewHostFactory) || undefined;
/** The preview's stroke recogniser (see core/preview-host.js); preview builds only. */
export const previewRecognize = (PREVIEW_BUILD && previewRecognizer) || undefined;

export { currentWindow, invoke, isPreview, label, listen, uiLog } from "./core/bridge.js";
export { createPerfMarks, inkLines, perfHintOn } from "./core/perf-marks.js";
export { errorLine, rejectionLine } from "./core/error-hooks.js";
export { glass } from "./core/glass-state.js";
export {
  getSettings,
  loadSettings,
  overrideSettings as setSettings,
} from "./core/settings-store.js";
export { getDebugHints, slowFactor } from "./core/hints.js";
export { currentSkin, paintBrandMarks, showOnly } from "./core/surface.js";
export { onboarding } from "./core/tutorial-window.js";

export const {
  dialRadii,
  getDialState,
  getInkState,
  getModeEpoch,
  setDialMode,
  arcGrowth,
  playDialGlass,
  openDialAtCursor,
  renderDial,
  DIAL_EXIT_MS,
  activateSelected,
  applySelection,
  dismiss,
  showDialToast,
  switchMenu,
  updateSelection,
  INK_DISSOLVE_MS,
  handleStroke,
  hideGestureBadge,
  inkPush,
  inkReset,
  showGestureBadge,
  LAUNCH_MARK_PACE,
  playLaunchHud,
} = overlay;

export { SAVE_TEXTS, setSaveStatus } from "./settings/toast.js";
export { showPane } from "./settings/panes.js";
export { collectSettings, fillSettingsForm, refreshSettingsLabels } from "./settings/form.js";
export { applySettings } from "./settings/save.js";
export { refreshPermissions } from "./settings/permissions.js";
export { ensureShortcutOption } from "./settings/keycaps.js";
export { createActionPicker } from "./picker/action-picker.js";
export { getActionCatalog, loadActionCatalog } from "./picker/catalog.js";
export { dialDrafts, getDialDrafts } from "./dial-editor/drafts.js";
export { renderDialEditor } from "./dial-editor/rows.js";
export { showPracticeVerdict } from "./gestures/practice.js";

/** Settles when boot has run; a failure is left to the rejection hook, which logs it. */
export let booted = Promise.resolve();

if (hasDom) {
  installErrorHooks();
  document.body.dataset.surface = label;
  if (isPreview) document.body.dataset.dev = "";
  booted = boot();
}
