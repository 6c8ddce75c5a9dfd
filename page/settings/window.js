// The settings window's wiring: every pane set up once at boot, the form's controls bound to the
// save, and the saved settings shown again when they change.

import { gestureLibrary } from "../model.js";
import { currentWindow, invoke, listen, uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { glass } from "../core/glass-state.js";
import { getDebugHints } from "../core/hints.js";
import { getSettings } from "../core/settings-store.js";
import { showOnly } from "../core/surface.js";
import { bindDialEditor } from "../dial-editor/controls.js";
import { adoptSavedDials, startDialEditor } from "../dial-editor/drafts.js";
import { renderDialEditor } from "../dial-editor/rows.js";
import { renderBindings, renderedBindingIds } from "../gestures/bindings.js";
import { bindPractice } from "../gestures/practice.js";
import { bindRecorder } from "../gestures/recorder.js";
import { renderRecorder } from "../gestures/recorder-view.js";
import { bindSuggestions, refreshSuggestions } from "../gestures/suggestions.js";
import { bindFocusRestyle, bindFocusWrap } from "./focus-order.js";
import { fillSettingsForm, refreshSettingsLabels } from "./form.js";
import { renderKeycapPickers, renderModifierOptions } from "./keycaps.js";
import { bindLoginItem } from "./login-item.js";
import { bindPaneNav, showPane } from "./panes.js";
import { openPermissionSettings, refreshPermissions, showLogPath } from "./permissions.js";
import { bindReach, refreshReach } from "./reach.js";
import { applySettings, setSaveRedraws } from "./save.js";
import { markActiveSkin, renderSkinCategories, renderSkinGallery } from "./skins.js";
import { settingsWindow } from "./state.js";
import { bindSaveToast, keptAsideText, setSaveStatus } from "./toast.js";
import { bindUpdates } from "./updates.js";

/** Binds the form's controls to the save, and the window's own buttons, version line and Escape. */
function bindSettings() {
  const form = byId("settingsForm");
  form?.addEventListener("submit", (event) => event.preventDefault());
  for (const id of ["deadZoneInput", "dragThresholdInput"]) {
    const slider = byId(id);
    slider?.addEventListener("input", () => refreshSettingsLabels());
    slider?.addEventListener("change", () => applySettings());
  }
  const saving = [
    ...document.querySelectorAll('input[name="interactionMode"]'),
    ...[
      "releaseInput",
      "launchHudInput",
      "checkUpdatesInput",
      "shortcutInput",
      "gestureEnabledInput",
      "gestureModifierInput",
    ].map(byId),
  ];
  for (const control of saving) control?.addEventListener("change", () => applySettings());
  byId("gestureBindings")?.addEventListener("change", () => applySettings());
  for (const button of document.querySelectorAll("#settingsSurface [data-permission]")) {
    button.addEventListener("click", () => openPermissionSettings(button.dataset.permission));
  }
  byId("replayTutorial")?.addEventListener("click", () => {
    invoke("show_surface", { surface: "tutorial" }).catch(() => {});
  });
  invoke("app_version", {}).then(
    (version) => {
      const line = byId("appVersion");
      if (line && typeof version === "string" && version !== "")
        line.textContent = `GyroLune ${version}`;
    },
    () => {},
  );
  showLogPath();
  // Escape hides the window; the shortcut recorder takes the key first while it records.
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Escape" || event.defaultPrevented || settingsWindow.keyRecorder.recording)
      return;
    event.preventDefault();
    currentWindow.hide().catch(() => {});
  });
}

/**
 * Shows `settings` in the settings window: the skin gallery (drawn again when the dial it previews
 * changed from `previousMenu`), the dial editor's drafts, the bindings list and the form.
 */
export function showSettingsInWindow(previousMenu) {
  const settings = getSettings();
  if (JSON.stringify(settings.dialMenu) !== previousMenu) renderSkinGallery();
  else markActiveSkin();
  adoptSavedDials();
  const shown = renderedBindingIds().join(" ");
  const wanted = gestureLibrary(settings.customGestures)
    .map((g) => g.id)
    .join(" ");
  if (shown !== wanted) renderBindings().then(fillSettingsForm, () => {});
  else fillSettingsForm();
}

/** Sets the settings window up (once, at boot): every pane drawn, filled and wired. */
export async function wireSettings() {
  setSaveRedraws({ showSaved: showSettingsInWindow, dialRows: renderDialEditor });
  showOnly("settingsSurface");
  renderModifierOptions();
  renderKeycapPickers();
  bindPaneNav();
  bindSaveToast();
  const sidebar = document.getElementById("settingsSidebar");
  if (sidebar) glass.follow("sidebar", sidebar);
  const hints = getDebugHints();
  if (typeof hints.pane === "string") showPane(hints.pane, { animate: false });
  renderSkinCategories();
  renderSkinGallery();
  document.getElementById("skinTry")?.addEventListener("click", () => {
    invoke("show_surface", { surface: "dial" }).catch(() => {});
  });
  await renderBindings();
  await startDialEditor();
  renderDialEditor();
  bindDialEditor();
  bindPractice();
  bindSuggestions();
  bindRecorder();
  renderRecorder();
  fillSettingsForm();
  refreshSuggestions();
  bindSettings();
  bindFocusWrap(byId("settingsSurface"));
  bindFocusRestyle(byId("settingsSurface"));
  bindLoginItem();
  bindUpdates();
  bindReach();
  refreshPermissions();
  await listen("settings-kept-aside", ({ payload }) => {
    const text = keptAsideText(payload);
    if (text === "") return;
    uiLog(`settings file kept aside: ${text}`);
    settingsWindow.keptAside = text;
    setSaveStatus(text, "notice");
  });
  // A tray that comes (or goes) after the start changes the start pane's note and the quit.
  await listen("tray-changed", () => refreshReach());
  await listen("surface-opened", ({ payload }) => {
    if (payload !== "settings") return;
    refreshPermissions();
    showPane(settingsWindow.pane);
    uiLog(`settings shown: pane=${settingsWindow.pane}`);
  });
  uiLog(`boot settings: pane=${settingsWindow.pane}`);
}
