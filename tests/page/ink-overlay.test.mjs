// The overlay's ink and badge rules without a browser: thinning, the comet tail, what a frame draws,
// the payload's points, the end outcomes, the badge's content and where it sits.

import { test } from "node:test";
import assert from "node:assert/strict";

import {
  badgeCenter,
  inkAppend,
  inkFrame,
  inkTail,
  smoothPath,
  strokeOrigin,
  strokeViewportPoints,
} from "../../page/dial-render.js";
import {
  GESTURE_LIBRARY,
  badgeContent,
  gestureLibrary,
  samplePath,
  strokeOutcome,
} from "../../page/model.js";

const xs = (points) => points.map((p) => p.x);

test("ink points closer than 2 px to the last kept one are dropped", () => {
  const points = [];
  for (let x = 0; x <= 10; x += 1) inkAppend(points, x, 0, x);
  assert.deepEqual(xs(points), [0, 2, 4, 6, 8, 10], "1 px apart: one point per 2 px");
  assert.deepEqual(
    points.map((p) => p.born),
    [0, 2, 4, 6, 8, 10],
    "each kept point carries the time it was added",
  );

  // Distance, not per-axis steps: 1.4 px on both axes is 1.98 px away, 1.5 px is 2.12 px away.
  const table = [
    [[1.4, 1.4], false],
    [[1.5, 1.5], true],
    [[2, 0], true],
    [[0, -1.99], false],
    [[NaN, 5], false],
    [[5, Infinity], false],
  ];
  for (const [[x, y], kept] of table) {
    const list = [{ x: 0, y: 0, born: 0 }];
    assert.equal(inkAppend(list, x, y, 1), kept, `${x},${y}`);
    assert.equal(list.length, kept ? 2 : 1, `${x},${y}`);
  }
});

test("the comet tail keeps the last 420 ms, dropping only older points from the front", () => {
  const points = [500, 579, 580, 700, 990].map((born, i) => ({ x: i * 3, y: 0, born }));
  assert.deepEqual(
    inkTail(points, 1000).map((p) => p.born),
    [580, 700, 990],
    "a point exactly 420 ms old stays, an older one goes",
  );
  assert.equal(inkTail(points, 900), points, "nothing old: the same list");
  assert.deepEqual(inkTail(points, 5000), []);
});

test("a frame draws nothing for an idle ink and puts the tip on the last point of a live one", () => {
  const points = [
    { x: 10, y: 10, born: 0 },
    { x: 30, y: 12, born: 1 },
    { x: 50, y: 30, born: 2 },
  ];
  const none = { d: "", tip: { x: 0, y: 0, r: 0 } };
  assert.deepEqual(inkFrame({ points, live: false }), none, "not live: path emptied, tip radius 0");
  assert.deepEqual(inkFrame({ points: [], live: true }), none, "live without a point: no tip");
  assert.deepEqual(inkFrame({ points, live: true }), {
    d: smoothPath(points),
    tip: { x: 50, y: 30, r: 5 },
  });
});

test("stroke points are taken relative to the overlay's screen origin, malformed ones skipped", () => {
  const table = [
    [[1440, 0], { x: 1440, y: 0 }],
    [[1440], { x: 1440, y: 0 }],
    [[null, 25], { x: 0, y: 25 }],
    [["1440", 0], { x: 0, y: 0 }],
    [null, { x: 0, y: 0 }],
    [undefined, { x: 0, y: 0 }],
  ];
  for (const [origin, expected] of table)
    assert.deepEqual(strokeOrigin(origin), expected, JSON.stringify(origin));

  const origin = strokeOrigin([1440, -200]);
  const points = [[1500, 100], [1500.5, "2"], "1500,100", [1600], [1441, -199], null, [NaN, 1]];
  assert.deepEqual(strokeViewportPoints(points, origin), [
    { x: 60, y: 300 },
    { x: 1, y: 1 },
  ]);
  assert.deepEqual(strokeViewportPoints("nope", origin), []);
});

