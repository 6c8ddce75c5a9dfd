// The summon shortcut as accelerator text: the presets, turning a recorded combination into one,
// how it reads (a run and keycaps), the recorder's step for each key event, and the registration
// texts.

import { GESTURE_MODIFIERS } from "./gestures.js";
import { keysFromEvent, keysRun, modifierKeyName, modifierKeyNames } from "./keys.js";
import { hasOwn, isText } from "./values.js";

/** The accelerator name of each recorded modifier. */
export const SHORTCUT_MODIFIER_NAMES = Object.freeze({
  control: "Control",
  option: "Option",
  shift: "Shift",
  command: "Command",
});

/** Accelerator names of the named keys; letters, digits and F1–F20 are written as they are. */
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

/** The summon shortcuts offered as presets. */
export const SHORTCUT_PRESETS = Object.freeze([
  "CommandOrControl+Shift+D",
  "CommandOrControl+Option+Space",
  "Control+Option+D",
  "CommandOrControl+Shift+Space",
]);

// What each part of an accelerator shows as: the modifier words by their key's name, the named
// keys by a glyph; letters, digits, function keys and "Space" show as written.
const SHORTCUT_PART_TEXTS = Object.freeze({
  CommandOrControl: modifierKeyName("command"),
  Command: modifierKeyName("command"),
  Control: modifierKeyName("control"),
  Option: modifierKeyName("option"),
  Alt: modifierKeyName("option"),
  Shift: modifierKeyName("shift"),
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

// The modifiers a summon shortcut needs one of besides Shift: "Super、Ctrl 或 Alt".
const NEEDED_MODIFIERS = `${modifierKeyName("command")}、${modifierKeyName("control")} 或 ${modifierKeyName("option")}`;
// Every modifier a shortcut may have, Shift included (Shift+F5 is one): "Super、Ctrl、Alt 或 Shift".
const ANY_MODIFIER = `${modifierKeyName("command")}、${modifierKeyName("control")}、${modifierKeyName("option")} 或 ${modifierKeyName("shift")}`;

/** Why a recorded combination cannot summon the dial. */
export const SHORTCUT_ERRORS = Object.freeze({
  key: "这个键不能当召唤快捷键",
  modifier: `要配一个修饰键（${ANY_MODIFIER}）`,
  shiftOnly: `只按 ${modifierKeyName("shift")} 加一个键会和打字冲突，再加一个 ${NEEDED_MODIFIERS}`,
});

/**
 * The recorder's note while it records: what to press, and what never reaches it (the current
 * summon shortcut does: it is let go while recording).
 */
export const SHORTCUT_RECORDING_NOTE =
  `按下想要的组合（要带 ${NEEDED_MODIFIERS}）；` +
  `系统和别的应用占着的组合（比如 ${keysRun([modifierKeyName("command"), "Space"])}）录不到。esc 取消`;

const SHORTCUT_MODIFIER_ORDER = Object.freeze(["control", "option", "shift", "command"]);

function shortcutKeyName(key) {
  if (hasOwn(SHORTCUT_KEY_NAMES, key)) return SHORTCUT_KEY_NAMES[key];
  if (/^[a-z]$/.test(key)) return key.toUpperCase();
  if (/^[0-9]$/.test(key)) return key;
  if (/^f([1-9]|1[0-9]|20)$/.test(key)) return key.toUpperCase();
  return null;
}

/**
 * A recorded combination ("option+command+k") as accelerator text: { value } or { error }.
 * @param {string} spec
 * @returns {{ value: string } | { error: string }}
 */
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

const partText = (part) => (hasOwn(SHORTCUT_PART_TEXTS, part) ? SHORTCUT_PART_TEXTS[part] : part);

/** The accelerator as keycaps in its written order (["Super", "Shift", "D"]). */
export const shortcutKeys = (shortcut) =>
  String(shortcut ?? "")
    .split("+")
    .filter((part) => part !== "")
    .map(partText);

/** The accelerator as one run, as a sentence writes it ("Super+Shift+D"). */
export const formatShortcut = (shortcut) => keysRun(shortcutKeys(shortcut));

/** The label of a gesture modifier pair ("Ctrl Alt"); anything unknown shows the first pair. */
export function formatModifier(id) {
  const entry = GESTURE_MODIFIERS.find((m) => m.id === id);
  return (entry ?? GESTURE_MODIFIERS[0]).label;
}

/** A gesture modifier pair as one run ("Ctrl+Alt"); anything unknown shows the first pair. */
export const modifierRun = (id) => keysRun(formatModifier(id).split(" "));

/** The line under the shortcut: whether the system took it or not. */
export const SHORTCUT_STATUS = Object.freeze({
  registered: "当前快捷键已在系统中启用",
  missing: "这组快捷键没能启用，多半是被别的应用占了——换一组试试",
});

/**
 * One key event while the summon shortcut is recorded: {kind: "pending", glyphs} while only
 * modifiers are involved (`glyphs` are the held modifiers' names, in the order Ctrl Alt Shift
 * Super), "ignore" for any other key-up, "cancel" for Escape alone, {kind: "error", text} for a
 * refused combination (recording goes on) or {kind: "value", value} for an accepted one.
 */
export function recorderKeyStep(event, { superHeld = false } = {}) {
  const result = keysFromEvent(event, { superHeld });
  if (result.pending) return { kind: "pending", glyphs: modifierKeyNames(result.pending) };
  if (event?.type === "keyup") return { kind: "ignore" };
  if (result.unsupported) return { kind: "error", text: SHORTCUT_ERRORS.key };
  if (result.spec === "escape") return { kind: "cancel" };
  const outcome = shortcutFromKeys(result.spec);
  return outcome.error === undefined
    ? { kind: "value", value: outcome.value }
    : { kind: "error", text: outcome.error };
}
