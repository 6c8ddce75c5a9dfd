import { test } from "node:test";
import assert from "node:assert/strict";

import {
  SETTINGS_COMMAND,
  launchNoticeCopy,
  skinSavedLine,
  startPaneNote,
  summonKeys,
  trayCallout,
  trayReach,
} from "../../page/model.js";

const toggle = { label: "在桌面的快捷键设置里绑定", command: "gyrolune --toggle-dial" };
const settings = { label: "打开设置请运行", command: "gyrolune --settings" };

test("launch notice: the tray, the shortcut's keys, and the commands only where nothing else leads back", () => {
  const cases = [
    ["a tray and the shortcut", { tray: true }, true, "在系统托盘待命", true, []],
    [
      "a tray, the shortcut taken",
      { tray: true },
      false,
      "召唤快捷键被占用 · 到 设置 → 启动 换一组",
      false,
      [toggle],
    ],
    [
      "no tray, told by a notification",
      { tray: false, notified: true },
      true,
      "在后台待命",
      true,
      [],
    ],
    [
      "no tray, nobody told",
      { tray: false, notified: false },
      true,
      "在后台待命",
      true,
      [settings],
    ],
    [
      "no tray, nobody told, the shortcut taken",
      { tray: false },
      false,
      "召唤快捷键被占用 · 到 设置 → 启动 换一组",
      false,
      [toggle, settings],
    ],
    // A failed call keeps the notice as it always was.
    ["no answers", null, undefined, "在系统托盘待命", true, []],
    // A Wayland session where the desktop takes no key for an application: nothing is taken.
    [
      "the command route",
      { tray: true },
      false,
      "在系统托盘待命 · 召唤转盘要在桌面里绑定命令",
      false,
      [toggle],
      "command",
    ],
    [
      "the command route, a stale registration",
      { tray: false, notified: true },
      true,
      "在后台待命 · 召唤转盘要在桌面里绑定命令",
      false,
      [toggle],
      "command",
    ],
    // An X key grab in a Wayland session reaches X11 windows only: the line says so beside its
    // keys, and the command follows.
    [
      "the keys through XWayland",
      { tray: true },
      true,
      "在系统托盘待命 · 按键只在 X11 窗口有焦点时有效",
      true,
      [toggle],
      "xwayland",
    ],
    // The desktop's portal shows the key it bound; till it said which, no keys, only who decides.
    [
      "the desktop's portal",
      { tray: true },
      true,
      "在系统托盘待命",
      true,
      [],
      "portal",
      "Meta+Shift+D",
    ],
    [
      "the desktop's portal, no key yet",
      { tray: false, notified: true },
      true,
      "在后台待命 · 召唤按键由桌面决定",
      false,
      [],
      "portal",
    ],
  ];
  for (const [
    name,
    reach,
    shortcutRegistered,
    line,
    keys,
    hints,
    shortcutRoute,
    trigger,
  ] of cases) {
    const copy = launchNoticeCopy({
      reach,
      shortcutRegistered,
      shortcutRoute,
      shortcutTrigger: trigger,
    });
    assert.equal(copy.title, "GyroLune 已就绪", name);
    assert.equal(copy.line, line, name);
    assert.equal(copy.keys, keys, name);
    assert.deepEqual(copy.hints, hints, name);
    assert.equal(copy.long, hints.length > 0, `${name}: stays longer with something to read`);
  }
});

test("the summon's keys: the stored shortcut's, the desktop's chosen key, or none", () => {
  const stored = "CommandOrControl+Shift+D";
  const cases = [
    [null, ["Super", "Shift", "D"]],
    [{ shortcutRoute: "grab" }, ["Super", "Shift", "D"]],
    [{ shortcutRoute: "xwayland" }, ["Super", "Shift", "D"]],
    [{ shortcutRoute: "portal", shortcutTrigger: "Meta+Shift+D" }, ["Meta", "Shift", "D"]],
    // The desktop's own words, a "+" key and stray spaces included.
    [{ shortcutRoute: "portal", shortcutTrigger: "Ctrl + Alt++" }, ["Ctrl", "Alt", "+"]],
    [{ shortcutRoute: "portal", shortcutTrigger: "" }, []],
    [{ shortcutRoute: "portal", shortcutTrigger: 7 }, []],
    [{ shortcutRoute: "command", shortcutTrigger: "Meta+Shift+D" }, []],
    // Another program holds the stored keys: pressing them summons nothing.
    [{ shortcutRoute: "grab", shortcutRegistered: false }, []],
    [{ shortcutRoute: "xwayland", shortcutRegistered: false }, []],
    [{ shortcutRoute: "grab", shortcutRegistered: true }, ["Super", "Shift", "D"]],
    // The desktop's portal binds its own key: the grab's flag says nothing of it.
    [
      { shortcutRoute: "portal", shortcutTrigger: "Meta+G", shortcutRegistered: false },
      ["Meta", "G"],
    ],
  ];
  for (const [facts, keys] of cases)
    assert.deepEqual(summonKeys(facts, stored), keys, JSON.stringify(facts));
  // The line after a skin change points at the same keys, or at the summon where none is known.
  assert.equal(
    skinSavedLine("素纸", null, stored),
    "已换成「素纸」——按 Super+Shift+D 看看实际效果",
  );
  assert.equal(
    skinSavedLine("素纸", { shortcutRoute: "portal", shortcutTrigger: "Meta+G" }, stored),
    "已换成「素纸」——按 Meta+G 看看实际效果",
  );
  for (const facts of [
    { shortcutRoute: "command" },
    { shortcutRoute: "grab", shortcutRegistered: false },
  ])
    assert.equal(
      skinSavedLine("素纸", facts, stored),
      "已换成「素纸」——召唤转盘看看实际效果",
      JSON.stringify(facts),
    );
});

test("the tray's texts point at the tray only where there is one", () => {
  assert.equal(trayCallout({ tray: true }), "以后在这里找我");
  assert.match(startPaneNote({ tray: true }), /只在系统托盘里有个图标/);
  for (const text of [trayCallout({ tray: false }), startPaneNote({ tray: false })]) {
    assert.ok(text.includes(SETTINGS_COMMAND), text);
    assert.doesNotMatch(text, /托盘里|在这里找我/, text);
  }
});

test("a tray_status reply: only an explicit false means no tray, only true a notification", () => {
  const cases = [
    [
      { tray: false, notified: true },
      { tray: false, notified: true },
    ],
    [
      { tray: "false", notified: "true" },
      { tray: true, notified: false },
    ],
    [{}, { tray: true, notified: false }],
    [null, { tray: true, notified: false }],
    [[false], { tray: true, notified: false }],
  ];
  for (const [reply, reach] of cases)
    assert.deepEqual(trayReach(reply), reach, JSON.stringify(reply));
});
