// The page's controller: the host bridge (or the browser preview in its place), the front-end log
// and its error hooks, the shared settings state, one section per surface, and boot, which turns the
// one entry page into the surface of the window that loaded it. Under node (no document) nothing
// runs at import time; pure view logic lives in model.js, dial-render.js and motion.js.
//
// Contents, in file order (each section opens with a ruled heading):
//   Browser preview          answers the commands when the page runs without the application
//   Host bridge              invoke, listen, uiLog
//   Time marks               the whole-app measurements' log lines (perf hint only)
//   Error hooks              uncaught errors and rejections to the app log
//   Shared state             settings, debug hints, glass, window label
//   Debug hints              hints that act on every window
//   Overlay                  the dial, the live ink and the launch notice (state: `dial`, `ink`)
//   Settings window          frame, save toast, start, skin, feel and permission panes, the
//                            gesture pane's switch card and modifier picker (state: `settingsWindow`)
//   Action picker            what a dial item or a gesture runs
//   Dial editor              the dial-contents pane (state: `dialDrafts`)
//   Gesture pane             bindings, practice pad, gesture recorder
//   Tutorial window          the first-run tutorial (state: `tutorial`)
//   "settings-updated"       the saved settings, in every window
//   Boot

import {
  APP_DIAL_MAX,
  CUSTOM_ACTION_KINDS,
  DIAL_ICONS,
  DIAL_ICON_NAMES,
  DIAL_MAX_ITEMS,
  DIAL_MIN_ITEMS,
  KEY_MODIFIERS,
  KIND_OPTION,
  NEW_APP_DIAL,
  SHORTCUT_NAME_MAX,
  SUBMENU_VALUE,
  addAppDial,
  adoptRowKeys,
  appIdentityReply,
  appPickerOptions,
  backToRoot,
  carryRowKeys,
  catalogReply,
  commitRing,
  customActionId,
  defaultDialReply,
  dialBreadcrumb,
  dialDraftsFrom,
  dialIconDrawing,
  dialLabel,
  dialMenuNote,
  dialPatch,
  dialTargetOptions,
  editorRing,
  enterSubmenu,
  isDialIcon,
  itemWithAction,
  keyCaps,
  keysFromEvent,
  moveInRing,
  normalizeUrl,
  parseCustomAction,
  pathName,
  removeAppDial,
  resetShownDial,
  ringWithAdded,
  ringWithItem,
  ringWithout,
  shortcutName,
  switchDialTarget,
  trimCore,
  DEFAULT_SKIN,
  FALLBACK_DIAL_MENU,
  SKIN_IDS,
  createSuperKeyTracker,
  defaultSettings,
  DEFAULT_SETTINGS,
  dialRingAt,
  formatShortcut,
  gestureLibrary,
  gestureName,
  gestureNameTaken,
  practiceVerdictView,
  readGestureCheck,
  recordIssueText,
  recordedName,
  recorderIntro,
  recorderView,
  RECORD_MIN_LENGTH,
  RECORD_REDO_HINT,
  RECORD_SAMPLES,
  samplePath,
  strokeLength,
  suggestBindings,
  suggestionLine,
  isSubmenu,
  normalizeDialMenu,
  normalizeSettings,
  shortcutKeys,
  shortestAngleDelta,
  activeDialReply,
  atHint,
  badgeContent,
  itemsHint,
  itemsInTurn,
  strokeOutcome,
  summonReply,
  GESTURE_MODIFIERS,
  GESTURE_STATE_TEXTS,
  SHORTCUT_PRESETS,
  SHORTCUT_STATUS,
  SKIN_CATEGORIES,
  formEdits,
  formPatch,
  formatModifier,
  gestureState,
  interactionModeCopy,
  loginItemView,
  permissionStatus,
  recorderKeyStep,
  sliderSetting,
  updateBannerView,
  updateCheckNote,
  updateInfo,
} from "./model.js";
import { createGlass } from "./glass.js";
import {
  LAUNCH_HUD_MS,
  flip,
  launchHudHold,
  reducedMotion,
  replay,
  tweenTo,
  wait,
} from "./motion.js";
import { logoMarkup, mountMark, playMark } from "./brand-mark.js";
import {
  DIAL_SHAPES,
  RING,
  clampPoint,
  confirmRing,
  dialKeyCommand,
  dialSelectionAt,
  dragState,
  drawRing,
  effectiveDragThreshold,
  highlightRing,
  releaseIntent,
  releaseOutcome,
  short2,
  skinById,
  smoothPath,
  svgElement,
  tickHubLabel,
  badgeCenter,
  dialCenterFor,
  inkAppend,
  inkFrame,
  inkTail,
  strokeOrigin,
  strokeViewportPoints,
  feelPreviewPlan,
  skinsInCategory,
  GLASS_BUD,
  arcGrowthAt,
  dialGlassKind,
  dialGlassPieces,
  glassEase,
  hasGlassShape,
  hubLabelWidth,
} from "./dial-render.js";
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
      .replace(/\.app$/, "");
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

const host =
  hasDom && window.__GYROLUNE__ && typeof window.__GYROLUNE__.invoke === "function"
    ? window.__GYROLUNE__
    : null;

/** True in an ordinary browser, where the preview substitute answers every command. */
export const isPreview = host === null;

const previewHost = isPreview
  ? createPreviewHost(() => (hasDom ? window.localStorage : null))
  : null;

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
// Time marks for the whole-app measurements (tests/perf). Only with the "perf" debug hint
// (GYROLUNE_DEBUG_PERF=1) does the page log them: when it had each stroke point and when it drew the
// dial, in milliseconds on the wall clock, which the measuring side sets against its own. Without
// the hint every call does nothing, and the normal log stays as it is.

/** The log's lines stay under the core's 300 characters. */
const LINE_CHARS = 280;
/** Points kept for one stroke at most. */
const INK_ENTRIES = 4096;

/** Milliseconds since the epoch, finer than Date.now() where the page has a performance clock. */
function wallClockMs() {
  const perf = globalThis.performance;
  if (perf && typeof perf.now === "function" && typeof perf.timeOrigin === "number")
    return perf.timeOrigin + perf.now();
  return Date.now();
}

/** True for a hint that is set and not "0" or empty. */
export function perfHintOn(value) {
  return typeof value === "string" && value !== "" && value !== "0";
}

/**
 * The ink entries as log lines: "perf: ink T:x,y T:x,y …", T the time the page had the point, each
 * line short enough for the log.
 */
export function inkLines(entries) {
  const lines = [];
  let line = "perf: ink";
  for (const [at, x, y] of entries) {
    const entry = ` ${at.toFixed(1)}:${Math.round(x)},${Math.round(y)}`;
    if (line.length + entry.length > LINE_CHARS) {
      lines.push(line);
      line = "perf: ink";
    }
    line += entry;
  }
  if (line !== "perf: ink") lines.push(line);
  return lines;
}

/**
 * `log` takes one line; `now` gives wall-clock milliseconds. The stroke's points are kept as they
 * come and logged when the stroke ends, so the logging never sits between two points.
 */
