// The page's copy of the settings vocabulary, the pure tables every surface shares and the functions
// that make any settings value safe to render. Pure code: no document, no window, no commands.

// ---------------------------------------------------------------------------------------------
// Small helpers

const hasOwn = (object, key) =>
  object !== null && object !== undefined && Object.prototype.hasOwnProperty.call(object, key);
const isObject = (value) => value !== null && typeof value === "object" && !Array.isArray(value);
const isText = (value) => typeof value === "string";
const isBlank = (value) => !isText(value) || value.trim() === "";
const isFiniteNumber = (value) => typeof value === "number" && Number.isFinite(value);
const own = (object, key) => (isObject(object) && hasOwn(object, key) ? object[key] : undefined);

function deepFreeze(value) {
  if (value && typeof value === "object" && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const key of Object.keys(value)) deepFreeze(value[key]);
  }
  return value;
}

/** First `count` code points of a text (never splits a surrogate pair). */
export function cutCodePoints(text, count) {
  let out = "";
  let taken = 0;
  for (const ch of text) {
    if (taken === count) break;
    out += ch;
    taken += 1;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Gestures and their modifier pairs

export const GESTURE_LIBRARY = deepFreeze([
  {
    id: "circle",
    name: "圆",
    hint: "顺逆时针都行，留个小缺口也算",
    path: "M24 9a15 15 0 1 1-.1 0",
  },
  { id: "c", name: "C 形", hint: "开口朝右的弧，别画过半圈", path: "M33 14A15 15 0 1 0 33 34" },
  { id: "s", name: "S 形", hint: "上下两段反向的弧", path: "M33 15a9 9 0 1 0-9 9 9 9 0 1 1-9 9" },
  { id: "bolt", name: "闪电", hint: "Z、N、反 Z、四段折线都认", path: "M13 13H35L13 35H35" },
  { id: "caret", name: "尖角", hint: "向上的折角 ^", path: "M12 34 24 14 36 34" },
  { id: "v", name: "对勾", hint: "向下的折角 V", path: "M12 14 24 34 36 14" },
  { id: "m", name: "M 形", hint: "两个峰", path: "M12 36V14l12 13 12-13v22" },
  { id: "w", name: "W 形", hint: "两个谷", path: "M12 12l6 22 6-14 6 14 6-22" },
  { id: "l", name: "直角", hint: "先向下再向右", path: "M15 12V35H36" },
  { id: "triangle", name: "三角形", hint: "闭合，从哪个角起笔都行", path: "M24 12 38 34H10Z" },
  { id: "square", name: "方形", hint: "闭合，从哪个角起笔都行", path: "M13 13h22v22H13Z" },
]);

export const GESTURE_IDS = Object.freeze(new Set(GESTURE_LIBRARY.map((g) => g.id)));

export const GESTURE_MODIFIERS = deepFreeze([
  { id: "control+option", label: "⌃ ⌥" },
  { id: "option+shift", label: "⌥ ⇧" },
  { id: "control+shift", label: "⌃ ⇧" },
  { id: "command+option", label: "⌘ ⌥" },
]);

export const MODIFIER_IDS = Object.freeze(new Set(GESTURE_MODIFIERS.map((m) => m.id)));

/** A recorded gesture's id; the prefix may be written in any letter case here. */
export const CUSTOM_ID = /^custom-[a-z0-9]+$/i;
export const CUSTOM_GESTURE_MAX = 10;

// ---------------------------------------------------------------------------------------------
// Skin catalogue (ids shared with the core's validation)

export const BASE_GEOMETRY = Object.freeze({
  sectorPad: 0.05,
  hubGap: 6,
  iconOffset: 42,
  labelOffset: 78,
  lift: 9,
});

export const SKIN_CATEGORIES = deepFreeze([
  { id: "all", name: "全部" },
  { id: "minimal", name: "极简" },
  { id: "dark", name: "暗色" },
]);

const glassGeometry = (shape) => ({ ...BASE_GEOMETRY, sectorPad: 0.03, hubGap: 7, lift: 0, shape });

export const SKINS = deepFreeze([
  {
    id: "liquid",
    name: "液态玻璃",
    tagline: "默认。一圈会融在一起的玻璃珠，透出并折射你的桌面，不压暗屏幕。",
    category: "minimal",
    tags: ["玻璃", "系统风"],
    glass: "regular",
    accents: ["#ff5a36"],
    geometry: glassGeometry("bead"),
    isNew: false,
  },
  {
    id: "liquid-ring",
    name: "玻璃圆环",
    tagline: "一整圈玻璃带，图标排在带子上，指到哪一格，名字出现在中间的大圆里。",
    category: "minimal",
    tags: ["玻璃", "系统风"],
    glass: "regular",
    accents: ["#ff5a36"],
    geometry: glassGeometry("ring"),
    isNew: true,
  },
  {
    id: "liquid-arc",
    name: "玻璃弧带",
    tagline: "半圈玻璃带从指针左边绕过，开口朝右，名字在弧心的一颗胶囊里。",
    category: "minimal",
    tags: ["玻璃", "系统风"],
    glass: "regular",
    accents: ["#ff5a36"],
    geometry: glassGeometry("arc"),
    isNew: true,
  },
  {
    id: "paper",
    name: "素纸",
    tagline: "一张不透明的白色圆盘，细线分格，不虚化背景，最不打扰。",
    category: "minimal",
    tags: ["浅色", "不透明"],
    accents: ["#1c1c1e"],
    geometry: { ...BASE_GEOMETRY, sectorPad: 0, hubGap: 0 },
    isNew: false,
  },
  {
    id: "arena",
    name: "战术轮盘",
    tagline: "游戏武器轮盘的味道：厚重的深色楔形块，选中项整块反白。",
    category: "dark",
    tags: ["深色", "游戏", "高对比"],
    accents: ["#f4c430"],
    geometry: { ...BASE_GEOMETRY, sectorPad: 0.025, hubGap: 4 },
    isNew: false,
  },
]);

export const DEFAULT_SKIN = "liquid";
export const SKIN_IDS = Object.freeze(SKINS.map((s) => s.id));

// ---------------------------------------------------------------------------------------------
// Settings defaults and tables

export const MODES = Object.freeze(new Set(["point-and-click", "marking", "turbo"]));
export const DIAL_MIN_ITEMS = 2;
export const DIAL_MAX_ITEMS = 10;

export const DEFAULT_SETTINGS = deepFreeze({
  shortcut: "CommandOrControl+Shift+D",
  interactionMode: "point-and-click",
  deadZone: 38,
  dragThreshold: 14,
  releaseToExecute: true,
  gestureEnabled: true,
  gestureModifier: "control+option",
  gestureBindings: {
    circle: "dial.open",
    c: "",
    s: "",
    bolt: "folder.home",
    caret: "sys.screenshot",
    v: "",
    m: "",
    w: "",
    l: "",
    triangle: "",
    square: "",
  },
  customGestures: [],
  skin: "liquid",
  launchHud: true,
  checkUpdates: true,
  dialMenu: null,
  appDials: [],
  tutorialCompleted: false,
});

/** Each drawing: outlines on a 24 × 24 grid as [tag, attributes] pairs, stroked without fill. */
export const DIAL_ICONS = deepFreeze({
  globe: [
    ["circle", { cx: 12, cy: 12, r: 8.5 }],
    ["path", { d: "M3.5 12H20.5" }],
    ["path", { d: "M12 3.5A13.5 13.5 0 0 1 12 20.5A13.5 13.5 0 0 1 12 3.5Z" }],
  ],
  folder: [
    ["path", { d: "M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2Z" }],
  ],
  gear: [
    ["circle", { cx: 12, cy: 12, r: 3.4 }],
    ["path", { d: cogPath() }],
  ],
  camera: [
    ["rect", { x: 3, y: 7, width: 18, height: 13, rx: 2.5 }],
    ["circle", { cx: 12, cy: 13.5, r: 3.4 }],
    ["polyline", { points: "8.5 7 9.9 4.6 14.1 4.6 15.5 7" }],
  ],
  music: [
    ["circle", { cx: 6, cy: 18, r: 3 }],
    ["circle", { cx: 16, cy: 16, r: 3 }],
    ["polyline", { points: "9 18 9 6 19 4 19 16" }],
  ],
  note: [
    ["polygon", { points: "5 3 16 3 19 6 19 21 5 21" }],
    ["path", { d: "M8 9H16M8 13H16M8 17H13" }],
  ],
  settings: [
    ["path", { d: "M5 21V15M5 11V3M12 21V12M12 8V3M19 21V17M19 13V3" }],
    ["path", { d: "M2 15H8M9 8H15M16 17H22" }],
  ],
  sun: [
    ["circle", { cx: 12, cy: 12, r: 4 }],
    ["path", { d: "M12 2V5M12 19V22M2 12H5M19 12H22M5 5L7 7M17 17L19 19M19 5L17 7M7 17L5 19" }],
  ],
  moon: [["path", { d: "M20 14.5A8.5 8.5 0 1 1 9.5 4A8.5 8.5 0 0 0 20 14.5Z" }]],
  lock: [
    ["rect", { x: 4.5, y: 10, width: 15, height: 10, rx: 2.5 }],
    ["path", { d: "M8 10V7A4 4 0 0 1 16 7V10" }],
  ],
  terminal: [
    ["rect", { x: 3, y: 4, width: 18, height: 16, rx: 2.5 }],
    ["polyline", { points: "7 9 10 12 7 15" }],
    ["path", { d: "M13 15H17" }],
  ],
  volume: [
    ["polygon", { points: "4 9.5 7.5 9.5 12 5.5 12 18.5 7.5 14.5 4 14.5" }],
    ["path", { d: "M16 9A4.5 4.5 0 0 1 16 15" }],
  ],
});

/** A cog of eight rounded teeth about the grid's centre: tips at 11, gaps at 7.5. */
function cogPath() {
  const tip = 11;
  const root = 7.5;
  const at = (deg, r) => {
    const a = (deg * Math.PI) / 180;
    return `${(12 + r * Math.cos(a)).toFixed(2)} ${(12 + r * Math.sin(a)).toFixed(2)}`;
  };
  const base = 12;
  const top = 7;
  let d = `M${at(-90 - base, root)}`;
  for (let k = 0; k < 8; k += 1) {
    const c = k * 45 - 90;
    d += `L${at(c - top, tip)}A${tip} ${tip} 0 0 1 ${at(c + top, tip)}L${at(c + base, root)}`;
    d += `A${root} ${root} 0 0 1 ${at(c + 45 - base, root)}`;
  }
  return `${d}Z`;
}

export const DIAL_ICON_NAMES = Object.freeze({
  globe: "地球",
  folder: "文件夹",
  gear: "齿轮",
  camera: "相机",
  music: "音符",
  note: "便签",
  settings: "滑块",
  sun: "太阳",
  moon: "月亮",
  lock: "锁",
  terminal: "终端",
  volume: "音量",
});

/** True when `name` is one of the twelve icon names (own keys only: "constructor" is no icon). */
export const isDialIcon = (name) => isText(name) && hasOwn(DIAL_ICONS, name);

/** The drawing of an icon name, the "note" drawing for anything else. */
export const dialIconDrawing = (name) => (isDialIcon(name) ? DIAL_ICONS[name] : DIAL_ICONS.note);

export const FALLBACK_DIAL_MENU = deepFreeze([
  { icon: "globe", label: "浏览器", action: "app.browser", items: [] },
  { icon: "camera", label: "截图", action: "sys.screenshot", items: [] },
  { icon: "settings", label: "设置", action: "dial.settings", items: [] },
]);

const LABEL_MAX = 6;

// ---------------------------------------------------------------------------------------------
// Normalisers

export function normalizeCustomGestures(input) {
  if (!Array.isArray(input)) return [];
  const kept = [];
  const seen = new Set();
  for (const entry of input) {
    if (!isObject(entry)) continue;
    const id = own(entry, "id");
    if (!isText(id) || !CUSTOM_ID.test(id) || seen.has(id)) continue;
    const name = own(entry, "name");
    if (isBlank(name)) continue;
    const samples = own(entry, "samples");
    if (!isSampleList(samples)) continue;
    seen.add(id);
    kept.push({ id, name: name.trim(), samples });
  }
  return kept.slice(0, CUSTOM_GESTURE_MAX);
}

const isPoint = (p) =>
  Array.isArray(p) && p.length === 2 && isFiniteNumber(p[0]) && isFiniteNumber(p[1]);
const isSample = (s) => Array.isArray(s) && s.length >= 2 && s.every(isPoint);
const isSampleList = (samples) =>
  Array.isArray(samples) && samples.length > 0 && samples.every(isSample);

export function normalizeBindings(input, customGestures = []) {
  const source = isObject(input) ? input : {};
  const out = {};
  for (const { id } of GESTURE_LIBRARY) {
    const value = own(source, id);
    out[id] = isText(value) ? value : DEFAULT_SETTINGS.gestureBindings[id];
  }
  for (const { id } of customGestures) {
    const value = own(source, id);
    out[id] = isText(value) ? value : "";
  }
  return out;
}

export function normalizeDialItem(item, depth = 0) {
  const source = isObject(item) ? item : {};
  const icon = own(source, "icon");
  const label = own(source, "label");
  const action = own(source, "action");
  const items = own(source, "items");
  return {
    icon: isDialIcon(icon) ? icon : "note",
    label: isText(label) ? cutCodePoints(label, LABEL_MAX) : "",
    action: isText(action) ? action : "",
    items:
      depth === 0 && Array.isArray(items)
        ? items.slice(0, DIAL_MAX_ITEMS).map((child) => normalizeDialItem(child, 1))
        : [],
  };
}

export function normalizeDialMenu(input) {
  if (!Array.isArray(input) || input.length < DIAL_MIN_ITEMS) return null;
  return input.slice(0, DIAL_MAX_ITEMS).map((item) => normalizeDialItem(item, 0));
}

export function normalizeAppDials(input) {
  if (!Array.isArray(input)) return [];
  const out = [];
  for (const entry of input) {
    if (!isObject(entry)) continue;
    const bundleId = own(entry, "bundleId");
    if (isBlank(bundleId)) continue;
    const menu = normalizeDialMenu(own(entry, "menu"));
    if (menu === null) continue;
    const name = own(entry, "name");
    out.push({ bundleId, name: isText(name) && name !== "" ? name : bundleId, menu });
  }
  return out;
}

const inRange = (value, min, max) => isFiniteNumber(value) && value >= min && value <= max;
const boolOr = (value, fallback) => (typeof value === "boolean" ? value : fallback);

/** A complete, safe-to-render settings object from any value (key by key; one bad key costs nothing else). */
export function normalizeSettings(input = {}) {
  const src = isObject(input) ? input : {};
  const get = (key) => own(src, key);
  const d = DEFAULT_SETTINGS;
  const shortcut = get("shortcut");
  const mode = get("interactionMode");
  const modifier = get("gestureModifier");
  const skin = get("skin");
  const customGestures = normalizeCustomGestures(get("customGestures"));
  return {
    shortcut: isBlank(shortcut) ? d.shortcut : shortcut.trim(),
    interactionMode: isText(mode) && MODES.has(mode) ? mode : d.interactionMode,
    deadZone: inRange(get("deadZone"), 24, 80) ? get("deadZone") : d.deadZone,
    dragThreshold: inRange(get("dragThreshold"), 6, 40) ? get("dragThreshold") : d.dragThreshold,
    releaseToExecute: boolOr(get("releaseToExecute"), d.releaseToExecute),
    gestureEnabled: boolOr(get("gestureEnabled"), d.gestureEnabled),
    gestureModifier: isText(modifier) && MODIFIER_IDS.has(modifier) ? modifier : d.gestureModifier,
    gestureBindings: normalizeBindings(get("gestureBindings"), customGestures),
    customGestures,
    skin: isText(skin) && SKIN_IDS.includes(skin) ? skin : DEFAULT_SKIN,
    launchHud: boolOr(get("launchHud"), d.launchHud),
    checkUpdates: boolOr(get("checkUpdates"), d.checkUpdates),
    dialMenu: normalizeDialMenu(get("dialMenu")),
    appDials: normalizeAppDials(get("appDials")),
    tutorialCompleted: boolOr(get("tutorialCompleted"), d.tutorialCompleted),
  };
}

/** A fresh, unfrozen copy of the defaults. */
export const defaultSettings = () => normalizeSettings({});

const FORM_KEYS = Object.freeze([
  "shortcut",
  "interactionMode",
  "deadZone",
  "dragThreshold",
  "releaseToExecute",
  "gestureEnabled",
  "gestureModifier",
  "gestureBindings",
  "launchHud",
  "checkUpdates",
]);

/**
 * The settings form's values as a patch of its ten keys. A key the form does not supply keeps the
 * current value (a missing control must never overwrite the user's choice with a default); the
 * bindings the form supplies are laid over the current ones for the same reason.
 */
export function formPatch(form, current = {}) {
  const values = isObject(form) ? form : {};
  const now = isObject(current) ? current : {};
  const merged = { customGestures: own(now, "customGestures") };
  for (const key of FORM_KEYS) {
    const supplied = own(values, key);
    merged[key] = supplied === undefined ? own(now, key) : supplied;
  }
  const formBindings = own(values, "gestureBindings");
  const currentBindings = own(now, "gestureBindings");
  if (isObject(formBindings) && isObject(currentBindings)) {
    merged.gestureBindings = { ...currentBindings, ...formBindings };
  }
  const full = normalizeSettings(merged);
  const patch = {};
  for (const key of FORM_KEYS) patch[key] = full[key];
  return patch;
}

const MODE_COPY = Object.freeze({
  "point-and-click": "移动高亮，点击执行。最适合第一次使用。",
  marking: "按住并划向目标，松手执行；回到中心取消。",
  turbo: "熟练后缩短停顿与阈值，追求肌肉记忆速度。",
});

export const interactionModeCopy = (mode) =>
  isText(mode) && hasOwn(MODE_COPY, mode) ? MODE_COPY[mode] : MODE_COPY["point-and-click"];

// ---------------------------------------------------------------------------------------------
// Rings of a dial tree (one level of submenus)

export const isSubmenu = (item) =>
  isObject(item) && Array.isArray(item.items) && item.items.length > 0;

export function dialRingAt(menu, path = []) {
  let ring = Array.isArray(menu) ? menu : [];
  for (const index of path) {
    const item = ring[index];
    if (!isSubmenu(item)) return ring;
    ring = item.items;
  }
  return ring;
}

export function withRing(menu, path, ring) {
  if (!Array.isArray(path) || path.length === 0) return ring;
  const copy = (Array.isArray(menu) ? menu : []).map((item) =>
    isObject(item) ? { ...item, items: Array.isArray(item.items) ? [...item.items] : [] } : item,
  );
  const index = path[0];
  if (Number.isInteger(index) && isObject(copy[index])) copy[index].items = ring;
  return copy;
}

export function moveInRing(ring, from, to) {
  const n = ring.length;
  const valid = (i) => Number.isInteger(i) && i >= 0 && i < n;
  if (!valid(to) || !valid(from) || to === from) return ring;
  const next = [...ring];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}

// ---------------------------------------------------------------------------------------------
// Angles (radians from the right, clockwise on screen)

/** The signed short way from `from` to `to`, in [−π, π). */
export function shortestAngleDelta(from, to) {
  const twoPi = 2 * Math.PI;
  return ((((to - from + Math.PI) % twoPi) + twoPi) % twoPi) - Math.PI;
}

// ---------------------------------------------------------------------------------------------
// Key combinations (recorded from the keyboard, drawn as keycaps)

export const KEY_MODIFIERS = deepFreeze([
  ["control", "⌃", "ctrlKey"],
  ["option", "⌥", "altKey"],
  ["shift", "⇧", "shiftKey"],
  ["command", "⌘", "metaKey"],
]);

const letterRows = [..."abcdefghijklmnopqrstuvwxyz"].map((ch) => [
  ch,
  `Key${ch.toUpperCase()}`,
  ch.toUpperCase(),
]);
const digitRows = [..."0123456789"].map((ch) => [ch, `Digit${ch}`, ch]);
const namedRows = [
  ["minus", "Minus", "-"],
  ["equal", "Equal", "="],
  ["leftbracket", "BracketLeft", "["],
  ["rightbracket", "BracketRight", "]"],
  ["backslash", "Backslash", "\\"],
  ["semicolon", "Semicolon", ";"],
  ["quote", "Quote", "'"],
  ["comma", "Comma", ","],
  ["period", "Period", "."],
  ["slash", "Slash", "/"],
  ["grave", "Backquote", "`"],
  ["return", "Enter", "↩"],
  ["tab", "Tab", "⇥"],
  ["space", "Space", "空格"],
  ["delete", "Backspace", "⌫"],
  ["forwarddelete", "Delete", "⌦"],
  ["escape", "Escape", "esc"],
  ["left", "ArrowLeft", "←"],
  ["right", "ArrowRight", "→"],
  ["up", "ArrowUp", "↑"],
  ["down", "ArrowDown", "↓"],
  ["home", "Home", "↖"],
  ["end", "End", "↘"],
  ["pageup", "PageUp", "⇞"],
  ["pagedown", "PageDown", "⇟"],
];
const functionRows = Array.from({ length: 20 }, (_, i) => [`f${i + 1}`, `F${i + 1}`, `F${i + 1}`]);

/** [name, keyboard-event code, glyph] for each of the 81 keys a combination can end in. */
export const KEYS = deepFreeze([...letterRows, ...digitRows, ...namedRows, ...functionRows]);

/**
 * Codes of keys that are modifiers themselves. WebKitGTK names the Super (⌘) keys "OSLeft" and
 * "OSRight" and leaves `metaKey` false while they are held, hence the extra entries.
 */
export const MODIFIER_CODES = Object.freeze([
  "ShiftLeft",
  "ShiftRight",
  "ControlLeft",
  "ControlRight",
  "AltLeft",
  "AltRight",
  "MetaLeft",
  "MetaRight",
  "OSLeft",
  "OSRight",
  "CapsLock",
  "Fn",
]);

const SUPER_CODES = Object.freeze(["MetaLeft", "MetaRight", "OSLeft", "OSRight"]);

/**
 * Follows the Super keys by their press and release, for hosts that never set `metaKey` for them.
 * Feed it every keydown and keyup while recording; `reset()` when the recording ends or focus leaves.
 */
export function createSuperKeyTracker() {
  const down = new Set();
  return {
    observe(event) {
      const code = event?.code;
      if (!SUPER_CODES.includes(code)) return;
      if (event.type === "keyup") down.delete(code);
      else down.add(code);
    },
    held: () => down.size > 0,
    reset: () => down.clear(),
  };
}

/**
 * One keyboard event while recording: { pending: held names }, { unsupported: true } or { spec }.
 * `superHeld` marks ⌘ as held when the host reports Super only by its key code.
 */
export function keysFromEvent(event, { superHeld = false } = {}) {
  const held = KEY_MODIFIERS.filter(
    ([name, , prop]) => event?.[prop] === true || (name === "command" && superHeld),
  ).map(([name]) => name);
  const code = event?.code;
  if (MODIFIER_CODES.includes(code)) return { pending: held };
  const row = KEYS.find(([, keyCode]) => keyCode === code);
  if (!row) return { unsupported: true };
  return { spec: [...held, row[0]].join("+") };
}

/** Keycap texts of a combination text, or null when it is not exactly modifiers plus one known key. */
export function keyCaps(spec) {
  if (!isText(spec)) return null;
  const parts = spec.split("+").map((p) => p.trim().toLowerCase());
  const modifiers = KEY_MODIFIERS.filter(([name]) => parts.includes(name));
  const names = new Set(KEY_MODIFIERS.map(([name]) => name));
  const keys = parts.filter((p) => !names.has(p));
  if (keys.length !== 1 || modifiers.length + 1 !== parts.length) return null;
  const row = KEYS.find(([name]) => name === keys[0]);
  if (!row) return null;
  return [...modifiers.map(([, glyph]) => glyph), row[2]];
}

// ---------------------------------------------------------------------------------------------
// Summon shortcut (accelerator text)

export const SHORTCUT_MODIFIER_NAMES = Object.freeze({
  control: "Control",
  option: "Option",
  shift: "Shift",
  command: "Command",
});

export const SHORTCUT_KEY_NAMES = Object.freeze({
  space: "Space",
  return: "Return",
  tab: "Tab",
  up: "Up",
  down: "Down",
  left: "Left",
  right: "Right",
  minus: "Minus",
  equal: "Equal",
  leftbracket: "BracketLeft",
  rightbracket: "BracketRight",
  backslash: "Backslash",
  semicolon: "Semicolon",
  quote: "Quote",
  comma: "Comma",
  period: "Period",
  slash: "Slash",
  grave: "Backquote",
});

export const SHORTCUT_PRESETS = Object.freeze([
  "CommandOrControl+Shift+D",
  "CommandOrControl+Option+Space",
  "Control+Option+D",
  "CommandOrControl+Shift+Space",
]);

const SHORTCUT_GLYPHS = Object.freeze({
  CommandOrControl: "⌘",
  Command: "⌘",
  Control: "⌃",
  Option: "⌥",
  Alt: "⌥",
  Shift: "⇧",
  Up: "↑",
  Down: "↓",
  Left: "←",
  Right: "→",
  Return: "↩",
  Tab: "⇥",
  Minus: "-",
  Equal: "=",
  BracketLeft: "[",
  BracketRight: "]",
  Backslash: "\\",
  Semicolon: ";",
  Quote: "'",
  Comma: ",",
  Period: ".",
  Slash: "/",
  Backquote: "`",
});

export const SHORTCUT_ERRORS = Object.freeze({
  key: "这个键不能当召唤快捷键",
  modifier: "要配一个修饰键（⌘、⌃、⌥ 或 ⇧）",
  shiftOnly: "只按 ⇧ 加一个键会和打字冲突，再加一个 ⌘、⌃ 或 ⌥",
});

const SHORTCUT_MODIFIER_ORDER = Object.freeze(["control", "option", "shift", "command"]);

function shortcutKeyName(key) {
  if (hasOwn(SHORTCUT_KEY_NAMES, key)) return SHORTCUT_KEY_NAMES[key];
  if (/^[a-z]$/.test(key)) return key.toUpperCase();
  if (/^[0-9]$/.test(key)) return key;
  if (/^f([1-9]|1[0-9]|20)$/.test(key)) return key.toUpperCase();
  return null;
}

/** A recorded combination ("option+command+k") as accelerator text: { value } or { error }. */
export function shortcutFromKeys(spec) {
  const parts = isText(spec) ? spec.split("+") : [""];
  const key = parts[parts.length - 1];
  const candidates = new Set(parts.slice(0, -1));
  const modifiers = SHORTCUT_MODIFIER_ORDER.filter((name) => candidates.has(name));
  const keyName = shortcutKeyName(key);
  if (keyName === null) return { error: SHORTCUT_ERRORS.key };
  if (modifiers.length === 0) return { error: SHORTCUT_ERRORS.modifier };
  if (modifiers.length === 1 && modifiers[0] === "shift" && !/^F\d+$/.test(keyName))
    return { error: SHORTCUT_ERRORS.shiftOnly };
  return { value: [...modifiers.map((m) => SHORTCUT_MODIFIER_NAMES[m]), keyName].join("+") };
}

const shortcutGlyph = (part) => (hasOwn(SHORTCUT_GLYPHS, part) ? SHORTCUT_GLYPHS[part] : part);

/** The accelerator as one run of glyphs ("⌘⇧D"). */
export const formatShortcut = (shortcut) =>
  String(shortcut ?? "")
    .split("+")
    .map(shortcutGlyph)
    .join("");

/** The accelerator as keycaps (["⌘", "⇧", "D"]). */
export const shortcutKeys = (shortcut) =>
  String(shortcut ?? "")
    .split("+")
    .filter((part) => part !== "")
    .map(formatShortcut);

/** The label of a gesture modifier pair ("⌃ ⌥"); anything unknown shows the first pair. */
export function formatModifier(id) {
  const entry = GESTURE_MODIFIERS.find((m) => m.id === id);
  return (entry ?? GESTURE_MODIFIERS[0]).label;
}

// ---------------------------------------------------------------------------------------------
// Gesture icons from strokes

/** SVG path text of a stroke scaled and centred into a size × size icon box. */
export function samplePath(points, { size = 48, padding = 10 } = {}) {
  const list = Array.isArray(points)
    ? points.map((p) => (Array.isArray(p) ? { x: p[0], y: p[1] } : p))
    : [];
  if (list.length < 2) return "";
  const xs = list.map((p) => p.x);
  const ys = list.map((p) => p.y);
  const minX = Math.min(...xs);
  const minY = Math.min(...ys);
  const width = Math.max(...xs) - minX;
  const height = Math.max(...ys) - minY;
  const extent = Math.max(width, height) || 1;
  const scale = (size - 2 * padding) / extent;
  const offsetX = (size - width * scale) / 2;
  const offsetY = (size - height * scale) / 2;
  return list
    .map(
      (p, i) =>
        `${i === 0 ? "M" : "L"}${(offsetX + (p.x - minX) * scale).toFixed(1)} ${(offsetY + (p.y - minY) * scale).toFixed(1)}`,
    )
    .join("");
}

/** The eleven built-in gestures followed by the recorded ones. */
export function gestureLibrary(customGestures = []) {
  return [
    ...GESTURE_LIBRARY,
    ...customGestures.map((g) => ({
      id: g.id,
      name: g.name,
      hint: "你录制的手势",
      path: samplePath(g.samples?.[0]),
      custom: true,
    })),
  ];
}

// ---------------------------------------------------------------------------------------------
// Gesture pane: practice verdicts, binding suggestions and the recorder

/** Empty bindings worth filling, each with the letter that makes its action easy to remember. */
export const MNEMONIC_SUGGESTIONS = deepFreeze([
  { gesture: "w", action: "app.browser", why: "W · Web" },
  { gesture: "m", action: "app.music", why: "M · Music" },
  { gesture: "l", action: "sys.lock", why: "L · Lock" },
  { gesture: "s", action: "dial.settings", why: "S · Settings" },
  { gesture: "c", action: "app.terminal", why: "C · Console" },
  { gesture: "square", action: "folder.desktop", why: "□ · 桌面" },
]);

/**
 * The suggestions, in order, whose gesture has no binding (missing or empty) and whose action is
 * among `available` (a list or a set of action ids). Never one over an existing binding.
 */
export function suggestBindings(bindings, available = []) {
  const ids =
    available instanceof Set ? available : new Set(Array.isArray(available) ? available : []);
  return MNEMONIC_SUGGESTIONS.filter((s) => {
    const bound = own(bindings, s.gesture);
    return (!isText(bound) || bound === "") && ids.has(s.action);
  });
}

/** The suggestion bar's line: each suggestion kept on one line, separated by ideographic spaces. */
export const suggestionLine = (entries) =>
  entries.map((s) => s.why.replace(/ /g, "\u00a0")).join("\u3000");

/** Display name of a gesture id among the built-ins and `customGestures`, else the id itself. */
export function gestureName(id, customGestures = []) {
  if (!isText(id)) return "";
  return gestureLibrary(customGestures).find((g) => g.id === id)?.name ?? id;
}

/** Polyline length of [x, y] pairs or {x, y} records; 0 for fewer than two points. */
export function strokeLength(points) {
  const list = Array.isArray(points) ? points : [];
  let length = 0;
  for (let i = 1; i < list.length; i += 1) {
    const [ax, ay] = Array.isArray(list[i - 1]) ? list[i - 1] : [list[i - 1].x, list[i - 1].y];
    const [bx, by] = Array.isArray(list[i]) ? list[i] : [list[i].x, list[i].y];
    length += Math.hypot(bx - ax, by - ay);
  }
  return length;
}

/** The practice glyph for a gesture the page does not know. */
export const PRACTICE_CROSS = "M14 14 34 34M34 14 14 34";

const STROKE_GATES = Object.freeze({
  scoreGate: 0.78,
  marginGate: 0.012,
  lengthGate: 60,
  straightGate: 1.18,
});

const finiteOr = (value, fallback) => (isFiniteNumber(value) ? value : fallback);
const idOrNull = (value) => (isText(value) && value !== "" ? value : null);

/**
 * Width of a score bar in whole percent: how far the score lies between the gate and 1. A score at
 * or below the gate is 0; so is anything that is not a number, and any gate of 1 or more.
 */
export function practiceBarWidth(score, gate) {
  if (!isFiniteNumber(score) || !isFiniteNumber(gate) || gate >= 1) return 0;
  const share = (score - gate) / (1 - gate);
  return Math.round(Math.min(100, Math.max(0, share * 100)));
}

const practiceBar = (name, score, gate, hit) => ({
  name,
  hit,
  width: practiceBarWidth(score, gate),
  score: score.toFixed(2),
});

/**
 * What the practice pad shows for a `recognize_stroke` answer: {state, tone, glyph, name, action,
 * bars, why}. Null when the answer is not a verdict at all, which the pad treats as a failure.
 */
export function practiceVerdictView(verdict, customGestures = []) {
  if (!isObject(verdict)) return null;
  const gesture = idOrNull(verdict.gesture);
  const closest = idOrNull(verdict.closest);
  const runnerUpGesture = idOrNull(verdict.runnerUpGesture);
  const label = idOrNull(verdict.actionLabel);
  const score = finiteOr(verdict.score, 0);
  const runnerUp = finiteOr(verdict.runnerUp, 0);
  const length = finiteOr(verdict.length, 0);
  const straightness = finiteOr(verdict.straightness, 0);
  const scoreGate = finiteOr(verdict.scoreGate, STROKE_GATES.scoreGate);
  const lengthGate = finiteOr(verdict.lengthGate, STROKE_GATES.lengthGate);
  const straightGate = finiteOr(verdict.straightGate, STROKE_GATES.straightGate);

  const library = gestureLibrary(customGestures);
  const nameOf = (id) => library.find((g) => g.id === id)?.name ?? id;
  const recognised = gesture !== null;
  const shown = gesture ?? closest;
  const entry = shown === null ? undefined : library.find((g) => g.id === shown);

  let action;
  if (recognised) action = label !== null ? `会执行：${label}` : "认出来了，但还没绑动作";
  else action = shown !== null ? `最接近：${nameOf(shown)}` : "跟任何手势都不像";

  const bars = [];
  if (shown !== null) bars.push(practiceBar(nameOf(shown), score, scoreGate, recognised));
  if (runnerUpGesture !== null)
    bars.push(practiceBar(nameOf(runnerUpGesture), runnerUp, scoreGate, false));

  let why = "";
  if (length < lengthGate) why = `画得太短了（${Math.round(length)}px，至少要 ${lengthGate}px）`;
  else if (straightness < straightGate) why = "这一笔基本是条直线，内置手势都至少有一个明显折角";
  else if (!recognised && score < scoreGate)
    why = `最高分 ${score.toFixed(2)}，还差 ${(scoreGate - score).toFixed(2)} 到门槛 ${scoreGate}`;
  else if (!recognised) {
    const rival = runnerUpGesture !== null ? `「${nameOf(runnerUpGesture)}」` : "次接近的手势";
    why = `和${rival}只差 ${(score - runnerUp).toFixed(3)}，两边都像——宁可不触发也不猜`;
  }

  return {
    state: recognised ? (label !== null ? "hit" : "unbound") : "miss",
    tone: recognised ? "hit" : "miss",
    gesture,
    glyph: entry?.path || PRACTICE_CROSS,
    name: recognised ? nameOf(gesture) : "没认出来",
    action,
    bars,
    why,
  };
}

export const RECORD_SAMPLES = 3;
export const CUSTOM_NAME_MAX = 6;
export const RECORD_MIN_LENGTH = 60;
/** Follows every refusal in the recorder's note. */
export const RECORD_REDO_HINT = "。点「重画」再来一次。";

/** The user's text for a refusal of `check_custom_gesture`; `nameOf` names a gesture id. */
export function recordIssueText({ reason, sample, gesture } = {}, nameOf = (id) => id) {
  const which = Number.isInteger(sample) ? `第 ${sample + 1} 遍` : "有一遍";
  const name = () => nameOf(isText(gesture) ? gesture : "");
  switch (reason) {
    case "too-few":
      return `需要画满 ${RECORD_SAMPLES} 遍`;
    case "too-short":
      return `${which}画得太短了，画大一点再来`;
    case "too-straight":
      return `${which}基本是条直线——手势至少要有一个明显的拐弯`;
    case "inconsistent":
      return "这几遍彼此不太像。以后很难稳定画中，试着每遍都用同样的起笔和方向";
    case "looks-like":
      return `这和「${name()}」太像了。想用这个形状的话，直接给「${name()}」绑动作就行`;
    case "steals":
      return `加进来以后，「${name()}」的标准画法会被它抢走。换一个更不一样的形状吧`;
    case "full":
      return `最多只能录 ${CUSTOM_GESTURE_MAX} 个手势，先删掉一个不用的`;
    default:
      return "没能录下来，再试一次";
  }
}

/**
 * A `check_custom_gesture` answer made safe: {status "ok", id, samples} when it is a usable
 * acceptance, else {status "rejected", reason, sample, gesture}; anything else is a refusal
 * with no known reason.
 */
export function readGestureCheck(reply) {
  if (isObject(reply) && reply.status === "ok") {
    if (isText(reply.id) && CUSTOM_ID.test(reply.id) && isSampleList(reply.samples))
      return { status: "ok", id: reply.id, samples: reply.samples };
  } else if (isObject(reply) && reply.status === "rejected" && isText(reply.reason)) {
    return {
      status: "rejected",
      reason: reply.reason,
      sample: Number.isInteger(reply.sample) ? reply.sample : null,
      gesture: isText(reply.gesture) ? reply.gesture : null,
    };
  }
  return { status: "rejected", reason: "", sample: null, gesture: null };
}

/** The recorder's intro, and whether the limit of recorded gestures is reached. */
export function recorderIntro(customCount) {
  const full = customCount >= CUSTOM_GESTURE_MAX;
  return {
    full,
    text: full
      ? `已经录了 ${CUSTOM_GESTURE_MAX} 个，删掉一个不用的才能再录`
      : `同一个形状画 ${RECORD_SAMPLES} 遍。会检查它稳不稳、会不会和已有手势打架。`,
  };
}

/** A name as it is saved: trimmed and cut to the code points the core allows. */
export const recordedName = (text) =>
  cutCodePoints(isText(text) ? text.trim() : "", CUSTOM_NAME_MAX).trim();

/**
 * The recorder's look: per slot whether it is filled or next, the pad's hint, whether the pad is
 * full, and whether Save may be pressed (a vetted result, a name, and no save under way).
 */
export function recorderView({ count = 0, pending = false, name = "", saving = false } = {}) {
  return {
    slots: Array.from({ length: RECORD_SAMPLES }, (_, i) => ({
      filled: i < count,
      next: i === count && !pending,
    })),
    hint: count < RECORD_SAMPLES ? `第 ${count + 1} / ${RECORD_SAMPLES} 遍：在这里按住画` : "",
    done: count >= RECORD_SAMPLES,
    canSave: pending && recordedName(name) !== "" && !saving,
  };
}

/** Whether a gesture, built-in or recorded, already has exactly this name. */
export const gestureNameTaken = (name, customGestures = []) =>
  gestureLibrary(customGestures).some((g) => g.name === name);

// ---------------------------------------------------------------------------------------------
// Login item

const LOGIN_ITEM_OFF = Object.freeze({
  checked: false,
  disabled: false,
  tone: "",
  note: "关闭时，重启电脑后需要手动打开 GyroLune，手势才会生效",
  fixable: false,
});

const LOGIN_ITEM_VIEWS = deepFreeze({
  on: {
    checked: true,
    disabled: false,
    tone: "success",
    note: "登录 Mac 后 GyroLune 会自动在后台待命",
    fixable: false,
  },
  "needs-approval": {
    checked: false,
    disabled: false,
    tone: "warn",
    note: "已登记，但在「系统设置 › 登录项」里被关掉了，需要在那里打开",
    fixable: true,
  },
  unsupported: {
    checked: false,
    disabled: true,
    tone: "",
    note: "需要 macOS 13 或更高版本",
    fixable: false,
  },
});

/**
 * The look of the login-item controls for a state text from the core: {checked, disabled, tone,
 * note, fixable}. Any other value ("off" included) looks off; a page that cannot read the state
 * passes "unsupported".
 */
export function loginItemView(state) {
  const view =
    isText(state) && hasOwn(LOGIN_ITEM_VIEWS, state) ? LOGIN_ITEM_VIEWS[state] : LOGIN_ITEM_OFF;
  return { ...view };
}

// ---------------------------------------------------------------------------------------------
// Actions and the dial editor: parameterised action ids, the URL and path texts, and the drafts
// of the default dial and the per-app dials

export const CUSTOM_ACTION_KINDS = deepFreeze([
  { kind: "keys", prefix: "keys:", label: "发送快捷键…" },
  { kind: "shortcuts", prefix: "shortcuts:", label: "运行快捷指令…" },
  { kind: "url", prefix: "url:", label: "打开网址…" },
  { kind: "open", prefix: "open:", label: "打开文件或文件夹…" },
]);

/** Select value of a kind whose argument is not given yet: "kind:" followed by the kind. */
export const KIND_OPTION = "kind:";
export const SUBMENU_VALUE = "__submenu__";
export const NEW_APP_DIAL = "__new_app_dial__";
export const APP_DIAL_MAX = 20;
export const SHORTCUT_NAME_MAX = 200;
/** The longest URL the core stores, in UTF-8 bytes. */
export const URL_MAX_BYTES = 2000;
export const UNNAMED_LABEL = "未命名";

const kindEntry = (kind) => CUSTOM_ACTION_KINDS.find((k) => k.kind === kind) ?? null;

/** {kind, value} of an id with one of the four prefixes and a non-empty argument, else null. */
export function parseCustomAction(id) {
  if (!isText(id)) return null;
  for (const { kind, prefix } of CUSTOM_ACTION_KINDS) {
    if (id.startsWith(prefix) && id.length > prefix.length) {
      return { kind, value: id.slice(prefix.length) };
    }
  }
  return null;
}

export function customActionId(kind, value) {
  const entry = kindEntry(kind);
  return entry && isText(value) && value !== "" ? entry.prefix + value : "";
}

/** The last non-empty "/"-separated segment of a path, or the whole text when there is none. */
export function pathName(path) {
  if (!isText(path)) return "";
  const parts = path.split("/").filter((part) => part !== "");
  return parts.length > 0 ? parts[parts.length - 1] : path;
}

// The core's white space (Unicode White_Space) and control characters, so the page refuses
// exactly what the core would.
const CORE_SPACE =
  "\\t-\\r \\u0085\\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000";
const HAS_SPACE = new RegExp(`[${CORE_SPACE}]`, "u");
const EDGE_SPACE = new RegExp(`^[${CORE_SPACE}]+|[${CORE_SPACE}]+$`, "gu");
const HAS_CONTROL = /[\u0000-\u001f\u007f-\u009f]/u;

/** A text without the core's white space at either end. */
export const trimCore = (text) => (isText(text) ? text.replace(EDGE_SPACE, "") : "");

const utf8Bytes = (text) => new TextEncoder().encode(text).length;
const SCHEME_URL = /^[a-z][a-z0-9+.-]*:\/\//i;
const SHORT_SCHEME = /^(mailto|tel|sms|facetime):./i;
const BARE_DOMAIN = /^[^./:]+(\.[^./:]+)+(:\d+)?([/?#].*)?$/su;

/** The URL to store for what the user typed, or null (also for one the core would refuse). */
export function normalizeUrl(input) {
  const text = trimCore(input);
  if (text === "" || HAS_SPACE.test(text) || HAS_CONTROL.test(text)) return null;
  let url = null;
  const scheme = SCHEME_URL.exec(text);
  if (scheme) url = text.length > scheme[0].length ? text : null;
  else if (SHORT_SCHEME.test(text)) url = text;
  else if (BARE_DOMAIN.test(text)) url = `https://${text}`;
  return url !== null && utf8Bytes(url) <= URL_MAX_BYTES ? url : null;
}

/** A shortcut name as the core takes it (trimmed, at most 200 characters, no controls), or "". */
export function shortcutName(input) {
  const name = trimCore(input);
  if (name === "" || HAS_CONTROL.test(name)) return "";
  return [...name].length <= SHORTCUT_NAME_MAX ? name : "";
}

// ---- rows of a ring

export const newDialItem = () => ({ icon: "note", label: "新建", action: "", items: [] });

/** The label to store for what was typed: trimmed, at most six characters, "未命名" when empty. */
export function dialLabel(input) {
  const label = cutCodePoints(trimCore(input), LABEL_MAX);
  return label === "" ? UNNAMED_LABEL : label;
}

export const ringWithAdded = (ring) =>
  ring.length >= DIAL_MAX_ITEMS ? null : [...ring, newDialItem()];

export const ringWithout = (ring, index) =>
  ring.length <= DIAL_MIN_ITEMS || !(index >= 0 && index < ring.length)
    ? null
    : ring.filter((_, i) => i !== index);

export const ringWithItem = (ring, index, item) => ring.map((old, i) => (i === index ? item : old));

/** The text asked before a submenu loses its items, or null when it has none to lose. */
export const submenuLossText = (item) =>
  isSubmenu(item) ? `「${item.label}」里的 ${item.items.length} 项会被删除，继续吗？` : null;

/**
 * The item with the action chosen in its picker. SUBMENU_VALUE makes it a submenu (two new items
 * when it had none); any other value makes it a plain action, after `confirm` agreed to drop a
 * submenu's items. Null when the user declined: nothing changes.
 */
export function itemWithAction(item, value, confirm) {
  if (value === SUBMENU_VALUE) {
    const items = isSubmenu(item) ? item.items : [newDialItem(), newDialItem()];
    return { ...item, action: "", items };
  }
  const loss = submenuLossText(item);
  if (loss !== null && !confirm(loss)) return null;
  return { ...item, action: value, items: [] };
}

/**
 * Row identity across a commit: a new item without a key takes the key of the item at its index in
 * the current ring, when that one has a key and is not itself in the new ring (an edited item keeps
 * its row). `keys` is a WeakMap of item → key.
 */
export function carryRowKeys(current, next, keys) {
  const kept = new Set(next);
  next.forEach((item, index) => {
    if (keys.has(item)) return;
    const old = current[index];
    if (old !== undefined && keys.has(old) && !kept.has(old)) keys.set(item, keys.get(old));
  });
}

/**
 * Row identity across saved settings: the saved ring holds new objects for the same rows, so each
 * takes the key of the item at its index in the ring shown before, when it has none yet.
 */
export function adoptRowKeys(shown, saved, keys) {
  saved.forEach((item, index) => {
    const old = shown[index];
    if (!keys.has(item) && old !== undefined && keys.has(old)) keys.set(item, keys.get(old));
  });
}

// ---- the drafts: the default dial, the per-app dials and the dial on screen

const copyItem = (item) => ({ ...item, items: item.items.map(copyItem) });
export const copyMenu = (menu) => menu.map(copyItem);

/** ASCII-case-insensitive comparison of bundle ids, as the core compares them. */
const sameBundle = (a, b) =>
  isText(a) &&
  isText(b) &&
  a.replace(/[A-Z]/g, (c) => c.toLowerCase()) === b.replace(/[A-Z]/g, (c) => c.toLowerCase());

/**
 * Drafts from settings: `defaultMenu` (a copy of the page's safety dial when the settings hold
 * none), `appDials`, `editingApp` ("" for the default dial), `path` ([] or [i]) and `dial`, the
 * menu on screen, which is always the dial being edited.
 */
export function dialDraftsFrom(settings, previous = null) {
  const defaultMenu = Array.isArray(settings?.dialMenu)
    ? settings.dialMenu
    : copyMenu(FALLBACK_DIAL_MENU);
  const appDials = Array.isArray(settings?.appDials) ? settings.appDials : [];
  let editingApp = previous?.editingApp ?? "";
  const edited = editingApp === "" ? null : appDials.find((d) => d.bundleId === editingApp);
  if (!edited) editingApp = "";
  const dial = edited ? edited.menu : defaultMenu;
  let path = previous?.path ?? [];
  if (path.length > 0 && !isSubmenu(dial[path[0]])) path = [];
  return { defaultMenu, appDials, editingApp, path, dial };
}

/** The drafts with the dial on screen written back to where it belongs. */
export function flushDialDraft(drafts) {
  if (drafts.editingApp === "") return { ...drafts, defaultMenu: drafts.dial };
  const appDials = drafts.appDials.map((d) =>
    d.bundleId === drafts.editingApp ? { ...d, menu: drafts.dial } : d,
  );
  return { ...drafts, appDials };
}

/** Flushes, then shows the top ring of the dial for `bundleId` ("" or unknown: the default). */
export function switchDialTarget(drafts, bundleId) {
  const flushed = flushDialDraft(drafts);
  const target = bundleId === "" ? null : flushed.appDials.find((d) => d.bundleId === bundleId);
  return {
    ...flushed,
    editingApp: target ? target.bundleId : "",
    path: [],
    dial: target ? target.menu : flushed.defaultMenu,
  };
}

export const editorRing = (drafts) => dialRingAt(drafts.dial, drafts.path);

export const commitRing = (drafts, ring) => ({
  ...drafts,
  dial: withRing(drafts.dial, drafts.path, ring),
});

export function enterSubmenu(drafts, index) {
  if (drafts.path.length > 0 || !isSubmenu(drafts.dial[index])) return drafts;
  return { ...drafts, path: [index] };
}

export const backToRoot = (drafts) => ({ ...drafts, path: [] });

/** The dial on screen (default or per-app) replaced by a copy of the core's default dial. */
export const resetShownDial = (drafts, defaultDial) => ({
  ...drafts,
  path: [],
  dial: copyMenu(defaultDial),
});

/**
 * A per-app dial for an application identity. When one exists for it (bundle ids compared without
 * ASCII case) the drafts switch to it: {drafts, existing}. Otherwise a new dial, a deep copy of the
 * default dial, is appended and shown: {drafts, created}. Null at the limit of 20 dials.
 */
export function addAppDial(drafts, identity) {
  const existing = drafts.appDials.find((d) => sameBundle(d.bundleId, identity.bundleId));
  if (existing) return { drafts: switchDialTarget(drafts, existing.bundleId), existing };
  if (drafts.appDials.length >= APP_DIAL_MAX) return null;
  const flushed = flushDialDraft(drafts);
  const created = {
    bundleId: identity.bundleId,
    name: identity.name,
    menu: copyMenu(flushed.defaultMenu),
  };
  const withNew = { ...flushed, appDials: [...flushed.appDials, created] };
  return { drafts: switchDialTarget(withNew, created.bundleId), created };
}

/** Without the per-app dial on screen, back on the default dial's top ring. */
export function removeAppDial(drafts) {
  if (drafts.editingApp === "") return drafts;
  const appDials = drafts.appDials.filter((d) => d.bundleId !== drafts.editingApp);
  return { ...drafts, appDials, editingApp: "", path: [], dial: drafts.defaultMenu };
}

/** The patch a save sends: the flushed drafts as `dialMenu` and `appDials`. */
export function dialPatch(drafts) {
  const flushed = flushDialDraft(drafts);
  return { dialMenu: flushed.defaultMenu, appDials: flushed.appDials };
}

// ---- what the pane shows

export function dialBreadcrumb(drafts) {
  const app = drafts.appDials.find((d) => d.bundleId === drafts.editingApp);
  const scope = app ? `${app.name} 专属` : "默认";
  if (drafts.path.length === 0) return `${scope} · 主转盘`;
  const parent = drafts.dial[drafts.path[0]];
  return `${scope} · 子菜单 · ${parent?.label ?? ""}`;
}

export const dialMenuNote = (count) =>
  count >= DIAL_MAX_ITEMS
    ? `一圈最多 ${DIAL_MAX_ITEMS} 格——再多扇区会窄到难点中。`
    : `${count} / ${DIAL_MAX_ITEMS} 格。最少保留 ${DIAL_MIN_ITEMS} 格。`;

/** The target select's options: the default dial, each per-app dial, then "new app dial". */
export const dialTargetOptions = (appDials) => [
  { value: "", label: "默认转盘（所有应用）" },
  ...appDials.map((d) => ({ value: d.bundleId, label: `${d.name} 专属` })),
  { value: NEW_APP_DIAL, label: "＋ 给某个应用单独定制…" },
];

/** A `list_actions` reply: its entries with text id, label and group; null when it is no list. */
export const catalogReply = (reply) =>
  Array.isArray(reply)
    ? reply
        .filter((a) => isObject(a) && isText(a.id) && isText(a.label) && isText(a.group))
        .map(({ id, label, group }) => ({ id, label, group }))
    : null;

/** The app picker's options: installed applications of the catalogue, by path. */
export const appPickerOptions = (catalog) =>
  (Array.isArray(catalog) ? catalog : [])
    .filter((a) => isObject(a) && isText(a.id) && a.id.startsWith("app:/"))
    .map((a) => ({ value: a.id.slice("app:".length), label: isText(a.label) ? a.label : a.id }));

/** An `app_identity` reply, or null when it is not {bundleId, name} with texts. */
export function appIdentityReply(reply) {
  if (!isObject(reply) || isBlank(reply.bundleId) || !isText(reply.name)) return null;
  return { bundleId: reply.bundleId, name: reply.name === "" ? reply.bundleId : reply.name };
}

/** A `default_dial` reply as a ring list, or null when it is not a list of 2 to 10 items. */
export function defaultDialReply(reply) {
  const wellFormed =
    Array.isArray(reply) &&
    reply.length >= DIAL_MIN_ITEMS &&
    reply.length <= DIAL_MAX_ITEMS &&
    reply.every((item) => isObject(item) && isText(item.label) && isText(item.action));
  return wellFormed ? normalizeDialMenu(reply) : null;
}

// ---------------------------------------------------------------------------------------------
// The overlay's replies and hints, checked before use, and what a finished stroke shows

/** The most items the `items` debug hint may ask for. */
const ITEMS_HINT_MAX = 12;

/** The summon position from a `summon_pos` reply: [-1, -1] unless it is exactly two numbers. */
export function summonReply(reply) {
  const ok =
    Array.isArray(reply) &&
    reply.length === 2 &&
    reply.every((v) => typeof v === "number" && Number.isFinite(v));
  return ok ? [reply[0], reply[1]] : [-1, -1];
}

/** The `at` hint "x,y" as two numbers, or null when it is not exactly that. */
export function atHint(text) {
  if (typeof text !== "string") return null;
  const parts = text.split(",").map((p) => p.trim());
  if (parts.length !== 2 || parts.some((p) => p === "")) return null;
  const values = parts.map(Number);
  return values.every(Number.isFinite) ? values : null;
}

/** The `items` hint as a count of 1 to 12, or null. */
export function itemsHint(text) {
  if (typeof text !== "string" || text.trim() === "") return null;
  const n = Number(text);
  return Number.isInteger(n) && n >= 1 && n <= ITEMS_HINT_MAX ? n : null;
}

/** An `active_dial` reply made safe: an app name as text or null, a usable menu or null. */
export function activeDialReply(reply) {
  if (!isObject(reply)) return { appName: null, menu: null };
  const name = reply.appName;
  return {
    appName: typeof name === "string" && name !== "" ? name : null,
    menu: normalizeDialMenu(reply.menu),
  };
}

/** `count` items taken in turn from a menu. */
export function itemsInTurn(menu, count) {
  return Array.from({ length: count }, (_, i) => menu[i % menu.length]);
}

const hasText = (value) => typeof value === "string" && value !== "";
const CROSS_GLYPH = "M14 14 34 34M34 14 14 34";

/**
 * The end of a stroke: the ink's tone and how long the ink stays before it dissolves. An action
 * runs: out of the way quickly; recognised but unbound, or not recognised: linger to explain.
 */
export function strokeOutcome({ gesture, label } = {}) {
  if (!hasText(gesture)) return { tone: "miss", delay: 1100 };
  return hasText(label) ? { tone: "hit", delay: 560 } : { tone: "hit", delay: 1300 };
}

/** The badge's glyph, title, line and state for an "end" payload among the known gestures. */
export function badgeContent({ gesture, label } = {}, library = []) {
  const entry = hasText(gesture) ? library.find((g) => g.id === gesture) : undefined;
  if (!entry) {
    return {
      glyph: CROSS_GLYPH,
      title: "没认出这一笔",
      line: "再画慢一点，或到设置里看看每个手势长什么样",
      state: "miss",
    };
  }
  const bound = hasText(label);
  return {
    glyph: entry.path || CROSS_GLYPH,
    title: entry.name,
    line: bound ? label : "还没绑定动作 · 去设置里绑一个",
    state: bound ? "run" : "unbound",
  };
}

// ---------------------------------------------------------------------------------------------
// Settings window: the gesture state, the update texts, the form's reading rules

/** The gesture status texts: the permission pane's hero, its detail line and the sidebar pill. */
export const GESTURE_STATE_TEXTS = deepFreeze({
  unknown: { runtime: "正在检查…", detail: "", pill: "正在检查手势…" },
  on: { runtime: "全局手势监听中", detail: "按住修饰键画一笔就行，随时可用。", pill: "手势监听中" },
  paused: {
    runtime: "全局手势已关闭",
    detail: "在「手势」里打开开关，就会重新开始监听。",
    pill: "手势已关闭",
  },
  off: {
    runtime: "全局手势未在工作",
    detail: "把下面两项授权打开即可，不用退出重开。",
    pill: "手势未在工作",
  },
});

/** A `permission_status` reply made safe; anything missing or not true counts as false. */
export function permissionStatus(reply) {
  const flag = (key) => own(reply, key) === true;
  return {
    accessibility: flag("accessibility"),
    inputMonitoring: flag("inputMonitoring"),
    shortcutRegistered: flag("shortcutRegistered"),
    gestureListening: flag("gestureListening"),
  };
}

/**
 * The gesture state: "on" while the stroke listener runs, whatever the switch says; otherwise
 * "off" when gestures are wanted (the one state that is a problem) and "paused" when switched off.
 */
export function gestureState(status, gestureEnabled) {
  if (permissionStatus(status).gestureListening) return "on";
  return gestureEnabled === true ? "off" : "paused";
}

export const SHORTCUT_STATUS = Object.freeze({
  registered: "当前快捷键已在系统中启用",
  missing: "这组快捷键没能启用，多半是被别的应用占了——换一组试试",
});

/** An `UpdateInfo` made safe: {version, notes} with a non-empty version, else null. */
export function updateInfo(value) {
  const version = own(value, "version");
  if (!isText(version) || version.trim() === "") return null;
  const notes = own(value, "notes");
  return { version, notes: isText(notes) ? notes : "" };
}

/** The sidebar banner for an update: its text and its tooltip (the notes after a blank line). */
export function updateBannerView(info) {
  const update = updateInfo(info);
  if (!update) return null;
  const title = `下载 ${update.version}、安装并重启`;
  return {
    text: `更新到 ${update.version}`,
    title: update.notes.trim() === "" ? title : `${title}\n\n${update.notes}`,
  };
}

/** The note after "现在检查": an update, none (with the running version) or the error text. */
export function updateCheckNote({ update = null, version = null, error = null } = {}) {
  if (error !== null) return { text: String(error), error: true };
  const info = updateInfo(update);
  if (info) return { text: `有新版本 ${info.version}，点左下角安装`, error: false };
  const current = isText(version) && version.trim() !== "" ? version : "当前版本";
  return { text: `已经是最新版（${current}）`, error: false };
}

/**
 * What a slider saves: the stored value while the slider still shows where that value put it (a
 * stored value off the slider's step is not rewritten by an unrelated save), else the slider's.
 */
export function sliderSetting(sliderValue, shownValue, storedValue) {
  const value = Number(sliderValue);
  return String(sliderValue) === String(shownValue) && isFiniteNumber(storedValue)
    ? storedValue
    : value;
}

/**
 * The keys of a form patch whose values differ from the patch the form was filled with: what the
 * user changed. Bindings compare entry by entry, so the result holds only the changed entries.
 */
export function formEdits(now, shown) {
  const edits = {};
  for (const key of FORM_KEYS) {
    const a = own(now, key);
    const b = own(shown, key);
    if (key === "gestureBindings") {
      const changed = {};
      for (const [id, value] of Object.entries(isObject(a) ? a : {})) {
        if (own(b, id) !== value) changed[id] = value;
      }
      if (Object.keys(changed).length > 0) edits.gestureBindings = changed;
    } else if (JSON.stringify(a) !== JSON.stringify(b)) {
      edits[key] = a;
    }
  }
  return edits;
}

/** The glyphs of held modifiers, always in the order ⌃ ⌥ ⇧ ⌘. */
export const modifierGlyphs = (names) =>
  KEY_MODIFIERS.filter(([name]) => names.includes(name)).map(([, glyph]) => glyph);

/**
 * One key event while the summon shortcut is recorded: {kind: "pending", glyphs} while only
 * modifiers are involved, "ignore" for any other key-up, "cancel" for Escape alone, {kind: "error",
 * text} for a refused combination (recording goes on) or {kind: "value", value} for an accepted one.
 */
export function recorderKeyStep(event, { superHeld = false } = {}) {
  const result = keysFromEvent(event, { superHeld });
  if (result.pending) return { kind: "pending", glyphs: modifierGlyphs(result.pending) };
  if (event?.type === "keyup") return { kind: "ignore" };
  if (result.unsupported) return { kind: "error", text: SHORTCUT_ERRORS.key };
  if (result.spec === "escape") return { kind: "cancel" };
  const outcome = shortcutFromKeys(result.spec);
  return outcome.error === undefined
    ? { kind: "value", value: outcome.value }
    : { kind: "error", text: outcome.error };
}

// ---------------------------------------------------------------------------------------------
// Tutorial: steps, copy and the stage's pure geometry

export const TUTORIAL_STEPS = deepFreeze([
  {
    id: "summon",
    kind: null,
    eyebrow: "召唤",
    title: "转盘跟着指针出现",
    body: "在任何应用里按 {shortcut}，转盘就在指针旁边打开。再按一次，或按 Esc，它就收起来。",
  },
  {
    id: "select",
    kind: null,
    eyebrow: "选择与取消",
    title: "先点选，再练习划选",
    body: "整个扇区都能点：移到哪格亮哪格，点一下执行。回到中心再点，或按 Esc，就是取消。",
  },
  {
    id: "gesture",
    kind: null,
    eyebrow: "手势",
    title: "画一笔，直达动作",
    body: "按住 {modifier} 在屏幕任意位置画一笔，松手就执行——连转盘都不用开。",
  },
  {
    id: "permission",
    kind: "permission",
    eyebrow: "权限",
    title: "让手势真正生效",
    body: "全局手势需要系统的两项授权。打开开关后这里会自己变绿，不用退出重开。",
  },
]);

export const STEP_INDEX = Object.freeze(
  Object.fromEntries(TUTORIAL_STEPS.map((step, index) => [step.id, index])),
);

/** The step at `index` (anything not a number is 0; truncated, clamped) with its place marks. */
export function tutorialStep(index) {
  const number = Number(index);
  const last = TUTORIAL_STEPS.length - 1;
  const at = Number.isFinite(number) ? Math.min(last, Math.max(0, Math.trunc(number))) : 0;
  return { ...TUTORIAL_STEPS[at], index: at, isFirst: at === 0, isLast: at === last };
}

/** Literal replacement: split and join, so "$&" or "$1" in a value stays exactly as typed. */
const replaceAll = (text, token, value) => text.split(token).join(value);

/** A step text with {shortcut} in glyphs and {modifier} as its label without blanks. */
export function tutorialCopy(text, settings = DEFAULT_SETTINGS) {
  const source = isObject(settings) ? settings : DEFAULT_SETTINGS;
  const shortcut = formatShortcut(
    isText(source.shortcut) ? source.shortcut : DEFAULT_SETTINGS.shortcut,
  );
  const modifier = formatModifier(source.gestureModifier).replace(/\s+/g, "");
  return replaceAll(replaceAll(String(text ?? ""), "{shortcut}", shortcut), "{modifier}", modifier);
}

/** Design size of the stage; its SVGs use the view box −258 −288 516 576. */
export const STAGE = Object.freeze({ width: 516, height: 576 });
/** Ring thickness of the real dial: outer radius = dead zone + this. */
export const STAGE_RING = 118;
/** Largest outer radius a stage dial may have; larger dials are drawn smaller. */
export const DIAL_MAX_OUTER = 176;
export const GHOST_SCALE = 4.4;
/** Dash offset at which the ghost trace is fully hidden (over 1: the round cap leaves no dot). */
export const GHOST_HIDDEN = 1.06;
export const CURSOR_PATH = "M1 1v15.6l4.2-3.7 2.8 6.4 2.6-1.1-2.8-6.3h5.7z";

export const DEMO_MENU = deepFreeze(
  [
    ["globe", "浏览器"],
    ["folder", "文件"],
    ["gear", "系统"],
    ["camera", "截图"],
    ["music", "音乐"],
    ["note", "灵感"],
    ["settings", "设置"],
  ].map(([icon, label]) => ({ icon, label, action: "", items: [] })),
);

/** The stage dial: radii from the dead zone, scaled down when the ring would not fit. */
export function stageDialPlan(settings = DEFAULT_SETTINGS) {
  const deadZone = Number(settings?.deadZone);
  const inner = Number.isFinite(deadZone) ? deadZone : DEFAULT_SETTINGS.deadZone;
  const outer = inner + STAGE_RING;
  const menu = settings?.dialMenu;
  return {
    inner,
    outer,
    scale: Math.min(1, DIAL_MAX_OUTER / outer),
    items: Array.isArray(menu) && menu.length > 0 ? menu : DEMO_MENU,
  };
}

/** The ghost pointer's easing: cubic in, cubic out, meeting at the middle. */
export function ghostEase(t) {
  const p = Math.min(1, Math.max(0, Number(t) || 0));
  return p < 0.5 ? 4 * p * p * p : 1 - (-2 * p + 2) ** 3 / 2;
}

/** Where a glide from `from` to `to` is at progress t: eased, bent sideways along the normal. */
export function glidePoint(from, to, t) {
  const e = ghostEase(t);
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  const d = Math.hypot(dx, dy) || 1;
  const bend = Math.sin(Math.PI * e) * Math.min(26, 0.14 * d);
  return { x: from.x + dx * e + (-dy / d) * bend, y: from.y + dy * e + (dx / d) * bend };
}

const hasBinding = (bindings, id) => isText(own(bindings, id)) && own(bindings, id) !== "";

/** The gestures the legend traces: bound ones in library order, else three well-known shapes. */
export function legendGestures(library, bindings) {
  const list = Array.isArray(library) ? library : [];
  const bound = list.filter((g) => hasBinding(bindings, g.id));
  const chosen =
    bound.length > 0
      ? bound
      : ["circle", "bolt", "caret"].map((id) => list.find((g) => g.id === id));
  return chosen.filter(Boolean).slice(0, 3);
}

/** The item a digit key chooses on the select step, or null ("1"–"9" items 0–8, "0" the tenth). */
export function selectDigitIndex(key, count) {
  if (!isText(key) || !/^[0-9]$/.test(key)) return null;
  const index = key === "0" ? 9 : Number(key) - 1;
  return index < count ? index : null;
}

export const selectFootnote = (count) =>
  `数字键 1–${Math.min(9, Math.max(1, count))} 可以直接选。用熟了，设置里还有按住划选的模式。`;

const clamp = (value, low, high) => Math.min(high, Math.max(low, value));

/** A badge's place on the stage, kept clear of its edges, as fractions of the stage's size. */
export function badgeSpot(point) {
  const x = clamp(point.x, -128, 128);
  const y = clamp(point.y, -218, 178);
  return { left: (x + STAGE.width / 2) / STAGE.width, top: (y + STAGE.height / 2) / STAGE.height };
}

/** Where a drawn circle opens the stage dial: its centroid, kept inside the stage. */
export const stageDialCenter = (point) => ({
  x: clamp(point.x, -70, 70),
  y: clamp(point.y, -80, 70),
});

/**
 * What the pad shows for a verdict of `recognize_stroke` (null when the call failed): the tone of
 * the ink and the badge, its glyph, headline and detail, and the gesture recognised (or null).
 * `labelOf(actionId)` names a binding from the action catalogue.
 */
export function padVerdict(
  verdict,
  { library = GESTURE_LIBRARY, bindings = {}, labelOf = () => "" } = {},
) {
  const gesture = isText(verdict?.gesture) ? verdict.gesture : null;
  const entry = (id) => library.find((g) => g.id === id) ?? null;
  if (gesture === null) {
    let detail = "再画大一点、慢一点";
    if (isObject(verdict)) {
      if (verdict.length < verdict.lengthGate) detail = "这一笔太短，画大一点";
      else if (verdict.straightness < verdict.straightGate) detail = "基本是条直线，手势得有个拐弯";
      else if (isText(verdict.closest) && verdict.closest !== "")
        detail = `有点像「${entry(verdict.closest)?.name ?? "某个手势"}」，再画标准些`;
    }
    return { gesture: null, tone: "miss", glyph: CROSS_GLYPH, headline: "没认出这一笔", detail };
  }
  const binding = isText(own(bindings, gesture)) ? own(bindings, gesture) : "";
  const label =
    (isText(verdict.actionLabel) && verdict.actionLabel) || (binding && labelOf(binding)) || "";
  return {
    gesture,
    binding,
    tone: label ? "run" : "unbound",
    glyph: entry(gesture)?.path ?? "",
    headline: entry(gesture)?.name ?? "认出来了",
    detail: label ? `会执行：${label}` : "认出来了，还没绑动作",
  };
}

/** The permission step's look for a `permission_status` reply: only a running listener is ready. */
export function permissionView(status) {
  const ready = status?.gestureListening === true;
  return {
    accessibility: status?.accessibility === true,
    inputMonitoring: status?.inputMonitoring === true,
    ready,
    note: ready
      ? "手势已经在工作了，随时可以画。"
      : "点「去打开」会直接跳到系统设置里对应的那一页。",
    readyLine: ready ? "手势已就绪" : "等待授权…",
    next: ready ? "开始使用" : "暂时跳过",
  };
}
