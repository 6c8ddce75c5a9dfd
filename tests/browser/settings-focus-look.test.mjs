// The settings window up close, light and dark: the one focus ring (the accent's, never the
// engine's blue, on the focused control only), fields drawn with their whole edge, and the texts
// of the narrow action column read whole. Screenshots of the focused states go to
// test-results/<engine>/settings-focus/.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { shotPath } from "./driver/index.mjs";
import { brightness, decodePng } from "./driver/png.mjs";
import { openBrowser } from "./harness.mjs";
import { openSettings, settle } from "./settings-support.mjs";

const SCHEMES = ["light", "dark"];

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const item = (label, action) => ({ icon: "note", label, action, items: [] });
const MENU = [item("网页", "app.browser"), item("站点", "url:https://a.cn"), item("文稿", "")];
const row = (n) => `#dialItemList .dial-row:nth-child(${n})`;

const openPane = (pane, scheme) =>
  openSettings(browser.context, { hints: { pane }, settings: { dialMenu: MENU } }).then(
    async (page) => {
      await page.emulateMedia({ colorScheme: scheme });
      await settle(150);
      return page;
    },
  );

const boxOf = (page, selector) => page.locator(selector).boundingBox();

/**
 * How far each side's edge stands out from the field just inside it: the largest brightness
 * difference between the two outermost pixel lines of the side and a pixel 5 px further in.
 */
function edgeContrast(image, box) {
  const x0 = Math.floor(box.x);
  const y0 = Math.floor(box.y);
  const x1 = Math.ceil(box.x + box.width) - 1;
  const y1 = Math.ceil(box.y + box.height) - 1;
  const midX = Math.round(box.x + box.width * 0.75);
  const midY = Math.round(box.y + box.height / 2);
  const contrast = (points, inside) =>
    Math.max(...points.map(([x, y]) => Math.abs(brightness(image.at(x, y)) - inside)));
  return {
    top: contrast(
      [
        [midX, y0],
        [midX, y0 + 1],
      ],
      brightness(image.at(midX, y0 + 5)),
    ),
    bottom: contrast(
      [
        [midX, y1],
        [midX, y1 - 1],
      ],
      brightness(image.at(midX, y1 - 5)),
    ),
    left: contrast(
      [
        [x0, midY],
        [x0 + 1, midY],
      ],
      brightness(image.at(x0 + 5, midY)),
    ),
    right: contrast(
      [
        [x1, midY],
        [x1 - 1, midY],
      ],
      brightness(image.at(x1 - 5, midY)),
    ),
  };
}

/** The pixels of the band 1 to 3 px outside a box, on the sides named. */
function ringPixels(image, box, sides = ["top", "bottom", "left", "right"]) {
  const pixels = [];
  for (let d = 1; d <= 3; d += 1) {
    for (let x = box.x + 6; x < box.x + box.width - 6; x += 3) {
      if (sides.includes("top")) pixels.push(image.at(x, box.y - d));
      if (sides.includes("bottom")) pixels.push(image.at(x, box.y + box.height + d - 1));
    }
    for (let y = box.y + 6; y < box.y + box.height - 6; y += 3) {
      if (sides.includes("left")) pixels.push(image.at(box.x - d, y));
      if (sides.includes("right")) pixels.push(image.at(box.x + box.width + d - 1, y));
    }
  }
  return pixels;
}

const accentish = ([r, g, b]) => r - b > 40 && r - g > 20;
const bluish = ([r, , b]) => b - r > 25;

test("fields show their whole edge and the focused one the accent's ring, light and dark", async () => {
  for (const scheme of SCHEMES) {
    const page = await openPane("dialMenuSection", scheme);
    const label = `${row(3)} .dial-row-label`;
    await page.focus(label);
    await page.keyboard.press("End");
    await settle(100);
    const png = await page.screenshot({ path: shotPath(`settings-focus/label-${scheme}.png`) });
    const image = decodePng(png);
    for (const field of [`${row(1)} .dial-row-label`, `${row(2)} input.action-param`]) {
      const sides = edgeContrast(image, await boxOf(page, field));
      for (const [side, contrast] of Object.entries(sides))
        assert.ok(contrast >= 10, `${scheme}: ${field}: the ${side} edge shows (${contrast})`);
    }
    const ring = ringPixels(image, await boxOf(page, label));
    assert.ok(
      ring.filter(accentish).length > ring.length * 0.6,
      `${scheme}: the focused label glows in the accent`,
    );
    await page.close();
  }
});