export function createPerfMarks({ enabled = false, log = () => {}, now = wallClockMs } = {}) {
  let ink = [];
  const flush = () => {
    for (const line of inkLines(ink)) log(line);
    ink = [];
  };
  return {
    enabled,
    /** A "gesture-stroke" payload as it reaches the page. */
    stroke(payload) {
      if (!enabled || payload === null || typeof payload !== "object") return;
      const at = now();
      // What a stroke that never ended left behind goes out before the next one.
      if (payload.phase === "begin") flush();
      for (const point of Array.isArray(payload.points) ? payload.points : []) {
        if (ink.length >= INK_ENTRIES) break;
        if (Array.isArray(point) && Number.isFinite(point[0]) && Number.isFinite(point[1]))
          ink.push([at, point[0], point[1]]);
      }
      if (payload.phase === "end") flush();
    },
    /** "perf: <name> at T". */
    mark(name) {
      if (enabled) log(`perf: ${name} at ${now().toFixed(1)}`);
    },
  };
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

const fileName = (url) =>
  toText(url ?? "")
    .split(/[?#]/)[0]
    .split("/")
    .pop();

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
/** Whether `get_settings` answered; until it does, `settings` holds defaults that must not be saved. */
let settingsLoaded = false;
let debugHints = {};
/** Time marks for the measurements; they log only with the "perf" hint. */
let perf = createPerfMarks();
export const glass = createGlass(invoke, { preview: isPreview });
export const label = currentWindow.label;

export const getSettings = () => settings;
export function setSettings(next) {
  settings = next;
}
export const getDebugHints = () => debugHints;

export async function loadSettings() {
  try {
    settings = normalizeSettings(await invoke("get_settings", {}));
    settingsLoaded = true;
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
    if (element instanceof SVGSVGElement && !element.hasAttribute("viewBox"))
      element.setAttribute("viewBox", "0 0 1024 1024");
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
    settings = normalizeSettings({
      ...settings,
      skin: SKIN_IDS.includes(debugHints.skin) ? debugHints.skin : DEFAULT_SKIN,
    });
  }
  if (debugHints.bare !== undefined)
    addStyle("#dial, .dial-veil, .dial-hint { opacity: 0 !important; }");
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

export const DIAL_EXIT_MS = 130;
const SUCCESS_WAIT_MS = 110;
const EMPTY_ACTION_TOAST_MS = 2200;
const ERROR_TOAST_MS = 2600;

export const getModeEpoch = () => dial.epoch;

const byId = (id) => document.getElementById(id);
const overlayMode = () => document.body.dataset.mode;

/**
 * The overlay's state. `epoch` counts mode changes (a flow started in an older mode is stale);
 * `flow` marks a running confirm, exit or close, which blocks a second pick; `pressMode` is the mode
 * a pointer press began in; `frameHandle` the running frame loop; `glassScale` the dial glass's
 * growth and `glassRun` the number of its latest growth animation; `hudFollow` stops following the
 * launch notice's pill with glass (null when nothing follows).
 */
const dial = {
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

const beginFlow = () => (dial.flow = { epoch: dial.epoch });
const flowBusy = () => dial.flow !== null && dial.flow.epoch === dial.epoch;
const flowAlive = (flow, epoch) => dial.flow === flow && dial.epoch === epoch;

export function dialRadii() {
  const inner = settings.deadZone;
  return { inner, outer: inner + RING };
}

/** The ring shown: the summon's dial, else the settings' dial, else the safety ring, at `menuPath`. */
function currentRing() {
  const menu = dial.activeDial.menu ?? settings.dialMenu ?? FALLBACK_DIAL_MENU;
  return dialRingAt(menu, dial.menuPath);
}

/** The skin in use, with the `shape` debug hint applied to a skin that has a shape. */
export function currentSkin() {
  const skin = skinById(settings.skin);
  const shape = debugHints.shape;
  if (DIAL_SHAPES.includes(shape) && DIAL_SHAPES.includes(skin.geometry?.shape)) {
    return { ...skin, geometry: { ...skin.geometry, shape } };
  }
  return skin;
}

const currentShape = () => currentSkin().geometry?.shape ?? null;

const hasText = (value) => typeof value === "string" && value !== "";

const errorText = (error) =>
  typeof error === "string" ? error : error instanceof Error ? error.message : String(error);

// ---- modes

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

// ---- glass of the dial (native glass only; the page's registry records it either way)

export { GLASS_BUD };

/**
 * Grows (or shrinks) the dial glass from `from` to `to` over `duration` ms, one step per animation
 * frame, the first at once. A newer growth stops this one at its next frame. Without a shaped glass,
 * without native glass or with reduced motion it lands on its end at once.
 */
export function playDialGlass(from, to, duration) {
  const length = duration * slowFactor();
  dial.glassRun += 1;
  const run = dial.glassRun;
  if (!hasGlassShape(currentSkin(), debugHints) || !glass.isNative() || reducedMotion()) {
    dial.glassScale = to;
    syncDialGlass();
    return;
  }
  const start = performance.now();
  const step = (now) => {
    if (run !== dial.glassRun) return;
    const t = length > 0 ? Math.min(1, Math.max(0, (now - start) / length)) : 1;
    dial.glassScale = from + (to - from) * glassEase(t);
    syncDialGlass();
    if (t < 1) requestAnimationFrame(step);
  };
  step(start);
}

/** How far the arc band is laid out at the current growth. */
export const arcGrowth = () => arcGrowthAt(dial.glassScale);

/** Lays the dial's glass pieces out for the current ring, growth and selection. */
function syncDialGlass() {
  const skin = currentSkin();
  if (overlayMode() !== "dial" || !dial.nodes || dialGlassKind(skin, debugHints) === null) {
    glass.removeAll("dial");
    return;
  }
  const pieces = dialGlassPieces({
    skin,
    hints: debugHints,
    count: currentRing().length,
    radii: dialRadii(),
    center: dial.center,
    scale: dial.glassScale,
    selected: dial.selected,
    labelWidth: dial.nodes.hubLabel ? hubLabelWidth(dial.nodes.hubLabel) : null,
  });
  for (const piece of pieces) glass.set(piece.id, piece.rect, piece.options);
  glass.retain(
    "dial",
    pieces.map((piece) => piece.id),
  );
}

/** Reports an element's box as a glass capsule, measured once. */
function glassPill(id, element) {
  if (!element) return;
  const box = element.getBoundingClientRect();
  glass.set(id, box, { radius: box.height / 2 });
}

// ---- opening and drawing

async function summonPosition() {
  const hinted = atHint(debugHints.at);
  if (hinted) return hinted;
  try {
    return summonReply(await invoke("summon_pos", {}));
  } catch {
    return [-1, -1];
  }
}

async function summonedDial() {
  const count = itemsHint(debugHints.items);
  if (count !== null)
    return { appName: null, menu: itemsInTurn(settings.dialMenu ?? FALLBACK_DIAL_MENU, count) };
  try {
    return activeDialReply(await invoke("active_dial", {}));
  } catch {
    return { appName: null, menu: null };
  }
}

/** Opens the dial for the current summon (a second opening while one runs is dropped). */
export async function openDialAtCursor() {
  if (dial.openingDial) return;
  dial.openingDial = true;
  try {
    if (overlayMode() === "ink") return;
    const openedIn = overlayMode();
    // Both answers are asked for at once; the dial is laid out while the second is on its way.
    const asked = summonPosition();
    const activeAsked = summonedDial();
    const position = await asked;
    // Ink took over meanwhile, or the dial this opening is for closed or began to close (Escape
    // pressed while a resize lays it out again): drawn now, it would come back.
    const closed = openedIn === "dial" && overlayMode() !== "dial";
    if (overlayMode() === "ink" || closed || flowBusy()) return;
    const viewport = { width: window.innerWidth, height: window.innerHeight };
    dial.center = dialCenterFor(position, viewport, dialRadii().outer);
    dial.markerAngle = -Math.PI / 2;
    dial.markerTarget = -Math.PI / 2;
    dial.markerVisible = false;
    startFrameLoop();
    cancelInkDismissal();
    hideGestureBadge();
    inkReset({ fade: true, live: false });
    setDialMode("dial");
    const epoch = dial.epoch;
    dial.renderedViewport = viewport;
    const hint = byId("shortcutHint");
    if (hint) hint.textContent = formatShortcut(settings.shortcut);
    const active = await activeAsked;
    if (dial.epoch !== epoch) return;
    dial.activeDial = active;
    const tag = byId("dialAppTag");
    if (tag) {
      tag.hidden = active.appName === null;
      tag.textContent = active.appName === null ? "" : `${active.appName} 专属`;
    }
    renderDial([]);
    glassPill("hint", byId("dialHint"));
    const select = debugHints.select === undefined ? NaN : Number(debugHints.select);
    if (Number.isInteger(select) && select >= 0 && select < currentRing().length)
      applySelection(select);
    const app = active.appName === null ? "" : ` (${active.appName})`;
    uiLog(
      `dial rendered: ${currentRing().length} items${app} at ${Math.round(dial.center.x)},${Math.round(dial.center.y)}`,
    );
    perf.mark("dial rendered");
  } finally {
    dial.openingDial = false;
  }
}

/** Draws the ring at `path`, with no selection. */
export function renderDial(path = []) {
  const stage = byId("stage");
  if (!stage) return;
  dial.menuPath = [...path];
  dial.selected = -1;
  dial.markerVisible = false;
  stage.replaceChildren();
  byId("dialAnchor")?.setAttribute(
    "transform",
    `translate(${short2(dial.center.x)} ${short2(dial.center.y)})`,
  );
  const { inner, outer } = dialRadii();
  dial.nodes = drawRing(stage, currentRing(), { inner, outer, skin: currentSkin() });
  updateHubLabel(false);
  playDialGlass(GLASS_BUD, 1, 300);
}

/** The hub names the selected item, else "↩" in a submenu and "ESC" on the top ring. */
function updateHubLabel(tick) {
  const nodes = dial.nodes;
  if (!nodes) return;
  const item = dial.selected >= 0 ? currentRing()[dial.selected] : null;
  if (item) nodes.setHubLabel(item.label, true);
  else nodes.setHubLabel(dial.menuPath.length > 0 ? "↩" : "ESC");
  if (tick) tickHubLabel(nodes.hubLabel);
}

// ---- selection and picking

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

/** Closes the overlay: the dial's exit, then blank, then the core and the window hide it. */
export async function dismiss() {
  dial.selected = -1;
  dial.markerVisible = false;
  inkReset({ fade: true, live: false });
  hideGestureBadge();
  hideDialToast();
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
  perf.mark("dismissed");
}

// ---- input

const superKeys = createSuperKeyTracker();

const pointOf = (event) => ({ x: event.clientX, y: event.clientY });

function onPointerDown(event) {
  dial.pressMode = overlayMode();
  if (dial.pressMode !== "dial" || event.button !== 0) return;
  dial.pointerStart = pointOf(event);
  dial.pointerState = { moved: false, travel: 0 };
  inkReset({ fade: true, live: settings.interactionMode !== "point-and-click" });
  updateSelection(dial.pointerStart);
}

function onPointerMove(event) {
  if (overlayMode() !== "dial") return;
  const point = pointOf(event);
  updateSelection(point);
  if (!dial.pointerStart) return;
  inkPush(point.x, point.y);
  const travel = Math.hypot(point.x - dial.pointerStart.x, point.y - dial.pointerStart.y);
  const threshold = effectiveDragThreshold(settings.interactionMode, settings.dragThreshold);
  dial.pointerState = dragState(dial.pointerState, travel, threshold);
}

function onPointerUp(event) {
  if (overlayMode() !== "dial" || event.button !== 0) return;
  updateSelection(pointOf(event));
  // A release whose press the dial never saw (it began before the dial opened) picks nothing.
  if (!dial.pointerStart) return;
  inkReset({ fade: true, live: false });
  const marking = settings.interactionMode !== "point-and-click";
  const threshold = effectiveDragThreshold(settings.interactionMode, settings.dragThreshold);
  const { moved, travel } = dial.pointerState;
  dial.pointerStart = null;
  if (!moved) {
    activateSelected();
    return;
  }
  const intent = releaseIntent({
    selected: dial.selected,
    travel,
    dragThreshold: threshold,
    releaseToExecute: settings.releaseToExecute && marking,
  });
  const outcome = releaseOutcome(intent, dial.menuPath.length > 0 ? "sub" : "root");
  if (outcome === "activate") activateSelected();
  else if (outcome === "dismiss") dismiss();
  else if (outcome === "root") switchMenu(dial.menuPath.slice(0, -1));
}

function onPointerCancel() {
  if (!dial.pointerStart) return;
  dial.pointerStart = null;
  inkReset({ fade: true, live: false });
}

function onKeyDown(event) {
  superKeys.observe(event);
  // ⌘ is Super here; some hosts report it only by its key code.
  const command = event.metaKey === true || superKeys.held();
  if (command && event.key === ",") {
    invoke("show_surface", { surface: "settings" }).catch(() => {});
    return;
  }
  if (overlayMode() !== "dial") return;
  const key = dialKeyCommand(
    {
      key: event.key,
      shiftKey: event.shiftKey,
      metaKey: command,
      ctrlKey: event.ctrlKey,
      altKey: event.altKey,
    },
    currentRing().length,
    dial.selected,
    { shape: currentShape() },
  );
  if (!key) return;
  event.preventDefault();
  if (key.type === "close") dismiss();
  else if (key.type === "highlight") applySelection(key.index);
  else if (key.type === "back") {
    if (dial.menuPath.length > 0) switchMenu(dial.menuPath.slice(0, -1));
  } else if (key.type === "activate") {
    applySelection(key.index);
    activateSelected();
  }
}

/** Installs the dial's pointer and key handlers (once, at boot). */
function bindDial() {
  window.addEventListener("pointerdown", onPointerDown);
  window.addEventListener("pointermove", onPointerMove);
  window.addEventListener("pointerup", onPointerUp);
  window.addEventListener("pointercancel", onPointerCancel);
  window.addEventListener("keydown", onKeyDown);
  window.addEventListener("keyup", (event) => superKeys.observe(event));
  window.addEventListener("blur", () => superKeys.reset());
}

// ---- frame loop: the ink and the selection marker

/** Makes sure exactly one frame loop runs (the web view drops it while the window is hidden). */
function startFrameLoop() {
  if (dial.frameHandle) cancelAnimationFrame(dial.frameHandle);
  dial.frameHandle = requestAnimationFrame(frame);
}

function frame(now) {
  drawInk(now);
  turnMarker();
  dial.frameHandle = requestAnimationFrame(frame);
}

/** The marker turns the short way towards the selection and settles; with reduced motion it jumps. */
function turnMarker() {
  const marker = dial.nodes?.marker;
  if (!marker) return;
  const delta = shortestAngleDelta(dial.markerAngle, dial.markerTarget);
  dial.markerAngle = reducedMotion() ? dial.markerTarget : dial.markerAngle + delta * 0.28;
  // Written only when it changes: an attribute set again, even to the same text, counts as a
  // change of the element, and this runs on every frame while the overlay shows.
  setChanged(
    marker,
    "transform",
    `rotate(${((dial.markerAngle * 180) / Math.PI + 90).toFixed(2)})`,
  );
  marker.classList.toggle("is-visible", dial.markerVisible);
}

// ---- live ink, gesture badge and launch notice

/** The fade of the whole overlay once a stroke's ink is done. */
export const INK_DISSOLVE_MS = 220;
export const LAUNCH_MARK_PACE = 0.55;

/**
 * The ink's state: its kept points, whether it fades and is live, its tone, the overlay's screen
 * origin for the stroke's points, and the pending dismissal of the ink overlay (its timer, the wait
 * then the dissolve, and its token).
 */
const ink = {
  points: [],
  fade: true,
  live: false,
  tone: "accent",
  origin: { x: 0, y: 0 },
  dismissal: { timer: null, token: 0 },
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

const pageNow = () => (typeof performance !== "undefined" ? performance.now() : Date.now());

// Writes an attribute only when its value changes: the web view repaints an SVG node on every
// write, even of the same value, and the frame loop runs every frame while the ink shows.
function setChanged(node, name, value) {
  if (node && node.getAttribute(name) !== value) node.setAttribute(name, value);
}

function paintInk(frameInk) {
  const { d, tip } = inkFrame(frameInk);
  const stroke = byId("inkStroke");
  const tipNode = byId("inkTip");
  if (d === "") stroke?.removeAttribute("d");
  else setChanged(stroke, "d", d);
  setChanged(tipNode, "cx", short2(tip.x));
  setChanged(tipNode, "cy", short2(tip.y));
  setChanged(tipNode, "r", String(tip.r));
}

function drawInk(now) {
  if (ink.live && ink.fade) ink.points = inkTail(ink.points, now);
  paintInk(ink);
}

/** Adds a viewport point to the ink (thinned to one point per 2 px). */
export function inkPush(x, y) {
  inkAppend(ink.points, x, y, pageNow());
}

/** Empties the ink and sets its mode; the drawn stroke goes at once, so a hidden window keeps none. */
export function inkReset({ fade, live, tone = "accent" } = {}) {
  ink.points = [];
  ink.fade = fade === true;
  ink.live = live === true;
  ink.tone = tone;
  const layer = byId("inkLayer");
  if (layer) layer.dataset.tone = tone;
  paintInk(ink);
}

/** Shows what a finished stroke was: the gesture's glyph and name and its action, by the ink. */
export function showGestureBadge({ gesture = null, label = null } = {}) {
  const badge = byId("gestureBadge");
  if (!badge) return;
  const content = badgeContent({ gesture, label }, gestureLibrary(settings.customGestures));
  badge.querySelector(".gesture-badge-glyph path")?.setAttribute("d", content.glyph);
  const title = badge.querySelector(".gesture-badge-copy b");
  const line = badge.querySelector(".gesture-badge-copy span");
  if (title) title.textContent = content.title;
  if (line) line.textContent = content.line;
  badge.dataset.state = content.state;
  const at = badgeCenter(ink.points, { width: window.innerWidth, height: window.innerHeight });
  badge.style.left = `${short2(at.x)}px`;
  badge.style.top = `${short2(at.y)}px`;
  badge.classList.add("show");
  glassPill("badge", badge);
  if (content.state === "miss") replay(badge, "is-shaking");
  else badge.classList.remove("is-shaking");
}

export function hideGestureBadge() {
  byId("gestureBadge")?.classList.remove("show", "is-shaking");
  glass.remove("badge");
}

/** Drops a pending dismissal of the ink overlay, also one already dissolving. */
function cancelInkDismissal() {
  clearTimeout(ink.dismissal.timer);
  ink.dismissal.timer = null;
  ink.dismissal.token += 1;
  byId("dialSurface")?.classList.remove("is-dissolving");
}

/**
 * After `delay` the overlay dissolves for 220 ms, then closes, but only while it still shows the
 * ink of this stroke: a new stroke or a dial opening cancels both waits.
 */
function scheduleInkDismissal(delay) {
  cancelInkDismissal();
  const token = ink.dismissal.token;
  const epoch = dial.epoch;
  const current = () =>
    ink.dismissal.token === token && dial.epoch === epoch && overlayMode() === "ink";
  ink.dismissal.timer = setTimeout(() => {
    if (!current()) return;
    const surface = byId("dialSurface");
    surface?.classList.add("is-dissolving");
    ink.dismissal.timer = setTimeout(() => {
      ink.dismissal.timer = null;
      if (ink.dismissal.token !== token) return;
      surface?.classList.remove("is-dissolving");
      if (current()) dismiss();
    }, INK_DISSOLVE_MS);
  }, delay);
}

function pushStrokePoints(points) {
  for (const p of strokeViewportPoints(points, ink.origin)) inkPush(p.x, p.y);
}

/** The "gesture-stroke" handler: "begin" takes the overlay over, "move" and "end" count only in ink. */
export function handleStroke(payload) {
  if (!plainObject(payload)) return;
  perf.stroke(payload);
  if (payload.phase === "begin") {
    cancelInkDismissal();
    ink.origin = strokeOrigin(payload.origin);
    setDialMode("ink");
    stopLaunchHudFollow();
    startFrameLoop();
    hideGestureBadge();
    inkReset({ fade: false, live: true });
    pushStrokePoints(payload.points);
    return;
  }
  // A "move" can overtake its "begin", and the core shows no ink over an open dial.
  if (overlayMode() !== "ink") return;
  if (payload.phase === "move") {
    pushStrokePoints(payload.points);
  } else if (payload.phase === "end") {
    const gesture = hasText(payload.gesture) ? payload.gesture : null;
    const label = hasText(payload.label) ? payload.label : null;
    const outcome = strokeOutcome({ gesture, label });
    ink.tone = outcome.tone;
    const layer = byId("inkLayer");
    if (layer) layer.dataset.tone = outcome.tone;
    showGestureBadge({ gesture, label });
    scheduleInkDismissal(outcome.delay);
  }
}

function stopLaunchHudFollow() {
  const stop = dial.hudFollow;
  dial.hudFollow = null;
  stop?.();
}

/** Plays the launch notice when the settings allow it and the core agrees (once, at boot). */
async function maybeShowLaunchHud() {
  if (!settings.launchHud) return;
  let allowed = false;
  try {
    allowed = (await invoke("show_launch_hud", {})) === true;
  } catch {
    allowed = false;
  }
  if (!allowed || overlayMode() !== "blank") return;
  await playLaunchHud();
}

function fillLaunchHudKeys() {
  const keys = byId("launchHudKeys");
  if (!keys) return;
  const caps = shortcutKeys(settings.shortcut).map((key) => {
    const kbd = document.createElement("kbd");
    kbd.textContent = key;
    return kbd;
  });
  const word = document.createElement("span");
  word.textContent = "召唤";
  keys.replaceChildren(...caps, word);
}

/** The launch notice: the pill fades in with the brand mark, holds, fades out and the overlay closes. */
export async function playLaunchHud() {
  fillLaunchHudKeys();
  setDialMode("hud");
  uiLog("launch hud: playing");
  const epoch = dial.epoch;
  const pill = document.querySelector("#launchHud .launch-hud-pill");
  for (const animation of pill?.getAnimations?.() ?? []) animation.cancel();
  stopLaunchHudFollow();
  // Followed, not measured once: the window was fitted to the screen just now.
  const following = pill ? glass.follow("hud", pill, { radius: 999 }) : null;
  dial.hudFollow = following;
  try {
    tweenTo(pill, { opacity: 0 }, { opacity: 1 }, { duration: LAUNCH_HUD_MS.fadeIn });
    const markSvg = pill?.querySelector(".launch-hud-mark .mark");
    if (markSvg)
      playMark(mountMark(markSvg), { delay: LAUNCH_HUD_MS.markDelay, pace: LAUNCH_MARK_PACE });
    await wait(launchHudHold(reducedMotion()));
    // A summoned dial or a stroke owns the overlay now.
    if (dial.epoch !== epoch) return;
    const fadeOut = tweenTo(
      pill,
      { opacity: 1 },
      { opacity: 0 },
      { duration: LAUNCH_HUD_MS.fadeOut },
    );
    try {
      await fadeOut?.finished;
    } catch {
      // An interrupted fade ends the notice all the same.
    }
    if (dial.epoch !== epoch) return;
    dismiss();
  } finally {
    if (following && dial.hudFollow === following) stopLaunchHudFollow();
  }
}

// ---- wiring of the overlay window

async function wireOverlay() {
  showOnly("dialSurface");
  dial.center = { x: window.innerWidth / 2, y: window.innerHeight / 2 };
  setDialMode("blank");
  bindDial();
  startFrameLoop();
  const menu = settings.dialMenu;
  uiLog(`boot main: mode=${document.body.dataset.mode} menu=${menu ? menu.length : 0}`);
  maybeShowLaunchHud().catch(() => {});
  await listen("surface-opened", ({ payload }) => {
    if (payload !== "dial") return;
    uiLog("surface-opened received");
    // A Super key seen going down before the overlay last hid may have gone up in another window
    // (the summon shortcut pressed again closes the dial mid-chord); held, it would block every key.
    superKeys.reset();
    glass.clear();
    cancelInkDismissal();
    setDialMode("dial");
    openDialAtCursor();
  });
  await listen("gesture-stroke", ({ payload }) => handleStroke(payload));
  await listen("debug-hud", () => playLaunchHud());
  // Only a window moved to another monitor redraws the dial; the fitting at summon time does not.
  window.addEventListener("resize", () => {
    const laidOut = dial.renderedViewport;
    // A dial on its way out or confirming a pick keeps its place until it has gone.
    if (overlayMode() !== "dial" || !laidOut || flowBusy()) return;
    if (window.innerWidth === laidOut.width && window.innerHeight === laidOut.height) return;
    openDialAtCursor();
  });
  if (isPreview) {
    if (new URLSearchParams(location.search).has("hud")) playLaunchHud();
    else openDialAtCursor();
    document.addEventListener("click", () => {
      // The click that closed the dial must not open it again at once.
      if (overlayMode() === "blank" && dial.pressMode !== "dial") openDialAtCursor();
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Settings window: the frame (sidebar, panes, save toast) and the start, skin, feel and permission
// panes, with the gesture pane's switch card and modifier picker

const PERMISSION_POLL_MS = 1500;
const TOAST_MS = 2200;
const TOAST_ERROR_MS = 5200;
const UPDATE_NOTE_MS = 6000;
const UPDATE_CHECKING = "正在检查…";
export const SAVE_TEXTS = Object.freeze({
  saving: "正在保存…",
  saved: "已保存，重启后仍会保留",
  unread: "没读到已保存的设置，这次改动没有保存，免得盖掉原来的设置：",
  reread: "刚读到已保存的设置并已换上；这次改动做在默认值上，没有保存，请再改一次",
});

/**
 * The settings window's state: the pane shown, the permission poll's timer, the toast's timer,
 * the last permission answer, the form as it was last filled (what the user has changed since),
 * the sliders' stored values, the update note's idle text and timer, the skin category shown, and
 * the summon-shortcut recorder (its keycap, whether it records, the Super keys held meanwhile).
 */
const settingsWindow = {
  pane: "shortcutSection",
  permissionWatch: 0,
  toastTimer: 0,
  status: null,
  shownForm: null,
  sliders: {},
  updateIdle: "",
  updateTimer: 0,
  skinCategory: "all",
  keyRecorder: { button: null, recording: false, superKeys: createSuperKeyTracker() },
};

const settingsMain = () => byId("settingsMain");

/** Writes the save status; the toast watches it and shows whatever is written. */
export function setSaveStatus(text, tone = "") {
  const status = byId("saveStatus");
  if (!status) return;
  status.className = tone;
  status.textContent = text;
}

// ---- pane navigation

function movePanePill() {
  const pill = document.querySelector("#settingsSidebar .side-nav-pill");
  const item = document.querySelector(`.nav-item[data-pane="${settingsWindow.pane}"]`);
  if (!pill || !item) return;
  pill.style.setProperty("--y", `${item.offsetTop}px`);
}

function stopPermissionWatch() {
  clearInterval(settingsWindow.permissionWatch);
  settingsWindow.permissionWatch = 0;
}

function startPermissionWatch() {
  stopPermissionWatch();
  refreshPermissions();
  settingsWindow.permissionWatch = setInterval(() => {
    if (document.visibilityState === "visible") refreshPermissions();
  }, PERMISSION_POLL_MS);
}

/** Shows one pane (its body rises in unless `animate` is false); the permission pane polls. */
export function showPane(id, { animate = true } = {}) {
  const pane = typeof id === "string" ? byId(id) : null;
  if (!pane || !pane.classList.contains("pane")) return;
  const changed = settingsWindow.pane !== id;
  settingsWindow.pane = id;
  for (const section of document.querySelectorAll("#settingsForm .pane")) {
    section.hidden = section !== pane;
    section.classList.remove("is-entering");
  }
  for (const item of document.querySelectorAll(".nav-item[data-pane]")) {
    if (item.dataset.pane === id) item.setAttribute("aria-current", "page");
    else item.removeAttribute("aria-current");
  }
  movePanePill();
  if (changed) settingsMain()?.scrollTo({ top: 0 });
  if (animate) replay(pane, "is-entering");
  stopPermissionWatch();
  if (id === "permissionSection") startPermissionWatch();
}

function bindPaneNav() {
  for (const item of document.querySelectorAll(".nav-item[data-pane]")) {
    item.addEventListener("click", () => showPane(item.dataset.pane));
  }
  byId("gestureStatusPill")?.addEventListener("click", () => showPane("permissionSection"));
  const pill = document.querySelector("#settingsSidebar .side-nav-pill");
  if (pill) pill.style.transition = "none";
  showPane(settingsWindow.pane, { animate: false });
  requestAnimationFrame(() => {
    movePanePill();
    requestAnimationFrame(() => pill?.style.removeProperty("transition"));
  });
  // The poll asks the system only while the window shows.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible" && settingsWindow.pane === "permissionSection")
      refreshPermissions();
  });
}

// ---- the save toast

function bindSaveToast() {
  const status = byId("saveStatus");
  const toast = byId("saveToast");
  if (!status || !toast) return;
  const show = () => {
    if (status.textContent === "") return;
    toast.classList.add("is-visible");
    clearTimeout(settingsWindow.toastTimer);
    const ms = status.classList.contains("error") ? TOAST_ERROR_MS : TOAST_MS;
    settingsWindow.toastTimer = setTimeout(() => toast.classList.remove("is-visible"), ms);
  };
  new MutationObserver(show).observe(status, {
    childList: true,
    characterData: true,
    subtree: true,
    attributes: true,
    attributeFilter: ["class"],
  });
}

// ---- filling, reading and saving the form

/**
 * The bindings list's pickers, keyed by their gesture id. The control is the picker itself: its
 * `value` is the committed action id (a parameterised one included) and its `disabled` reaches every
 * control inside, where its inner select would only show "kind:…" for a parameterised id.
 */
function bindingPickers() {
  return [...document.querySelectorAll("#gestureBindings .binding-row .action-picker")]
    .map((picker) => ({ id: picker.dataset.gesture, control: picker }))
    .filter((entry) => typeof entry.id === "string" && entry.control);
}

function fillSlider(id, key) {
  const input = byId(id);
  if (!input) return;
  input.value = String(settings[key]);
  settingsWindow.sliders[key] = { shown: input.value, stored: settings[key] };
}

/** A slider's setting: the stored value while the slider has not moved from where it put it. */
function sliderValue(id, key) {
  const input = byId(id);
  if (!input) return undefined;
  const slider = settingsWindow.sliders[key];
  return sliderSetting(input.value, slider?.shown, slider?.stored);
}

/** Puts `settings` into every control. */
export function fillSettingsForm() {
  ensureShortcutOption(settings.shortcut);
  const shortcut = byId("shortcutInput");
  if (shortcut) shortcut.value = settings.shortcut;
  for (const [id, key] of [
    ["launchHudInput", "launchHud"],
    ["checkUpdatesInput", "checkUpdates"],
    ["releaseInput", "releaseToExecute"],
    ["gestureEnabledInput", "gestureEnabled"],
  ]) {
    const input = byId(id);
    if (input) input.checked = settings[key] === true;
  }
  fillSlider("deadZoneInput", "deadZone");
  fillSlider("dragThresholdInput", "dragThreshold");
  const modifier = byId("gestureModifierInput");
  if (modifier) modifier.value = settings.gestureModifier;
  for (const { id, control } of bindingPickers()) {
    control.value = settings.gestureBindings[id] ?? "";
  }
  for (const radio of document.querySelectorAll('input[name="interactionMode"]')) {
    radio.checked = radio.value === settings.interactionMode;
  }
  settingsWindow.shownForm = collectSettings();
  refreshSettingsLabels();
}

/** The form's values, each control read directly (disabled ones included). */
function formValues() {
  const switchValue = (id) => {
    const input = byId(id);
    return input ? input.checked : undefined;
  };
  const mode = document.querySelector('input[name="interactionMode"]:checked');
  const pickers = bindingPickers();
  return {
    shortcut: byId("shortcutInput")?.value,
    interactionMode: mode?.value,
    deadZone: sliderValue("deadZoneInput", "deadZone"),
    dragThreshold: sliderValue("dragThresholdInput", "dragThreshold"),
    releaseToExecute: switchValue("releaseInput"),
    gestureEnabled: switchValue("gestureEnabledInput"),
    gestureModifier: byId("gestureModifierInput")?.value,
    gestureBindings:
      pickers.length === 0
        ? undefined
        : Object.fromEntries(pickers.map(({ id, control }) => [id, control.value])),
    launchHud: switchValue("launchHudInput"),
    checkUpdates: switchValue("checkUpdatesInput"),
  };
}

/** The form as a patch of its ten keys. */
export function collectSettings() {
  return formPatch(formValues(), settings);
}

/** Refreshes everything drawn from the controls' current values. */
export function refreshSettingsLabels() {
  for (const [id, key] of [
    ["deadZoneValue", "deadZone"],
    ["dragThresholdValue", "dragThreshold"],
  ]) {
    const output = byId(id);
    const value = sliderValue(`${key}Input`, key);
    if (output && value !== undefined) output.textContent = `${value} px`;
  }
  const mode =
    document.querySelector('input[name="interactionMode"]:checked')?.value ?? "point-and-click";
  const description = byId("modeDescription");
  if (description) description.textContent = interactionModeCopy(mode);
  const release = byId("releaseInput");
  if (release) release.disabled = mode === "point-and-click";
  const enabled = byId("gestureEnabledInput")?.checked !== false;
  byId("gestureSection")?.classList.toggle("is-off", !enabled);
  const modifier = byId("gestureModifierInput");
  if (modifier) modifier.disabled = !enabled;
  for (const { control } of bindingPickers()) control.disabled = !enabled;
  const glyphs = formatModifier(modifier?.value);
  for (const element of document.querySelectorAll(".binding-modifier")) {
    element.textContent = glyphs;
  }
  syncKeycapPickers();
  syncRangeFill();
  renderFeelPreview();
}

/**
 * The dial editor's share of a form save: its drafts, flushed, except a safety ring that stands in
 * for a dial the settings did not bring and that nobody edited.
 */
function formDialPatch() {
  const patch = dialPatch(dialDrafts.drafts);
  const standIn =
    settings.dialMenu === null &&
    JSON.stringify(patch.dialMenu) === JSON.stringify(FALLBACK_DIAL_MENU);
  if (standIn) delete patch.dialMenu;
  return patch;
}

/** Reads the stored settings again after a failed load; answers null or the error text. */
async function reloadSettings() {
  try {
    settings = normalizeSettings(await invoke("get_settings", {}));
    settingsLoaded = true;
    return null;
  } catch (error) {
    return errorText(error);
  }
}

/**
 * Guards a save that replaces a whole list or dial with what the window shows (the dial editor's,
 * the recorded gestures'). While the settings have not been read, the window shows defaults, and
 * such a save would put them in place of the user's own: nothing is sent. The settings are read
 * again and, when that works, shown, so the change can be made again on them. Answers null when
 * the settings were read at boot, else the refusal, already shown in the status.
 */
async function refuseUnreadSettings() {
  if (settingsLoaded) return null;
  const previousMenu = JSON.stringify(settings.dialMenu);
  const failure = await reloadSettings();
  if (failure === null) {
    showSettingsInWindow(previousMenu);
    renderDialEditor();
  }
  const text = failure === null ? SAVE_TEXTS.reread : `${SAVE_TEXTS.unread}${failure}`;
  uiLog(`settings save refused: ${text}`);
  setSaveStatus(text, "error");
  return text;
}

/**
 * Saves the whole form (with the dial editor's drafts) and shows the outcome; answers whether the
 * save went through, so a caller writes its own success text only then. When the settings could
 * not be read at boot, they are read again first and only what the user changed is laid on them:
 * defaults and the safety ring never overwrite the user's file.
 */
export async function applySettings() {
  refreshSettingsLabels();
  setSaveStatus(SAVE_TEXTS.saving);
  let patch = collectSettings();
  const reread = !settingsLoaded;
  if (reread) {
    const edits = formEdits(patch, settingsWindow.shownForm);
    const failure = await reloadSettings();
    if (failure !== null) {
      uiLog(`settings save refused: ${SAVE_TEXTS.unread}${failure}`);
      setSaveStatus(`${SAVE_TEXTS.unread}${failure}`, "error");
      fillSettingsForm();
      return false;
    }
    // The rows are drawn again: an edit on them must start from the saved dials.
    adoptSavedDials();
    renderDialEditor();
    patch = formPatch(edits, settings);
  }
  Object.assign(patch, formDialPatch());
  try {
    settings = normalizeSettings(await invoke("update_settings", { patch }));
  } catch (error) {
    const text = errorText(error);
    uiLog(`settings save refused: ${text}`);
    setSaveStatus(text, "error");
    fillSettingsForm();
    return false;
  }
  uiLog("settings save: ok");
  setSaveStatus(SAVE_TEXTS.saved, "success");
  if (reread) fillSettingsForm();
  refreshPermissions();
  return true;
}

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
  // Escape hides the window; the shortcut recorder takes the key first while it records.
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Escape" || event.defaultPrevented || settingsWindow.keyRecorder.recording)
      return;
    event.preventDefault();
    currentWindow.hide().catch(() => {});
  });
}

/** There is no system pane to open on every desktop: the core's refusal shows in the toast. */
function openPermissionSettings(kind) {
  invoke("open_permission_settings", { kind }).catch((error) =>
    setSaveStatus(errorText(error), "error"),
  );
}

// ---- permissions and the gesture state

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
  const registered = settingsWindow.status.shortcutRegistered;
  note.textContent = registered ? SHORTCUT_STATUS.registered : SHORTCUT_STATUS.missing;
  note.classList.toggle("error", !registered);
}

/** Repaints the permission pane, the sidebar's gesture status and the shortcut status line. */
export async function refreshPermissions() {
  refreshLoginItem();
  let reply = null;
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
  paintGestureState(gestureState(status, settings.gestureEnabled));
  paintShortcutStatus();
}

// ---- login item

function renderLoginItem(state) {
  const view = loginItemView(state);
  for (const input of document.querySelectorAll("[data-login-item]")) {
    input.checked = view.checked;
    input.disabled = view.disabled;
  }
  for (const note of document.querySelectorAll("[data-login-item-note]")) {
    note.textContent = view.note;
    note.classList.remove("error", "success", "warn");
    if (view.tone) note.classList.add(view.tone);
  }
  for (const fix of document.querySelectorAll("[data-login-item-fix]")) fix.hidden = !view.fixable;
}

async function refreshLoginItem() {
  let state = "unsupported";
  try {
    state = await invoke("login_item_state", {});
  } catch {
    state = "unsupported";
  }
  renderLoginItem(state);
}

function bindLoginItem() {
  for (const input of document.querySelectorAll("[data-login-item]")) {
    input.addEventListener("change", async () => {
      const wanted = input.checked;
      input.disabled = true;
      try {
        renderLoginItem(await invoke("set_login_item", { enabled: wanted }));
      } catch (error) {
        await refreshLoginItem();
        for (const note of document.querySelectorAll("[data-login-item-note]")) {
          note.textContent = `${wanted ? "没能开启" : "没能关闭"}：${errorText(error)}`;
          note.classList.remove("success", "warn");
          note.classList.add("error");
        }
      }
    });
  }
}

// ---- updates

function showUpdate(info) {
  const view = updateBannerView(info);
  const banner = byId("updateBanner");
  if (!view || !banner) return;
  banner.hidden = false;
  banner.disabled = false;
  banner.textContent = view.text;
  banner.title = view.title;
}

async function bindUpdates() {
  const row = byId("updateRow");
  let supported = false;
  try {
    supported = (await invoke("update_supported", {})) === true;
  } catch {
    supported = false;
  }
  if (row) row.hidden = !supported;
  if (!supported) return;
  const note = byId("updateNote");
  settingsWindow.updateIdle = note?.textContent ?? "";
  try {
    showUpdate(await invoke("update_status", {}));
  } catch {
    // No known update.
  }
  listen("update-available", ({ payload }) => showUpdate(payload));
  const button = byId("checkUpdateNow");
  button?.addEventListener("click", async () => {
    button.disabled = true;
    clearTimeout(settingsWindow.updateTimer);
    if (note) {
      note.classList.remove("error");
      note.textContent = UPDATE_CHECKING;
    }
    let outcome;
    try {
      const update = await invoke("check_update", {});
      let version = null;
      if (!updateInfo(update)) version = await invoke("app_version", {}).catch(() => null);
      else showUpdate(update);
      outcome = updateCheckNote({ update, version });
    } catch (error) {
      outcome = updateCheckNote({ error: errorText(error) });
    }
    if (note) {
      note.textContent = outcome.text;
      note.classList.toggle("error", outcome.error);
    }
    button.disabled = false;
    settingsWindow.updateTimer = setTimeout(() => {
      if (!note || note.textContent === UPDATE_CHECKING) return;
      note.textContent = settingsWindow.updateIdle;
      note.classList.remove("error");
    }, UPDATE_NOTE_MS);
  });
  const banner = byId("updateBanner");
  banner?.addEventListener("click", async () => {
    banner.disabled = true;
    banner.textContent = "正在更新…";
    banner.title = "装好会自动重启";
    try {
      await invoke("install_update", {});
    } catch (error) {
      banner.disabled = false;
      banner.textContent = "更新没装上，点这里重试";
      banner.title = errorText(error);
    }
  });
}

// ---- keycap pickers and the summon-shortcut recorder

/** The two keycap pickers: the select each one sets, and the keys of a value. */
const KEYCAP_PICKERS = Object.freeze([
  { picker: "shortcutPicker", select: "shortcutInput", keys: (value) => shortcutKeys(value) },
  {
    picker: "modifierPicker",
    select: "gestureModifierInput",
    keys: (value) => formatModifier(value).split(" "),
  },
]);

const RECORDER_TEXTS = Object.freeze({
  start:
    "按下想要的组合（要带 ⌘、⌃ 或 ⌥）；系统自己占着的组合（比如 ⌘Space）录不到。" +
    "当前这组召唤快捷键和别的应用占着的组合也到不了这里。esc 取消",
  recordingHint: "按下新的快捷键…",
  recordingName: "正在录快捷键，按 esc 取消",
  idleHint: "录一组…",
  idleName: "自己录一组快捷键",
});

function renderModifierOptions() {
  const select = byId("gestureModifierInput");
  if (!select) return;
  select.replaceChildren(
    ...GESTURE_MODIFIERS.map((pair) => new Option(`按住 ${pair.label}`, pair.id)),
  );
}

function keycapSpans(keys) {
  return keys.map((key) => {
    const cap = document.createElement("span");
    cap.className = "keycap";
    cap.textContent = key;
    return cap;
  });
}

const isCustomOption = (option) => option.dataset.custom !== undefined;

/** Keeps at most one custom option on the shortcut select: the one for `value`, when needed. */
export function ensureShortcutOption(value) {
  const select = byId("shortcutInput");
  if (!select) return;
  for (const option of [...select.options]) {
    if (isCustomOption(option) && option.value !== value) option.remove();
  }
  if (typeof value !== "string" || value === "") return;
  if ([...select.options].some((option) => option.value === value)) return;
  const option = new Option(formatShortcut(value), value);
  option.dataset.custom = "";
  select.append(option);
}

function pickSelectValue(select, value) {
  if (!select || select.value === value) return;
  select.value = value;
  select.dispatchEvent(new Event("change", { bubbles: true }));
}

function renderKeycapPickers() {
  ensureShortcutOption(settings.shortcut);
  const shortcut = byId("shortcutInput");
  if (shortcut) shortcut.value = settings.shortcut;
  const modifier = byId("gestureModifierInput");
  if (modifier) modifier.value = settings.gestureModifier;
  for (const { picker, select, keys } of KEYCAP_PICKERS) {
    const host = byId(picker);
    const selectElement = byId(select);
    if (!host || !selectElement) continue;
    const options = [...selectElement.options]
      .filter((option) => !isCustomOption(option))
      .map((option) => {
        const caps = keys(option.value);
        const button = document.createElement("button");
        button.type = "button";
        button.className = "keycap-option";
        button.setAttribute("role", "radio");
        button.dataset.value = option.value;
        button.setAttribute("aria-label", caps.join(" "));
        button.append(...keycapSpans(caps));
        button.addEventListener("click", () => pickSelectValue(selectElement, option.value));
        return button;
      });
    host.replaceChildren(...options);
    if (picker === "shortcutPicker") host.append(shortcutRecorder());
  }
  syncKeycapPickers();
}

function syncKeycapPickers() {
  for (const { picker, select } of KEYCAP_PICKERS) {
    const selectElement = byId(select);
    if (!selectElement) continue;
    for (const option of document.querySelectorAll(
      `#${picker} .keycap-option:not(.keycap-record)`,
    )) {
      option.setAttribute("aria-checked", String(option.dataset.value === selectElement.value));
      option.disabled = selectElement.disabled;
    }
  }
  repaintRecorder();
}

const shortcutIsCustom = (value) => !SHORTCUT_PRESETS.includes(value);

function recordHint(text) {
  const hint = document.createElement("span");
  hint.className = "keycap-record-hint";
  hint.textContent = text;
  return hint;
}

/** Draws the recorder keycap; `pending` are the glyphs of the modifiers held while recording. */
function repaintRecorder(pending = []) {
  const button = settingsWindow.keyRecorder.button;
  const select = byId("shortcutInput");
  if (!button || !select) return;
  const custom = shortcutIsCustom(select.value);
  button.classList.toggle("is-recording", settingsWindow.keyRecorder.recording);
  button.setAttribute("aria-checked", String(!settingsWindow.keyRecorder.recording && custom));
  button.disabled = select.disabled;
  if (settingsWindow.keyRecorder.recording) {
    button.replaceChildren(
      ...(pending.length > 0 ? keycapSpans(pending) : [recordHint(RECORDER_TEXTS.recordingHint)]),
    );
    button.setAttribute("aria-label", RECORDER_TEXTS.recordingName);
  } else if (custom) {
    const caps = shortcutKeys(select.value);
    button.replaceChildren(...keycapSpans(caps));
    button.setAttribute("aria-label", `自己录的：${caps.join(" ")}，点一下重新录`);
  } else {
    button.replaceChildren(recordHint(RECORDER_TEXTS.idleHint));
    button.setAttribute("aria-label", RECORDER_TEXTS.idleName);
  }
}

function shortcutNote(text, error = false) {
  const note = byId("shortcutRuntime");
  if (!note) return;
  note.textContent = text;
  note.classList.toggle("error", error);
}

function onRecorderKey(event) {
  event.preventDefault();
  event.stopPropagation();
  settingsWindow.keyRecorder.superKeys.observe(event);
  const step = recorderKeyStep(event, { superHeld: settingsWindow.keyRecorder.superKeys.held() });
  if (step.kind === "pending") {
    repaintRecorder(step.glyphs);
  } else if (step.kind === "cancel") {
    stopRecording();
  } else if (step.kind === "error") {
    shortcutNote(step.text, true);
    repaintRecorder();
  } else if (step.kind === "value") {
    stopRecording();
    ensureShortcutOption(step.value);
    pickSelectValue(byId("shortcutInput"), step.value);
    syncKeycapPickers();
  }
}

function onRecorderBlur() {
  stopRecording();
}

function onRecorderHidden() {
  if (document.visibilityState !== "visible") stopRecording();
}

function startRecording() {
  if (settingsWindow.keyRecorder.recording) return;
  settingsWindow.keyRecorder.recording = true;
  settingsWindow.keyRecorder.superKeys.reset();
  shortcutNote(RECORDER_TEXTS.start);
  uiLog("shortcut recorder: recording");
  window.addEventListener("keydown", onRecorderKey, true);
  window.addEventListener("keyup", onRecorderKey, true);
  window.addEventListener("blur", onRecorderBlur);
  document.addEventListener("visibilitychange", onRecorderHidden);
  repaintRecorder();
}

function stopRecording() {
  if (!settingsWindow.keyRecorder.recording) return;
  settingsWindow.keyRecorder.recording = false;
  settingsWindow.keyRecorder.superKeys.reset();
  window.removeEventListener("keydown", onRecorderKey, true);
  window.removeEventListener("keyup", onRecorderKey, true);
  window.removeEventListener("blur", onRecorderBlur);
  document.removeEventListener("visibilitychange", onRecorderHidden);
  repaintRecorder();
  refreshPermissions();
}

function shortcutRecorder() {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "keycap-option keycap-record";
  button.setAttribute("role", "radio");
  // A click on the keycap itself starts or stops; the key that ends a recording is no click.
  button.addEventListener("click", (event) => {
    if (event.detail === 0 && settingsWindow.keyRecorder.recording) return;
    if (settingsWindow.keyRecorder.recording) stopRecording();
    else startRecording();
  });
  settingsWindow.keyRecorder.button = button;
  repaintRecorder();
  return button;
}

// ---- feel preview

function syncRangeFill() {
  for (const input of document.querySelectorAll('#settingsSurface input[type="range"]')) {
    const min = Number(input.min);
    const max = Number(input.max);
    const share = max > min ? ((Number(input.value) - min) / (max - min)) * 100 : 0;
    input.style.setProperty("--fill-to", `${short2(share)}%`);
  }
}

function renderFeelPreview() {
  const svg = byId("feelPreview");
  if (!svg) return;
  const plan = feelPreviewPlan(
    byId("deadZoneInput")?.value ?? settings.deadZone,
    byId("dragThresholdInput")?.value ?? settings.dragThreshold,
  );
  svg.replaceChildren(
    ...plan.sectors.map((d) => svgElement("path", { class: "feel-sector", d })),
    svgElement("circle", { class: "feel-dead", cx: 0, cy: 0, r: plan.dead }),
    svgElement("circle", { class: "feel-drag", cx: 0, cy: 0, r: plan.drag }),
    svgElement("circle", { class: "feel-press", cx: 0, cy: 0, r: plan.press }),
  );
}

// ---- skin gallery

const SKIN_PREVIEW_INNER = 38;
const SKIN_PREVIEW_OUTER = SKIN_PREVIEW_INNER + RING;
const SKIN_PREVIEW_PAD = SKIN_PREVIEW_OUTER + 12;

const previewItems = () =>
  settings.dialMenu && settings.dialMenu.length > 0 ? settings.dialMenu : FALLBACK_DIAL_MENU;

function skinCard(skin, index) {
  const card = document.createElement("button");
  card.type = "button";
  card.className = "skin-card";
  card.setAttribute("role", "radio");
  card.dataset.skinId = skin.id;
  card.setAttribute("aria-checked", String(skin.id === settings.skin));
  card.style.setProperty("--i", String(index));
  const stage = document.createElement("div");
  stage.className = "skin-stage";
  stage.dataset.skin = skin.id;
  const wallpaper = document.createElement("div");
  wallpaper.className = "skin-wallpaper";
  const backdrop = document.createElement("div");
  backdrop.className = "skin-backdrop";
  const w = (SKIN_PREVIEW_PAD * 4) / 3;
  const svg = svgElement("svg", {
    class: "skin-preview",
    viewBox: `${-w} ${-SKIN_PREVIEW_PAD} ${2 * w} ${2 * SKIN_PREVIEW_PAD}`,
    "aria-hidden": "true",
  });
  const group = svgElement("g");
  svg.append(group);
  const items = previewItems();
  const ring = drawRing(group, items, {
    inner: SKIN_PREVIEW_INNER,
    outer: SKIN_PREVIEW_OUTER,
    skin,
    animate: false,
  });
  svg.addEventListener("pointermove", (event) => {
    const matrix = svg.getScreenCTM();
    if (!matrix) return;
    const point = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
    const index = dialSelectionAt(
      skin.geometry?.shape ?? null,
      { x: point.x, y: point.y },
      { x: 0, y: 0 },
      ring.groups.length,
      { inner: SKIN_PREVIEW_INNER, outer: SKIN_PREVIEW_OUTER },
      { deadZone: SKIN_PREVIEW_INNER, outerRadius: SKIN_PREVIEW_OUTER + 30 },
    );
    highlightRing(ring.groups, index);
    if (index >= 0) ring.setHubLabel(items[index].label, true);
    else ring.setHubLabel("ESC");
  });
  svg.addEventListener("pointerleave", () => {
    highlightRing(ring.groups, -1);
    ring.setHubLabel("ESC");
  });
  stage.append(wallpaper, backdrop, svg);
  if (skin.isNew) {
    const badge = document.createElement("span");
    badge.className = "skin-badge";
    badge.textContent = "新";
    stage.append(badge);
  }
  const meta = document.createElement("div");
  meta.className = "skin-meta";
  const title = document.createElement("div");
  title.className = "skin-title";
  const name = document.createElement("b");
  name.textContent = skin.name;
  const state = document.createElement("span");
  state.className = "skin-state";
  state.textContent = "使用中";
  title.append(name, state);
  const tagline = document.createElement("small");
  tagline.textContent = skin.tagline;
  const tags = document.createElement("div");
  tags.className = "skin-tags";
  for (const tag of skin.tags ?? []) {
    const i = document.createElement("i");
    i.textContent = tag;
    tags.append(i);
  }
  meta.append(title, tagline, tags);
  card.append(stage, meta);
  card.addEventListener("click", () => chooseSkin(skin.id));
  return card;
}

function renderSkinCategories() {
  const host = byId("skinCategories");
  if (!host) return;
  host.replaceChildren(
    ...SKIN_CATEGORIES.map((category) => {
      const chip = document.createElement("button");
      chip.type = "button";
      chip.className = "skin-chip";
      chip.dataset.category = category.id;
      chip.setAttribute("aria-pressed", String(category.id === settingsWindow.skinCategory));
      const label = document.createElement("span");
      label.textContent = category.name;
      const count = document.createElement("i");
      count.textContent = String(skinsInCategory(category.id).length);
      chip.append(label, count);
      chip.addEventListener("click", () => {
        settingsWindow.skinCategory = category.id;
        renderSkinCategories();
        renderSkinGallery();
      });
      return chip;
    }),
  );
}

function renderSkinGallery() {
  byId("skinGallery")?.replaceChildren(
    ...skinsInCategory(settingsWindow.skinCategory).map(skinCard),
  );
}

function markActiveSkin() {
  for (const card of document.querySelectorAll("#skinGallery .skin-card")) {
    card.setAttribute("aria-checked", String(card.dataset.skinId === settings.skin));
  }
}

/** Chooses a skin at once; only the `skin` key travels. */
async function chooseSkin(id) {
  if (id === settings.skin) return;
  try {
    settings = normalizeSettings(await invoke("update_settings", { patch: { skin: id } }));
  } catch (error) {
    uiLog(`settings save refused: ${errorText(error)}`);
    setSaveStatus(errorText(error), "error");
    return;
  }
  uiLog("settings save: ok");
  markActiveSkin();
  renderDialPreview(editorRing(dialDrafts.drafts));
  const stage = document.querySelector(
    `#skinGallery .skin-card[data-skin-id="${CSS.escape(id)}"] .dial-stage`,
  );
  if (stage) replay(stage, "is-blooming");
  setSaveStatus(
    `已换成「${skinById(id).name}」——按 ${formatShortcut(settings.shortcut)} 看看实际效果`,
    "success",
  );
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
  bindLoginItem();
  bindUpdates();
  refreshPermissions();
  await listen("surface-opened", ({ payload }) => {
    if (payload !== "settings") return;
    refreshPermissions();
    showPane(settingsWindow.pane);
    uiLog(`settings shown: pane=${settingsWindow.pane}`);
  });
  uiLog(`boot settings: pane=${settingsWindow.pane}`);
}

// ---------------------------------------------------------------------------------------------
// Action picker: choosing what a dial item or a gesture runs
//
// One composite control wherever an action is chosen. Mount it like this:
//   await loadActionCatalog();                       // once, before the first picker is built
//   const picker = createActionPicker({ value: id, emptyLabel: "暂不绑定", leading: [] });
//   picker.addEventListener("change", () => save(picker.value));
//   row.append(picker);
// "change" fires only when a new complete id is settled (never for the controls inside, never
// when `picker.value = id` is set); `picker.disabled = true` disables everything inside and
// `picker.focusSelect()` focuses its select. `leading` is a list of [label, value] options put
// before the empty one.

/** The picker's shared state: the action catalogue and the one pending-or-settled shortcut list. */
const actionPicker = { catalog: [], shortcuts: null };

/** Loads the catalogue (`list_actions`); the page's small built-in list when the core fails. */
export async function loadActionCatalog() {
  try {
    const reply = await invoke("list_actions", {});
    actionPicker.catalog = catalogReply(reply) ?? [...FALLBACK_ACTIONS];
  } catch (error) {
    uiLog(`list_actions failed: ${toText(error)}`);
    actionPicker.catalog = [...FALLBACK_ACTIONS];
  }
  return actionPicker.catalog;
}

export const getActionCatalog = () => actionPicker.catalog;

/**
 * The user's shortcut names: one answer of `list_shortcuts` kept for the window, asked again when
 * `refresh` is set. [] when the core lists none, null when the list cannot be read.
 */
function loadShortcutNames(refresh) {
  if (refresh || actionPicker.shortcuts === null) {
    actionPicker.shortcuts = invoke("list_shortcuts", {}).then(
      (reply) => (Array.isArray(reply) ? reply.filter((n) => typeof n === "string") : []),
      () => null,
    );
  }
  return actionPicker.shortcuts;
}

const pickerControls = (root) => root.querySelectorAll("select, input, button");

/** An element with the class and text; text always goes in as text. */
function textSpan(className, text) {
  const span = document.createElement("span");
  span.className = className;
  span.textContent = text;
  return span;
}

/** Enter outside an input-method composition leaves the field. */
const isPlainEnter = (event) => event.key === "Enter" && !event.isComposing;

function keysEditor({ current, fresh, commit, revert }) {
  const field = document.createElement("button");
  field.type = "button";
  field.className = "action-param keys-field";
  field.title = "点一下，然后按下要发送的快捷键；按 esc 取消";
  const superKeys = createSuperKeyTracker();
  let recording = false;

  const show = (caps, hint) =>
    field.replaceChildren(
      ...caps.map((cap) => textSpan("keycap", cap)),
      ...(hint ? [textSpan("keys-hint", hint)] : []),
    );
  const showCurrent = () => {
    const caps = keyCaps(current);
    if (caps) show(caps);
    else show([], "点这里录快捷键");
  };
  const glyphsOf = (names) =>
    KEY_MODIFIERS.filter(([name]) => names.includes(name)).map(([, glyph]) => glyph);

  function listen(on) {
    const method = on ? "addEventListener" : "removeEventListener";
    window[method]("keydown", onKey, true);
    window[method]("keyup", onKey, true);
  }

  function stop(spec) {
    if (!recording) return;
    recording = false;
    listen(false);
    superKeys.reset();
    field.classList.remove("is-recording");
    if (!field.isConnected) return;
    if (spec) commit(spec);
    else if (!current) revert();
    else showCurrent();
  }

  function onKey(event) {
    // A row rebuilt while recording took the field away: stop, and let the keys through.
    if (!field.isConnected) {
      stop(null);
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    superKeys.observe(event);
    const result = keysFromEvent(event, { superHeld: superKeys.held() });
    if (result.pending) {
      const glyphs = glyphsOf(result.pending);
      show(glyphs, glyphs.length === 0 ? "按下快捷键…" : "");
      return;
    }
    if (event.type === "keyup") return;
    if (result.unsupported) {
      show([], "这个键发不了，换一个");
      return;
    }
    if (event.code === "Escape" && result.spec === "escape") stop(null);
    else stop(result.spec);
  }

  function start() {
    if (recording || field.disabled) return;
    recording = true;
    field.classList.add("is-recording");
    show([], "按下快捷键…");
    listen(true);
  }

  showCurrent();
  field.addEventListener("click", () => (recording ? stop(null) : start()));
  field.addEventListener("blur", () => stop(null));
  if (fresh) {
    queueMicrotask(() => {
      if (!field.isConnected) return;
      field.focus();
      start();
    });
  }
  return field;
}

/**
 * A text field of a parameter editor: no spell checking or autocomplete, Enter (outside an
 * input-method composition) leaves it, Escape restores `current` and reverts (the window's own
 * Escape does not run as well), typing clears an invalid mark; focused when `fresh`.
 */
function paramInput({ current, fresh, revert, placeholder, title = "" }) {
  const input = document.createElement("input");
  input.type = "text";
  input.className = "action-param";
  input.placeholder = placeholder;
  input.title = title;
  input.value = current;
  input.spellcheck = false;
  input.autocomplete = "off";
  input.addEventListener("input", () => input.removeAttribute("aria-invalid"));
  input.addEventListener("keydown", (event) => {
    if (isPlainEnter(event)) {
      event.preventDefault();
      input.blur();
    } else if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      input.value = current;
      revert();
    }
  });
  if (fresh) queueMicrotask(() => input.isConnected && input.focus());
  return input;
}

function shortcutNameInput({ current, fresh, commit, revert }) {
  const input = paramInput({
    current,
    fresh,
    revert,
    placeholder: "快捷指令的名字",
    title: "和「快捷指令」App 里的名字一字不差",
  });
  input.maxLength = SHORTCUT_NAME_MAX * 2;
  input.addEventListener("change", () => {
    if (!input.isConnected) return;
    const name = shortcutName(input.value);
    if (name !== "") commit(name);
    else if (trimCore(input.value) === "") revert();
    else input.setAttribute("aria-invalid", "true");
  });
  return input;
}

function shortcutsEditor(options) {
  const { current, fresh, commit, revert, isDisabled } = options;
  const wrap = document.createElement("div");
  wrap.className = "action-param";
  const select = document.createElement("select");
  select.disabled = true;
  select.dataset.busy = "";
  const placeholder = new Option("正在读取快捷指令…", "");
  placeholder.disabled = true;
  select.append(placeholder);
  select.value = "";
  wrap.append(select);

  loadShortcutNames(fresh).then((names) => {
    if (!wrap.isConnected) return;
    if (names === null) {
      // No shortcuts tool here: the name is typed instead, in the same place.
      wrap.classList.remove("action-param");
      wrap.replaceChildren(shortcutNameInput(options));
      return;
    }
    delete select.dataset.busy;
    select.disabled = isDisabled();
    placeholder.textContent =
      names.length === 0 ? "还没有快捷指令，先去「快捷指令」App 里建一个" : "选一个快捷指令";
    select.append(...names.map((name) => new Option(name, name)));
    if (current && !names.includes(current)) {
      select.append(new Option(`${current}（找不到了）`, current));
    }
    select.value = current || "";
    if (fresh) select.focus();
  });
  select.addEventListener("change", () => {
    if (select.value !== "") commit(select.value);
  });
  select.addEventListener("blur", () => {
    setTimeout(() => {
      if (fresh && select.value === "" && select.isConnected) revert();
    }, 0);
  });
  return wrap;
}

function urlEditor({ current, fresh, commit, revert }) {
  const input = paramInput({ current, fresh, revert, placeholder: "example.com 或 https://…" });
  input.addEventListener("change", () => {
    if (!input.isConnected) return;
    if (trimCore(input.value) === "") {
      revert();
      return;
    }
    const url = normalizeUrl(input.value);
    if (url !== null) {
      commit(url);
      return;
    }
    input.setAttribute("aria-invalid", "true");
    input.title = "要像 example.com 或 https://… 这样";
  });
  input.addEventListener("blur", () => {
    if (input.isConnected && trimCore(input.value) === "") revert();
  });
  return input;
}

function openEditor({ current, fresh, commit, revert }) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "action-param path-field";
  button.textContent = current ? pathName(current) : "选择…";
  button.title = current;
  let choosing = false;
  const choose = async () => {
    // While a chooser is open the core only brings it forward; its answer comes to the first call.
    if (choosing) {
      invoke("pick_path", {}).catch(() => {});
      return;
    }
    choosing = true;
    let path = null;
    try {
      const reply = await invoke("pick_path", {});
      path = typeof reply === "string" && reply !== "" ? reply : null;
    } catch (error) {
      uiLog(`pick_path failed: ${toText(error)}`);
    }
    choosing = false;
    if (!button.isConnected) return;
    if (path !== null) commit(path);
    else if (!current) revert();
  };
  button.addEventListener("click", choose);
  if (fresh) queueMicrotask(() => button.isConnected && choose());
  return button;
}

const PARAM_EDITORS = Object.freeze({
  keys: keysEditor,
  shortcuts: shortcutsEditor,
  url: urlEditor,
  open: openEditor,
});

/** The select's options: `leading`, the empty option, the catalogue by group, then "更多". */
function actionOptions(select, { emptyLabel, leading }) {
  for (const [text, value] of leading) select.append(new Option(text, value));
  select.append(new Option(emptyLabel, ""));
  const groups = new Map();
  for (const action of actionPicker.catalog) {
    if (!groups.has(action.group)) {
      const group = document.createElement("optgroup");
      group.label = action.group;
      groups.set(action.group, group);
      select.append(group);
    }
    groups.get(action.group).append(new Option(action.label, action.id));
  }
  const more = document.createElement("optgroup");
  more.label = "更多";
  for (const { kind, label } of CUSTOM_ACTION_KINDS)
    more.append(new Option(label, KIND_OPTION + kind));
  select.append(more);
}

export function createActionPicker({ value = "", emptyLabel = "暂不绑定", leading = [] } = {}) {
  const root = document.createElement("div");
  root.className = "action-picker";
  // First of all listeners: the page hears the settled id only, never a control inside.
  root.addEventListener("change", (event) => {
    if (event.target !== root) event.stopImmediatePropagation();
  });
  const select = document.createElement("select");
  select.className = "action-select";
  select.setAttribute("aria-label", "动作");
  actionOptions(select, { emptyLabel, leading });
  root.append(select);

  let committed = typeof value === "string" ? value : "";
  let editor = null;
  let disabled = false;

  function showEditor(kind, current, fresh) {
    editor?.remove();
    editor = null;
    const make = kind ? PARAM_EDITORS[kind] : null;
    if (!make) return;
    if (fresh) uiLog(`action picker: ${kind} editor`);
    editor = make({
      current,
      fresh,
      commit: (argument) => commit(customActionId(kind, argument)),
      revert: sync,
      isDisabled: () => disabled,
    });
    root.append(editor);
    if (disabled)
      for (const control of [editor, ...pickerControls(editor)]) control.disabled = true;
  }

  function sync() {
    for (const orphan of select.querySelectorAll("option.orphan")) orphan.remove();
    const parsed = parseCustomAction(committed);
    if (parsed) {
      select.value = KIND_OPTION + parsed.kind;
    } else {
      select.value = committed;
      if (select.value !== committed || committed.startsWith(KIND_OPTION)) {
        // Kept and shown as it is stored: an application removed since, say.
        const orphan = new Option(`${committed}（已失效）`, committed);
        orphan.className = "orphan";
        select.insertBefore(orphan, select.querySelector("optgroup"));
        orphan.selected = true;
      }
    }
    showEditor(parsed?.kind, parsed?.value ?? "", false);
  }

  function commit(next) {
    const changed = next !== committed;
    committed = next;
    sync();
    if (changed) root.dispatchEvent(new Event("change", { bubbles: true }));
  }

  select.addEventListener("change", () => {
    const chosen = select.value;
    if (
      !chosen.startsWith(KIND_OPTION) ||
      select.selectedOptions[0]?.classList.contains("orphan")
    ) {
      commit(chosen);
      return;
    }
    const kind = chosen.slice(KIND_OPTION.length);
    const parsed = parseCustomAction(committed);
    showEditor(kind, parsed?.kind === kind ? parsed.value : "", true);
  });

  Object.defineProperties(root, {
    value: {
      get: () => committed,
      set: (next) => {
        committed = typeof next === "string" ? next : "";
        sync();
      },
    },
    disabled: {
      get: () => disabled,
      set: (next) => {
        disabled = Boolean(next);
        for (const control of pickerControls(root)) {
          if (!("busy" in control.dataset)) control.disabled = disabled;
        }
      },
    },
  });
  root.focusSelect = (options) => select.focus(options);
  sync();
  return root;
}

// ---------------------------------------------------------------------------------------------
// Dial editor: the dial-contents pane, its drafts and their saving

/**
 * The dial editor's state: `drafts` (model.js: the default dial, the app dials, the dial on
 * screen, the app edited and the ring path), the row under the pointer and where the pointer is,
 * and the rows' keys.
 */
export const dialDrafts = {
  drafts: dialDraftsFrom(null),
  focusedRow: -1,
  pointer: null, // {x, y}: the pointer's last place over the list (client pixels), else null
  focusAfter: null, // {index, control}: the control the next rebuild focuses
  lastFocus: null, // the control of the list that had the focus last
  rowKeys: new WeakMap(),
  nextRowKey: 1,
};

export const getDialDrafts = () => dialDrafts.drafts;

const TOOL_ICONS = Object.freeze({
  enter: "M6 3.5 10.5 8 6 12.5",
  up: "M8 12.5v-9M4 7l4-3.5L12 7",
  down: "M8 3.5v9M4 9l4 3.5L12 9",
  remove: "M4 4l8 8M12 4l-8 8",
});
const PREVIEW_INNER = 38;

function rowKey(item) {
  if (!dialDrafts.rowKeys.has(item)) dialDrafts.rowKeys.set(item, dialDrafts.nextRowKey++);
  return String(dialDrafts.rowKeys.get(item));
}

/**
 * Seeds the drafts from the loaded settings (the safety ring when there is no saved dial), after
 * the catalogue the rows' pickers show has loaded.
 */
async function startDialEditor() {
  if (getActionCatalog().length === 0) await loadActionCatalog();
  dialDrafts.drafts = dialDraftsFrom(settings);
  dialDrafts.focusedRow = -1;
}

/** Saved dials replace the drafts; the dial edited stays on screen while it exists. Not redrawn. */
function adoptSavedDials() {
  const before = dialDrafts.drafts;
  dialDrafts.drafts = dialDraftsFrom(settings, before);
  const after = dialDrafts.drafts;
  if (after.editingApp === before.editingApp && after.path.length === before.path.length) {
    adoptRowKeys(before.dial, after.dial, dialDrafts.rowKeys);
    adoptRowKeys(editorRing(before), editorRing(after), dialDrafts.rowKeys);
  }
  renderDialPreview(); // the skin may have changed
}

/** The save status line, in its error style when `bad`. */
function dialStatus(text, bad = false) {
  setSaveStatus(text, bad ? "error" : "success");
}

/**
 * Saves the dials with the rest of the form. A refused save puts the drafts back to the stored
 * settings and redraws the rows, so one bad value is not sent again by every later save. Answers
 * whether it went through.
 */
async function saveDialDrafts() {
  const ok = (await refuseUnreadSettings()) === null && (await applySettings());
  if (!ok) {
    dialDrafts.drafts = dialDraftsFrom(getSettings(), dialDrafts.drafts);
    renderDialEditor();
  }
  return ok;
}

function switchDialTargetTo(bundleId) {
  dialDrafts.drafts = switchDialTarget(dialDrafts.drafts, bundleId);
  renderDialEditor();
}

function commitDialDraft(ring) {
  carryRowKeys(editorRing(dialDrafts.drafts), ring, dialDrafts.rowKeys);
  dialDrafts.drafts = commitRing(dialDrafts.drafts, ring);
  const list = byId("dialItemList");
  if (list) flip(list, ".dial-row", (el) => el.dataset.key, renderDialEditor);
  else renderDialEditor();
  return saveDialDrafts();
}

function toolButton(icon, title, { danger = false, disabled = false } = {}) {
  const button = document.createElement("button");
  button.type = "button";
  button.dataset.control = icon;
  button.className = danger ? "icon-button danger" : "icon-button";
  button.title = title;
  button.setAttribute("aria-label", title);
  button.disabled = disabled;
  const svg = svgElement("svg", { viewBox: "0 0 16 16", "aria-hidden": "true" });
  svg.append(svgElement("path", { d: TOOL_ICONS[icon] }));
  button.append(svg);
  return button;
}

function rowGlyph(icon) {
  const svg = svgElement("svg", { class: "dial-row-glyph", viewBox: "0 0 24 24" });
  svg.setAttribute("aria-hidden", "true");
  for (const [tag, attributes] of dialIconDrawing(icon)) svg.append(svgElement(tag, attributes));
  return svg;
}

function renderDialRow(item, index, ring) {
  const atTop = dialDrafts.drafts.path.length === 0;
  const row = document.createElement("div");
  row.className = "dial-row";
  row.dataset.key = rowKey(item);
  row.addEventListener("pointerenter", () => {
    dialDrafts.focusedRow = index;
    renderDialPreview();
  });
  const commitItem = (next) => commitDialDraft(ringWithItem(ring, index, next));

  const icon = document.createElement("select");
  icon.className = "dial-row-icon";
  icon.dataset.control = "icon";
  icon.setAttribute("aria-label", "图标");
  for (const name of Object.keys(DIAL_ICONS)) icon.append(new Option(DIAL_ICON_NAMES[name], name));
  icon.value = isDialIcon(item.icon) ? item.icon : "note";
  icon.addEventListener("change", (event) => {
    event.stopPropagation();
    commitItem({ ...item, icon: icon.value });
  });

  const label = document.createElement("input");
  label.type = "text";
  label.className = "dial-row-label";
  label.dataset.control = "label";
  label.maxLength = 12; // cut to six characters on commit, which counts emoji as one
  label.placeholder = "名称";
  label.value = item.label;
  label.setAttribute("aria-label", "名称");
  label.addEventListener("change", (event) => {
    event.stopPropagation();
    commitItem({ ...item, label: dialLabel(label.value) });
  });

  const picker = createActionPicker({
    value: isSubmenu(item) ? SUBMENU_VALUE : item.action,
    emptyLabel: "暂不绑定",
    leading: atTop ? [["▸ 子菜单", SUBMENU_VALUE]] : [],
  });
  picker.dataset.control = "param";
  picker.querySelector(".action-select").dataset.control = "action";
  picker.addEventListener("change", (event) => {
    event.stopPropagation();
    const next = itemWithAction(item, picker.value, (text) => window.confirm(text));
    if (next === null) renderDialEditor();
    else commitItem(next);
  });

  const tools = document.createElement("div");
  tools.className = "dial-row-tools";
  if (atTop && isSubmenu(item)) {
    const enter = toolButton("enter", "编辑子菜单");
    enter.addEventListener("click", () => {
      dialDrafts.drafts = enterSubmenu(dialDrafts.drafts, index);
      renderDialEditor();
    });
    tools.append(enter);
  }
  const up = toolButton("up", "上移", { disabled: index === 0 });
  up.addEventListener("click", () => commitDialDraft(moveInRing(ring, index, index - 1)));
  const down = toolButton("down", "下移", { disabled: index === ring.length - 1 });
  down.addEventListener("click", () => commitDialDraft(moveInRing(ring, index, index + 1)));
  const remove = toolButton("remove", "删除", {
    danger: true,
    disabled: ring.length <= DIAL_MIN_ITEMS,
  });
  remove.addEventListener("click", () => {
    const next = ringWithout(ring, index);
    if (!next) return;
    dialDrafts.focusAfter = { index, control: "remove" };
    commitDialDraft(next);
  });
  tools.append(up, down, remove);

  row.append(rowGlyph(item.icon), icon, label, picker, tools);
  return row;
}

/** Draws the preview of a ring (the ring on screen by default) in the current skin. */
function renderDialPreview(items = editorRing(dialDrafts.drafts)) {
  const svg = byId("dialPreview");
  if (!svg) return;
  const skin = currentSkin();
  const group = svgElement("g", { "data-skin": skin.id });
  svg.replaceChildren(group);
  const nodes = drawRing(group, items, {
    inner: PREVIEW_INNER,
    outer: PREVIEW_INNER + RING,
    skin,
    animate: false,
  });
  const focused = dialDrafts.focusedRow;
  highlightRing(nodes.groups, focused < items.length ? focused : -1);
  if (focused >= 0 && focused < items.length) nodes.setHubLabel(items[focused].label || "—", true);
  else nodes.setHubLabel("");
}

function renderDialTarget() {
  const select = byId("dialTarget");
  if (!select) return;
  const { appDials, editingApp } = dialDrafts.drafts;
  select.replaceChildren(
    ...dialTargetOptions(appDials).map(({ value, label: text }) => new Option(text, value)),
  );
  select.value = editingApp;
  const remove = byId("removeAppDial");
  if (remove) remove.hidden = editingApp === "";
}

/**
 * Where the keyboard focus goes once the rows are rebuilt: the same control of the same row (a
 * parameter editor's focus goes to its row's action select), or the control asked for.
 */
function rowFocusTarget(list) {
  const asked = dialDrafts.focusAfter;
  dialDrafts.focusAfter = null;
  if (asked) return asked;
  const active = document.activeElement;
  // A field that just let go of the focus (Enter in the URL field) leaves it on the body.
  if (active === null || active === document.body) return dialDrafts.lastFocus;
  return list.contains(active) ? rowControlOf(active) : null;
}

/** {key, control} of a control in a row; a parameter editor counts as its row's action select. */
function rowControlOf(element) {
  const row = element.closest(".dial-row");
  const control = element.closest("[data-control]")?.dataset.control;
  if (!row || !control) return null;
  return { key: row.dataset.key, control: control === "param" ? "action" : control };
}

function focusRowControl(list, target) {
  if (!target) return;
  const rows = [...list.querySelectorAll(".dial-row")];
  const row =
    target.key !== undefined
      ? rows.find((r) => r.dataset.key === target.key)
      : rows[Math.min(target.index, rows.length - 1)];
  const wanted = row?.querySelector(`[data-control="${target.control}"]`);
  const control =
    wanted && !wanted.disabled ? wanted : row?.querySelector('[data-control="action"]');
  // On the next turn: while a field is still letting go of the focus (Enter leaves the URL field
  // and its change rebuilt the rows), WebKitGTK would drop a focus given now.
  if (control) setTimeout(() => control.isConnected && control.focus(), 0);
}

/**
 * The index of the row under the pointer, -1 when it is over none. New rows hear no pointerenter
 * until the pointer moves, and the old rows' index may now name another row or none.
 */
function rowUnderPointer(list) {
  const at = dialDrafts.pointer;
  if (at === null) return -1;
  const row = document.elementFromPoint(at.x, at.y)?.closest(".dial-row");
  return row && row.parentElement === list ? [...list.children].indexOf(row) : -1;
}

export function renderDialEditor() {
  const list = byId("dialItemList");
  if (!list) return;
  const drafts = dialDrafts.drafts;
  const ring = editorRing(drafts);
  const focus = rowFocusTarget(list);
  list.replaceChildren(...ring.map((item, index) => renderDialRow(item, index, ring)));
  focusRowControl(list, focus);
  dialDrafts.focusedRow = rowUnderPointer(list);
  renderDialPreview(ring);
  const crumb = byId("dialBreadcrumb");
  if (crumb) crumb.textContent = dialBreadcrumb(drafts);
  renderDialTarget();
  const back = byId("backToRoot");
  if (back) back.hidden = drafts.path.length === 0;
  const add = byId("addDialItem");
  if (add) add.disabled = ring.length >= DIAL_MAX_ITEMS;
  const note = byId("dialMenuNote");
  if (note) note.textContent = dialMenuNote(ring.length);
}

function openAppPicker() {
  const select = byId("appPickerSelect");
  const picker = byId("appPicker");
  if (!select || !picker) return;
  const options = appPickerOptions(getActionCatalog());
  select.replaceChildren(...options.map(({ value, label: text }) => new Option(text, value)));
  picker.hidden = false;
  const confirm = byId("appPickerConfirm");
  if (confirm) {
    confirm.disabled = options.length === 0 || dialDrafts.drafts.appDials.length >= APP_DIAL_MAX;
  }
}

/** Hides the app picker; the target select takes the focus back when it was inside. */
function hideAppPicker() {
  const picker = byId("appPicker");
  if (!picker || picker.hidden) return;
  const hadFocus = picker.contains(document.activeElement);
  picker.hidden = true;
  if (hadFocus) byId("dialTarget")?.focus();
}

async function confirmAppPicker() {
  const path = byId("appPickerSelect")?.value;
  if (!path) return;
  let identity = null;
  try {
    identity = appIdentityReply(await invoke("app_identity", { path }));
  } catch (error) {
    dialStatus(toText(error), true);
    return;
  }
  if (identity === null) {
    uiLog("app_identity: the reply is not an application identity");
    return;
  }
  const added = addAppDial(dialDrafts.drafts, identity);
  if (added === null) return;
  hideAppPicker();
  dialDrafts.drafts = added.drafts;
  renderDialEditor();
  if (added.existing) {
    dialStatus(`${added.existing.name} 已经有专属转盘了，已切过去`);
    return;
  }
  if (await saveDialDrafts()) {
    dialStatus(`已为 ${added.created.name} 创建专属转盘，在它里面召唤时会自动换上`);
  }
}

async function resetShownDialMenu() {
  if (!window.confirm("恢复默认转盘？当前的自定义内容会被覆盖。")) return;
  let ring = null;
  try {
    ring = defaultDialReply(await invoke("default_dial", {}));
  } catch (error) {
    uiLog(`default_dial failed: ${toText(error)}`);
    return;
  }
  if (ring === null) return;
  dialDrafts.drafts = resetShownDial(dialDrafts.drafts, ring);
  renderDialEditor();
  await saveDialDrafts();
}

function bindDialEditor() {
  const on = (id, event, handler) => byId(id)?.addEventListener(event, handler);
  on("dialTarget", "change", (event) => {
    event.stopPropagation();
    const select = event.currentTarget;
    if (select.value === NEW_APP_DIAL) {
      select.value = dialDrafts.drafts.editingApp;
      openAppPicker();
      return;
    }
    hideAppPicker();
    switchDialTargetTo(select.value);
  });
  on("appPickerSelect", "change", (event) => event.stopPropagation());
  on("appPickerCancel", "click", hideAppPicker);
  on("appPickerConfirm", "click", confirmAppPicker);
  on("removeAppDial", "click", async () => {
    const { appDials, editingApp } = dialDrafts.drafts;
    const shown = appDials.find((d) => d.bundleId === editingApp);
    if (!shown) return;
    if (!window.confirm(`删除「${shown.name}」的专属转盘？之后在它里面会用回默认转盘。`)) return;
    dialDrafts.drafts = removeAppDial(dialDrafts.drafts);
    renderDialEditor();
    await saveDialDrafts();
  });
  on("addDialItem", "click", () => {
    const next = ringWithAdded(editorRing(dialDrafts.drafts));
    if (next) commitDialDraft(next);
  });
  on("backToRoot", "click", () => {
    dialDrafts.drafts = backToRoot(dialDrafts.drafts);
    renderDialEditor();
  });
  on("resetDialMenu", "click", resetShownDialMenu);
  on("dialItemList", "focusin", (event) => (dialDrafts.lastFocus = rowControlOf(event.target)));
  on("dialItemList", "pointermove", (event) => {
    dialDrafts.pointer = { x: event.clientX, y: event.clientY };
  });
  on("dialItemList", "pointerleave", () => {
    dialDrafts.pointer = null;
    dialDrafts.focusedRow = -1;
    renderDialPreview();
  });
}

// ---------------------------------------------------------------------------------------------
// Gesture pane: the bindings, the practice pad and its suggestions, the gesture recorder

/**
 * The gesture pane's state. `practicePad` and `recordPad` each hold the points of the stroke being
 * drawn on that pad and whether one is being drawn. Each flow has an epoch: a new stroke on the
 * practice pad, and Redo or Cancel in the recorder, move it on, so an answer that comes back for an
 * older stroke or older samples is dropped. `recordPending` holds the vetted {id, samples} waiting
 * for a name; `recordSaving` is set while its save is on its way. `bindings` is the latest build of
 * the list (each build awaits it).
 */
const gesturePane = {
  practicePad: { stroke: [], drawing: false },
  practiceEpoch: 0,
  recordPad: { stroke: [], drawing: false },
  recordSamples: [],
  recordPending: null,
  recordEpoch: 0,
  recordSaving: false,
  bindingsRun: 0,
  bindings: Promise.resolve(),
};

/** Shown when a save answers something that is not the settings. */
const SAVE_FAILED_TEXT = "没能保存，再试一次";

/** Points closer than this to the previous one are dropped while drawing on a pad. */
const PAD_STEP = 2;
const DELETE_ARMED_MS = 3000;

/** The debug hint that logs each practice verdict (GYROLUNE_DEBUG_PRACTICE=1). */
const practiceLogOn = () => perfHintOn(debugHints.practice);

const padPoint = (event, ink) => {
  const box = ink.getBoundingClientRect();
  return { x: event.clientX - box.left, y: event.clientY - box.top };
};

/** Appends `point` unless it lies within PAD_STEP of the last one; answers whether it did. */
function addPadPoint(stroke, point) {
  const last = stroke[stroke.length - 1];
  if (last && Math.hypot(point.x - last.x, point.y - last.y) < PAD_STEP) return false;
  stroke.push(point);
  return true;
}

const pointPairs = (stroke) => stroke.map((p) => [p.x, p.y]);

function capturePointer(element, event) {
  try {
    element.setPointerCapture(event.pointerId);
  } catch {
    // A pointer that is already gone cannot be captured; the stroke still ends on its up.
  }
}

function releasePointer(element, event) {
  if (element.hasPointerCapture?.(event.pointerId)) element.releasePointerCapture(event.pointerId);
}

/**
 * Wires a drawing pad: a press of the main button (when `canStart` allows it) starts a stroke under
 * pointer capture, moves add the points that lie PAD_STEP or more from the last, drawn with
 * `smoothPath` into `path`, and a release or a cancel ends it with `onEnd`. The points are CSS
 * pixels from the top-left of `ink`, kept in `state.stroke`.
 */
function wirePad({ pad, ink, path, state, canStart = () => true, onStart = () => {}, onEnd }) {
  const draw = () => path.setAttribute("d", smoothPath(state.stroke));
  pad.addEventListener("pointerdown", (event) => {
    if (event.button !== 0 || !canStart()) return;
    capturePointer(pad, event);
    state.drawing = true;
    state.stroke = [padPoint(event, ink)];
    pad.classList.add("is-drawing");
    onStart();
    draw();
  });
  pad.addEventListener("pointermove", (event) => {
    if (state.drawing && addPadPoint(state.stroke, padPoint(event, ink))) draw();
  });
  const finish = (event) => {
    if (!state.drawing) return;
    state.drawing = false;
    pad.classList.remove("is-drawing");
    releasePointer(pad, event);
    onEnd(state.stroke);
  };
  pad.addEventListener("pointerup", finish);
  pad.addEventListener("pointercancel", finish);
}

const nameOfGesture = (id) => gestureName(id, settings.customGestures);

// ---- practice pad

function practiceBar({ name, width, score, hit }) {
  const bar = document.createElement("div");
  bar.className = hit ? "practice-bar is-hit" : "practice-bar";
  const label = document.createElement("span");
  label.textContent = name;
  const track = document.createElement("i");
  track.style.setProperty("--bar", `${width}%`);
  const value = document.createElement("b");
  value.textContent = score;
  bar.append(label, track, value);
  return bar;
}

/** Shows a `recognize_stroke` answer on the pad; answers false when it is no verdict. */
export function showPracticeVerdict(verdict) {
  const view = practiceVerdictView(verdict, settings.customGestures);
  const result = byId("practiceResult");
  if (view === null || !result) return false;
  result.dataset.state = view.state;
  result.hidden = false;
  byId("practiceEmpty").hidden = true;
  byId("practiceInk").dataset.tone = view.tone;
  const glyph = result.querySelector(".practice-glyph path");
  glyph.setAttribute("d", view.glyph);
  replay(glyph, "is-drawn");
  byId("practiceName").textContent = view.name;
  byId("practiceAction").textContent = view.action;
  byId("practiceBars").replaceChildren(...view.bars.map(practiceBar));
  byId("practiceWhy").textContent = view.why;
  if (practiceLogOn())
    uiLog(`practice verdict state=${view.state} gesture=${view.gesture ?? "none"}`);
  return true;
}

function bindPractice() {
  const pad = byId("practicePad");
  const ink = byId("practiceInk");
  const path = byId("practiceStroke");
  if (!pad || !ink || !path) return;
  wirePad({
    pad,
    ink,
    path,
    state: gesturePane.practicePad,
    onStart() {
      gesturePane.practiceEpoch += 1;
      pad.classList.remove("has-stroke");
      byId("practiceResult").hidden = true;
      byId("practiceEmpty").hidden = false;
      ink.dataset.tone = "";
    },
    async onEnd(stroke) {
      pad.classList.add("has-stroke");
      const epoch = gesturePane.practiceEpoch;
      let verdict;
      try {
        verdict = await invoke("recognize_stroke", { points: pointPairs(stroke) });
      } catch {
        return; // without the core there is no verdict; the stroke stays drawn
      }
      if (epoch === gesturePane.practiceEpoch) showPracticeVerdict(verdict);
    },
  });
}

// ---- suggestions

const bindingPickerRoots = () => [
  ...document.querySelectorAll("#gestureBindings .binding-row .action-picker"),
];

/** Gesture id → the action its picker shows now. */
function currentBindings() {
  const out = {};
  for (const picker of bindingPickerRoots()) out[picker.dataset.gesture] = picker.value;
  return out;
}

const catalogIds = () => new Set(getActionCatalog().map((a) => a.id));

function refreshSuggestions() {
  const bar = byId("suggestionBar");
  if (!bar) return;
  const pending = suggestBindings(currentBindings(), catalogIds());
  bar.hidden = pending.length === 0;
  byId("suggestionList").textContent = suggestionLine(pending);
}

function bindSuggestions() {
  byId("applySuggestions")?.addEventListener("click", async () => {
    const pending = suggestBindings(currentBindings(), catalogIds());
    if (pending.length === 0) return;
    for (const { gesture, action } of pending) {
      const picker = bindingPickerRoots().find((p) => p.dataset.gesture === gesture);
      if (picker) picker.value = action;
    }
    refreshSuggestions();
    const saved = await applySettings();
    refreshSuggestions();
    if (saved) setSaveStatus(`已补上 ${pending.length} 个手势，随时可以改`, "success");
  });
  byId("gestureBindings")?.addEventListener("change", refreshSuggestions);
}

// ---- bindings list

function bindingRow(entry) {
  const row = document.createElement("div");
  row.className = entry.custom ? "binding-row is-custom" : "binding-row";
  const glyph = svgElement("svg", {
    class: "binding-glyph",
    viewBox: "0 0 48 48",
    "aria-hidden": "true",
  });
  glyph.append(svgElement("path", { d: entry.path, pathLength: 1 }));
  const copy = document.createElement("div");
  copy.className = "binding-copy";
  const name = document.createElement("b");
  name.textContent = entry.name;
  const line = document.createElement("small");
  const modifier = document.createElement("i");
  modifier.className = "binding-modifier";
  line.append(modifier, ` + ${entry.hint}`);
  copy.append(name, line);
  const picker = createActionPicker({
    value: settings.gestureBindings[entry.id] ?? "",
    emptyLabel: "不绑定",
  });
  picker.dataset.gesture = entry.id;
  row.append(glyph, copy, picker);
  if (entry.custom) row.append(deleteGestureButton(entry));
  return row;
}

/**
 * Builds the list anew. Runs may overlap (a save and a "settings-updated" event); an older run
 * gives way to the newest and settles only once that one has built, so whoever awaits a build
 * finds the final rows.
 */
function renderBindings() {
  const run = ++gesturePane.bindingsRun;
  const build = (async () => {
    await loadActionCatalog();
    if (run !== gesturePane.bindingsRun) return gesturePane.bindings;
    byId("gestureBindings")?.replaceChildren(
      ...gestureLibrary(settings.customGestures).map(bindingRow),
    );
    refreshSettingsLabels();
    refreshRecorderIntro();
    logGestureLayout();
    return undefined;
  })();
  gesturePane.bindings = build;
  return build;
}

function deleteGestureButton(gesture) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "icon-button danger";
  button.textContent = "✕";
  button.title = `删除「${gesture.name}」`;
  let timer = 0;
  const disarm = () => {
    clearTimeout(timer);
    button.classList.remove("is-armed");
    button.textContent = "✕";
  };
  button.addEventListener("click", async () => {
    if (!button.classList.contains("is-armed")) {
      button.classList.add("is-armed");
      button.textContent = "删除";
      timer = setTimeout(disarm, DELETE_ARMED_MS);
      return;
    }
    clearTimeout(timer);
    button.disabled = true;
    const next = settings.customGestures.filter((g) => g.id !== gesture.id);
    const saved = await saveCustomGestures(next, `已删除「${gesture.name}」`);
    if (!saved) {
      button.disabled = false;
      disarm();
    }
  });
  return button;
}

/** Saves the list of recorded gestures; answers whether the core took it. */
async function saveCustomGestures(next, message) {
  if ((await refuseUnreadSettings()) !== null) return false;
  try {
    const answer = await invoke("update_settings", { patch: { customGestures: next } });
    if (answer === null || typeof answer !== "object" || Array.isArray(answer))
      throw SAVE_FAILED_TEXT;
    settings = normalizeSettings(answer);
  } catch (error) {
    setSaveStatus(errorText(error), "error");
    return false;
  }
  await renderBindings();
  fillSettingsForm();
  refreshSuggestions();
  setSaveStatus(message, "success");
  return true;
}

// ---- recorder

function refreshRecorderIntro() {
  const intro = recorderIntro(settings.customGestures.length);
  const start = byId("recordStart");
  if (start) start.disabled = intro.full;
  const text = byId("recorderIntro");
  if (text) text.textContent = intro.text;
}

function setRecordNote(text, tone = "") {
  const note = byId("recordNote");
  note.textContent = text;
  note.className = tone ? `inline-note ${tone}` : "inline-note";
}

function renderRecorder() {
  const pad = byId("recordPad");
  if (!pad) return;
  const samples = gesturePane.recordSamples;
  const view = recorderView({
    count: samples.length,
    pending: gesturePane.recordPending !== null,
    name: byId("recordName").value,
    saving: gesturePane.recordSaving,
  });
  byId("recordSlots")
    .querySelectorAll(".record-slot")
    .forEach((slot, i) => {
      slot.querySelector("path").setAttribute("d", samplePath(samples[i]));
      slot.classList.toggle("is-filled", view.slots[i].filled);
      slot.classList.toggle("is-next", view.slots[i].next);
    });
  byId("recordHint").textContent = view.hint;
  pad.classList.toggle("is-done", view.done);
  byId("recordSave").disabled = !view.canSave;
}

function resetRecorder() {
  gesturePane.recordEpoch += 1;
  gesturePane.recordSamples = [];
  gesturePane.recordPad.stroke = [];
  gesturePane.recordPad.drawing = false;
  gesturePane.recordPending = null;
  byId("recordStroke").setAttribute("d", "");
  byId("recordPad").classList.remove("has-stroke", "is-drawing");
  setRecordNote("");
  renderRecorder();
}

/** Takes the stroke just drawn as a sample; the third one has the core vet all three. */
async function finishRecordStroke(stroke) {
  if (strokeLength(stroke) < RECORD_MIN_LENGTH) {
    setRecordNote("这一笔太短，不算数，画大一点", "warn");
    return;
  }
  gesturePane.recordSamples = [...gesturePane.recordSamples, pointPairs(stroke)];
  setRecordNote("");
  renderRecorder();
  if (gesturePane.recordSamples.length < RECORD_SAMPLES) return;
  setRecordNote("正在检查…");
  const epoch = gesturePane.recordEpoch;
  let answer;
  try {
    answer = readGestureCheck(
      await invoke("check_custom_gesture", {
        samples: gesturePane.recordSamples,
        replacing: null,
      }),
    );
  } catch (error) {
    answer = { status: "rejected", reason: errorText(error), sample: null, gesture: null };
  }
  // Redo or Cancel threw these samples away while the core looked at them.
  if (epoch !== gesturePane.recordEpoch) return;
  if (practiceLogOn())
    uiLog(`practice recorder check status=${answer.status} reason=${answer.reason ?? ""}`);
  if (answer.status === "ok") {
    gesturePane.recordPending = { id: answer.id, samples: answer.samples };
    setRecordNote("很稳，也不和已有手势冲突。起个名字就能保存。", "success");
    byId("recordName").focus();
  } else {
    setRecordNote(recordIssueText(answer, nameOfGesture) + RECORD_REDO_HINT, "error");
  }
  renderRecorder();
}

function closeRecorder() {
  byId("recorderBody").hidden = true;
  byId("recordStart").hidden = false;
}

/** Marks the new gesture's row, brings it to the middle of the view and focuses its picker. */
function showNewBinding(id) {
  const picker = bindingPickerRoots().find((p) => p.dataset.gesture === id);
  const row = picker?.closest(".binding-row");
  if (!row) return;
  row.classList.add("is-new");
  row.scrollIntoView({ block: "center", behavior: reducedMotion() ? "auto" : "smooth" });
  picker.focusSelect({ preventScroll: true });
}

async function saveRecordedGesture() {
  const input = byId("recordName");
  const name = recordedName(input.value);
  const pending = gesturePane.recordPending;
  if (pending === null || name === "" || gesturePane.recordSaving) return;
  if (gestureNameTaken(name, settings.customGestures)) {
    setRecordNote(`已经有叫「${name}」的手势了，换个名字`, "error");
    return;
  }
  gesturePane.recordSaving = true;
  renderRecorder();
  const next = [...settings.customGestures, { id: pending.id, name, samples: pending.samples }];
  const saved = await saveCustomGestures(next, `已录好「${name}」——在列表里给它绑个动作，就能用了`);
  gesturePane.recordSaving = false;
  if (!saved) {
    // The vetted samples and the name stay, so the user can try again.
    setRecordNote(byId("saveStatus").textContent, "error");
    renderRecorder();
    return;
  }
  input.value = "";
  resetRecorder();
  closeRecorder();
  showNewBinding(pending.id);
  logGestureLayout();
}

function bindRecorderPad() {
  const pad = byId("recordPad");
  const path = byId("recordStroke");
  wirePad({
    pad,
    ink: byId("recordInk"),
    path,
    state: gesturePane.recordPad,
    canStart: () => gesturePane.recordSamples.length < RECORD_SAMPLES,
    onStart: () => pad.classList.add("has-stroke"),
    async onEnd(stroke) {
      await finishRecordStroke(stroke);
      // The third stroke stays on the pad to compare with the verdict.
      if (gesturePane.recordSamples.length < RECORD_SAMPLES) {
        path.setAttribute("d", "");
        pad.classList.remove("has-stroke");
      }
    },
  });
}

function bindRecorder() {
  if (!byId("recorder")) return;
  const input = byId("recordName");
  byId("recordStart").addEventListener("click", () => {
    resetRecorder();
    byId("recorderBody").hidden = false;
    byId("recordStart").hidden = true;
    byId("recorder").scrollIntoView({
      block: "nearest",
      behavior: reducedMotion() ? "auto" : "smooth",
    });
    logGestureLayout();
  });
  byId("recordCancel").addEventListener("click", () => {
    resetRecorder();
    input.value = "";
    closeRecorder();
  });
  byId("recordRedo").addEventListener("click", resetRecorder);
  input.addEventListener("input", renderRecorder);
  input.addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      saveRecordedGesture();
    } else if (event.key === "Escape") {
      // The window's own Escape would hide it while a name is being typed.
      event.stopPropagation();
    }
  });
  byId("recordSave").addEventListener("click", saveRecordedGesture);
  bindRecorderPad();
  if (practiceLogOn()) {
    settingsMain()?.addEventListener("scroll", logGestureLayout, { passive: true });
    logGestureLayout();
  }
}

