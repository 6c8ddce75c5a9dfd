// The settings window's pure rules: the gesture state and its texts, the feel preview's plan, the
// summon-shortcut recorder's key step, the update texts, and how the form is read for a save.

import { test } from "node:test";
import assert from "node:assert/strict";

import {
  GESTURE_STATE_TEXTS,
  SHORTCUT_ERRORS,
  createSuperKeyTracker,
  formEdits,
  gestureState,
  permissionStatus,
  recorderKeyStep,
  sliderSetting,
  installFailureView,
  installRefusal,
  rolledBackNotice,
  updateBannerView,
  updateCheckNote,
} from "../../page/model.js";
import { feelPreviewPlan, sectorPath } from "../../page/dial-render.js";

test("the gesture state follows the listener first, then the switch", () => {
  const table = [
    [{ gestureListening: true }, true, "on"],
    [{ gestureListening: true }, false, "on"],
    [{ gestureListening: false }, true, "off"],
    [{ gestureListening: false }, false, "paused"],
    [null, true, "off"],
    [{ gestureListening: "yes" }, false, "paused"],
  ];
  for (const [status, enabled, state] of table) {
    assert.equal(gestureState(status, enabled), state, JSON.stringify([status, enabled]));
  }
  assert.deepEqual(
    Object.fromEntries(
      ["on", "paused", "off", "unknown"].map((s) => [s, GESTURE_STATE_TEXTS[s].pill]),
    ),
    { on: "手势监听中", paused: "手势已关闭", off: "手势未在工作", unknown: "正在检查手势…" },
  );
  assert.equal(GESTURE_STATE_TEXTS.off.runtime, "全局手势未在工作");
  assert.deepEqual(permissionStatus({ accessibility: true, inputMonitoring: 1 }), {
    accessibility: true,
    inputMonitoring: false,
    shortcutRegistered: false,
    gestureListening: false,
  });
});

test("the feel preview grows the dead circle and moves the sectors out with the dead zone", () => {
  const small = feelPreviewPlan(24, 14);
  const large = feelPreviewPlan(80, 40);
  assert.equal(small.dead, 33.6);
  assert.equal(large.dead, 112);
  assert.equal(small.drag, 19.6);
  assert.equal(large.drag, 56);
  assert.equal(small.press, 2.6);
  assert.equal(small.sectors.length, 6);
  // The first sector sits at the top, narrowed by the sector pad at both ends.
  const top = -Math.PI / 2;
  const half = Math.PI / 6;
  assert.equal(
    small.sectors[0],
    sectorPath({ inner: 42, outer: 198.8, from: top - half + 0.05, to: top + half - 0.05 }),
  );
  assert.match(large.sectors[0], /A277\.2 277\.2 .*A120.4 120.4 /);
});

const key = (code, mods = {}, type = "keydown") => ({
  type,
  code,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  metaKey: false,
  ...mods,
});

test("the recorder's key step: held modifiers, refusals, cancel and accepted combinations", () => {
  const supers = createSuperKeyTracker();
  const step = (event) => {
    supers.observe(event);
    return recorderKeyStep(event, { superHeld: supers.held() });
  };
  // WebKitGTK: Super arrives as OSLeft with metaKey false, then Shift joins; shown Shift first.
  assert.deepEqual(step(key("OSLeft")), { kind: "pending", glyphs: ["Super"] });
  assert.deepEqual(step(key("ShiftLeft", { shiftKey: true })), {
    kind: "pending",
    glyphs: ["Shift", "Super"],
  });
  assert.deepEqual(step(key("ShiftLeft", {}, "keyup")), { kind: "pending", glyphs: ["Super"] });
  assert.deepEqual(step(key("OSLeft", {}, "keyup")), { kind: "pending", glyphs: [] });

  const table = [
    ["a letter alone", key("KeyK"), { kind: "error", text: SHORTCUT_ERRORS.modifier }],
    [
      "Shift + letter",
      key("KeyK", { shiftKey: true }),
      { kind: "error", text: SHORTCUT_ERRORS.shiftOnly },
    ],
    ["Delete", key("Backspace", { metaKey: true }), { kind: "error", text: SHORTCUT_ERRORS.key }],
    [
      "an unknown key",
      key("NumpadAdd", { metaKey: true }),
      { kind: "error", text: SHORTCUT_ERRORS.key },
    ],
    ["Shift+F5", key("F5", { shiftKey: true }), { kind: "value", value: "Shift+F5" }],
    [
      "Alt+Super+K",
      key("KeyK", { altKey: true, metaKey: true }),
      { kind: "value", value: "Option+Command+K" },
    ],
    [
      "Shift+Super+D",
      key("KeyD", { shiftKey: true, metaKey: true }),
      { kind: "value", value: "Shift+Command+D" },
    ],
    ["Escape alone", key("Escape"), { kind: "cancel" }],
    [
      "Super+Escape",
      key("Escape", { metaKey: true }),
      { kind: "error", text: SHORTCUT_ERRORS.key },
    ],
    ["a key-up", key("KeyK", { altKey: true, metaKey: true }, "keyup"), { kind: "ignore" }],
  ];
  for (const [name, event, expected] of table)
    assert.deepEqual(recorderKeyStep(event), expected, name);
  // Super held by its code alone still counts as command.
  assert.deepEqual(recorderKeyStep(key("KeyK", { altKey: true }), { superHeld: true }), {
    kind: "value",
    value: "Option+Command+K",
  });
});

