// The overlay's replies and debug hints, checked before use (the summon position, the `at` and
// `items` hints, the active dial), and what a finished stroke shows: the ink's tone and the badge.

import { normalizeDialMenu } from "./dial-menu.js";
import { isObject } from "./values.js";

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
/** The glyph of a stroke no known gesture matched. */
export const CROSS_GLYPH = "M14 14 34 34M34 14 14 34";

/**
 * The end of a stroke: the ink's tone and how long the ink stays before it dissolves. An action
 * runs: out of the way quickly; recognised but unbound, not recognised, or its action failed
 * (`error`): linger to explain.
 */
export function strokeOutcome({ gesture, label, error } = {}) {
  if (!hasText(gesture) || hasText(error)) return { tone: "miss", delay: 1100 };
  return hasText(label) ? { tone: "hit", delay: 560 } : { tone: "hit", delay: 1300 };
}

/**
 * The badge's glyph, title, line and state for an "end" payload among the known gestures; with the
 * `error` of a "failed" one, the gesture's glyph and name over the error, in the miss state.
 */
export function badgeContent({ gesture, label, error } = {}, library = []) {
  const entry = hasText(gesture) ? library.find((g) => g.id === gesture) : undefined;
  if (!entry) {
    return {
      glyph: CROSS_GLYPH,
      title: "没认出这一笔",
      line: "再画慢一点，或到设置里看看每个手势长什么样",
      state: "miss",
    };
  }
  if (hasText(error))
    return { glyph: entry.path || CROSS_GLYPH, title: entry.name, line: error, state: "miss" };
  const bound = hasText(label);
  return {
    glyph: entry.path || CROSS_GLYPH,
    title: entry.name,
    line: bound ? label : "还没绑定动作 · 去设置里绑一个",
    state: bound ? "run" : "unbound",
  };
}
