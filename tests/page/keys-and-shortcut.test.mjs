import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

import {
  KEYS,
  GESTURE_MODIFIERS,
  KEY_MODIFIERS,
  MODIFIER_CODES,
  SHORTCUT_ERRORS,
  SHORTCUT_PRESETS,
  SHORTCUT_RECORDING_NOTE,
  createSuperKeyTracker,
  formatModifier,
  formatShortcut,
  keyCaps,
  keysFromEvent,
  modifierRun,
  recorderKeyStep,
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

test("Super reported only by its key code (WebKitGTK) still records as command", () => {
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
    ["option+command+k", ["Alt", "Super", "K"]],
    ["Shift+Command+4", ["Shift", "Super", "4"]],
    [" command + shift + space ", ["Shift", "Super", "空格"]],
    ["shift+command+option+control+f5", ["Ctrl", "Alt", "Shift", "Super", "F5"]],
    ["a", ["A"]],
    ["control+forwarddelete", ["Ctrl", "⌦"]],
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

const SHIFT_ONLY = "只按 Shift 加一个键会和打字冲突，再加一个 Super、Ctrl 或 Alt";
// Shift counts: Shift+F5 is taken.
const NEEDS_MODIFIER = "要配一个修饰键（Super、Ctrl、Alt 或 Shift）";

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
    ["shift+shift+a", { error: SHIFT_ONLY }],
    ["shift+a", { error: SHIFT_ONLY }],
    ["shift+f", { error: SHIFT_ONLY }],
    ["shift+space", { error: SHIFT_ONLY }],
    ["escape", { error: "这个键不能当召唤快捷键" }],
    ["command+escape", { error: "这个键不能当召唤快捷键" }],
    ["command+home", { error: "这个键不能当召唤快捷键" }],
    ["command+f05", { error: "这个键不能当召唤快捷键" }],
    ["command+f21", { error: "这个键不能当召唤快捷键" }],
    ["d", { error: NEEDS_MODIFIER }],
    ["hyper+d", { error: NEEDS_MODIFIER }],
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
      assert.match(
        formatShortcut(answer.value),
        /^((Ctrl|Alt|Shift|Super)\+)+[^+]+$/,
        "written with the Linux names of the keys",
      );
    }
  }
  assert.ok(produced > 0);
});

test("what the user reads: Linux key names in the order Ctrl Alt Shift Super, stored texts unchanged", () => {
  assert.deepEqual(
    KEY_MODIFIERS.map(([name, shown]) => [name, shown]),
    [
      ["control", "Ctrl"],
      ["option", "Alt"],
      ["shift", "Shift"],
      ["command", "Super"],
    ],
  );
  const shown = [
    // The summon shortcut: a run in its written order, and keycaps.
    [formatShortcut, "CommandOrControl+Shift+D", "Super+Shift+D"],
    [formatShortcut, "CommandOrControl+Option+Space", "Super+Alt+Space"],
    [formatShortcut, "Control+Option+D", "Ctrl+Alt+D"],
    [formatShortcut, "Shift+Command+D", "Shift+Super+D"],
    [formatShortcut, "Alt+Backslash", "Alt+\\"],
    [formatShortcut, "Command+Backquote", "Super+`"],
    [formatShortcut, "Control+Return", "Ctrl+↩"],
    [formatShortcut, "Command++Return", "Super+↩"],
    [formatShortcut, "command+toString", "command+toString"],
    [shortcutKeys, "CommandOrControl+Shift+D", ["Super", "Shift", "D"]],
    [shortcutKeys, "Option+Command+K", ["Alt", "Super", "K"]],
    // The gesture modifier pairs: the label (keycaps split it at the blank) and the run.
    [formatModifier, "control+option", "Ctrl Alt"],
    [formatModifier, "option+shift", "Alt Shift"],
    [formatModifier, "control+shift", "Ctrl Shift"],
    [formatModifier, "command+option", "Alt Super"],
    [formatModifier, "nope", "Ctrl Alt"],
    [formatModifier, undefined, "Ctrl Alt"],
    [modifierRun, "command+option", "Alt+Super"],
    [modifierRun, "control+option", "Ctrl+Alt"],
  ];
  for (const [format, value, expected] of shown)
    assert.deepEqual(format(value), expected, `${format.name}(${value})`);
  assert.deepEqual(
    GESTURE_MODIFIERS.map((m) => m.id),
    ["control+option", "option+shift", "control+shift", "command+option"],
  );
  assert.deepEqual(SHORTCUT_PRESETS, [
    "CommandOrControl+Shift+D",
    "CommandOrControl+Option+Space",
    "Control+Option+D",
    "CommandOrControl+Shift+Space",
  ]);
});

test("no Mac key glyph or word in any key text the page shows", () => {
  const MAC = /[⌘⌥⌃⇧]|Command|Option|Control|Cmd/;
  const texts = [
    ...SHORTCUT_PRESETS.flatMap((p) => [formatShortcut(p), ...shortcutKeys(p)]),
    ...GESTURE_MODIFIERS.flatMap((m) => [m.label, modifierRun(m.id)]),
    ...Object.values(SHORTCUT_ERRORS),
    SHORTCUT_RECORDING_NOTE,
    ...KEYS.flatMap(([name]) => keyCaps(`control+option+shift+command+${name}`)),
  ];
  // Every modifier held while recording, as the recorder shows it.
  for (let mask = 0; mask < 16; mask += 1) {
    const event = key("ShiftLeft", {
      ctrlKey: Boolean(mask & 1),
      altKey: Boolean(mask & 2),
      shiftKey: Boolean(mask & 4),
      metaKey: Boolean(mask & 8),
    });
    texts.push(...recorderKeyStep(event).glyphs);
  }
  for (const text of texts) assert.doesNotMatch(text, MAC, text);
  assert.equal(
    SHORTCUT_RECORDING_NOTE,
    // The current summon shortcut is let go while recording: the note does not call it lost.
    "按下想要的组合（要带 Super、Ctrl 或 Alt）；系统和别的应用占着的组合（比如 Super+Space）录不到。" +
      "esc 取消",
  );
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
