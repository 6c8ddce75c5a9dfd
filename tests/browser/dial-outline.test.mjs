// The default dial over a white page, read from screenshots: the shadows that outline its white
// plates must be painted, just outside the beads and the hub, in the overlay and in the dial
// editor's preview.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { shotPath } from "./driver/index.mjs";
import { brightness, decodePng } from "./driver/png.mjs";
import { openBrowser, openWithHost } from "./harness.mjs";
import { TEN, summon } from "./dial-support.mjs";

const SIX = TEN.slice(0, 6);

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

/** The drawn plates under `root`: centre and radius of each bead and of the hub, on screen. */
const plates = (page, root) =>
  page.evaluate((selector) => {
    const circles = document.querySelectorAll(
      `${selector} .dial-beads circle, ${selector} circle.dial-hub`,
    );
    return [...circles].map((c) => {
      const b = c.getBoundingClientRect();
      return {
        hub: c.classList.contains("dial-hub"),
        x: b.x + b.width / 2,
        y: b.y + b.height / 2,
        r: b.width / 2,
      };
    });
  }, root);

/**
 * How much darker than `white` the darkest pixel is just outside each plate (1 to 4 px past its
 * edge): outward from the dial's centre for a bead, below the hub, where its shadow falls.
 */
function outlineDepths(png, list, white) {
  const image = decodePng(png);
  const hub = list.find((p) => p.hub);
  return list.map((plate) => {
    const dx = plate.x - hub.x;
    const dy = plate.y - hub.y;
    const length = Math.hypot(dx, dy);
    const [ux, uy] = plate.hub || length < 1 ? [0, 1] : [dx / length, dy / length];
    let darkest = 255;
    for (let d = 1; d <= 4; d += 1) {
      const px = image.at(plate.x + ux * (plate.r + d), plate.y + uy * (plate.r + d));
      darkest = Math.min(darkest, brightness(px));
    }
    return Math.round(white - darkest);
  });
}

test("the default dial over a white page shows its plates' outline", async () => {
  const page = await openWithHost(browser.context, {
    settings: { dialMenu: SIX },
    hints: { at: "400,300", css: "html, body { background: #fff !important; }" },
  });
  await summon(page);
  await page.waitForFunction(() =>
    document.getAnimations().every((a) => a.playState !== "running"),
  );
  const list = await plates(page, "#stage");
  assert.equal(list.length, 7, "six beads and the hub");
  const png = await page.screenshot({ path: shotPath("dial-outline/overlay-white.png") });
  const depths = outlineDepths(png, list, 255);
  assert.ok(
    depths.every((d) => d >= 6),
    `darker than the page just outside each plate: ${depths.join(" ")}`,
  );
  await page.close();
});

test("the dial editor's preview on its white card shows the plates' outline", async () => {
  const page = await openWithHost(browser.context, {
    label: "settings",
    settings: { dialMenu: SIX },
    hints: { pane: "dialMenuSection" },
    replies: { list_actions: [] },
  });
  await page.waitForSelector("#dialPreview .dial-hub");
  const list = await plates(page, "#dialPreview");
  assert.equal(list.length, 7, "six beads and the hub");
  const png = await page.screenshot({ path: shotPath("dial-outline/editor-preview.png") });
  // The card's own white, read in its corner.
  const card = await page.locator("#dialPreview").boundingBox();
  const white = brightness(decodePng(png).at(card.x + 6, card.y + 6));
  assert.ok(white > 240, `the card is white: ${white}`);
  const depths = outlineDepths(png, list, white);
  assert.ok(
    depths.every((d) => d >= 4),
    `darker than the card just outside each plate: ${depths.join(" ")}`,
  );
  await page.close();
});

/** How much darker than white the darkest pixel is 1 to 6 px below the lowest of `boxes`. */
function depthBelow(png, boxes) {
  const image = decodePng(png);
  const low = boxes.reduce((a, b) => (b.bottom > a.bottom ? b : a));
  let darkest = 255;
  for (let d = 1; d <= 6; d += 1)
    darkest = Math.min(darkest, brightness(image.at(low.x, low.bottom + d)));
  return 255 - darkest;
}

test("the other glass skins draw their plates' shadows over a white page", async () => {
  for (const [skin, plate] of [
    ["liquid-ring", "circle.dial-hub"],
    ["liquid-arc", "rect.dial-pill"],
  ]) {
    const page = await openWithHost(browser.context, {
      settings: { skin, dialMenu: SIX },
      hints: { at: "400,300", css: "html, body { background: #fff !important; }" },
    });
    await summon(page);
    await page.waitForFunction(() =>
      document.getAnimations().every((a) => a.playState !== "running"),
    );
    const boxes = await page.evaluate((plateSelector) => {
      const box = (element) => {
        const b = element.getBoundingClientRect();
        return { x: b.x + b.width / 2, bottom: b.bottom };
      };
      return {
        beads: [...document.querySelectorAll("#stage .dial-beads circle")].map(box),
        plate: box(document.querySelector(`#stage ${plateSelector}`)),
      };
    }, plate);
    const png = await page.screenshot({ path: shotPath(`dial-outline/${skin}-white.png`) });
    const depths = [depthBelow(png, boxes.beads), depthBelow(png, [boxes.plate])];
    assert.ok(
      depths.every((d) => d >= 6),
      `${skin}: darker than the page below the beads and below ${plate}: ${depths.join(" ")}`,
    );
    await page.close();
  }
});