// ---- the practice hint's log lines (GYROLUNE_DEBUG_PRACTICE=1)

const LAYOUT_SETTLE_MS = 200;
let layoutTimer = 0;

/**
 * With the practice hint: where the pads, the recorder's controls and the recorded gestures' rows
 * are in the window (CSS pixels from its top-left, "x,y,w,h"), for a test that drives them with
 * the real pointer. Logged once the pane has settled after a scroll or a change.
 */
function logGestureLayout() {
  if (!practiceLogOn()) return;
  clearTimeout(layoutTimer);
  layoutTimer = setTimeout(() => {
    const parts = [];
    const add = (name, element) => {
      const box = element?.getBoundingClientRect();
      if (!box || box.width === 0) return;
      parts.push(`${name}=${[box.left, box.top, box.width, box.height].map(Math.round).join(",")}`);
    };
    for (const id of ["practicePad", "recordStart", "recordPad", "recordName", "recordSave"])
      add(id, byId(id));
    for (const picker of bindingPickerRoots()) {
      const row = picker.closest(".binding-row");
      if (!row.classList.contains("is-custom")) continue;
      add(`${picker.dataset.gesture}.picker`, picker);
      add(`${picker.dataset.gesture}.delete`, row.querySelector("button.danger"));
    }
    uiLog(`practice layout: ${parts.join(" ")}`);
  }, LAYOUT_SETTLE_MS);
}

