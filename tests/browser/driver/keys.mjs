// Key names as the tests write them (the names of KeyboardEvent.key and .code, as Playwright takes
// them: "Shift+Tab", "Control+Comma", "Digit4", "Numpad4", "a") and the WebDriver key values that
// press them.

const NAMED = {
  Cancel: "\uE001",
  Help: "\uE002",
  Backspace: "\uE003",
  Tab: "\uE004",
  Clear: "\uE005",
  Enter: "\uE007",
  Shift: "\uE008",
  ShiftLeft: "\uE008",
  Control: "\uE009",
  ControlLeft: "\uE009",
  Alt: "\uE00A",
  AltLeft: "\uE00A",
  Pause: "\uE00B",
  Escape: "\uE00C",
  Space: "\uE00D",
  " ": "\uE00D",
  PageUp: "\uE00E",
  PageDown: "\uE00F",
  End: "\uE010",
  Home: "\uE011",
  ArrowLeft: "\uE012",
  ArrowUp: "\uE013",
  ArrowRight: "\uE014",
  ArrowDown: "\uE015",
  Insert: "\uE016",
  Delete: "\uE017",
  Meta: "\uE03D",
  MetaLeft: "\uE03D",
  ShiftRight: "\uE050",
  ControlRight: "\uE051",
  AltRight: "\uE052",
  MetaRight: "\uE053",
  NumpadMultiply: "\uE024",
  NumpadAdd: "\uE025",
  NumpadSubtract: "\uE027",
  NumpadDecimal: "\uE028",
  NumpadDivide: "\uE029",
  Comma: ",",
  Period: ".",
  Slash: "/",
  Semicolon: ";",
  Quote: "'",
  BracketLeft: "[",
  BracketRight: "]",
  Backslash: "\\",
  Minus: "-",
  Equal: "=",
  Backquote: "`",
};
for (let n = 0; n <= 9; n += 1) {
  NAMED[`Digit${n}`] = String(n);
  NAMED[`Numpad${n}`] = String.fromCharCode(0xe01a + n);
}
for (let n = 1; n <= 12; n += 1) NAMED[`F${n}`] = String.fromCharCode(0xe030 + n);
for (const letter of "ABCDEFGHIJKLMNOPQRSTUVWXYZ") NAMED[`Key${letter}`] = letter.toLowerCase();

/** The WebDriver key value of one key name; a single character stands for itself. */
export function webdriverKey(name) {
  if (Object.prototype.hasOwnProperty.call(NAMED, name)) return NAMED[name];
  if ([...name].length === 1) return name;
  throw new Error(`unknown key name "${name}"`);
}

/** "Shift+Tab" → ["Shift", "Tab"]; a lone "+" is the plus key. */
export function splitChord(chord) {
  if (chord === "+") return ["+"];
  const parts = chord.split("+");
  // "Control++" names the plus key after a modifier.
  if (chord.endsWith("++")) return [...parts.slice(0, -2), "+"];
  return parts;
}
