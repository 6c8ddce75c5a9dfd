// The settings: their defaults and the normaliser that makes a complete, safe-to-render settings
// object from any value the core or the storage hands over.

import { normalizeAppDials, normalizeDialMenu } from "./dial-menu.js";
import { GESTURE_LIBRARY, MODIFIER_IDS, normalizeCustomGestures } from "./gestures.js";
import { DEFAULT_SKIN, SKIN_IDS } from "./skins.js";
import { deepFreeze, isBlank, isFiniteNumber, isObject, isText, own } from "./values.js";

/** The three interaction modes. */
export const MODES = Object.freeze(new Set(["point-and-click", "marking", "turbo"]));

/**
 * The settings as the page holds them: always complete, every value safe to render.
 * @typedef {object} Settings
 * @property {string} shortcut the summon shortcut as accelerator text ("CommandOrControl+Shift+D")
 * @property {string} interactionMode one of MODES
 * @property {number} deadZone the radius in px inside which the pointer selects nothing (24–80)
 * @property {number} dragThreshold the travel in px that makes a press a drag (6–40)
 * @property {boolean} releaseToExecute whether releasing after a drag runs the selected item
 * @property {boolean} gestureEnabled whether strokes are listened for
 * @property {string} gestureModifier the id of the modifier pair a stroke is drawn with
 * @property {Record<string, string>} gestureBindings an action id per gesture id, "" for none
 * @property {import("./gestures.js").CustomGesture[]} customGestures the recorded gestures
 * @property {string} skin a skin id
 * @property {boolean} launchHud whether a launch shows its notice
 * @property {boolean} checkUpdates whether updates are looked for
 * @property {import("./dial-menu.js").DialItem[] | null} dialMenu the default dial; null while the
 *   page's safety dial stands in for it
 * @property {import("./dial-menu.js").AppDial[]} appDials the dials of single applications
 * @property {boolean} tutorialCompleted whether the tutorial was finished or skipped
 */

/** The settings of a fresh install. */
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

/**
 * A binding for every built-in gesture (its default when missing or not a text) and for every
 * recorded one ("" when missing); any other key of `input` is dropped.
 * @param {unknown} input
 * @param {import("./gestures.js").CustomGesture[]} [customGestures]
 * @returns {Record<string, string>}
 */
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

const inRange = (value, min, max) => isFiniteNumber(value) && value >= min && value <= max;
const boolOr = (value, fallback) => (typeof value === "boolean" ? value : fallback);

/**
 * A complete, safe-to-render settings object from any value (key by key; one bad key costs nothing
 * else).
 * @param {unknown} [input]
 * @returns {Settings}
 */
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

/**
 * A fresh, unfrozen copy of the defaults.
 * @returns {Settings}
 */
export const defaultSettings = () => normalizeSettings({});
