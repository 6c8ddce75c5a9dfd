// Browser preview: answers the commands when the page runs without the application. Only preview
// builds (and the tests) use the host; of this file the shipped page keeps only FALLBACK_ACTIONS,
// which the action picker falls back on.

import {
  DEFAULT_SETTINGS,
  FALLBACK_DIAL_MENU,
  normalizeSettings,
  shortestAngleDelta,
} from "../model.js";
import { plainObject } from "./dom.js";

/** The action list used when `list_actions` fails, and the preview's answer to it. */
export const FALLBACK_ACTIONS = Object.freeze(
  [
    { id: "dial.open", label: "打开转盘", group: "GyroLune" },
    { id: "app.browser", label: "浏览器", group: "应用" },
    { id: "folder.home", label: "个人文件夹", group: "文件" },
    { id: "sys.screenshot", label: "截图选区", group: "系统" },
  ].map(Object.freeze),
);

/** The storage key of the preview's saved settings. */
export const PREVIEW_SETTINGS_KEY = "gyrolune-settings";
/** The storage key of the preview's permission answer (a partial `permission_status` record). */
export const PREVIEW_PERMISSION_KEY = "gyrolune-preview-permission";
/** The storage key of the preview's tray answer (a partial `tray_status` record). */
export const PREVIEW_TRAY_KEY = "gyrolune-preview-tray";
const PREVIEW_BUNDLE_PREFIX = "dev.gyrolune.preview";

/** Tells a circle from anything else, so both branches of the practice flows work in a browser. */
export function previewRecognize(points) {
  const list = Array.isArray(points) ? points : [];
  const at = (i) => (Array.isArray(list[i]) ? list[i] : [0, 0]);
  let length = 0;
  for (let i = 1; i < list.length; i += 1)
    length += Math.hypot(at(i)[0] - at(i - 1)[0], at(i)[1] - at(i - 1)[1]);
  let turning = 0;
  for (let i = 2; i < list.length; i += 1) {
    const a = Math.atan2(at(i - 1)[1] - at(i - 2)[1], at(i - 1)[0] - at(i - 2)[0]);
    const b = Math.atan2(at(i)[1] - at(i - 1)[1], at(i)[0] - at(i - 1)[0]);
    turning += shortestAngleDelta(a, b);
  }
  const first = at(0);
  const last = at(Math.max(0, list.length - 1));
  const span = Math.hypot(last[0] - first[0], last[1] - first[1]);
  const circle = length >= 60 && Math.abs(turning) > 1.5 * Math.PI;
  return {
    gesture: circle ? "circle" : null,
    actionLabel: circle ? "打开转盘" : null,
    closest: circle ? "circle" : length >= 60 ? "c" : null,
    score: circle ? 0.93 : 0.61,
    runnerUpGesture: "c",
    runnerUp: 0.55,
    length,
    straightness: span > 1 ? length / span : 9,
    scoreGate: 0.78,
    marginGate: 0.012,
    lengthGate: 60,
    straightGate: 1.18,
  };
}

/**
 * The preview's command function over a storage with getItem/setItem (the browser's localStorage).
 * Every answer is a promise; a stored value that does not parse makes the command reject.
 */
export function createPreviewHost(getStorage) {
  const storage = () => {
    const s = typeof getStorage === "function" ? getStorage() : getStorage;
    return s ?? null;
  };
  const read = (key) => {
    const text = storage()?.getItem(key) ?? null;
    return text === null ? null : JSON.parse(text);
  };
  const storedSettings = () => read(PREVIEW_SETTINGS_KEY) ?? structuredClone(DEFAULT_SETTINGS);

  function updateSettings(patch) {
    const current = storedSettings();
    const base = plainObject(current) ? current : {};
    const changes = plainObject(patch) ? patch : {};
    const next = { ...base };
    for (const [key, value] of Object.entries(changes)) {
      if (value !== null && value !== undefined) next[key] = value;
    }
    if (plainObject(changes.gestureBindings)) {
      next.gestureBindings = {
        ...(plainObject(base.gestureBindings) ? base.gestureBindings : {}),
        ...changes.gestureBindings,
      };
    }
    const saved = normalizeSettings(next);
    storage()?.setItem(PREVIEW_SETTINGS_KEY, JSON.stringify(saved));
    return saved;
  }

  function appIdentity(path) {
    const name = String(path ?? "")
      .replace(/\/+$/, "")
      .split("/")
      .pop()
      .replace(/\.desktop$/, "");
    return { name, bundleId: `${PREVIEW_BUNDLE_PREFIX}.${name.toLowerCase()}` };
  }

  function permissionStatus() {
    const stored = read(PREVIEW_PERMISSION_KEY);
    const base = {
      accessibility: false,
      inputMonitoring: false,
      shortcutRegistered: true,
      gestureListening: false,
    };
    return plainObject(stored) ? { ...base, ...stored } : base;
  }

  // A desktop with a tray unless the stored answer says otherwise ({"tray":false} previews a
  // desktop without one).
  function trayStatus() {
    const stored = read(PREVIEW_TRAY_KEY);
    const base = { tray: true, notified: false };
    return plainObject(stored) ? { ...base, ...stored } : base;
  }

  return async function previewCommand(command, args = {}) {
    const a = plainObject(args) ? args : {};
    switch (command) {
      case "get_settings":
        return storedSettings();
      case "update_settings":
        return updateSettings(a.patch);
      case "list_actions":
        return FALLBACK_ACTIONS.map((action) => ({ ...action }));
      case "app_version":
        return "0.1.0（预览）";
      case "update_supported":
        return true;
      case "update_status":
        return null;
      case "check_update":
        return { version: "0.2.0", notes: "预览里的假新版本" };
      case "list_shortcuts":
        return ["整理桌面", "翻译选中的文字", "专注模式"];
      case "pick_path":
        return "/home/preview/文档/项目资料";
      case "default_dial":
        return FALLBACK_DIAL_MENU.map((item) => ({ ...item, items: [...item.items] }));
      case "active_dial":
        return { appName: null, menu: null };
      case "app_identity":
        return appIdentity(a.path);
      case "recognize_stroke":
        return previewRecognize(a.points ?? []);
      case "show_launch_hud":
        return false;
      case "login_item_state":
        return "off";
      case "log_path":
        return "~/.local/state/gyrolune/gyrolune-gesture.log";
      case "permission_status":
        return permissionStatus();
      case "tray_status":
        return trayStatus();
      case "summon_pos":
        return [-1, -1];
      default:
        return null;
    }
  };
}
