// Dial geometry: hit tests, layouts, keys, angles, paths, points and the release rules.

import { test } from "node:test";
import assert from "node:assert/strict";

import {
  ARROW_ANGLES,
  CHAIN_STEP,
  arcSelectionAt,
  beadLayout,
  clampPoint,
  dialKeyCommand,
  dialSelectionAt,
  dragState,
  effectiveDragThreshold,
  nearestSectorIndex,
  releaseIntent,
  releaseOutcome,
  sectorAngles,
  sectorPath,
  selectionAt,
  shapeLayout,
  shortestAngleDelta,
  smoothPath,
} from "../../page/dial-render.js";

const PI = Math.PI;
const ORIGIN = { x: 0, y: 0 };
const BOUNDS = { deadZone: 38, outerRadius: 156 };
const RADII = { inner: 38, outer: 156 };
const at = (angle, r) => ({ x: Math.cos(angle) * r, y: Math.sin(angle) * r });
const degrees = (a) => ((((a * 180) / PI) % 360) + 360) % 360;
const near = (actual, expected, message, eps = 0.005) =>
  assert.ok(Math.abs(actual - expected) <= eps, `${message}: ${actual} is not ${expected}`);

test("sector hit test: six items, borders, dead zone and the outer circle", () => {
  const table = [
    [{ x: 0, y: -100 }, 0, "straight up"],
    [{ x: 0, y: 100 }, 3, "straight down"],
    [{ x: 100, y: 0 }, 2, "right: on the border of 1 and 2, clockwise item wins"],
    [{ x: -100, y: 0 }, 5, "left: on the border of 4 and 5, clockwise item wins"],
    [at(-PI / 2 + PI / 6, 100), 1, "on the border 30° clockwise from up"],
    [at(-PI / 2 + PI / 6 - 0.01, 100), 0, "just before that border"],
    [{ x: 0, y: -38 }, -1, "exactly on the dead-zone circle"],
    [{ x: 0, y: -38.01 }, 0, "just outside the dead zone"],
    [{ x: 0, y: 0 }, -1, "the centre"],
    [{ x: 0, y: -156 }, 0, "exactly on the outer circle"],
    [{ x: 0, y: -156.01 }, -1, "just outside the outer circle"],
  ];
  for (const [point, expected, why] of table)
    assert.equal(selectionAt(point, ORIGIN, 6, BOUNDS), expected, why);

  const center = { x: 400, y: 300 };
  assert.equal(
    selectionAt({ x: 400, y: 200 }, center, 6, BOUNDS),
    0,
    "absolute points against the centre",
  );
  assert.equal(selectionAt({ x: 0, y: -100 }, ORIGIN, 0, BOUNDS), -1, "no items");
  for (const angle of [0, 1, 2, 3, 4, 5, 6]) {
    assert.equal(
      selectionAt(at(angle, 90), ORIGIN, 1, BOUNDS),
      0,
      `one item owns the whole ring (${angle})`,
    );
  }
});

test("sectors: item 0 centred straight up, following clockwise; the path text", () => {
  const s = sectorAngles(0, 4);
  assert.deepEqual([s.center, s.from, s.to], [-PI / 2, -PI / 2 - PI / 4, -PI / 2 + PI / 4]);
  near(sectorAngles(1, 4).center, 0, "item 1 of 4 points right");

  const quarter = sectorPath({ inner: 44, outer: 156, from: -PI / 2, to: 0 });
  assert.equal(
    quarter,
    "M0.00 -156.00A156 156 0 0 1 156.00 0.00L44.00 0.00A44 44 0 0 0 0.00 -44.00Z",
  );
  const wide = sectorPath({ inner: 38.5, outer: 156, from: 0, to: 1.5 * PI });
  assert.match(wide, /^M156\.00 0\.00A156 156 0 1 1 -0\.00|^M156\.00 0\.00A156 156 0 1 1 0\.00/);
  assert.ok(
    wide.includes("A38.5 38.5 0 1 0 "),
    "radii in their shortest form, large-arc flag set beyond π",
  );
  assert.ok(!/-0\.00/.test(wide), "no negative zero in the corners");
});

test("bead layout: radii by item count with the default dead zone", () => {
  const table = [
    [2, 47],
    [3, 47],
    [4, 47],
    [5, 47],
    [6, 47],
    [7, 45.39],
    [8, 40.27],
    [9, 36.2],
    [10, 34],
  ];
  for (const [n, radius] of table) {
    const layout = beadLayout(n, RADII);
    near(layout.beadRadius, radius, `${n} items`, n === 9 ? 0.01 : 0.005);
    assert.equal(layout.ringRadius, 100);
    assert.equal(layout.fuse, 20);
  }
  near(beadLayout(6, RADII).gap, 6, "six items stand 6 px apart");
  assert.equal(beadLayout(8, RADII).gap, 0, "overlapping beads have no gap");
  const bead = shapeLayout("bead", 6, RADII);
  assert.equal(bead.kind, "bead");
  assert.equal(bead.step, PI / 3);
  assert.deepEqual(
    bead.angles,
    [0, 1, 2, 3, 4, 5].map((i) => sectorAngles(i, 6).center),
  );
  assert.equal(shapeLayout("petal", 6, RADII), null, "any other shape is the plain sector ring");
});

