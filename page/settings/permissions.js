// The permission pane, the sidebar's gesture status and the summon shortcut's status line.

import {
  GESTURE_STATE_TEXTS,
  SHORTCUT_STATUS,
  errorText,
  gestureState,
  permissionStatus,
} from "../model.js";
import { invoke } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { getSettings } from "../core/settings-store.js";
import { refreshLoginItem } from "./login-item.js";
import { paintBindHelp, refreshReach } from "./reach.js";
import { settingsWindow } from "./state.js";
import { setSaveStatus } from "./toast.js";

/** There is no system pane to open on every desktop: the core's refusal shows in the toast. */
export function openPermissionSettings(kind) {
  invoke("open_permission_settings", { kind }).catch((error) =>
    setSaveStatus(errorText(error), "error"),
  );
}

function paintGestureState(state) {
  const texts = GESTURE_STATE_TEXTS[state] ?? GESTURE_STATE_TEXTS.unknown;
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
  const registered = settingsWindow.status.shortcutRegistered;
  note.textContent = registered ? SHORTCUT_STATUS.registered : SHORTCUT_STATUS.missing;
  note.classList.toggle("error", !registered);
  paintBindHelp(registered);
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

/**
 * Repaints the permission pane, the sidebar's gesture status, the shortcut status line and what
 * follows the tray.
 */ export async function refreshPermissions() {
  refreshLoginItem();
  refreshReach();
  let reply;
  try {
    reply = await invoke("permission_status", {});
  } catch {
    reply = null;
  }
  const status = permissionStatus(reply);
  settingsWindow.status = status;
  for (const [row, dot, granted] of [
    ["accessibilityRow", "accessibilityDot", status.accessibility],
    ["inputMonitoringRow", "inputMonitoringDot", status.inputMonitoring],
  ]) {
    const rowElement = byId(row);
    if (rowElement) rowElement.dataset.granted = String(granted);
    const dotElement = byId(dot);
    if (dotElement) dotElement.className = `permission-dot ${granted ? "ok" : "missing"}`;
  }
  paintGestureState(gestureState(status, getSettings().gestureEnabled));
  paintShortcutStatus();
}
