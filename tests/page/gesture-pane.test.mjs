import { test } from "node:test";
import assert from "node:assert/strict";

import {
  CUSTOM_GESTURE_MAX,
  GESTURE_LIBRARY,
  MNEMONIC_SUGGESTIONS,
  PRACTICE_CROSS,
  gestureName,
  gestureNameTaken,
  practiceBarWidth,
  practiceVerdictView,
  readGestureCheck,
  recordIssueText,
  recordedName,
  recorderIntro,
  recorderView,
  samplePath,
  strokeLength,
  suggestBindings,
  suggestionLine,
} from "../../page/model.js";

const GATES = { scoreGate: 0.78, marginGate: 0.012, lengthGate: 60, straightGate: 1.18 };
const verdict = (fields) => ({
  gesture: null,
  actionLabel: null,
  closest: null,
  score: 0,
  runnerUpGesture: null,
  runnerUp: 0,
  length: 0,
  straightness: 0,
  ...GATES,
  ...fields,
});
const zigzag = [
  [0, 0],
  [20, 30],
  [40, 0],
];
const recorded = [{ id: "custom-1", name: "星星", samples: [zigzag] }];

test("suggestions fill only empty bindings whose action this machine has", () => {
  const bindings = { w: "", m: "app.music", l: undefined, s: "", c: "app.browser" };
  const picked = suggestBindings(bindings, ["app.browser", "app.music", "sys.lock"]);
  assert.deepEqual(
    picked.map((s) => s.gesture),
    ["w", "l"],
  );
  assert.deepEqual(suggestBindings(bindings, new Set(["sys.lock"])), [MNEMONIC_SUGGESTIONS[2]]);
  assert.deepEqual(suggestBindings({}, []), []);
  assert.deepEqual(suggestBindings(null, null), []);
  assert.equal(Object.isFrozen(MNEMONIC_SUGGESTIONS[0]), true);
});

test("the suggestion line keeps each suggestion on one line", () => {
  const line = suggestionLine([MNEMONIC_SUGGESTIONS[0], MNEMONIC_SUGGESTIONS[5]]);
  assert.equal(line, "W\u00a0·\u00a0Web\u3000□\u00a0·\u00a0桌面");
  assert.equal(suggestionLine([]), "");
});

test("samplePath centres a stroke in the icon box", () => {
  assert.equal(samplePath([[5, 5]]), "");
  assert.equal(
    samplePath([
      [3, 0],
      [3, 50],
    ]),
    "M24.0 10.0L24.0 38.0",
  );
  assert.equal(
    samplePath([
      { x: 0, y: 0 },
      { x: 100, y: 0 },
    ]),
    "M10.0 24.0L38.0 24.0",
  );
});

