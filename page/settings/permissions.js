// The permission pane, the sidebar's gesture status and the summon shortcut's status line.

import {
  GESTURE_STATE_TEXTS,
  SHORTCUT_STATUS,
  WAYLAND_GESTURE_TEXTS,
  errorText,
  frontAppNote,
  gestureState,
  gestureSwitchNote,
  permissionRowTexts,
  permissionStatus,
  sessionFacts,
  shortcutStatusLine,
} from "../model.js";
import { invoke, uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { getSettings } from "../core/settings-store.js";
import { refreshLoginItem } from "./login-item.js";
import { paintBindingModifiers } from "./binding-modifiers.js";
import { paintBindHelp, refreshReach } from "./reach.js";
import { paintSkinTaglines } from "./skins.js";
import { settingsWindow } from "./state.js";
import { setSaveStatus } from "./toast.js";

/** There is no system pane to open on every desktop: the core's refusal shows in the toast. */
export function openPermissionSettings(kind) {
  invoke("open_permission_settings", { kind }).catch((error) =>
    setSaveStatus(errorText(error), "error"),
  );
}

function paintGestureState(state, facts) {
  const texts =
    state === "off" && facts?.wayland
      ? WAYLAND_GESTURE_TEXTS
      : (GESTURE_STATE_TEXTS[state] ?? GESTURE_STATE_TEXTS.unknown);
  const hero = byId("gestureHero");
  if (hero) hero.dataset.state = state;
  const runtime = byId("gestureRuntime");
  if (runtime) runtime.textContent = texts.runtime;
  const detail = byId("gestureRuntimeDetail");
  if (detail) detail.textContent = texts.detail;
  const pill = byId("gestureStatusPill");
  if (pill) pill.dataset.state = state;
  const pillText = byId("gestureStatusText");
  if (pillText) pillText.textContent = texts.pill;
  const alert = byId("permissionAlert");
  if (alert) alert.hidden = state !== "off";
}

function paintShortcutStatus() {
  const note = byId("shortcutRuntime");
  // The recorder's own note stands while it records.
  if (!note || settingsWindow.keyRecorder.recording || settingsWindow.status === null) return;
  // So does the reason a recording ended without a shortcut, until the next recording.
  if (settingsWindow.keyRecorder.notice) {
    note.textContent = settingsWindow.keyRecorder.notice;
    note.classList.add("error");
    return;
  }
  const line = shortcutStatusLine(
    settingsWindow.status.shortcutRegistered,
    settingsWindow.facts,
    SHORTCUT_STATUS,
  );
  // Logged as it changes: what the pane told the user is in the log beside the route's reason.
  if (note.textContent !== line.text) uiLog(`shortcut status: ${line.text}`);
  note.textContent = line.text;
  note.classList.toggle("error", line.error);
  // How to bind the toggle command shows wherever the key does not reach every window.
  paintBindHelp(!line.error, settingsWindow.facts?.shortcutRoute);
}

/** The words that depend on the session: the rows' names, the notes, the per-app dial note. */
function paintSessionTexts(facts) {
  const texts = permissionRowTexts(facts);
  const title = byId("permissionGroupTitle");
  if (title) title.textContent = texts.title;
  const note = byId("permissionNote");
  if (note) note.textContent = texts.note;
  for (const [row, words] of [
    ["accessibilityRow", texts.keys],
    ["inputMonitoringRow", texts.input],
  ]) {
    const element = byId(row);
    if (!element) continue;
    element.querySelector(".row-copy b").textContent = words.name;
    element.querySelector(".permission-missing").textContent = words.missing;
  }
  const switchNote = byId("gestureEnabledNote");
  if (switchNote) switchNote.textContent = gestureSwitchNote(facts);
  const frontNote = byId("frontAppNote");
  if (frontNote) {
    frontNote.textContent = frontAppNote(facts);
    frontNote.hidden = frontNote.textContent === "";
  }
  paintSkinTaglines();
  paintBindingModifiers();
}

/**
 * Shows where the app log really is (`log_path`: the path, or null when there is no log file); a
 * failed call leaves the page's own text.
 */
export async function showLogPath() {
  let path;
  try {
    path = await invoke("log_path", {});
  } catch {
    return;
  }
  if (typeof path === "string" && path !== "") {
    const code = byId("logPath");
    if (code) code.textContent = path;
    return;
  }
  const line = byId("logPathNote");
  if (line) line.textContent = "找不到个人文件夹，诊断日志没有写到文件里。";
}

/** Each row's check or what is missing, as the permission answer says. */
function paintGrants(status) {
  for (const [row, dot, granted] of [
    ["accessibilityRow", "accessibilityDot", status.accessibility],
    ["inputMonitoringRow", "inputMonitoringDot", status.inputMonitoring],
  ]) {
    const rowElement = byId(row);
    if (rowElement) rowElement.dataset.granted = String(granted);
    const dotElement = byId(dot);
    if (dotElement) dotElement.className = `permission-dot ${granted ? "ok" : "missing"}`;
  }
}

/**
 * Repaints the permission pane, the sidebar's gesture status, the shortcut status line and what
 * follows the tray. The session's words and the permission answer are asked together: the rows'
 * words follow the session as soon as it answers, their checks the permission answer; the gesture
 * state and the shortcut line, which need both, once both calls are done. A failed ask keeps what
 * the last answer showed (the rows' plain names while the session was never told); a permission
 * answer that never came reads as nothing granted.
 */
export async function refreshPermissions() {
  refreshLoginItem();
  refreshReach();
  const facts = invoke("session_facts", {}).then(
    (reply) => {
      settingsWindow.facts = sessionFacts(reply);
      paintSessionTexts(settingsWindow.facts);
    },
    () => {},
  );
  const status = invoke("permission_status", {}).then(
    (reply) => permissionStatus(reply),
    () => settingsWindow.status ?? permissionStatus(null),
  );
  settingsWindow.status = await status;
  paintGrants(settingsWindow.status);
  await facts;
  paintGestureState(
    gestureState(settingsWindow.status, getSettings().gestureEnabled),
    settingsWindow.facts,
  );
  paintShortcutStatus();
}
