// What the tutorial paints, read from screenshots: the word mark's letters whole on the splash,
// and the practice pad's ink glowing around a straight stroke as around a curved one.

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
    const drawn = decodePng(
      await page.screenshot({ path: shotPath(`tutorial/word-${scheme}.png`) }),
    );
    // The same letters with nothing clipping them: every pixel around the word must be the same.
    await page.evaluate(() => {
      const style = document.createElement("style");
      style.textContent = ".ob-letter-box { overflow: visible !important; }";
      document.head.append(style);
    });
    await page.waitForTimeout(100);
    const whole = decodePng(await page.screenshot());
    let differing = 0;
    for (let y = around.y0; y < around.y1; y += 1)
      for (let x = around.x0; x < around.x1; x += 1)
        if (distance(drawn.at(x, y), whole.at(x, y)) > 24) differing += 1;
    assert.equal(differing, 0, `${scheme}: pixels of the word cut off by its letter boxes`);
    await page.close();
  }
});
