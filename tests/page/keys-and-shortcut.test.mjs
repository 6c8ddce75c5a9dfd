import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

import {
  KEYS,
  KEY_MODIFIERS,
  MODIFIER_CODES,
  SHORTCUT_PRESETS,
  createSuperKeyTracker,
  formatModifier,
  formatShortcut,
  keyCaps,
  keysFromEvent,
  shortcutFromKeys,
  shortcutKeys,
} from "../../page/model.js";

const key = (code, mods = {}, type = "keydown") => ({
  type,
  code,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  metaKey: false,
  ...mods,
});

test("the key table: 81 distinct names and codes in the fixed order", () => {
  assert.equal(KEYS.length, 81);
  assert.equal(new Set(KEYS.map(([name]) => name)).size, 81);
  assert.equal(new Set(KEYS.map(([, code]) => code)).size, 81);
  const at = (i) => KEYS[i].join(" ");
  assert.equal(at(0), "a KeyA A");
  assert.equal(at(25), "z KeyZ Z");
  assert.equal(at(26), "0 Digit0 0");
  assert.equal(at(40), "backslash Backslash \\");
  assert.equal(at(46), "grave Backquote `");
  assert.equal(at(47), "return Enter ↩");
  assert.equal(at(49), "space Space 空格");
  assert.equal(at(50), "delete Backspace ⌫");
  assert.equal(at(51), "forwarddelete Delete ⌦");
  assert.equal(at(52), "escape Escape esc");
  assert.equal(at(57), "home Home ↖");
  assert.equal(at(60), "pagedown PageDown ⇟");
  assert.equal(at(61), "f1 F1 F1");
  assert.equal(at(80), "f20 F20 F20");
  assert.deepEqual(
    KEY_MODIFIERS.map(([name]) => name),
    ["control", "option", "shift", "command"],
  );
});

test("keysFromEvent: modifiers pending, unsupported keys, canonical combination text", () => {
  const cases = [
    [key("ShiftLeft", { shiftKey: true, metaKey: true }), { pending: ["shift", "command"] }],
    [key("MetaRight", { metaKey: true }), { pending: ["command"] }],
    [key("CapsLock"), { pending: [] }],
    [key("KeyW", { metaKey: true }), { spec: "command+w" }],
    [
      key("KeyK", { metaKey: true, altKey: true, ctrlKey: true, shiftKey: true }),
      { spec: "control+option+shift+command+k" },
    ],
    [key("Digit4", { shiftKey: true, metaKey: true }), { spec: "shift+command+4" }],
    [key("Escape"), { spec: "escape" }],
    [key("F20", { ctrlKey: true }), { spec: "control+f20" }],
    [key("Numpad1", { metaKey: true }), { unsupported: true }],
    [key("IntlBackslash"), { unsupported: true }],
    [key(undefined), { unsupported: true }],
  ];
  for (const [event, expected] of cases)
    assert.deepEqual(keysFromEvent(event), expected, event.code);
});

test("Super reported only by its key code (WebKitGTK) still records as ⌘", () => {
  const tracker = createSuperKeyTracker();
  const superDown = key("OSLeft");
  tracker.observe(superDown);
  assert.deepEqual(keysFromEvent(superDown, { superHeld: tracker.held() }), {
    pending: ["command"],
  });
  const shiftDown = key("ShiftLeft", { shiftKey: true });
  assert.deepEqual(keysFromEvent(shiftDown, { superHeld: tracker.held() }), {
    pending: ["shift", "command"],
  });
  const d = key("KeyD", { shiftKey: true });
  assert.deepEqual(keysFromEvent(d, { superHeld: tracker.held() }), { spec: "shift+command+d" });
  assert.equal(
    shortcutFromKeys(keysFromEvent(d, { superHeld: tracker.held() }).spec).value,
    "Shift+Command+D",
  );

  tracker.observe(key("OSLeft", {}, "keyup"));
  assert.equal(tracker.held(), false);
  assert.deepEqual(keysFromEvent(d, { superHeld: tracker.held() }), { spec: "shift+d" });

  tracker.observe(key("OSRight"));
  tracker.observe(key("OSLeft"));
  tracker.observe(key("OSRight", {}, "keyup"));
  assert.equal(tracker.held(), true, "the other Super key is still down");
  tracker.reset();
  assert.equal(tracker.held(), false);
  assert.ok(MODIFIER_CODES.includes("OSLeft") && MODIFIER_CODES.includes("OSRight"));
});

test("keyCaps", () => {
  const cases = [
    ["option+command+k", ["⌥", "⌘", "K"]],
    ["Shift+Command+4", ["⇧", "⌘", "4"]],
    [" command + shift + space ", ["⇧", "⌘", "空格"]],
    ["a", ["A"]],
    ["control+forwarddelete", ["⌃", "⌦"]],
    ["command+command+k", null],
    ["command+", null],
    ["command", null],
    ["a+b", null],
    ["cmd+a", null],
    ["command+esc", null],
    ["", null],
    [undefined, null],
  ];
  for (const [spec, expected] of cases) assert.deepEqual(keyCaps(spec), expected, String(spec));
});

