// The page's frame: the host bridge (or the browser preview in its place), the front-end log and its
// error hooks, the shared settings state, and boot, which turns the one entry page into the surface
// of the window that loaded it. Under node (no document) nothing runs at import time.

import {
  DEFAULT_SKIN,
  FALLBACK_DIAL_MENU,
  SKIN_IDS,
  defaultSettings,
  DEFAULT_SETTINGS,
  formatShortcut,
  gestureLibrary,
  normalizeSettings,
  shortestAngleDelta,
} from "./model.js";
import { createGlass } from "./glass.js";
import { wait } from "./motion.js";
import { logoMarkup } from "./brand-mark.js";
import { svgElement } from "./dial-render.js";
import { createOnboarding } from "./onboarding.js";

export { svgElement, wait };

const hasDom = typeof document !== "undefined" && typeof window !== "undefined";

// ---------------------------------------------------------------------------------------------
// Browser preview: answers the commands when the page runs without the application

/** The action list used when `list_actions` fails, and the preview's answer to it. */
export const FALLBACK_ACTIONS = Object.freeze(
  [
    { id: "dial.open", label: "打开转盘", group: "GyroLune" },
    { id: "app.browser", label: "浏览器", group: "应用" },
    { id: "folder.home", label: "个人文件夹", group: "文件" },
    { id: "sys.screenshot", label: "截图选区", group: "系统" },
  ].map(Object.freeze),
);

export const PREVIEW_SETTINGS_KEY = "gyrolune-settings";
export const PREVIEW_PERMISSION_KEY = "gyrolune-preview-permission";
const PREVIEW_BUNDLE_PREFIX = "dev.gyrolune.preview";

/** Tells a circle from anything else, so both branches of the practice flows work in a browser. */
export function previewRecognize(points) {
  const list = Array.isArray(points) ? points : [];
  const at = (i) => (Array.isArray(list[i]) ? list[i] : [0, 0]);
  let length = 0;
  for (let i = 1; i < list.length; i += 1) length += Math.hypot(at(i)[0] - at(i - 1)[0], at(i)[1] - at(i - 1)[1]);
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

const plainObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);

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
      next.gestureBindings = { ...(plainObject(base.gestureBindings) ? base.gestureBindings : {}), ...changes.gestureBindings };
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
      .replace(/\.app$/, "");
    return { name, bundleId: `${PREVIEW_BUNDLE_PREFIX}.${name.toLowerCase()}` };
  }

  function permissionStatus() {
    const stored = read(PREVIEW_PERMISSION_KEY);
    const base = { accessibility: false, inputMonitoring: false, shortcutRegistered: true, gestureListening: false };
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
        return "/Users/preview/Documents/项目资料";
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
      case "permission_status":
        return permissionStatus();
      case "summon_pos":
        return [-1, -1];
      default:
        return null;
    }
  };
}

// ---------------------------------------------------------------------------------------------
// Host bridge: window.__GYROLUNE__ = { invoke(cmd, args) → Promise, listen(event, handler) →
// Promise<unlisten>, window: { label, hide() → Promise } }, injected before the modules run.

const host = hasDom && window.__GYROLUNE__ && typeof window.__GYROLUNE__.invoke === "function" ? window.__GYROLUNE__ : null;

/** True in an ordinary browser, where the preview substitute answers every command. */
export const isPreview = host === null;

const previewHost = isPreview ? createPreviewHost(() => (hasDom ? window.localStorage : null)) : null;

function previewLabel() {
  try {
    return new URLSearchParams(globalThis.location?.search ?? "").get("surface") || "main";
  } catch {
    return "main";
  }
}

export const currentWindow = host?.window ?? { label: previewLabel(), hide: async () => {} };

/** A command of the core: resolves with its JSON reply, rejects with its error text. */
export function invoke(command, args = {}) {
  try {
    return Promise.resolve(host ? host.invoke(command, args) : previewHost(command, args));
  } catch (error) {
    return Promise.reject(error);
  }
}

/** Listens to a core event; the handler receives { event, payload }. Resolves with the stop function. */
export function listen(event, handler) {
  if (!host || typeof host.listen !== "function") return Promise.resolve(() => {});
  try {
    return Promise.resolve(host.listen(event, handler));
  } catch (error) {
    return Promise.reject(error);
  }
}

