// Pointing: hovering the drawn centre of each item highlights exactly that item and names it in the
// hub, for every shape and for 2, 6 and 10 items; the arc's opening, the dead zone and the outside
// select nothing.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { openBrowser, openWithHost } from "./harness.mjs";
import { TEN, dialState, iconCentres, shownSelection, summon } from "./dial-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const SHAPES = [
  ["sector ring", { skin: "paper" }, {}],
  ["bead", { skin: "liquid" }, {}],
  ["ring", { skin: "liquid-ring" }, {}],
  ["arc", { skin: "liquid-arc" }, {}],
  ["arc by the shape hint", { skin: "liquid" }, { shape: "arc" }],
];

for (const [name, settings, hints] of SHAPES) {
  test(`hover highlights exactly the item under the pointer: ${name}`, async () => {
    const page = await openWithHost(browser.context, {
      settings: { ...settings, dialMenu: TEN },
      hints: { ...hints, items: "2" },
    });
    for (const count of [2, 6, 10]) {
      await page.evaluate(
        (n) =>
          import(new URL("app.js", location.href).href).then(
            (m) => (m.getDebugHints().items = String(n)),
          ),
        count,
      );
      const line = await summon(page);
      const state = await dialState(page);
      assert.equal(state.count, count);
      assert.equal(
        line,
        `[ui] dial rendered: ${count} items at ${Math.round(state.center.x)},${Math.round(state.center.y)}`,
      );

      const centres = await iconCentres(page);
      assert.equal(centres.length, count);
      for (const { index, x, y } of centres) {
        await page.mouse.move(x, y);
        const shown = await shownSelection(page);
        const label = TEN[index].label;
        assert.deepEqual(
          shown.active,
          [index],
          `${name}, ${count} items: item ${index} at ${x.toFixed(1)},${y.toFixed(1)}`,
        );
        assert.equal(shown.hub, label, `${name}, ${count} items: the hub names item ${index}`);
        assert.ok(shown.hubIsItem && shown.hubShown, `${name}: the name shows as an item`);
        assert.equal((await dialState(page)).markerVisible, true);
      }

      const { x, y } = state.center;
      const nothing = [
        ["the centre", x, y],
        ["outside the ring", x, y - state.radii.outer - 4],
      ];
      if (state.shape === "arc") nothing.push(["the arc's opening", x + 100, y]);
      for (const [where, px, py] of nothing) {
        await page.mouse.move(px, py);
        const shown = await shownSelection(page);
        assert.deepEqual(shown.active, [], `${name}, ${count} items: ${where} selects nothing`);
        assert.equal(shown.dimmed, 0);
        assert.equal(shown.hub, "ESC");
        assert.equal((await dialState(page)).markerVisible, false);
      }
    }
    await page.close();
  });
}

test("the sector ring shows every label on its item, the glass shapes only in the hub", async () => {
  for (const [skin, labelsShown] of [
    ["paper", true],
    ["arena", true],
    ["liquid", false],
  ]) {
    const page = await openWithHost(browser.context, {
      settings: { skin, dialMenu: TEN.slice(0, 6) },
    });
    await summon(page);
    const labels = await page.evaluate(() =>
      [...document.querySelectorAll("#stage .sector-label")].map((t) => [
        t.textContent,
        getComputedStyle(t).display !== "none",
      ]),
    );
    assert.deepEqual(
      labels,
      TEN.slice(0, 6).map((i) => [i.label, labelsShown]),
      skin,
    );
    await page.close();
  }
});