test("ring layout: the band, the big hub and a chain of 96 links from straight up", () => {
  const ring = shapeLayout("ring", 5, RADII);
  assert.equal(ring.kind, "ring");
  assert.equal(ring.bandRadius, 100);
  assert.equal(ring.band, 52);
  assert.equal(ring.hubRadius, 60);
  assert.equal(ring.step, (2 * PI) / 5);
  assert.equal(ring.chain.length, 96);
  assert.equal(ring.chain[0], -PI / 2);
  near(ring.chain[95] - ring.chain[94], CHAIN_STEP, "links one step apart", 1e-12);
  assert.deepEqual(
    ring.angles,
    [0, 1, 2, 3, 4].map((i) => sectorAngles(i, 5).center),
  );
});

test("arc layout: steps, spans, end points and chain counts", () => {
  const counts = [7, 15, 23, 31, 39, 47, 55, 63, 71, 71];
  counts.forEach((count, i) =>
    assert.equal(shapeLayout("arc", i + 1, RADII).chain.length, count, `${i + 1} items`),
  );

  const spans = [
    // items, step (deg), first item (deg), last item (deg)
    [1, 30, 180, 180],
    [7, 30, 270, 90],
    [9, 30, 300, 60],
    [10, 26.67, 300, 60],
  ];
  for (const [n, step, first, last] of spans) {
    const arc = shapeLayout("arc", n, RADII);
    near((arc.step * 180) / PI, step, `${n} items: step`);
    near(degrees(arc.angles[0]), first, `${n} items: first item`);
    near(degrees(arc.angles[n - 1]), last, `${n} items: last item`);
    near(arc.chain[0], arc.angles[0] + 0.2, `${n} items: band starts past the first item`, 1e-9);
    near(
      arc.chain.at(-1),
      arc.angles[n - 1] - 0.2,
      `${n} items: band ends past the last item`,
      1e-9,
    );
    assert.equal(arc.hubRadius, 0);
  }
  const arc = shapeLayout("arc", 3, RADII);
  assert.ok(arc.angles[1] < arc.angles[0], "items follow counter-clockwise on screen");
});

test("arc hit test: nearest item within tolerance, nothing in the opening", () => {
  const arc = shapeLayout("arc", 5, RADII);
  arc.angles.forEach((angle, i) =>
    assert.equal(arcSelectionAt(at(angle, 100), ORIGIN, arc, BOUNDS), i, `item ${i}`),
  );
  const tolerance = arc.step / 2 + 0.2;
  assert.equal(
    arcSelectionAt(at(arc.angles[0] + tolerance - 0.01, 100), ORIGIN, arc, BOUNDS),
    0,
    "inside the end pad",
  );
  assert.equal(
    arcSelectionAt(at(arc.angles[0] + tolerance + 0.01, 100), ORIGIN, arc, BOUNDS),
    -1,
    "past the end pad",
  );
  assert.equal(
    arcSelectionAt({ x: 100, y: 0 }, ORIGIN, arc, BOUNDS),
    -1,
    "pointing into the opening",
  );
  assert.equal(arcSelectionAt({ x: -20, y: 0 }, ORIGIN, arc, BOUNDS), -1, "dead zone");
  assert.equal(arcSelectionAt({ x: -200, y: 0 }, ORIGIN, arc, BOUNDS), -1, "outside");
  assert.equal(
    arcSelectionAt(at((arc.angles[1] + arc.angles[2]) / 2, 100), ORIGIN, arc, BOUNDS),
    1,
    "a tie goes to the lower index",
  );
  assert.equal(
    arcSelectionAt({ x: -100, y: 0 }, ORIGIN, shapeLayout("arc", 0, RADII), BOUNDS),
    -1,
    "no items",
  );

  assert.equal(
    dialSelectionAt("arc", { x: 100, y: 0 }, ORIGIN, 5, RADII, BOUNDS),
    -1,
    "the arc entry point",
  );
  assert.equal(
    dialSelectionAt("bead", { x: 100, y: 0 }, ORIGIN, 6, RADII, BOUNDS),
    2,
    "beads use the sector rule",
  );
  assert.equal(
    dialSelectionAt(null, { x: 0, y: -100 }, ORIGIN, 6, RADII, BOUNDS),
    0,
    "no shape: sectors",
  );
});