test("the practice verdict view names the one reason that applies", () => {
  const cases = [
    {
      what: "a click without movement",
      in: verdict({}),
      out: {
        state: "miss",
        name: "没认出来",
        action: "跟任何手势都不像",
        bars: [],
        why: "画得太短了（0px，至少要 60px）",
        glyph: PRACTICE_CROSS,
      },
    },
    {
      what: "a straight 200 px line whose closest gesture scores above the gate",
      in: verdict({ closest: "l", score: 0.85, length: 200.4, straightness: 1.0 }),
      out: {
        state: "miss",
        action: "最接近：直角",
        why: "这一笔基本是条直线，内置手势都至少有一个明显折角",
      },
    },
    {
      what: "a short stroke wins over a straight one, rounded to whole pixels",
      in: verdict({ closest: "c", score: 0.9, length: 59.6, straightness: 1.0 }),
      out: { why: "画得太短了（60px，至少要 60px）" },
    },
    {
      what: "0.70 against the gate 0.78",
      in: verdict({
        closest: "c",
        score: 0.7,
        runnerUpGesture: "s",
        runnerUp: 0.6,
        length: 240,
        straightness: 2.1,
      }),
      out: {
        state: "miss",
        name: "没认出来",
        bars: [
          { name: "C 形", hit: false, width: 0, score: "0.70" },
          { name: "S 形", hit: false, width: 0, score: "0.60" },
        ],
        why: "最高分 0.70，还差 0.08 到门槛 0.78",
      },
    },
    {
      what: "above the gate but too close to a rival",
      in: verdict({
        closest: "circle",
        score: 0.889,
        runnerUpGesture: "c",
        runnerUp: 0.882,
        length: 300,
        straightness: 6,
      }),
      out: { why: "和「C 形」只差 0.007，两边都像——宁可不触发也不猜" },
    },
    {
      what: "a margin miss without a runner-up",
      in: verdict({ closest: "circle", score: 0.8, length: 300, straightness: 6 }),
      out: { why: "和次接近的手势只差 0.800，两边都像——宁可不触发也不猜" },
    },
    {
      what: "a bound circle",
      in: verdict({
        gesture: "circle",
        actionLabel: "打开转盘",
        closest: "circle",
        score: 0.89,
        runnerUpGesture: "c",
        runnerUp: 0.7,
        length: 300,
        straightness: 6,
      }),
      out: {
        state: "hit",
        tone: "hit",
        glyph: GESTURE_LIBRARY[0].path,
        name: "圆",
        action: "会执行：打开转盘",
        bars: [
          { name: "圆", hit: true, width: 50, score: "0.89" },
          { name: "C 形", hit: false, width: 0, score: "0.70" },
        ],
        why: "",
      },
    },
    {
      what: "a recognised gesture without a binding",
      in: verdict({ gesture: "v", closest: "v", score: 0.9, length: 120, straightness: 2 }),
      out: { state: "unbound", tone: "hit", action: "认出来了，但还没绑动作", why: "" },
    },
    {
      what: "a recorded gesture that no longer exists",
      in: verdict({
        gesture: "custom-7",
        closest: "custom-7",
        score: 0.9,
        length: 200,
        straightness: 3,
      }),
      out: {
        name: "custom-7",
        glyph: PRACTICE_CROSS,
        bars: [{ name: "custom-7", hit: true, width: 55, score: "0.90" }],
      },
    },
    {
      what: "a recorded gesture the page knows",
      in: verdict({
        gesture: "custom-1",
        closest: "custom-1",
        score: 0.9,
        length: 200,
        straightness: 3,
      }),
      out: { name: "星星", glyph: samplePath(zigzag) },
    },
    {
      what: "numbers that are not numbers",
      in: verdict({ closest: "c", score: Number.NaN, length: "long", straightness: null }),
      out: {
        bars: [{ name: "C 形", hit: false, width: 0, score: "0.00" }],
        why: "画得太短了（0px，至少要 60px）",
      },
    },
  ];
  for (const c of cases) {
    const view = practiceVerdictView(c.in, recorded);
    for (const [key, value] of Object.entries(c.out))
      assert.deepEqual(view[key], value, `${c.what}: ${key}`);
  }
  for (const reply of [null, undefined, "circle", 3, [verdict({})]])
    assert.equal(practiceVerdictView(reply), null, `${JSON.stringify(reply)} is no verdict`);
});

test("a score bar spans from the gate to 1, never NaN", () => {
  const cases = [
    [0.78, 0.78, 0],
    [0.5, 0.78, 0],
    [1, 0.78, 100],
    [1.4, 0.78, 100],
    [0.89, 0.78, 50],
    [Number.NaN, 0.78, 0],
    [Number.POSITIVE_INFINITY, 0.78, 0],
    [0.9, 1, 0],
    [1, 1, 0],
    [0.9, Number.NaN, 0],
    [0.9, undefined, 0],
  ];
  for (const [score, gate, width] of cases)
    assert.equal(practiceBarWidth(score, gate), width, `${score} against ${gate}`);
});

test("every refusal of a recording has its own text", () => {
  const names = (id) => gestureName(id, recorded);
  const cases = [
    [{ reason: "too-few" }, "需要画满 3 遍"],
    [{ reason: "too-short", sample: 2 }, "第 3 遍画得太短了，画大一点再来"],
    [{ reason: "too-short", sample: null }, "有一遍画得太短了，画大一点再来"],
    [{ reason: "too-straight", sample: 0 }, "第 1 遍基本是条直线——手势至少要有一个明显的拐弯"],
    [
      { reason: "inconsistent" },
      "这几遍彼此不太像。以后很难稳定画中，试着每遍都用同样的起笔和方向",
    ],
    [
      { reason: "looks-like", gesture: "circle" },
      "这和「圆」太像了。想用这个形状的话，直接给「圆」绑动作就行",
    ],
    [
      { reason: "steals", gesture: "custom-1" },
      "加进来以后，「星星」的标准画法会被它抢走。换一个更不一样的形状吧",
    ],
    [{ reason: "full" }, "最多只能录 10 个手势，先删掉一个不用的"],
    [{ reason: "设置文件写不进去" }, "没能录下来，再试一次"],
    [{}, "没能录下来，再试一次"],
  ];
  for (const [answer, text] of cases) assert.equal(recordIssueText(answer, names), text);
  assert.equal(
    recordIssueText({ reason: "looks-like", gesture: "bolt" }).includes("「bolt」"),
    true,
  );
});

