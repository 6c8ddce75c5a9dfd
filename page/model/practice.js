// The gesture pane's practice pad and suggestion bar: binding suggestions, a stroke's length, and
// what the pad shows for a verdict of the recogniser.

import { gestureLibrary } from "./gestures.js";
import { deepFreeze, isFiniteNumber, isObject, isText, own } from "./values.js";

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
 * @param {unknown} verdict
 * @param {import("./gestures.js").CustomGesture[]} [customGestures]
 * @returns {object | null}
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