test("a recording keys field has the one focus ring, whole, and no other control looks focused", async () => {
  for (const scheme of SCHEMES) {
    const page = await openPane("dialMenuSection", scheme);
    await page.focus(`${row(3)} .action-select`);
    await page.selectOption(`${row(3)} .action-select`, "kind:keys");
    await page.waitForSelector(`${row(3)} .keys-field.is-recording`);
    await settle(150);
    const png = await page.screenshot({ path: shotPath(`settings-focus/keys-${scheme}.png`) });
    const image = decodePng(png);
    const field = ringPixels(image, await boxOf(page, `${row(3)} .keys-field`));
    assert.deepEqual(field.filter(bluish), [], `${scheme}: no blue outline`);
    assert.ok(
      field.filter(accentish).length > field.length * 0.6,
      `${scheme}: the accent ring goes all round, the bottom included`,
    );
    // Its bottom lies within the field's ring, 4 px below.
    const select = ringPixels(image, await boxOf(page, `${row(3)} .action-select`), [
      "top",
      "left",
      "right",
    ]);
    assert.deepEqual(select.filter(accentish), [], `${scheme}: the action select shows no ring`);
    await page.close();
  }
});

test("screenshots of keyboard focus in each kind of control, light and dark", async () => {
  const shots = [
    ["shortcutSection", "#shortcutPicker [aria-checked=true]", "keycap"],
    ["skinSection", "#skinGallery [aria-checked=true]", "skin-card"],
    ["dialMenuSection", `${row(2)} [data-control="down"]`, "row-tool"],
    ["dialSection", "input[name=interactionMode]:checked", "mode"],
    ["gestureSection", "#gestureBindings .action-select", "binding"],
  ];
  for (const scheme of SCHEMES) {
    for (const [pane, selector, name] of shots) {
      const page = await openPane(pane, scheme);
      // Reached by the keyboard, as :focus-visible wants: Shift+Tab back onto it from the next.
      await page.focus(selector);
      await page.keyboard.press("Tab");
      await page.keyboard.press("Shift+Tab");
      await settle(100);
      await page.screenshot({ path: shotPath(`settings-focus/${name}-${scheme}.png`) });
      assert.equal(
        await page.evaluate((s) => document.activeElement === document.querySelector(s), selector),
        true,
        `${name}: focused`,
      );
      await page.close();
    }
  }
});

test("the action column's hints and placeholders read whole in the narrowest columns", async () => {
  // The settings window's smallest width, the default, and one where the dial editor still has
  // two columns and its action column is at its narrowest.
  for (const width of [780, 900, 920]) {
    for (const pane of ["dialMenuSection", "gestureSection"]) {
      const page = await openPane(pane, "light");
      await page.setViewportSize({ width, height: 680 });
      const select =
        pane === "dialMenuSection" ? `${row(3)} .action-select` : "#gestureBindings .action-select";
      await page.selectOption(select, "kind:url");
      const placeholder = await page.evaluate(() => {
        const input = document.querySelector("input.action-param:placeholder-shown");
        const style = getComputedStyle(input);
        const context = document.createElement("canvas").getContext("2d");
        context.font = `${style.fontSize} ${style.fontFamily}`;
        const room =
          input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        return {
          text: input.placeholder,
          need: context.measureText(input.placeholder).width,
          room,
        };
      });
      assert.ok(
        placeholder.need <= placeholder.room,
        `${width} ${pane}: ${JSON.stringify(placeholder)}`,
      );
      await page.keyboard.press("Escape");
      await page.selectOption(select, "kind:keys");
      await page.keyboard.press("Numpad4");
      const hint = await page.evaluate(() => {
        const span = document.querySelector(".keys-field .keys-hint");
        const field = span.closest(".keys-field");
        const spanBox = span.getBoundingClientRect();
        const fieldBox = field.getBoundingClientRect();
        return {
          text: span.textContent,
          inside: spanBox.right <= fieldBox.right + 0.5 && spanBox.bottom <= fieldBox.bottom + 0.5,
          cut: span.scrollWidth > span.clientWidth || field.scrollWidth > field.clientWidth,
        };
      });
      assert.deepEqual(
        hint,
        { text: "这个键发不了，换一个", inside: true, cut: false },
        `${width} ${pane}`,
      );
      await page.close();
    }
  }
});