test("a check answer that is not what the core sends counts as a refusal", () => {
  const samples = [zigzag, zigzag, zigzag];
  const cases = [
    [
      { status: "ok", id: "custom-2", samples },
      { status: "ok", id: "custom-2", samples },
    ],
    [
      { status: "rejected", reason: "too-short", sample: 1, gesture: null },
      { status: "rejected", reason: "too-short", sample: 1, gesture: null },
    ],
    [
      { status: "rejected", reason: "looks-like", sample: "x", gesture: "circle" },
      { status: "rejected", reason: "looks-like", sample: null, gesture: "circle" },
    ],
    [{ status: "ok", id: "circle", samples }, null],
    [{ status: "ok", id: "custom-2", samples: [[[1, 2]]] }, null],
    [{ status: "ok", id: "custom-2" }, null],
    [{ status: "rejected" }, null],
    ["ok", null],
    [null, null],
  ];
  const unknown = { status: "rejected", reason: "", sample: null, gesture: null };
  for (const [reply, out] of cases) assert.deepEqual(readGestureCheck(reply), out ?? unknown);
});

test("the recorder shows its slots, its hint and when Save may be pressed", () => {
  const slots = (view) => view.slots.map((s) => (s.filled ? "F" : s.next ? "N" : "-")).join("");
  const cases = [
    [{}, "N--", "第 1 / 3 遍：在这里按住画", false, false],
    [{ count: 2 }, "FFN", "第 3 / 3 遍：在这里按住画", false, false],
    [{ count: 3 }, "FFF", "", true, false],
    [{ count: 3, pending: true, name: "  " }, "FFF", "", true, false],
    [{ count: 3, pending: true, name: " 星 " }, "FFF", "", true, true],
    [{ count: 3, pending: true, name: "星", saving: true }, "FFF", "", true, false],
    [{ count: 3, pending: false, name: "星" }, "FFF", "", true, false],
  ];
  for (const [state, slotText, hint, done, canSave] of cases) {
    const view = recorderView(state);
    assert.deepEqual(
      [slots(view), view.hint, view.done, view.canSave],
      [slotText, hint, done, canSave],
      JSON.stringify(state),
    );
  }
});

test("the recorder's intro says when no more gestures can be recorded", () => {
  assert.deepEqual(recorderIntro(CUSTOM_GESTURE_MAX - 1), {
    full: false,
    text: "同一个形状画 3 遍。会检查它稳不稳、会不会和已有手势打架。",
  });
  assert.deepEqual(recorderIntro(CUSTOM_GESTURE_MAX), {
    full: true,
    text: "已经录了 10 个，删掉一个不用的才能再录",
  });
});

test("a recorded name is trimmed, cut to six code points and must be new", () => {
  const cases = [
    ["  星星  ", "星星"],
    ["一二三四五六七", "一二三四五六"],
    ["😀😀😀😀😀😀😀", "😀😀😀😀😀😀"],
    ["abcde fg", "abcde"],
    [undefined, ""],
  ];
  for (const [input, out] of cases) assert.equal(recordedName(input), out);
  assert.equal(gestureNameTaken("圆", recorded), true);
  assert.equal(gestureNameTaken("星星", recorded), true);
  assert.equal(gestureNameTaken("星", recorded), false);
  assert.equal(gestureName("nothing", recorded), "nothing");
  assert.equal(gestureName(null), "");
});

test("strokeLength adds up the segments of either point form", () => {
  assert.equal(strokeLength([]), 0);
  assert.equal(strokeLength([[1, 1]]), 0);
  assert.equal(
    strokeLength([
      [0, 0],
      [3, 4],
      [3, 10],
    ]),
    11,
  );
  assert.equal(
    strokeLength([
      { x: 0, y: 0 },
      { x: 0, y: 59 },
    ]),
    59,
  );
});
