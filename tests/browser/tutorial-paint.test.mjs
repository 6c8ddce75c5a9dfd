// What the tutorial paints, read from screenshots: the word mark's letters whole on the splash,
// the practice pad's ink glowing around a straight stroke as around a curved one, and the
// permission step's sketch of a Linux desktop.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { shotPath } from "./driver/index.mjs";
import { decodePng } from "./driver/png.mjs";
import { openBrowser, openWithHost, waitForLog } from "./harness.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const TUTORIAL = { label: "tutorial" };

/** How far apart two pixels are: the largest difference of one channel. */
const distance = (a, b) => Math.max(...[0, 1, 2].map((i) => Math.abs(a[i] - b[i])));

test("the word mark's letters are whole on the splash, light and dark", async () => {
  for (const scheme of ["light", "dark"]) {
    const page = await openWithHost(browser.context, TUTORIAL);
    await page.emulateMedia({ colorScheme: scheme });
    await waitForLog(page, /tutorial: splash/);
    await page.waitForFunction(() =>
      document.querySelector(".ob-splash")?.classList.contains("is-idle"),
    );
    // The word as drawn, and a generous box around it that a descender or an accent would reach.
    const box = await page.locator(".ob-wordmark").boundingBox();
    const around = {
      x0: Math.floor(box.x - 4),
      x1: Math.ceil(box.x + box.width + 4),
      y0: Math.floor(box.y - 24),
      y1: Math.ceil(box.y + box.height + 24),
    };
    // The same letters with nothing clipping them: every pixel around the word must be the same.
    // A clipped letter differs at every try; a frame the engine had not finished painting (it
    // happens under load, the dark scheme just switched) differs once, so a few tries are taken.
    const unclipped = (on) =>
      page.evaluate((on) => {
        document.getElementById("wordUnclipped")?.remove();
        if (!on) return;
        const style = document.createElement("style");
        style.id = "wordUnclipped";
        style.textContent = ".ob-letter-box { overflow: visible !important; }";
        document.head.append(style);
      }, on);
    // Two frames for a new style to be painted, however slow the machine, then a little more.
    const painted = async () => {
      await page.evaluate(
        () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
      );
      await page.waitForTimeout(100);
    };
    let differing = -1;
    for (let attempt = 0; attempt < 3 && differing !== 0; attempt += 1) {
      await unclipped(false);
      await painted();
      const drawn = decodePng(
        await page.screenshot({ path: shotPath(`tutorial/word-${scheme}.png`) }),
      );
      await unclipped(true);
      await painted();
      const whole = decodePng(await page.screenshot());
      differing = 0;
      for (let y = around.y0; y < around.y1; y += 1)
        for (let x = around.x0; x < around.x1; x += 1)
          if (distance(drawn.at(x, y), whole.at(x, y)) > 24) differing += 1;
    }
    assert.equal(differing, 0, `${scheme}: pixels of the word cut off by its letter boxes`);
    await page.close();
  }
});

/** From the splash to step `last` (1 to 4), its scene settled. */
async function toStep(page, last) {
  await page.click("#tutorialStart");
  for (let n = 1; n <= last; n += 1) {
    if (n > 1) await page.keyboard.press("ArrowRight");
    await page.waitForFunction(
      (number) =>
        document.querySelector("#tutorialEyebrow b")?.textContent === number &&
        document.getElementById("tutorialSurface").dataset.layout === "steps",
      `0${n}`,
    );
  }
  await page.waitForTimeout(300);
}

test("a level or near-level stroke on the pad glows and keeps its width like a curved one", async () => {
  const strokes = [
    ["curved", (i) => 30 * Math.sin(i / 4)],
    ["level", () => 0],
    ["near-level", (i) => i * 0.1],
  ];
  for (const [name, dyAt] of strokes) {
    const page = await openWithHost(browser.context, TUTORIAL);
    await waitForLog(page, /tutorial: splash/);
    await toStep(page, 3);
    const pad = '.ob-scene[data-scene="gesture"] svg.ob-pad';
    // The step's scene is laid out, and shown, a frame or more after the step changes.
    await page.locator(pad).waitFor({ state: "visible" });
    const box = await page.locator(pad).boundingBox();
    const x0 = Math.round(box.x + box.width / 2 - 150);
    const y0 = Math.round(box.y + box.height / 2 - 60);
    const points = Array.from({ length: 31 }, (_, i) => [x0 + i * 10, y0 + dyAt(i)]);
    await page.mouse.move(...points[0]);
    await page.mouse.down();
    await page.waitForTimeout(100);
    const before = decodePng(await page.screenshot());
    for (const point of points.slice(1)) await page.mouse.move(...point);
    await page.waitForTimeout(150);
    const drawn = decodePng(
      await page.screenshot({ path: shotPath(`tutorial/pad-${name}-stroke.png`) }),
    );
    await page.mouse.up();
    // Across the stroke's middle: its core, the rest of its width 2 px either side, and the glow
    // 8 px above and below it, each as far as it moved from the pad before the stroke.
    const [x, y] = points[15].map(Math.round);
    const change = (dy) => distance(drawn.at(x, y + dy), before.at(x, y + dy));
    const core = change(0);
    const width = Math.min(change(-2), change(2));
    const glow = Math.min(change(-8), change(8));
    assert.ok(
      core > 60 && width > 40 && glow > 6,
      `${name}: core ${core}, width ${width}, glow ${glow}`,
    );
    await page.close();
  }
});

test("the permission sketch: a desktop panel with the tray icon and its callout, the X server's two extensions", async () => {
  for (const scheme of ["light", "dark"]) {
    const page = await openWithHost(browser.context, TUTORIAL);
    await page.emulateMedia({ colorScheme: scheme });
    await waitForLog(page, /tutorial: splash/);
    await toStep(page, 4);
    const sketch = await page.evaluate(() => {
      const scene = document.querySelector('.ob-scene[data-scene="permission"]');
      const stage = scene.getBoundingClientRect();
      const panel = scene.querySelector(".ob-desk-panel").getBoundingClientRect();
      const tray = scene.querySelector(".ob-desk-panel .ob-tray-icon").getBoundingClientRect();
      return {
        panelOnTop: Math.abs(panel.top - stage.top) < 1 && panel.width === stage.width,
        trayInPanel: tray.width > 0 && tray.top >= panel.top && tray.bottom <= panel.bottom,
        callout: scene.querySelector(".ob-tray .ob-callout").textContent,
        heads: [...scene.querySelectorAll(".ob-panel-head")].map((n) => n.textContent),
        text: scene.textContent,
      };
    });
    await page.screenshot({ path: shotPath(`tutorial/permission-sketch-${scheme}.png`) });
    assert.equal(sketch.panelOnTop, true, "the panel runs along the stage's top");
    assert.equal(sketch.trayInPanel, true, "the tray icon sits in the panel");
    assert.equal(sketch.callout, "以后在这里找我");
    assert.deepEqual(sketch.heads, ["X 服务器›模拟按键（XTEST）", "X 服务器›全局输入（XInput 2）"]);
    assert.doesNotMatch(sketch.text, /访达|隐私与安全性|辅助功能|输入监控/);
    await page.close();
  }
});
