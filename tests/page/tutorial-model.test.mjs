import { test } from "node:test";
import assert from "node:assert/strict";

import {
  DEFAULT_SETTINGS,
  GESTURE_LIBRARY,
  STEP_INDEX,
  TUTORIAL_STEPS,
  badgeSpot,
  ghostEase,
  glidePoint,
  legendGestures,
  padVerdict,
  permissionView,
  sessionFacts,
  selectDigitIndex,
  selectFootnote,
  stageDialCenter,
  stageDialPlan,
  tutorialCopy,
  tutorialStep,
} from "../../page/model.js";

const body = (id) => TUTORIAL_STEPS[STEP_INDEX[id]].body;

test("the step copy: shortcut and modifier as runs of key names, values taken literally", () => {
  const cases = [
    [
      "summon",
      undefined,
      "在任何应用里按 Super+Shift+D，转盘就在指针旁边打开。再按一次，或按 Esc，它就收起来。",
    ],
    [
      "gesture",
      { gestureModifier: "control+option" },
      "按住 Ctrl+Alt 在屏幕任意位置画一笔，松手就执行——连转盘都不用开。",
    ],
    ["gesture", { gestureModifier: "command+option" }, /^按住 Alt\+Super 在屏幕/],
    ["summon", { shortcut: "Control+Option+D" }, /^在任何应用里按 Ctrl\+Alt\+D，转盘/],
    ["summon", { shortcut: "Control+$&" }, /^在任何应用里按 Ctrl\+\$&，转盘/],
    ["summon", { shortcut: "Alt+$'$`$1" }, /^在任何应用里按 Alt\+\$'\$`\$1，转盘/],
    [
      "permission",
      undefined,
      "全局手势要用到 X 服务器的两项功能：模拟按键和全局输入。两项都就绪时这里会自己变绿。",
    ],
  ];
  for (const [id, settings, expected] of cases) {
    const text = tutorialCopy(body(id), settings ?? DEFAULT_SETTINGS);
    if (expected instanceof RegExp)
      assert.match(text, expected, `${id} ${JSON.stringify(settings)}`);
    else assert.equal(text, expected);
  }
  assert.equal(
    tutorialCopy("{shortcut} {shortcut}"),
    "Super+Shift+D Super+Shift+D",
    "every placeholder is replaced",
  );
});

test("the four steps in order, looked up by id; tutorialStep clamps what it is given", () => {
  assert.deepEqual(
    TUTORIAL_STEPS.map((s) => s.id),
    ["summon", "select", "gesture", "permission"],
  );
  assert.deepEqual(STEP_INDEX, { summon: 0, select: 1, gesture: 2, permission: 3 });
  const cases = [
    ["2.7", 2],
    ["x", 0],
    [-1, 0],
    [9, 3],
    [null, 0],
    [undefined, 0],
    [Infinity, 0],
    [3, 3],
  ];
  for (const [input, index] of cases) {
    const step = tutorialStep(input);
    assert.equal(step.index, index, `tutorialStep(${String(input)})`);
    assert.equal(step.id, TUTORIAL_STEPS[index].id);
    assert.equal(step.isFirst, index === 0);
    assert.equal(step.isLast, index === 3);
  }
  assert.equal(tutorialStep(3).kind, "permission");
});

test("the stage dial: outer = dead zone + 118, shrunk only past 176", () => {
  for (const [deadZone, outer, scale] of [
    [38, 156, 1],
    [58, 176, 1],
    [80, 198, 176 / 198],
  ]) {
    const plan = stageDialPlan({ ...DEFAULT_SETTINGS, deadZone });
    assert.equal(plan.inner, deadZone);
    assert.equal(plan.outer, outer);
    assert.equal(plan.scale, scale);
  }
  assert.equal(stageDialPlan(DEFAULT_SETTINGS).items.length, 7, "no dial items: the demo menu");
  const menu = [{ icon: "note", label: "一", action: "", items: [] }];
  assert.equal(stageDialPlan({ deadZone: 38, dialMenu: menu }).items, menu);
});

test("the ghost glide: eased end points and middle, bent sideways but never at the ends", () => {
  assert.equal(ghostEase(0), 0);
  assert.equal(ghostEase(0.5), 0.5);
  assert.equal(ghostEase(1), 1);
  assert.equal(ghostEase(2), 1, "progress is capped at 1");
  assert.equal(ghostEase(0.25), 0.0625);
  assert.equal(ghostEase(0.75), 0.9375);
  const from = { x: 0, y: 0 };
  const to = { x: 100, y: 0 };
  assert.deepEqual(glidePoint(from, to, 0), { x: 0, y: 0 });
  const end = glidePoint(from, to, 1);
  assert.ok(Math.abs(end.x - 100) < 1e-9 && Math.abs(end.y) < 1e-9);
  const middle = glidePoint(from, to, 0.5);
  assert.equal(middle.x, 50);
  assert.ok(Math.abs(middle.y - 14) < 1e-9, "bend = 0.14 × distance along the normal (−dy, dx)");
  assert.ok(
    Math.abs(glidePoint(from, { x: 0, y: 1000 }, 0.5).x + 26) < 1e-9,
    "the bend is at most 26",
  );
  assert.deepEqual(glidePoint(from, from, 0.5), { x: 0, y: 0 }, "no distance, no bend");
});

test("the legend: bound gestures in library order, else circle, bolt and caret, three at most", () => {
  const library = [...GESTURE_LIBRARY, { id: "custom-a", name: "我的", path: "M0 0L1 1" }];
  const ids = (bindings) => legendGestures(library, bindings).map((g) => g.id);
  assert.deepEqual(ids(DEFAULT_SETTINGS.gestureBindings), ["circle", "bolt", "caret"]);
  assert.deepEqual(ids({ square: "x", "custom-a": "y", v: "z" }), ["v", "square", "custom-a"]);
  assert.deepEqual(ids({ c: "a", s: "b", m: "c", w: "d" }), ["c", "s", "m"]);
  assert.deepEqual(ids({ circle: "" }), ["circle", "bolt", "caret"]);
  assert.deepEqual(ids({}), ["circle", "bolt", "caret"]);
});

test("digit keys on the select step, and the footnote's range", () => {
  const cases = [
    ["1", 10, 0],
    ["9", 10, 8],
    ["0", 10, 9],
    ["5", 4, null],
    ["0", 4, null],
    ["4", 4, 3],
    ["a", 10, null],
    ["12", 10, null],
  ];
  for (const [key, count, index] of cases) assert.equal(selectDigitIndex(key, count), index, key);
  assert.match(selectFootnote(10), /^数字键 1–9 可以直接选。/);
  assert.match(selectFootnote(4), /^数字键 1–4 可以/);
});

test("the pad's verdicts: misses explain themselves, hits name their action", () => {
  const gates = { lengthGate: 60, straightGate: 1.18, length: 200, straightness: 3 };
  const labelOf = (id) => ({ "dial.open": "打开转盘", "folder.home": "个人文件夹" })[id] ?? "";
  const bindings = DEFAULT_SETTINGS.gestureBindings;
  const misses = [
    [null, "再画大一点、慢一点"],
    [{ ...gates, gesture: null }, "再画大一点、慢一点"],
    [{ ...gates, gesture: null, length: 20, straightness: 1 }, "这一笔太短，画大一点"],
    [{ ...gates, gesture: null, straightness: 1.05, closest: "c" }, "基本是条直线，手势得有个拐弯"],
    [{ ...gates, gesture: null, closest: "bolt" }, "有点像「闪电」，再画标准些"],
    [{ ...gates, gesture: null, closest: "custom-gone" }, "有点像「某个手势」，再画标准些"],
  ];
  for (const [verdict, detail] of misses) {
    const view = padVerdict(verdict, { bindings, labelOf });
    assert.equal(view.tone, "miss");
    assert.equal(view.headline, "没认出这一笔");
    assert.equal(view.detail, detail, JSON.stringify(verdict));
  }
  const hits = [
    [{ gesture: "circle", actionLabel: "打开转盘" }, "run", "会执行：打开转盘"],
    [{ gesture: "bolt", actionLabel: null }, "run", "会执行：个人文件夹"],
    [{ gesture: "s", actionLabel: null }, "unbound", "认出来了，还没绑动作"],
  ];
  for (const [verdict, tone, detail] of hits) {
    const view = padVerdict(verdict, { bindings, labelOf });
    assert.equal(view.gesture, verdict.gesture);
    assert.equal(view.tone, tone);
    assert.equal(view.detail, detail);
  }
  const circle = padVerdict({ gesture: "circle" }, { bindings, labelOf });
  assert.equal(circle.headline, "圆");
  assert.equal(circle.binding, "dial.open");
  assert.equal(padVerdict({ gesture: "custom-x" }, { bindings }).headline, "认出来了");
});

test("badge and stage-dial places stay inside the stage", () => {
  assert.deepEqual(badgeSpot({ x: 0, y: 0 }), { left: 0.5, top: 0.5 });
  assert.deepEqual(badgeSpot({ x: -500, y: 500 }), { left: 130 / 516, top: 466 / 576 });
  assert.deepEqual(badgeSpot({ x: 500, y: -500 }), { left: 386 / 516, top: 70 / 576 });
  assert.deepEqual(stageDialCenter({ x: 200, y: -200 }), { x: 70, y: -80 });
  assert.deepEqual(stageDialCenter({ x: -10, y: 100 }), { x: -10, y: 70 });
});

test("the permission step is ready only while the listener runs", () => {
  const granted = { accessibility: true, inputMonitoring: true, gestureListening: false };
  assert.equal(permissionView(granted).ready, false);
  // Nothing is granted on X11: the line says what is missing, or that the listener is off; before
  // the session is known, only that it is being checked.
  assert.equal(permissionView(granted).readyLine, "正在检查…");
  const x11 = sessionFacts(null);
  assert.equal(permissionView(granted, x11).readyLine, "手势监听没有在运行");
  assert.equal(
    permissionView({ ...granted, inputMonitoring: false }, x11).readyLine,
    "X 服务器缺少所需的扩展",
  );
  for (const status of [granted, { ...granted, inputMonitoring: false }, null])
    assert.doesNotMatch(permissionView(status, x11).readyLine, /授权/u);
  assert.equal(permissionView(granted).next, "暂时跳过");
  const live = permissionView({ ...granted, gestureListening: true });
  assert.deepEqual(
    [live.ready, live.note, live.readyLine, live.next],
    [true, "手势已经在工作了，随时可以画。", "手势已就绪", "开始使用"],
  );
  assert.equal(permissionView(null).accessibility, false);
});