test("the banner after a failed install: gone when up to date, waiting for another, else a retry", () => {
  const table = [
    ["已经是最新版", { state: "current", text: "", reason: "已经是最新版", title: "" }],
    [
      "更新没装上：另一个更新正在安装",
      { state: "busy", text: "正在更新…", reason: "另一个更新正在安装", title: "装好会自动重启" },
    ],
    [
      "更新没装上：下载的文件与签名不符",
      {
        state: "failed",
        text: "更新没装上，点这里重试",
        reason: "更新没装上：下载的文件与签名不符",
        title: "更新没装上：下载的文件与签名不符",
      },
    ],
    [
      "",
      {
        state: "failed",
        text: "更新没装上，点这里重试",
        reason: "没有说明原因",
        title: "没有说明原因",
      },
    ],
  ];
  for (const [error, view] of table) assert.deepEqual(installFailureView(error), view, error);
});

test("a rolled-back start is told in the update row; any other status is not", () => {
  const told = "新版本 0.2.0 没能在这台电脑上启动（启动到一半就退出了），已经换回 0.1.0";
  const table = [
    [{ version: null, notes: null, rolledBack: told }, told],
    [{ version: "0.3.0", notes: "", rolledBack: told }, told],
    [{ version: "0.3.0", notes: "" }, null],
    [{ rolledBack: " " }, null],
    [{ rolledBack: 7 }, null],
    [null, null],
  ];
  for (const [status, notice] of table)
    assert.equal(rolledBackNotice(status), notice, JSON.stringify(status));
});

test("a program that cannot replace itself is told why; any other status is not", () => {
  const why = "程序由系统的软件包管理，请用软件包管理器更新";
  const table = [
    [{ version: "0.3.0", notes: "", installRefused: why }, why],
    [{ version: null, notes: null, rolledBack: "x", installRefused: why }, why],
    [{ version: "0.3.0", notes: "" }, null],
    [{ installRefused: "" }, null],
    [{ installRefused: false }, null],
    [null, null],
  ];
  for (const [status, refusal] of table)
    assert.equal(installRefusal(status), refusal, JSON.stringify(status));
});

test("the update texts: banner, tooltip with notes, and the check's note", () => {
  assert.equal(updateBannerView(null), null);
  assert.equal(updateBannerView({ version: " " }), null);
  assert.deepEqual(updateBannerView({ version: "0.4.0", notes: "更快的转盘" }), {
    text: "更新到 0.4.0",
    title: "下载 0.4.0、安装并重启\n\n更快的转盘",
  });
  assert.deepEqual(updateBannerView({ version: "0.4.0" }), {
    text: "更新到 0.4.0",
    title: "下载 0.4.0、安装并重启",
  });
  const table = [
    [{ update: { version: "0.4.0" } }, "有新版本 0.4.0，点左下角安装", false],
    [{ update: null, version: "0.3.1" }, "已经是最新版（0.3.1）", false],
    [{ update: null, version: "" }, "已经是最新版（当前版本）", false],
    [{ error: "连不上更新服务器" }, "连不上更新服务器", true],
    [
      { update: { version: "0.4.0" }, refusal: "程序由系统的软件包管理，请用软件包管理器更新" },
      "有新版本 0.4.0：程序由系统的软件包管理，请用软件包管理器更新",
      false,
    ],
    [
      { update: null, version: "0.3.1", refusal: "程序由系统的软件包管理" },
      "已经是最新版（0.3.1）",
      false,
    ],
  ];
  for (const [input, text, error] of table) {
    assert.deepEqual(updateCheckNote(input), { text, error }, JSON.stringify(input));
  }
});

test("reading the form: off-step slider values and the user's edits after a failed load", () => {
  // An odd stored dead zone shows as 38 on a step-2 slider and stays 37 until the slider moves.
  assert.equal(sliderSetting("38", "38", 37), 37);
  assert.equal(sliderSetting("40", "38", 37), 40);
  assert.equal(sliderSetting("38", undefined, undefined), 38);

  const shown = {
    shortcut: "CommandOrControl+Shift+D",
    deadZone: 38,
    launchHud: true,
    gestureBindings: { circle: "dial.open", v: "" },
  };
  const now = {
    ...shown,
    launchHud: false,
    gestureBindings: { circle: "dial.open", v: "sys.lock" },
  };
  assert.deepEqual(formEdits(now, shown), { launchHud: false, gestureBindings: { v: "sys.lock" } });
  assert.deepEqual(formEdits(shown, shown), {});
});