test("the end of a stroke: tone and how long the ink stays", () => {
  const table = [
    [
      { gesture: "circle", label: "打开转盘" },
      { tone: "hit", delay: 560 },
    ],
    [
      { gesture: "v", label: null },
      { tone: "hit", delay: 1300 },
    ],
    [
      { gesture: "v", label: "" },
      { tone: "hit", delay: 1300 },
    ],
    [
      { gesture: "custom-unknown", label: "终端" },
      { tone: "hit", delay: 560 },
    ],
    [
      { gesture: null, label: null },
      { tone: "miss", delay: 1100 },
    ],
    [
      { gesture: "", label: "打开转盘" },
      { tone: "miss", delay: 1100 },
    ],
    [{}, { tone: "miss", delay: 1100 }],
    // The bound action failed: the stroke lingers as a miss, to show the error.
    [
      { gesture: "z", label: "个人文件夹", error: "打不开：/root" },
      { tone: "miss", delay: 1100 },
    ],
  ];
  for (const [payload, expected] of table)
    assert.deepEqual(strokeOutcome(payload), expected, JSON.stringify(payload));
});

test("the badge names the gesture among the built-ins and the recorded ones, looked up anew", () => {
  const circle = GESTURE_LIBRARY.find((g) => g.id === "circle");
  const v = GESTURE_LIBRARY.find((g) => g.id === "v");
  const samples = [
    [
      [0, 0],
      [40, 10],
      [80, 0],
    ],
  ];
  const withCustom = gestureLibrary([{ id: "custom-1", name: "我的波浪", samples }]);
  const MISS = {
    glyph: "M14 14 34 34M34 14 14 34",
    title: "没认出这一笔",
    line: "再画慢一点，或到设置里看看每个手势长什么样",
    state: "miss",
  };
  const table = [
    [
      { gesture: "circle", label: "打开转盘" },
      GESTURE_LIBRARY,
      { glyph: circle.path, title: "圆", line: "打开转盘", state: "run" },
    ],
    [
      { gesture: "v", label: null },
      GESTURE_LIBRARY,
      { glyph: v.path, title: "对勾", line: "还没绑定动作 · 去设置里绑一个", state: "unbound" },
    ],
    [{ gesture: null, label: null }, GESTURE_LIBRARY, MISS],
    // A gesture the page does not know reads as not recognised, even with a label.
    [{ gesture: "custom-1", label: "终端" }, GESTURE_LIBRARY, MISS],
    [
      { gesture: "custom-1", label: "终端" },
      withCustom,
      { glyph: samplePath(samples[0]), title: "我的波浪", line: "终端", state: "run" },
    ],
    // Its action failed: the gesture's glyph and name over the error, in the miss state.
    [
      { gesture: "circle", label: "打开转盘", error: "打不开：/root" },
      GESTURE_LIBRARY,
      { glyph: circle.path, title: "圆", line: "打不开：/root", state: "miss" },
    ],
  ];
  for (const [payload, library, expected] of table) {
    assert.deepEqual(
      badgeContent(payload, library),
      expected,
      `${payload.gesture} in ${library.length}`,
    );
  }
});

test("the badge sits on the ink's centroid, kept 150 px inside the viewport", () => {
  const viewport = { width: 1440, height: 900 };
  const around = (x, y) => [
    { x: x - 10, y: y - 10 },
    { x: x + 10, y: y - 10 },
    { x: x + 10, y: y + 10 },
    { x: x - 10, y: y + 10 },
  ];
  const table = [
    ["top-left corner", around(12, 12), { x: 150, y: 150 }],
    ["bottom-right corner", around(1430, 890), { x: 1290, y: 750 }],
    ["left edge, middle height", around(20, 450), { x: 150, y: 450 }],
    ["inside", around(600, 300), { x: 600, y: 300 }],
    ["no ink", [], { x: 720, y: 450 }],
  ];
  for (const [name, points, expected] of table)
    assert.deepEqual(badgeCenter(points, viewport), expected, name);
  assert.deepEqual(
    badgeCenter(around(10, 10), { width: 260, height: 900 }),
    { x: 130, y: 150 },
    "too narrow: the middle",
  );
});