test("nearest sector: arrows map to items, exact ties to the lower index", () => {
  const arrows = ["ArrowUp", "ArrowRight", "ArrowDown", "ArrowLeft"];
  const table = [
    [4, [0, 1, 2, 3]],
    [6, [0, 1, 3, 4]],
    [2, [0, 0, 1, 0]],
    [1, [0, 0, 0, 0]],
  ];
  for (const [n, expected] of table) {
    assert.deepEqual(
      arrows.map((key) => nearestSectorIndex(ARROW_ANGLES[key], n)),
      expected,
      `${n} items`,
    );
  }
});

test("key commands per shape", () => {
  const key = (k, flags = {}) => ({ key: k, ...flags });
  const table = [
    // event, count, selected, shape, expected
    [key("1"), 5, -1, null, { type: "activate", index: 0 }],
    [key("7"), 5, -1, null, { type: "ignore" }],
    [key("0"), 10, -1, null, { type: "activate", index: 9 }],
    [key("0"), 9, -1, null, { type: "ignore" }],
    [key("3"), 2, -1, "arc", { type: "ignore" }],
    [key("1", { metaKey: true }), 5, -1, null, null],
    [key("1", { ctrlKey: true }), 5, -1, null, null],
    [key("1", { altKey: true }), 5, -1, null, null],
    [key("1", { shiftKey: true }), 5, -1, null, { type: "activate", index: 0 }],
    [key("1"), 0, -1, null, null],
    [key("Tab"), 5, -1, null, { type: "highlight", index: 0 }],
    [key("Tab", { shiftKey: true }), 5, -1, null, { type: "highlight", index: 4 }],
    [key("Tab"), 5, 4, null, { type: "highlight", index: 0 }],
    [key("Tab", { shiftKey: true }), 5, 0, null, { type: "highlight", index: 4 }],
    [key("Tab"), 5, 2, "arc", { type: "highlight", index: 3 }],
    [key("Enter"), 5, -1, null, { type: "ignore" }],
    [key("Enter"), 5, 3, null, { type: "activate", index: 3 }],
    [key(" "), 5, 1, null, { type: "activate", index: 1 }],
    [key("Backspace"), 5, 1, null, { type: "back" }],
    [key("Escape"), 5, -1, null, { type: "close" }],
    [key("a"), 5, -1, null, null],
    [key("ArrowDown"), 6, -1, "bead", { type: "highlight", index: 3 }],
    [key("ArrowLeft"), 6, 0, "ring", { type: "highlight", index: 4 }],
    [key("ArrowRight"), 4, -1, null, { type: "highlight", index: 1 }],
    [key("ArrowLeft"), 5, -1, "arc", { type: "highlight", index: 2 }],
    [key("ArrowLeft"), 4, -1, "arc", { type: "highlight", index: 1 }],
    [key("ArrowUp"), 5, -1, "arc", { type: "highlight", index: 0 }],
    [key("ArrowUp"), 5, 0, "arc", { type: "highlight", index: 0 }],
    [key("ArrowUp"), 5, 3, "arc", { type: "highlight", index: 2 }],
    [key("ArrowDown"), 5, -1, "arc", { type: "highlight", index: 0 }],
    [key("ArrowDown"), 5, 2, "arc", { type: "highlight", index: 3 }],
    [key("ArrowDown"), 5, 4, "arc", { type: "highlight", index: 4 }],
    [key("ArrowRight"), 5, 2, "arc", { type: "ignore" }],
    // WebKitGTK: Shift+Tab (and some keys under modifiers) arrive unidentified, named by code.
    [
      key("Unidentified", { code: "Tab", shiftKey: true }),
      5,
      2,
      null,
      { type: "highlight", index: 1 },
    ],
    [key("Unidentified", { code: "Digit3" }), 5, -1, null, { type: "activate", index: 2 }],
    [key("Unidentified", { code: "Escape" }), 5, -1, null, { type: "close" }],
    [key("Unidentified", { code: "KeyA" }), 5, -1, null, null],
    [key("4", { code: "Digit7" }), 5, -1, null, { type: "activate", index: 3 }],
    // A French layout's unshifted number row, and the keypad with Num Lock off: by position.
    [key("&", { code: "Digit1" }), 5, -1, null, { type: "activate", index: 0 }],
    [key("é", { code: "Digit2" }), 5, -1, null, { type: "activate", index: 1 }],
    [key('"', { code: "Digit3" }), 5, -1, null, { type: "activate", index: 2 }],
    [key("à", { code: "Digit0" }), 10, -1, null, { type: "activate", index: 9 }],
    [key("ç", { code: "Digit9" }), 5, -1, null, { type: "ignore" }],
    [key("&", { code: "Digit1", ctrlKey: true }), 5, -1, null, null],
    [key("End", { code: "Numpad1" }), 5, -1, null, { type: "activate", index: 0 }],
    [key("-", { code: "Minus" }), 5, -1, null, null],
  ];
  for (const [event, n, selected, shape, expected] of table) {
    assert.deepEqual(
      dialKeyCommand(event, n, selected, { shape }),
      expected,
      `${JSON.stringify(event)} n=${n} sel=${selected} ${shape}`,
    );
  }
});

