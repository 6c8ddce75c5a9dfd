// The overlay's checks of what it receives: summon replies, debug hints, the active dial, and where
// the dial opens.

import { test } from "node:test";
import assert from "node:assert/strict";

import { activeDialReply, atHint, itemsHint, itemsInTurn, summonReply } from "../../page/model.js";
import { dialCenterFor, hintBottomFor } from "../../page/dial-render.js";

test("a summon_pos reply counts only when it is exactly two numbers", () => {
  const table = [
    [
      [300, 200],
      [300, 200],
    ],
    [
      [-1, 300],
      [-1, 300],
    ],
    [
      [0.5, 12.25],
      [0.5, 12.25],
    ],
    [
      [1, "2"],
      [-1, -1],
    ],
    [[1], [-1, -1]],
    [
      [1, 2, 3],
      [-1, -1],
    ],
    [
      [NaN, 2],
      [-1, -1],
    ],
    [
      [Infinity, 2],
      [-1, -1],
    ],
    [null, [-1, -1]],
    [{ x: 1, y: 2 }, [-1, -1]],
    ["300,200", [-1, -1]],
  ];
  for (const [reply, expected] of table)
    assert.deepEqual(summonReply(reply), expected, JSON.stringify(reply));
});

test("debug hints: `at` needs two numbers, `items` a count of 1 to 12", () => {
  const at = [
    ["300,200", [300, 200]],
    [" 12.5 , -4 ", [12.5, -4]],
    ["300", null],
    ["300,", null],
    [",200", null],
    ["a,b", null],
    ["1,2,3", null],
    ["", null],
    [undefined, null],
  ];
  for (const [text, expected] of at) assert.deepEqual(atHint(text), expected, String(text));

  const items = [
    ["6", 6],
    ["1", 1],
    ["12", 12],
    ["0", null],
    ["13", null],
    ["-2", null],
    ["2.5", null],
    ["six", null],
    ["", null],
    [undefined, null],
  ];
  for (const [text, expected] of items) assert.equal(itemsHint(text), expected, String(text));
  const menu = [{ label: "a" }, { label: "b" }, { label: "c" }];
  assert.deepEqual(
    itemsInTurn(menu, 5).map((i) => i.label),
    ["a", "b", "c", "a", "b"],
  );
});

test("an active_dial reply is made safe before use", () => {
  const item = (label) => ({ icon: "globe", label, action: "app.browser", items: [] });
  const two = [item("一"), item("二")];
  assert.deepEqual(activeDialReply({ appName: "Safari", menu: two }), {
    appName: "Safari",
    menu: two,
  });
  assert.deepEqual(activeDialReply({ appName: null, menu: null }), { appName: null, menu: null });
  assert.deepEqual(activeDialReply(null), { appName: null, menu: null });
  assert.deepEqual(activeDialReply("dial"), { appName: null, menu: null });
  assert.deepEqual(
    activeDialReply({ appName: 7, menu: [item("一")] }),
    { appName: null, menu: null },
    "a one-item ring is no dial",
  );
  const odd = activeDialReply({ appName: "", menu: [{ icon: "rocket" }, { label: 3 }] });
  assert.equal(odd.appName, null);
  assert.deepEqual(odd.menu, [
    { icon: "note", label: "", action: "", items: [] },
    { icon: "note", label: "", action: "", items: [] },
  ]);
});

test("the hint capsule keeps 32 px from the bottom, or goes above a dial pushed to the bottom edge", () => {
  const viewport = { width: 1920, height: 1080 };
  const table = [
    // centre y, outer radius, the hint's distance from the bottom
    [540, 156, 32],
    [1080 - 156 - 76, 156, 32], // the ring just clears the hint's band
    [1080 - 156 - 75, 156, 1080 - (1080 - 156 - 75 - 156) + 14],
    // The pointer at 960,1078: the dial at 890 with its ring down to 1046 would run under the hint.
    [890, 156, 1080 - 734 + 14],
    [720, 300, 1080 - 420 + 14],
  ];
  for (const [y, outer, expected] of table)
    assert.equal(hintBottomFor({ x: 960, y }, outer, viewport), expected, `${y} ${outer}`);
});

test("opening position: the summon point kept inside the viewport, the middle for a missing axis", () => {
  const viewport = { width: 1440, height: 900 };
  const table = [
    [[5, 5], { x: 190, y: 190 }],
    [[700, 450], { x: 700, y: 450 }],
    [[-1, 300], { x: 720, y: 300 }],
    [[300, -1], { x: 300, y: 450 }],
    [[-1, -1], { x: 720, y: 450 }],
    [[1439, 899], { x: 1250, y: 710 }],
  ];
  for (const [position, expected] of table)
    assert.deepEqual(dialCenterFor(position, viewport, 156), expected, JSON.stringify(position));
  assert.deepEqual(
    dialCenterFor([5, 5], { width: 300, height: 900 }, 156),
    { x: 150, y: 190 },
    "a viewport too narrow: its middle",
  );
  assert.deepEqual(
    dialCenterFor([5, 5], viewport, 80 + 118),
    { x: 232, y: 232 },
    "the margin follows the dead zone",
  );
});
