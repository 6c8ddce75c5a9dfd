// The gesture library: the eleven built-in gestures, the modifier pairs that arm a stroke, the
// recorded gestures (their ids, their check on load and their icons drawn from a sample).

import { modifierKeyNames } from "./keys.js";
import { deepFreeze, isBlank, isFiniteNumber, isObject, isText, own } from "./values.js";

/**
 * A gesture the user recorded.
 * @typedef {object} CustomGesture
 * @property {string} id "custom-" and letters or digits
 * @property {string} name its name, trimmed
 * @property {number[][][]} samples the strokes it was recorded from, each a list of [x, y] points
 */

/**
 * A gesture of the library, built-in or recorded.
 * @typedef {object} Gesture
 * @property {string} id
 * @property {string} name
 * @property {string} hint the line under its name
 * @property {string} path its glyph as path text in a 48 × 48 box
 * @property {boolean} [custom] true for a recorded gesture
 */

/** The eleven built-in gestures: id, name, the hint under it, its glyph (path text, 48 × 48 box). */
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

/** The ids of the built-in gestures. */
export const GESTURE_IDS = Object.freeze(new Set(GESTURE_LIBRARY.map((g) => g.id)));

/**
 * The modifier pairs a stroke can be drawn with, each with its label: the keys' names in the order
 * Ctrl Alt Shift Super, one blank between them ("Ctrl Alt").
 */
export const GESTURE_MODIFIERS = deepFreeze(
  ["control+option", "option+shift", "control+shift", "command+option"].map((id) => ({
    id,
    label: modifierKeyNames(id.split("+")).join(" "),
  })),
);

/** The ids of the modifier pairs. */
export const MODIFIER_IDS = Object.freeze(new Set(GESTURE_MODIFIERS.map((m) => m.id)));

/** A recorded gesture's id; the prefix may be written in any letter case here. */
export const CUSTOM_ID = /^custom-[a-z0-9]+$/i;
/** The most gestures the user may record. */
export const CUSTOM_GESTURE_MAX = 10;

/**
 * The usable recorded gestures: an id of the recorded kind seen for the first time, a name that is
 * not blank (trimmed), and at least one sample of two points or more; at most ten of them.
 * @param {unknown} input
 * @returns {CustomGesture[]}
 */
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
/** True for a non-empty list of samples, each of at least two [x, y] pairs of numbers. */
export const isSampleList = (samples) =>
  Array.isArray(samples) && samples.length > 0 && samples.every(isSample);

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

/**
 * The eleven built-in gestures followed by the recorded ones.
 * @param {CustomGesture[]} [customGestures]
 * @returns {Gesture[]}
 */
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

/** Display name of a gesture id among the built-ins and `customGestures`, else the id itself. */
export function gestureName(id, customGestures = []) {
  if (!isText(id)) return "";
  return gestureLibrary(customGestures).find((g) => g.id === id)?.name ?? id;
}