test("shortcutFromKeys: accelerator text or the user's error", () => {
  const cases = [
    ["option+command+k", { value: "Option+Command+K" }],
    ["command+option+k", { value: "Option+Command+K" }],
    ["shift+f5", { value: "Shift+F5" }],
    ["shift+f20", { value: "Shift+F20" }],
    ["control+shift+grave", { value: "Control+Shift+Backquote" }],
    ["command+return", { value: "Command+Return" }],
    ["control+option+space", { value: "Control+Option+Space" }],
    ["command+leftbracket", { value: "Command+BracketLeft" }],
    ["command+7", { value: "Command+7" }],
    ["shift+shift+a", { error: "只按 ⇧ 加一个键会和打字冲突，再加一个 ⌘、⌃ 或 ⌥" }],
    ["shift+a", { error: "只按 ⇧ 加一个键会和打字冲突，再加一个 ⌘、⌃ 或 ⌥" }],
    ["shift+f", { error: "只按 ⇧ 加一个键会和打字冲突，再加一个 ⌘、⌃ 或 ⌥" }],
    ["shift+space", { error: "只按 ⇧ 加一个键会和打字冲突，再加一个 ⌘、⌃ 或 ⌥" }],
    ["escape", { error: "这个键不能当召唤快捷键" }],
    ["command+escape", { error: "这个键不能当召唤快捷键" }],
    ["command+home", { error: "这个键不能当召唤快捷键" }],
    ["command+f05", { error: "这个键不能当召唤快捷键" }],
    ["command+f21", { error: "这个键不能当召唤快捷键" }],
    ["d", { error: "要配一个修饰键（⌘、⌃、⌥ 或 ⇧）" }],
    ["hyper+d", { error: "要配一个修饰键（⌘、⌃、⌥ 或 ⇧）" }],
    ["hyper+command+d", { value: "Command+D" }],
  ];
  for (const [spec, expected] of cases) assert.deepEqual(shortcutFromKeys(spec), expected, spec);
});

// The core's accelerator grammar, written independently: modifier words, then one key name.
const CORE_KEY =
  /^([A-Z]|[0-9]|F([1-9]|1[0-9]|20)|Up|Down|Left|Right|Tab|Space|Return|Minus|Equal|Quote|Comma|Period|Slash|Backslash|Semicolon|Backquote|BracketLeft|BracketRight)$/;
const CORE_MODIFIER = /^(Command|Control|Option|Shift)$/;

test("every accelerator the recorder can produce fits the core's grammar and draws as keycaps", () => {
  let produced = 0;
  for (let mask = 0; mask < 16; mask += 1) {
    const mods = {
      ctrlKey: Boolean(mask & 1),
      altKey: Boolean(mask & 2),
      shiftKey: Boolean(mask & 4),
      metaKey: Boolean(mask & 8),
    };
    for (const [, code] of KEYS) {
      const { spec } = keysFromEvent(key(code, mods));
      const answer = shortcutFromKeys(spec);
      if (answer.error) continue;
      produced += 1;
      const parts = answer.value.split("+");
      assert.ok(parts.length >= 2, answer.value);
      for (const word of parts.slice(0, -1)) assert.match(word, CORE_MODIFIER, answer.value);
      assert.match(parts.at(-1), CORE_KEY, answer.value);
      assert.ok(
        !(parts.length === 2 && parts[0] === "Shift" && !/^F\d+$/.test(parts[1])),
        answer.value,
      );
      assert.equal(shortcutKeys(answer.value).length, parts.length);
    }
  }
  assert.ok(produced > 0);
});

test("formatShortcut, shortcutKeys, formatModifier and the presets", () => {
  assert.equal(formatShortcut("CommandOrControl+Shift+D"), "⌘⇧D");
  assert.equal(formatShortcut("Control+Option+D"), "⌃⌥D");
  assert.equal(formatShortcut("Alt+Backslash"), "⌥\\");
  assert.equal(formatShortcut("Command+Backquote"), "⌘`");
  assert.equal(formatShortcut("Command+Space"), "⌘Space");
  assert.equal(
    formatShortcut("command+toString"),
    "commandtoString",
    "lookup is case-sensitive and own-keyed",
  );
  assert.deepEqual(shortcutKeys("CommandOrControl+Shift+D"), ["⌘", "⇧", "D"]);
  assert.deepEqual(shortcutKeys("Command++Return"), ["⌘", "↩"]);
  assert.deepEqual(
    ["control+option", "option+shift", "control+shift", "command+option", "nope", undefined].map(
      formatModifier,
    ),
    ["⌃ ⌥", "⌥ ⇧", "⌃ ⇧", "⌘ ⌥", "⌃ ⌥", "⌃ ⌥"],
  );
  assert.deepEqual(SHORTCUT_PRESETS, [
    "CommandOrControl+Shift+D",
    "CommandOrControl+Option+Space",
    "Control+Option+D",
    "CommandOrControl+Shift+Space",
  ]);
});

// The core's key tables live in native/src/actions/key_table.cpp; the page's copy must stay identical.
function coreTable(source, arrayName) {
  const start = source.indexOf(arrayName);
  assert.notEqual(start, -1, `${arrayName} not found in the core's key table source`);
  const block = source.slice(start, source.indexOf("}};", start));
  const literal = '"((?:[^"\\\\]|\\\\.)*)"';
  const row = new RegExp(`\\{${literal}, ${literal}, ${literal},`, "g");
  const text = (s) => JSON.parse(`"${s}"`);
  return [...block.matchAll(row)].map((m) => [text(m[1]), text(m[2]), text(m[3])]);
}

test("the page's key tables equal the core's", () => {
  const source = readFileSync(
    new URL("../../native/src/actions/key_table.cpp", import.meta.url),
    "utf8",
  );
  // Core rows: name, glyph, keyboard-event property or code.
  const modifiers = coreTable(source, "kModifiers{");
  const keys = coreTable(source, "kKeys{");
  assert.deepEqual(
    modifiers,
    KEY_MODIFIERS.map((row) => [...row]),
  );
  assert.deepEqual(
    keys.map(([name, glyph, code]) => [name, code, glyph]),
    KEYS.map((row) => [...row]),
  );
});
