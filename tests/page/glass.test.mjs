import { test } from "node:test";
import assert from "node:assert/strict";

import { cornerRadius, createGlass } from "../../page/glass.js";

function recordingInvoke(support) {
  const sent = [];
  const invoke = async (command, args) => {
    if (command === "glass_support") {
      if (support instanceof Error) throw support;
      return support;
    }
    if (command === "set_glass") sent.push(args.regions.map((r) => ({ ...r })));
    return true;
  };
  return { invoke, sent };
}

const turn = () => new Promise((resolve) => setTimeout(resolve, 0));

test("without native glass nothing is ever sent, while the registry keeps recording", async () => {
  for (const support of [false, null, new Error("no glass")]) {
    const { invoke, sent } = recordingInvoke(support);
    const glass = createGlass(invoke);
    assert.equal(await glass.init(), false);
    glass.set("hint", { x: 1, y: 2, width: 3, height: 4 });
    glass.clear();
    glass.set("hud", { left: 5, top: 6, width: 7, height: 8 });
    await turn();
    assert.deepEqual(sent, []);
    assert.deepEqual(
      glass.regions().map((r) => [r.id, r.x, r.y]),
      [["hud", 5, 6]],
    );
  }
});

test("changes of one turn reach the core as one list; equal regions are not sent again", async () => {
  const { invoke, sent } = recordingInvoke(true);
  const glass = createGlass(invoke);
  assert.equal(await glass.init(), true);

  glass.set("a", { x: 10.004, y: 0, width: 50, height: 20 }, { radius: 10 });
  glass.set("b", { x: 0, y: 0, width: 5, height: 5 });
  glass.remove("b");
  await turn();
  assert.equal(sent.length, 1);
  assert.deepEqual(sent[0], [
    {
      id: "a",
      x: 10,
      y: 0,
      width: 50,
      height: 20,
      radius: 10,
      clear: false,
      group: null,
      fuse: 0,
      tint: null,
      band: null,
      shaped: false,
    },
  ]);

  glass.set("a", { x: 10.001, y: 0, width: 50, height: 20 }, { radius: 10 });
  glass.remove("missing");
  glass.removeAll("zzz");
  await turn();
  assert.equal(
    sent.length,
    1,
    "rounded to hundredths the region is unchanged, and nothing was removed",
  );

  glass.set("dial-0", { x: 0, y: 0, width: 1, height: 1 });
  glass.set("dial-1", { x: 0, y: 0, width: 1, height: 1 }, { band: [100.123, 20, 0, -6.2832] });
  glass.retain("dial", ["dial-1"]);
  await turn();
  assert.deepEqual(
    sent.at(-1).map((r) => r.id),
    ["a", "dial-1"],
  );
  assert.deepEqual(sent.at(-1)[1].band, [100.12, 20, 0, -6.28]);

  glass.clear();
  await turn();
  glass.clear();
  await turn();
  assert.deepEqual(sent.slice(-2), [[], []], "clear always sends, even when already empty");
});

test("a computed corner radius resolves against the box: percentages of its sides, the smaller wins", () => {
  const box = { width: 200, height: 40 };
  const table = [
    ["12px", 12],
    ["50%", 20],
    ["10%", 4],
    ["10px 20px", 10],
    ["50% 10px", 10],
    ["0px", 0],
    ["", 0],
    [undefined, 0],
    ["auto", 0],
    ["-4px", 0],
  ];
  for (const [text, radius] of table) assert.equal(cornerRadius(text, box), radius, String(text));
});

test("follow: the stylesheet's radius against the element's box; no size, no region; stop withdraws", async () => {
  const listeners = new Set();
  const saved = { window: globalThis.window, getComputedStyle: globalThis.getComputedStyle };
  globalThis.window = {
    addEventListener: (name, fn) => name === "resize" && listeners.add(fn),
    removeEventListener: (name, fn) => name === "resize" && listeners.delete(fn),
  };
  globalThis.getComputedStyle = (element) => ({ borderTopLeftRadius: element.radius });
  try {
    const { invoke, sent } = recordingInvoke(true);
    const glass = createGlass(invoke);
    await glass.init();
    const pill = { box: { left: 10, top: 20, width: 120, height: 30 }, radius: "50%" };
    pill.getBoundingClientRect = () => pill.box;
    const stop = glass.follow("hud", pill);
    await turn();
    assert.deepEqual(
      sent.at(-1).map((r) => [r.id, r.x, r.y, r.width, r.height, r.radius]),
      [["hud", 10, 20, 120, 30, 15]],
    );

    pill.box = { left: 10, top: 20, width: 0, height: 30 };
    for (const fn of listeners) fn();
    await turn();
    assert.deepEqual(sent.at(-1), [], "a collapsed element has no glass");
    pill.box = { left: 10, top: 20, width: 60, height: 30 };
    for (const fn of listeners) fn();
    await turn();
    assert.equal(sent.at(-1)[0]?.width, 60, "back once it has a size again");

    const fixed = glass.follow("window", pill, { radius: 0 });
    await turn();
    assert.equal(sent.at(-1)[1].radius, 0, "a given radius wins over the stylesheet");
    stop();
    fixed();
    await turn();
    assert.deepEqual(sent.at(-1), []);
    assert.equal(listeners.size, 0, "both stopped listening to resizes");
  } finally {
    globalThis.window = saved.window;
    globalThis.getComputedStyle = saved.getComputedStyle;
  }
});
