// Key combinations recorded from the keyboard and drawn as keycaps: the modifiers and their names,
// the keys a combination can end in, the Super key tracker and the reading of one keyboard event.

import { deepFreeze, isText } from "./values.js";

/**
 * The four modifiers of a combination in the order they are shown (Ctrl Alt Shift Super): the name
 * ids and stored texts use, the key's name as the user reads it, and the key event's flag. Every
 * modifier the page shows takes its name from here.
 */
export const KEY_MODIFIERS = deepFreeze([
  ["control", "Ctrl", "ctrlKey"],
  ["option", "Alt", "altKey"],
  ["shift", "Shift", "shiftKey"],
  ["command", "Super", "metaKey"],
]);

/** The shown name of a modifier by its name ("command" → "Super"); undefined for anything else. */
export const modifierKeyName = (name) => KEY_MODIFIERS.find(([id]) => id === name)?.[1];

/** The shown names of the modifiers among `names`, in the order of KEY_MODIFIERS. */
export const modifierKeyNames = (names) =>
  KEY_MODIFIERS.filter(([name]) => names.includes(name)).map(([, shown]) => shown);

/** Keycap texts as one run, the way a combination is written in a sentence: "Super+Shift+D". */
export const keysRun = (caps) => caps.join("+");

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
 * Codes of keys that are modifiers themselves. WebKitGTK names the Super keys "OSLeft" and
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

/** The modifier a key code belongs to, by the code's prefix ("ShiftLeft" → "shift"). */
const MODIFIER_OF_CODE = Object.freeze([
  ["Shift", "shift"],
  ["Control", "control"],
  ["Alt", "option"],
  ["Meta", "command"],
  ["OS", "command"],
]);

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
 * `superHeld` marks Super ("command") as held when the host reports it only by its key code.
 * @param {KeyboardEvent | object} event
 * @param {{ superHeld?: boolean }} [options]
 * @returns {{ pending: string[] } | { unsupported: true } | { spec: string }}
 */
export function keysFromEvent(event, { superHeld = false } = {}) {
  const code = event?.code;
  // On X a key's release carries the modifier state from before it, so a modifier's own key-up
  // still reports that modifier as held: the key code says which one went up.
  const released =
    event?.type === "keyup"
      ? MODIFIER_OF_CODE.find(([prefix]) => code?.startsWith(prefix))?.[1]
      : undefined;
  const held = KEY_MODIFIERS.filter(
    ([name, , prop]) =>
      name !== released && (event?.[prop] === true || (name === "command" && superHeld)),
  ).map(([name]) => name);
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
  return [...modifiers.map(([, shown]) => shown), row[2]];
}