function toText(value) {
  try {
    return String(value);
  } catch {
    try {
      return Object.prototype.toString.call(value);
    } catch {
      return "?";
    }
  }
}

/** One line to the app log (the core adds "[ui] "). Never throws, never rejects, ignores the reply. */
export function uiLog(message) {
  try {
    const pending = invoke("log_frontend", { message: toText(message) });
    pending.catch(() => {});
  } catch {
    // Logging must never fail its caller.
  }
}

// ---------------------------------------------------------------------------------------------
// Error hooks: every error and rejection nothing handled reaches the app log, exactly once.

let reporting = false;

function report(line) {
  if (reporting) return;
  reporting = true;
  try {
    uiLog(line);
  } catch {
    // Never let a report raise a new error, which would come straight back here.
  } finally {
    reporting = false;
  }
}

const fileName = (url) => toText(url ?? "").split(/[?#]/)[0].split("/").pop();

export function errorLine(event) {
  const error = event?.error;
  const message = error instanceof Error ? error.message : toText(event?.message ?? error);
  return `error: ${message} @${fileName(event?.filename)}:${event?.lineno ?? 0}`;
}

export function rejectionLine(event) {
  return `rejection: ${toText(event?.reason)}`;
}

function installErrorHooks() {
  window.addEventListener("error", (event) => {
    try {
      report(errorLine(event));
    } catch {
      // see report()
    }
  });
  window.addEventListener("unhandledrejection", (event) => {
    try {
      report(rejectionLine(event));
    } catch {
      // see report()
    }
  });
}

// ---------------------------------------------------------------------------------------------
// Shared state

let settings = defaultSettings();
let debugHints = {};
export const glass = createGlass(invoke, { preview: isPreview });
export const label = currentWindow.label;

export const getSettings = () => settings;
export function setSettings(next) {
  settings = next;
}
export const getDebugHints = () => debugHints;

/** The tutorial controller, only in the tutorial window. */
export const onboarding =
  hasDom && label === "tutorial"
    ? createOnboarding({ invoke, currentWindow, getSettings, setSettings, refreshLoginItem })
    : null;

export async function loadSettings() {
  try {
    settings = normalizeSettings(await invoke("get_settings", {}));
  } catch {
    settings = defaultSettings();
  }
  return settings;
}

export function showOnly(id) {
  for (const surface of document.querySelectorAll(".surface")) surface.hidden = surface.id !== id;
}

export function paintBrandMarks() {
  const markup = logoMarkup();
  for (const element of document.querySelectorAll("[data-brand-mark]")) {
    if (element instanceof SVGSVGElement && !element.hasAttribute("viewBox")) element.setAttribute("viewBox", "0 0 1024 1024");
    element.innerHTML = markup;
  }
}

function applySkin() {
  if (label === "settings" || label === "tutorial") return;
  document.body.dataset.skin = settings.skin;
}

// ---------------------------------------------------------------------------------------------
// Debug hints that act on every window

const hintNumber = (key, fallback) => {
  const value = Number(debugHints[key]);
  return Number.isFinite(value) ? value : fallback;
};

export const slowFactor = () => (debugHints.slow === undefined ? 1 : hintNumber("slow", 1));

function addStyle(text) {
  const style = document.createElement("style");
  style.textContent = text;
  document.head.append(style);
}

function applyPageHints() {
  if (typeof debugHints.skin === "string") {
    settings = normalizeSettings({ ...settings, skin: SKIN_IDS.includes(debugHints.skin) ? debugHints.skin : DEFAULT_SKIN });
  }
  if (debugHints.bare !== undefined) addStyle("#dial, .dial-veil, .dial-hint { opacity: 0 !important; }");
  if (typeof debugHints.css === "string") addStyle(debugHints.css);
  if (debugHints.slow !== undefined) {
    const factor = slowFactor();
    document.addEventListener(
      "animationstart",
      (event) => {
        const el = event.target;
        if (!(el instanceof Element) || el.style.animationDuration !== "") return;
        const style = getComputedStyle(el);
        const seconds = (text) => {
          const first = (text || "0s").split(",")[0].trim();
          return first.endsWith("ms") ? parseFloat(first) / 1000 : parseFloat(first) || 0;
        };
        el.style.animationDuration = `${seconds(style.animationDuration) * factor}s`;
        el.style.animationDelay = `${seconds(style.animationDelay) * factor}s`;
      },
      true,
    );
  }
}

// ---------------------------------------------------------------------------------------------
// Overlay (`main`): the dial, the live ink and the launch notice

let modeEpoch = 0;
export const getModeEpoch = () => modeEpoch;

export function setDialMode(mode) {
  modeEpoch += 1;
  document.body.dataset.mode = mode;
  document.getElementById("dialSurface")?.classList.remove("is-closing");
  if (mode === "dial") return;
  glass.removeAll("dial");
  glass.remove("hint");
  if (mode === "blank") glass.clear();
  document.getElementById("stage")?.replaceChildren();
}

/** Opens the dial for the current summon. */
export async function openDialAtCursor() {}

/** Installs the dial's pointer and key handlers. */
function bindDial() {}

/** Starts the overlay's frame loop (ink and marker). */
function startFrameLoop() {}

/** Shows the launch notice when the core asks for it. */
async function maybeShowLaunchHud() {}

export function playLaunchHud() {}

function handleStroke() {}

function cancelInkDismissal() {}

let dialViewport = null;

async function wireOverlay() {
  showOnly("dialSurface");
  setDialMode("blank");
  bindDial();
  startFrameLoop();
  const menu = settings.dialMenu;
  uiLog(`boot main: mode=${document.body.dataset.mode} menu=${menu ? menu.length : 0}`);
  maybeShowLaunchHud().catch(() => {});
  await listen("surface-opened", ({ payload }) => {
    if (payload !== "dial") return;
    uiLog("surface-opened received");
    glass.clear();
    cancelInkDismissal();
    setDialMode("dial");
    dialViewport = { width: window.innerWidth, height: window.innerHeight };
    openDialAtCursor();
  });
  await listen("gesture-stroke", ({ payload }) => handleStroke(payload));
  await listen("debug-hud", () => playLaunchHud());
  window.addEventListener("resize", () => {
    if (document.body.dataset.mode !== "dial" || !dialViewport) return;
    if (window.innerWidth === dialViewport.width && window.innerHeight === dialViewport.height) return;
    dialViewport = { width: window.innerWidth, height: window.innerHeight };
    openDialAtCursor();
  });
  if (isPreview) {
    if (new URLSearchParams(location.search).has("hud")) playLaunchHud();
    else openDialAtCursor();
    document.addEventListener("click", () => {
      if (document.body.dataset.mode === "blank") openDialAtCursor();
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Settings window

let activePane = "shortcutSection";

/** The dial editor's drafts: the default dial, the app dials, the app being edited and its ring. */
export const dialDrafts = { defaultDraft: [], appDrafts: [], editingApp: null, ring: [] };

const freshFallbackMenu = () => FALLBACK_DIAL_MENU.map((item) => ({ ...item, items: [...item.items] }));

function renderModifierOptions() {}
function renderKeycapPickers() {}
function bindPaneNav() {}
function bindSaveToast() {}
function showPane(id) {
  activePane = id;
}
function renderSkinCategories() {}
function renderSkinGallery() {}
function markActiveSkin() {}
async function renderBindings() {}
function renderDialEditor() {}
function bindDialEditor() {}
function bindPractice() {}
function bindSuggestions() {}
function bindRecorder() {}
function renderRecorder() {}
function fillSettingsForm() {}
function refreshSuggestions() {}
function bindSettings() {}
function bindLoginItem() {}
function bindUpdates() {}
function refreshPermissions() {}
function refreshLoginItem() {}

/** Gesture ids of the rows the bindings list shows, in order. */
function renderedBindingIds() {
  return [...document.querySelectorAll("#gestureBindings .binding-row [data-gesture]")].map((el) => el.dataset.gesture);
}

/** Saved dials replace the editor's drafts; the app being edited stays the target while it exists. */
function adoptSavedDials() {
  if (settings.dialMenu !== null) dialDrafts.defaultDraft = settings.dialMenu;
  if (settings.appDials !== null) dialDrafts.appDrafts = settings.appDials;
  const app = dialDrafts.appDrafts.find((d) => d.bundleId === dialDrafts.editingApp);
  if (!app) dialDrafts.editingApp = null;
  dialDrafts.ring = app ? app.menu : dialDrafts.defaultDraft;
}

async function wireSettings() {
  showOnly("settingsSurface");
  renderModifierOptions();
  renderKeycapPickers();
  bindPaneNav();
  bindSaveToast();
  const sidebar = document.getElementById("settingsSidebar");
  if (sidebar) glass.follow("sidebar", sidebar);
  if (typeof debugHints.pane === "string") showPane(debugHints.pane, { animate: false });
  renderSkinCategories();
  renderSkinGallery();
  document.getElementById("skinTry")?.addEventListener("click", () => {
    invoke("show_surface", { surface: "dial" }).catch(() => {});
  });
  await renderBindings();
  dialDrafts.defaultDraft = settings.dialMenu ?? freshFallbackMenu();
  dialDrafts.appDrafts = settings.appDials ?? [];
  dialDrafts.editingApp = null;
  dialDrafts.ring = dialDrafts.defaultDraft;
  renderDialEditor();
  bindDialEditor();
  bindPractice();
  bindSuggestions();
  bindRecorder();
  renderRecorder();
  fillSettingsForm();
  refreshSuggestions();
  bindSettings();
  bindLoginItem();
  bindUpdates();
  refreshPermissions();
  await listen("surface-opened", ({ payload }) => {
    if (payload !== "settings") return;
    refreshPermissions();
    showPane(activePane);
  });
}

// ---------------------------------------------------------------------------------------------
// Tutorial window

async function wireTutorial() {
  showOnly("tutorialSurface");
  bindLoginItem();
  const surface = document.getElementById("tutorialSurface");
  if (surface) glass.follow("window", surface, { radius: 0 });
  await onboarding.mount();
  const step = debugHints.step === undefined ? null : Number(debugHints.step);
  if (step !== null) onboarding.jumpTo(step - 1);
  const onEvent = ({ event, payload }, name) => {
    if (step !== null) onboarding.jumpTo(step - 1);
    else onboarding.handleSurfaceEvent(event ?? name, payload);
  };
  await listen("surface-opened", (e) => onEvent(e, "surface-opened"));
  await listen("surface-restoring", (e) => onEvent(e, "surface-restoring"));
}

// ---------------------------------------------------------------------------------------------
// "settings-updated", in every window

function onSettingsUpdated({ payload }) {
  const previousMenu = JSON.stringify(settings.dialMenu);
  settings = normalizeSettings(payload);
  applySkin();
  if (label === "settings") {
    if (JSON.stringify(settings.dialMenu) !== previousMenu) renderSkinGallery();
    else markActiveSkin();
    adoptSavedDials();
    const shown = renderedBindingIds().join(" ");
    const wanted = gestureLibrary(settings.customGestures)
      .map((g) => g.id)
      .join(" ");
    if (shown !== wanted) renderBindings().then(fillSettingsForm, () => {});
    else fillSettingsForm();
  } else if (label !== "tutorial") {
    const hint = document.getElementById("shortcutHint");
    if (hint) hint.textContent = formatShortcut(settings.shortcut);
  }
}

// ---------------------------------------------------------------------------------------------
// Boot

async function boot() {
  await loadSettings();
  await glass.init();
  try {
    const hints = await invoke("debug_hints", {});
    debugHints = hints && typeof hints === "object" && !Array.isArray(hints) ? hints : {};
  } catch {
    debugHints = {};
  }
  applyPageHints();
  applySkin();
  paintBrandMarks();
  await listen("settings-updated", onSettingsUpdated);
  if (label === "settings") await wireSettings();
  else if (label === "tutorial") await wireTutorial();
  else await wireOverlay();
}

/** Settles when boot has run; a failure is left to the rejection hook, which logs it. */
export let booted = Promise.resolve();

if (hasDom) {
  installErrorHooks();
  document.body.dataset.surface = label;
  if (isPreview) document.body.dataset.dev = "";
  booted = boot();
}
