// What the keyboard and the pointer's release do to a dial: the key commands and the release rules.

import { ARROW_ANGLES } from "./geometry.js";
import { nearestSectorIndex } from "./layout.js";

// ---- keys

const command = (type, index) => (index === undefined ? { type } : { type, index });

// The overlay's keys by their key code, for events whose `key` is missing or "Unidentified"
// (WebKitGTK sends Shift+Tab so).
const KEYS_BY_CODE = {
  Comma: ",",
  Tab: "Tab",
  Enter: "Enter",
  NumpadEnter: "Enter",
  Space: " ",
  Backspace: "Backspace",
  Escape: "Escape",
  ArrowUp: "ArrowUp",
  ArrowDown: "ArrowDown",
  ArrowLeft: "ArrowLeft",
  ArrowRight: "ArrowRight",
};

/**
 * The key an event names: its `key`, or, when that is missing or "Unidentified", the key its `code`
 * stands for (a digit for Digit0–9 and Numpad0–9).
 */
export function eventKey(event) {
  const key = event?.key;
  if (typeof key === "string" && key !== "" && key !== "Unidentified") return key;
  const code = typeof event?.code === "string" ? event.code : "";
  const digit = /^(?:Digit|Numpad)([0-9])$/.exec(code);
  if (digit) return digit[1];
  return KEYS_BY_CODE[code] ?? key;
}

/**
 * The digit a key picks by: the one it types, else the one its position on the number row or the
 * keypad stands for. On a French layout the unshifted number row types & é " ' ( - è _ ç à.
 */
function pickDigit(key, code) {
  if (typeof key === "string" && /^[0-9]$/.test(key)) return key;
  const digit = /^(?:Digit|Numpad)([0-9])$/.exec(typeof code === "string" ? code : "");
  return digit ? digit[1] : null;
}

/**
 * What a key does to a ring of `count` items, or null when the key is not the dial's.
 * @param {KeyboardEvent | object} event its key (or, unidentified, its code) and modifier flags
 * @param {number} count
 * @param {number} selected the selected index, −1 for none
 * @param {{ shape?: string | null }} [options]
 * @returns {{ type: string, index?: number } | null} type "activate", "highlight", "ignore", "back"
 *   or "close"
 */
export function dialKeyCommand(event, count, selected, { shape } = {}) {
  const e = event ?? {};
  if (e.metaKey === true || e.ctrlKey === true || e.altKey === true || !(count > 0)) return null;
  const key = eventKey(e);
  const shift = e.shiftKey === true;
  const picked = Number.isInteger(selected) && selected >= 0 ? selected : -1;
  const digit = pickDigit(key, e.code);
  if (digit !== null) {
    const index = digit === "0" ? 9 : Number(digit) - 1;
    return index < count ? command("activate", index) : command("ignore");
  }
  if (Object.prototype.hasOwnProperty.call(ARROW_ANGLES, key)) {
    if (shape === "arc") {
      if (key === "ArrowUp") return command("highlight", picked <= 0 ? 0 : picked - 1);
      if (key === "ArrowDown")
        return command("highlight", picked < 0 ? 0 : Math.min(count - 1, picked + 1));
      if (key === "ArrowLeft") return command("highlight", Math.floor((count - 1) / 2));
      return command("ignore");
    }
    return command("highlight", nearestSectorIndex(ARROW_ANGLES[key], count));
  }
  if (key === "Tab") {
    const base = picked >= 0 ? picked : shift ? 0 : -1;
    return command("highlight", shift ? (base - 1 + count) % count : (base + 1 + count) % count);
  }
  if (key === "Enter" || key === " ")
    return picked >= 0 ? command("activate", picked) : command("ignore");
  if (key === "Backspace") return command("back");
  if (key === "Escape") return command("close");
  return null;
}

// ---- release rules

/** The drag threshold in effect: turbo takes 4 px off it, never going below 6. */
export const effectiveDragThreshold = (mode, threshold) =>
  mode === "turbo" ? Math.max(6, threshold - 4) : threshold;

/** Whether a press has moved: its farthest travel so far, and whether that reached `threshold`. */
export function dragState(previous, current, threshold) {
  const travel = Math.max(previous?.travel ?? 0, current);
  return { moved: previous?.moved === true || travel >= threshold, travel };
}

/**
 * What a release means: "cancel" with nothing selected, "activate" after a long enough drag when
 * release executes, else "wait-for-click".
 */
export function releaseIntent({ selected, travel, dragThreshold, releaseToExecute }) {
  if (!(selected >= 0)) return "cancel";
  return releaseToExecute && travel >= dragThreshold ? "activate" : "wait-for-click";
}

/**
 * What a release does: "activate", back to the "root" ring from a submenu, "dismiss" at the root,
 * or "none".
 */
export function releaseOutcome(intent, menuId) {
  if (intent === "activate") return "activate";
  if (intent === "cancel") return menuId === "root" ? "dismiss" : "root";
  return "none";
}