/** Gesture ids of the rows the bindings list shows, in order. */
function renderedBindingIds() {
  return [...document.querySelectorAll("#gestureBindings .binding-row [data-gesture]")].map(
    (el) => el.dataset.gesture,
  );
}

// ---------------------------------------------------------------------------------------------
// Tutorial window

/** The tutorial controller, only in the tutorial window. */
export const onboarding =
  hasDom && label === "tutorial"
    ? createOnboarding({ invoke, currentWindow, getSettings, setSettings, refreshLoginItem })
    : null;

/** The tutorial window's state: the step the `step` debug hint pins (null: the tutorial leads). */
const tutorial = { step: null };

async function wireTutorial() {
  showOnly("tutorialSurface");
  bindLoginItem();
  const surface = document.getElementById("tutorialSurface");
  if (surface) glass.follow("window", surface, { radius: 0 });
  await onboarding.mount();
  tutorial.step = debugHints.step === undefined ? null : Number(debugHints.step);
  if (tutorial.step !== null) onboarding.jumpTo(tutorial.step - 1);
  const onEvent = ({ event, payload }, name) => {
    if (tutorial.step !== null) onboarding.jumpTo(tutorial.step - 1);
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
  if (label === "settings") showSettingsInWindow(previousMenu);
  else if (label !== "tutorial") {
    const hint = document.getElementById("shortcutHint");
    if (hint) hint.textContent = formatShortcut(settings.shortcut);
  }
}

/**
 * Shows `settings` in the settings window: the skin gallery (drawn again when the dial it previews
 * changed from `previousMenu`), the dial editor's drafts, the bindings list and the form.
 */
function showSettingsInWindow(previousMenu) {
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

// ---------------------------------------------------------------------------------------------
// Boot

async function loadDebugHints() {
  try {
    const hints = await invoke("debug_hints", {});
    debugHints = hints && typeof hints === "object" && !Array.isArray(hints) ? hints : {};
  } catch {
    debugHints = {};
  }
}

async function boot() {
  // Three answers that do not depend on each other: asked for at once, not one after another.
  await Promise.all([loadSettings(), glass.init(), loadDebugHints()]);
  perf = createPerfMarks({ enabled: perfHintOn(debugHints.perf), log: uiLog });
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
