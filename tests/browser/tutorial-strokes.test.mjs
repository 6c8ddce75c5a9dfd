// Strokes on the tutorial's practice pad in a real browser, inside the fake host: the core's
// verdicts, shown as the badge, the ink's tone and the stage dial; a late verdict and a cancelled
// stroke.

import { test } from "node:test";
import assert from "node:assert/strict";

import { commands, sharedBrowser, walkTo } from "./tutorial-support.mjs";

const shared = sharedBrowser();
const { openTutorial } = shared;

/** Draws on the pad: a circle of radius r around the pad's centre, or a short line. */
async function draw(page, shape) {
  const box = await page.locator('.ob-scene[data-scene="gesture"] svg.ob-pad').boundingBox();
  const cx = box.x + box.width / 2;
  const cy = box.y + box.height / 2;
  const points =
    shape === "circle"
      ? Array.from({ length: 33 }, (_, k) => [
          cx + 90 * Math.cos((k / 32) * 2 * Math.PI),
          cy + 90 * Math.sin((k / 32) * 2 * Math.PI),
        ])
      : shape === "line"
        ? Array.from({ length: 6 }, (_, k) => [cx + k * 6, cy])
        : [[cx, cy]];
  await page.mouse.move(...points[0]);
  await page.mouse.down();
  for (const point of points.slice(1)) await page.mouse.move(...point);
  await page.mouse.up();
}

const pad = (page) =>
  page.evaluate(() => {
    const scene = document.querySelector('.ob-scene[data-scene="gesture"]');
    const badge = scene.querySelector(".ob-badge");
    return {
      badge: badge.classList.contains("is-shown")
        ? `${badge.querySelector("b").textContent} / ${badge.querySelector(".ob-badge-copy span").textContent}`
        : null,
      dial: scene.classList.contains("is-dial-open"),
      ink: scene.querySelector(".ob-ink").dataset.tone ?? null,
    };
  });

test("the pad: a click shows nothing, misses explain, a circle opens the stage dial", async () => {
  const verdict = { length: 300, lengthGate: 60, straightness: 3, straightGate: 1.18 };
  const cases = [
    ["point", null, { badge: null, dial: false, ink: null }],
    [
      "line",
      { ...verdict, gesture: null, length: 30 },
      { badge: "没认出这一笔 / 这一笔太短，画大一点", dial: false, ink: "miss" },
    ],
    [
      "circle",
      { ...verdict, gesture: null, closest: "c" },
      { badge: "没认出这一笔 / 有点像「C 形」，再画标准些", dial: false, ink: "miss" },
    ],
    [
      "circle",
      { ...verdict, gesture: "circle", actionLabel: "打开转盘" },
      { badge: null, dial: true, ink: "hit" },
    ],
  ];
  const page = await openTutorial();
  await walkTo(page, 3);
  for (const [shape, reply, expected] of cases) {
    await page.evaluate((r) => {
      window.__host.replies.recognize_stroke = r;
    }, reply);
    await draw(page, shape);
    await page.waitForTimeout(500);
    assert.deepEqual(await pad(page), expected, `${shape} → ${JSON.stringify(reply)}`);
  }
  assert.deepEqual(await commands(page, "run_action"), []);
  await page.close();
});

test("a verdict that comes back after a newer stroke began is dropped", async () => {
  const page = await openTutorial();
  await walkTo(page, 3);
  // The first stroke's answer is held until the test lets it go.
  await page.evaluate(() => {
    const bridge = window.__GYROLUNE__;
    const original = bridge.invoke;
    window.__release = null;
    bridge.invoke = (cmd, args) => {
      if (cmd !== "recognize_stroke" || window.__release === undefined) return original(cmd, args);
      return new Promise((resolve) => {
        window.__release = () => resolve({ gesture: "circle", actionLabel: "打开转盘" });
      });
    };
  });
  await draw(page, "circle");
  // The page asks once the stroke has ended; only then is there an answer to hold.
  await page.waitForFunction(() => typeof window.__release === "function");
  await page.evaluate(() => {
    window.__held = window.__release;
    window.__release = undefined;
    window.__host.replies.recognize_stroke = { gesture: null, length: 30, lengthGate: 60 };
  });
  await draw(page, "line");
  await page.waitForTimeout(100);
  await page.evaluate(() => window.__held());
  await page.waitForTimeout(600);
  assert.deepEqual(await pad(page), {
    badge: "没认出这一笔 / 这一笔太短，画大一点",
    dial: false,
    ink: "miss",
  });
  await page.close();
});

test("a cancelled stroke lets the pointer go and is judged like an ended one", async () => {
  const page = await openTutorial();
  await walkTo(page, 3);
  // The step rises in; press once it stands still, so the press lands on the pad.
  await page.waitForFunction(() =>
    document.getAnimations().every((a) => a.playState !== "running"),
  );
  const box = await page.locator('.ob-scene[data-scene="gesture"] svg.ob-pad').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  for (let k = 1; k <= 8; k += 1)
    await page.mouse.move(box.x + box.width / 2 + k * 8, box.y + box.height / 2 + k * 5);
  const during = await page.evaluate(() => {
    const padSvg = document.querySelector(".ob-pad");
    return {
      captured: padSvg.hasPointerCapture(1),
      drawing: padSvg.closest(".is-drawing") !== null,
    };
  });
  assert.deepEqual(during, { captured: true, drawing: true });
  await page.evaluate(() =>
    document
      .querySelector(".ob-pad")
      .dispatchEvent(new PointerEvent("pointercancel", { pointerId: 1, bubbles: true })),
  );
  const after = await page.evaluate(() => {
    const padSvg = document.querySelector(".ob-pad");
    return {
      captured: padSvg.hasPointerCapture(1),
      drawing: padSvg.closest(".is-drawing") !== null,
    };
  });
  await page.mouse.up();
  assert.deepEqual(after, { captured: false, drawing: false });
  assert.equal((await commands(page, "recognize_stroke")).length, 1);
  await page.close();
});
