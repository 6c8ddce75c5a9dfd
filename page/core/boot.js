// Boot: reads the settings, the glass mode and the debug hints, then turns the one entry page into
// the surface of the window that loaded it; and "settings-updated", the saved settings in every
// window.

import { invoke, label, listen, uiLog } from "./bridge.js";
import { glass } from "./glass-state.js";
import { applyPageHints, getDebugHints, loadDebugHints } from "./hints.js";
import { createPerfMarks, perfHintOn, setPerfMarks } from "./perf-marks.js";
import { adoptSettings, getSettings, loadSettings } from "./settings-store.js";
import { applySkin, paintBrandMarks } from "./surface.js";
import { wireTutorial } from "./tutorial-window.js";
import { writeShortcutHint } from "../overlay/dial-open.js";
import { wireOverlay } from "../overlay/wiring.js";
import { refreshPermissions } from "../settings/permissions.js";
import { showSettingsInWindow, wireSettings } from "../settings/window.js";

function onSettingsUpdated({ payload }) {
  const previous = getSettings();
  const previousMenu = JSON.stringify(previous.dialMenu);
  adoptSettings(payload);
  applySkin();
  if (label === "settings") {
    showSettingsInWindow(previousMenu);
    // A shortcut another program wrote was registered anew, or could not be: the panes say which.
    if (getSettings().shortcut !== previous.shortcut) refreshPermissions();
  } else if (label !== "tutorial") writeShortcutHint();
}

/**
 * Boots the window's surface; settles when it is wired (a failure is the caller's to log), and
 * then tells the core that the page listens: a summon that came before waits for this.
 */
export async function boot() {
  // Three answers that do not depend on each other: asked for at once, not one after another.
  await Promise.all([loadSettings(), glass.init(), loadDebugHints()]);
  setPerfMarks(createPerfMarks({ enabled: perfHintOn(getDebugHints().perf), log: uiLog }));
  applyPageHints();
  applySkin();
  paintBrandMarks();
  await listen("settings-updated", onSettingsUpdated);
  if (label === "settings") await wireSettings();
  else if (label === "tutorial") await wireTutorial();
  else await wireOverlay();
  await invoke("page_ready", {}).catch(() => {});
}
