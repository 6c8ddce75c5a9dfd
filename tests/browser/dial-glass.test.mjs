// The dial's native glass in a real browser, against a fake core that offers glass and records every
// `set_glass`: the regions of a bead dial and of the arc's capsule as the core receives them, when
// they are withdrawn, the growth frame by frame on a page clock the test moves, and no glass at all
// without native support.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { booted, callApp, hostState, openBrowser, openWithHost, pageUrl } from "./harness.mjs";
import { TEN, summon } from "./dial-support.mjs";
import { openClocked, settle, stroke, until } from "./ink-support.mjs";

const SIX = TEN.slice(0, 6);
const CENTRE = { x: 400, y: 300 };
const NATIVE = {
  glassSupport: true,
  settings: { skin: "liquid", dialMenu: SIX },
  hints: { at: `${CENTRE.x},${CENTRE.y}` },
};

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

/** Every region list sent with `set_glass`, in order. */
const glassLists = async (page) =>
  (await hostState(page)).calls.filter((c) => c.cmd === "set_glass").map((c) => c.args.regions);
const byId = (list) => new Map(list.map((region) => [region.id, region]));
const centreOf = (r) => ({ x: r.x + r.width / 2, y: r.y + r.height / 2 });
const near = (actual, expected, what, tolerance = 0.011) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} vs ${expected}`);

test("bead dial: hub, beads and the tinted selection reach the core; other modes withdraw them", async () => {
  const page = await openWithHost(browser.context, {
    ...NATIVE,
    hints: { ...NATIVE.hints, select: "2" },
  });
  const before = (await glassLists(page)).length;
  await summon(page);
  await settle();
  const lists = (await glassLists(page)).slice(before);
  assert.deepEqual(lists[0], [], "the registry is cleared before the dial opens");
  const last = byId(lists.at(-1));
  assert.deepEqual([...last.keys()].sort(), [
    "dial-0",
    "dial-1",
    "dial-2",
    "dial-3",
    "dial-4",
    "dial-5",
    "dial-hub",
    "hint",
  ]);
  const hub = last.get("dial-hub");
  assert.deepEqual(
    [hub.x, hub.y, hub.width, hub.height, hub.radius, hub.group, hub.fuse],
    [362, 262, 76, 76, 38, "dial", 20],
  );
  for (let i = 0; i < 6; i += 1) {
    const bead = last.get(`dial-${i}`);
    const angle = -Math.PI / 2 + (i * Math.PI) / 3;
    near(bead.radius, i === 2 ? 49.82 : 47, `bead ${i} radius`);
    near(centreOf(bead).x, CENTRE.x + Math.cos(angle) * 100, `bead ${i} x`);
    near(centreOf(bead).y, CENTRE.y + Math.sin(angle) * 100, `bead ${i} y`);
    assert.deepEqual([bead.group, bead.fuse], ["dial", 20]);
    assert.deepEqual(bead.tint, i === 2 ? [255, 90, 54, 255] : null);
  }
  // Reduced motion: the glass is at its end from the first list on, never at the bud.
  for (const list of lists.slice(1)) {
    const top = byId(list).get("dial-0");
    if (top) assert.equal(top.width, 94, "no growth with reduced motion");
  }

  await stroke(page, "begin", [[10, 10]]);
  await settle();
  assert.deepEqual((await glassLists(page)).at(-1), [], "ink withdraws the dial and its hint");

  await summon(page);
  await page.keyboard.press("Escape");
  await until(
    () => page.evaluate(() => document.body.dataset.mode),
    (mode) => mode === "blank",
  );
  await settle();
  assert.deepEqual((await glassLists(page)).at(-1), [], "closing clears the glass");
  await page.close();
});

test("arc dial: the capsule's glass lies on the drawn capsule and follows the name", async () => {
  const page = await openWithHost(browser.context, {
    ...NATIVE,
    settings: { skin: "liquid-arc", dialMenu: SIX },
  });
  await summon(page);
  for (const index of [-1, 3]) {
    if (index >= 0) await callApp(page, "applySelection", index);
    await settle();
    const regions = byId((await glassLists(page)).at(-1));
    // Over native glass the page hides its capsule; its attributes still say where it is drawn.
    const pill = await page.evaluate(({ x, y }) => {
      const rect = document.querySelector("#stage .dial-pill");
      const at = (name) => Number(rect.getAttribute(name));
      return { x: x + at("x"), y: y + at("y"), width: at("width"), height: at("height") };
    }, CENTRE);
    const capsule = regions.get("dial-hub");
    for (const key of ["x", "y", "width", "height"])
      near(capsule[key], pill[key], `capsule ${key} (selected ${index})`, 0.06);
    assert.deepEqual([capsule.radius, capsule.group, capsule.shaped], [15, "dial-pill", true]);
    const band = regions.get("dial-band");
    assert.deepEqual([band.band[0], band.band[1], band.shaped], [100, 52, true]);
    assert.equal(regions.has("dial-sel"), index >= 0);
  }
  await page.close();
});

test("growth: the bud at once, eased and slowed by the hint; a newer growth stops the older", async () => {
  const page = await openClocked(browser, { ...NATIVE, hints: { ...NATIVE.hints, slow: "2" } });
  try {
    await page.emulateMedia({ reducedMotion: "no-preference" });
    const beadWidth = async () => byId((await glassLists(page)).at(-1) ?? []).get("dial-0")?.width;
    await page.evaluate(() => window.__host.fire("surface-opened", "dial"));
    await until(
      () => hostState(page),
      (s) => s.log.some((line) => line.startsWith("[ui] dial rendered: ")),
    );
    await settle();
    near(await beadWidth(), 94 * 0.3, "the first frame is the bud, sent at once");

    // Slowed twice, the 300 ms growth is half way after 300 ms: eased, 0.3 + 0.7 × (1 − 0.5^3.2).
    await page.clock.runFor(300);
    await settle();
    near(await beadWidth(), 94 * (0.3 + 0.7 * (1 - 0.5 ** 3.2)), "eased half way", 2);
    await page.clock.runFor(400);
    await settle();
    assert.equal(await beadWidth(), 94, "grown");
    const sent = (await glassLists(page)).length;
    await page.clock.runFor(200);
    await settle();
    assert.equal((await glassLists(page)).length, sent, "a finished growth sends nothing more");

    // A newer growth, ending at once at half size, while an older one still runs.
    await callApp(page, "playDialGlass", 0.3, 1, 300);
    await page.clock.runFor(100);
    await callApp(page, "playDialGlass", 0.5, 0.5, 0);
    await settle();
    assert.equal(await beadWidth(), 47);
    await page.clock.runFor(800);
    await settle();
    assert.equal(await beadWidth(), 47, "the older growth stopped at its next frame");
  } finally {
    await page.close();
  }
});

test("without native glass nothing is sent: solid in the app, css in the preview", async () => {
  for (const support of [{ glassSupport: false }, { rejects: { glass_support: "不支持" } }]) {
    const page = await openWithHost(browser.context, {
      ...NATIVE,
      ...support,
      hints: { ...NATIVE.hints, select: "1" },
    });
    await page.emulateMedia({ reducedMotion: "no-preference" });
    await summon(page);
    const recorded = await page.evaluate(async () => {
      const app = await import(new URL("app.js", location.href).href);
      return app.glass.regions().find((r) => r.id === "dial-0")?.width;
    });
    assert.equal(recorded, 94, "the registry records the dial at its end at once");
    await page.keyboard.press("Escape");
    await until(
      () => page.evaluate(() => document.body.dataset.mode),
      (mode) => mode === "blank",
    );
    await settle();
    assert.equal(await page.evaluate(() => document.documentElement.dataset.glass), "solid");
    assert.deepEqual(await glassLists(page), [], JSON.stringify(support));
    await page.close();
  }

  const preview = await browser.context.newPage();
  await preview.goto(pageUrl());
  await booted(preview);
  await until(
    () => preview.evaluate(() => document.body.dataset.mode),
    (mode) => mode === "dial",
  );
  const state = await preview.evaluate(async () => {
    const app = await import(new URL("app.js", location.href).href);
    return {
      glass: document.documentElement.dataset.glass,
      native: app.glass.isNative(),
      hub: app.glass.regions().find((r) => r.id === "dial-hub")?.width,
    };
  });
  assert.deepEqual(state, { glass: "css", native: false, hub: 76 });
  await preview.close();
});