test("shortestAngleDelta: the short way round, in [−π, π)", () => {
  const table = [
    [0, PI, -PI],
    [-PI / 2, PI, -PI / 2],
    [0, PI / 2, PI / 2],
    [PI / 2, 0, -PI / 2],
    [0.1, 2 * PI - 0.1, -0.2],
    [3 * PI, 0, -PI],
    [0, 0, 0],
  ];
  for (const [from, to, expected] of table)
    near(shortestAngleDelta(from, to), expected, `${from} → ${to}`, 1e-12);
});

test("smoothPath: Catmull-Rom as Béziers, one decimal in shortest form", () => {
  const p = (x, y) => ({ x, y });
  const table = [
    [[], ""],
    [[p(3, 4)], "M3 4"],
    [[p(0, 0), p(10, 0)], "M0 0L10 0"],
    [[p(0, 0), p(10, 0), p(10, 10)], "M0 0C1.7 0,8.3 -1.7,10 0C11.7 1.7,10 8.3,10 10"],
    // halves round upwards (0.25 → 0.3, −1.75 → −1.7), a rounded −0 prints as 0
    [[p(0.25, -0.04), p(-1.75, 2), p(6, 6)], "M0.3 0C-0.1 0.3,-2.7 1,-1.7 2C-0.8 3,4.7 5.3,6 6"],
  ];
  for (const [points, expected] of table)
    assert.equal(smoothPath(points), expected, JSON.stringify(points));
  assert.equal(smoothPath(undefined), "");
});

test("clampPoint keeps a margin inside the viewport, or takes the middle", () => {
  const table = [
    [
      { x: 5, y: 500 },
      { width: 300, height: 400 },
      { x: 24, y: 376 },
    ],
    [
      { x: 5, y: 500 },
      { width: 300, height: 400, margin: 200 },
      { x: 150, y: 200 },
    ],
    [
      { x: 10, y: 50 },
      { width: 300, height: 400, margin: 150 },
      { x: 150, y: 150 },
    ],
    [
      { x: 5, y: 5 },
      { width: 1440, height: 900, margin: 190 },
      { x: 190, y: 190 },
    ],
    [
      { x: 2000, y: -10 },
      { width: 1440, height: 900, margin: 190 },
      { x: 1250, y: 190 },
    ],
    [
      { x: 700, y: 400 },
      { width: 1440, height: 900 },
      { x: 700, y: 400 },
    ],
  ];
  for (const [point, box, expected] of table)
    assert.deepEqual(clampPoint(point, box), expected, JSON.stringify([point, box]));
});

test("release rules: threshold, drag state, intent and outcome", () => {
  assert.deepEqual(
    [
      ["turbo", 14],
      ["turbo", 8],
      ["turbo", 40],
      ["marking", 14],
      ["point-and-click", 8],
    ].map(([mode, t]) => effectiveDragThreshold(mode, t)),
    [10, 6, 36, 14, 8],
  );

  let state = { moved: false, travel: 0 };
  state = dragState(state, 5, 14);
  assert.deepEqual(state, { moved: false, travel: 5 });
  state = dragState(state, 14, 14);
  assert.deepEqual(state, { moved: true, travel: 14 }, "reaching the threshold counts as moved");
  state = dragState(state, 2, 14);
  assert.deepEqual(state, { moved: true, travel: 14 }, "travel only grows during one press");

  const intents = [
    [{ selected: 2, travel: 30, dragThreshold: 14, releaseToExecute: true }, "activate"],
    [{ selected: 2, travel: 14, dragThreshold: 14, releaseToExecute: true }, "activate"],
    [{ selected: 2, travel: 10, dragThreshold: 14, releaseToExecute: true }, "wait-for-click"],
    [{ selected: 2, travel: 30, dragThreshold: 14, releaseToExecute: false }, "wait-for-click"],
    [{ selected: -1, travel: 30, dragThreshold: 14, releaseToExecute: true }, "cancel"],
  ];
  for (const [input, expected] of intents)
    assert.equal(releaseIntent(input), expected, JSON.stringify(input));

  const outcomes = [
    ["activate", "root", "activate"],
    ["activate", "sub", "activate"],
    ["cancel", "root", "dismiss"],
    ["cancel", "sub", "root"],
    ["wait-for-click", "root", "none"],
    ["wait-for-click", "sub", "none"],
  ];
  for (const [intent, menu, expected] of outcomes)
    assert.equal(releaseOutcome(intent, menu), expected, `${intent} in ${menu}`);
});
