// The tutorial's practice pad tells the core whether the pointer is over it while the gesture step
// shows (tutorial_pad), so that a stroke drawn there with the gesture modifier held is the pad's
// alone: the pointer entering and leaving, another step, a restart and a hidden window.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { hostState, openBrowser, openWithHost, waitForLog } from "./harness.mjs";
import { onStep } from "./tutorial-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

/** What the page told the core so far, as the `pointerOver` values in order. */
const told = async (page) =>
  (await hostState(page)).calls
    .filter((c) => c.cmd === "tutorial_pad")
    .map((c) => c.args.pointerOver);

/** Polls `told` until it equals `expected`; answers what it last saw. */
async function toldBecomes(page, expected) {
  const deadline = Date.now() + 3000;
  let seen = await told(page);
  while (JSON.stringify(seen) !== JSON.stringify(expected) && Date.now() < deadline) {
    await page.waitForTimeout(50);
    seen = await told(page);
  }
  return seen;
}

/** A tutorial on the gesture step, at rest; answers the pad's box. */
async function onGestureStep() {
  const page = await openWithHost(browser.context, { label: "tutorial" });
  await waitForLog(page, /tutorial: splash/);
  await page.click("#tutorialStart");
  await onStep(page, "01");
  await page.keyboard.press("ArrowRight");
  await onStep(page, "02");
  await page.keyboard.press("ArrowRight");
  await onStep(page, "03");
  await page.waitForFunction(() =>
    document.getAnimations().every((a) => a.playState !== "running"),
  );
  const box = await page.locator('.ob-scene[data-scene="gesture"] svg.ob-pad').boundingBox();
  return { page, box };
}

const hideWindow = (page) =>
  page.evaluate(() => {
    for (const [name, value] of [
      ["visibilityState", "hidden"],
      ["hidden", true],
    ])
      Object.defineProperty(document, name, { value, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });

test("the pad tells the core when the pointer comes onto it and when it goes", async () => {
  const ends = [
    [
      "the pointer leaving the pad",
      (page, box) => page.mouse.move(box.x - 30, box.y + box.height / 2),
    ],
    ["the next step", (page) => page.keyboard.press("ArrowRight")],
    ["the step before", (page) => page.keyboard.press("ArrowLeft")],
    [
      "a restart from the menu",
      (page) => page.evaluate(() => window.__host.fire("surface-opened", "tutorial")),
    ],
    ["the window hiding", hideWindow],
  ];
  for (const [why, end] of ends) {
    const { page, box } = await onGestureStep();
    assert.deepEqual(await told(page), [], `${why}: nothing before the pointer comes`);
    const cx = box.x + box.width / 2;
    const cy = box.y + box.height / 2;
    await page.mouse.move(box.x - 30, cy);
    for (let k = 0; k <= 4; k += 1) await page.mouse.move(cx + k * 10, cy + k * 5);
    assert.deepEqual(await toldBecomes(page, [true]), [true], `${why}: over the pad, once`);
    await end(page, box);
    assert.deepEqual(await toldBecomes(page, [true, false]), [true, false], why);
    await page.close();
  }
});

test("a pointer already on the pad when the step comes up counts from its first move or press", async () => {
  const { page, box } = await onGestureStep();
  const cx = box.x + box.width / 2;
  const cy = box.y + box.height / 2;
  await page.mouse.move(cx, cy);
  await toldBecomes(page, [true]);
  await page.keyboard.press("ArrowLeft");
  await onStep(page, "02");
  assert.deepEqual(await toldBecomes(page, [true, false]), [true, false]);
  // The select step's stage lies where the pad was: moving there tells nothing.
  await page.mouse.move(cx + 5, cy + 5);
  await page.waitForTimeout(200);
  assert.deepEqual(await told(page), [true, false], "off the gesture step the pad holds nothing");
  await page.keyboard.press("ArrowRight");
  await onStep(page, "03");
  await page.waitForFunction(() =>
    document.getAnimations().every((a) => a.playState !== "running"),
  );
  await page.mouse.move(cx + 8, cy + 2);
  assert.deepEqual(await toldBecomes(page, [true, false, true]), [true, false, true]);
  // A stroke on the pad is still drawn and judged by the pad.
  await page.mouse.down();
  for (let k = 1; k <= 6; k += 1) await page.mouse.move(cx + 8 + k * 8, cy + 2 + k * 6);
  await page.mouse.up();
  await waitForLog(page, /tutorial: pad /);
  assert.deepEqual(await told(page), [true, false, true], "drawing changes nothing");
  await page.close();
});
