// The page inside a fake host bridge of the app's shape: commands are recorded, events fired by hand.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { hostState, openBrowser, openWithHost, waitForLog } from "./harness.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const item = (label) => ({ icon: "globe", label, action: "app.browser", items: [] });
const threeItems = { dialMenu: [item("一"), item("二"), item("三")] };
const settle = (page) => page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 150)));

test("the overlay boots in order and logs its boot line through the bridge", async () => {
  const page = await openWithHost(browser.context, { settings: threeItems });
  const { calls, log } = await hostState(page);
  assert.deepEqual(
    calls.slice(0, 3).map((c) => c.cmd),
    ["get_settings", "glass_support", "debug_hints"],
  );
  assert.ok(log.includes("[ui] boot main: mode=blank menu=3"), log.join("\n"));
  assert.equal(
    calls.filter((c) => c.cmd === "set_glass").length,
    0,
    "no native glass: nothing sent",
  );
  const state = await page.evaluate(() => ({
    dev: document.body.hasAttribute("data-dev"),
    glass: document.documentElement.dataset.glass,
    surface: document.body.dataset.surface,
  }));
  assert.deepEqual(state, { dev: false, glass: "solid", surface: "main" });
  await page.close();

  const empty = await openWithHost(browser.context, { settings: { dialMenu: null } });
  assert.ok((await hostState(empty)).log.includes("[ui] boot main: mode=blank menu=0"));
  await empty.close();
});

test("an uncaught error writes exactly one error line", async () => {
  const page = await openWithHost(browser.context);
  await page.evaluate(() =>
    setTimeout(() => {
      throw new Error("boom");
    }, 0),
  );
  await waitForLog(page, /^\[ui\] error: /);
  await settle(page);
  const lines = (await hostState(page)).log.filter((line) => line.startsWith("[ui] error: "));
  assert.equal(lines.length, 1, lines.join("\n"));
  assert.match(lines[0], /^\[ui\] error: boom @[^ ]*:\d+$/);
  await page.close();
});

test("an unhandled rejection writes one rejection line", async () => {
  const page = await openWithHost(browser.context);
  await page.evaluate(() => {
    Promise.reject("不支持的按键：Esc");
  });
  await waitForLog(page, /^\[ui\] rejection: /);
  await settle(page);
  const lines = (await hostState(page)).log.filter((line) => line.startsWith("[ui] rejection: "));
  assert.deepEqual(lines, ["[ui] rejection: 不支持的按键：Esc"]);
  await page.close();
});

test("a failing log call never loops back through the error hooks", async () => {
  for (const mode of ["reject", "throw"]) {
    const page = await openWithHost(browser.context, { log: mode });
    const before = (await hostState(page)).calls.filter((c) => c.cmd === "log_frontend").length;
    await page.evaluate(() =>
      setTimeout(() => {
        throw new Error("boom");
      }, 0),
    );
    await settle(page);
    const { calls, errors } = await hostState(page);
    const logs = calls
      .filter((c) => c.cmd === "log_frontend")
      .slice(before)
      .map((c) => c.args.message);
    assert.equal(logs.length, 1, `${mode}: ${logs.join(" | ")}`);
    assert.match(logs[0], /^error: boom @/);
    assert.equal(errors, 1, `${mode}: only the thrown error itself`);
    await page.close();
  }
});

test('"surface-opened" for another surface changes nothing in the overlay', async () => {
  const page = await openWithHost(browser.context, { settings: threeItems });
  const snapshot = () =>
    page.evaluate(() => ({
      calls: window.__host.calls.length,
      mode: document.body.dataset.mode,
      stage: document.getElementById("stage").innerHTML,
      hidden: [...document.querySelectorAll(".surface")].map((s) => s.hidden),
    }));
  const beforeState = await snapshot();
  await page.evaluate(() => {
    window.__host.fire("surface-opened", "settings");
    window.__host.fire("surface-opened", "tutorial");
  });
  await settle(page);
  assert.deepEqual(await snapshot(), beforeState);

  await page.evaluate(() => window.__host.fire("surface-opened", "dial"));
  await waitForLog(page, /^\[ui\] surface-opened received$/);
  assert.equal(
    await page.evaluate(() => document.body.dataset.mode),
    "dial",
    "the overlay's own payload does act",
  );
  await page.close();
});

test('"settings-updated": normalised, skin on the overlay body, shortcut hint written as text', async () => {
  const page = await openWithHost(browser.context);
  await page.evaluate(() =>
    window.__host.fire("settings-updated", {
      skin: "paper",
      shortcut: "Control+Option+<img src=x onerror=alert(1)>",
    }),
  );
  const state = await page.evaluate(() => ({
    skin: document.body.dataset.skin,
    hint: document.getElementById("shortcutHint").textContent,
    markup: document.getElementById("shortcutHint").children.length,
  }));
  assert.deepEqual(state, {
    skin: "paper",
    hint: "Ctrl+Alt+<img src=x onerror=alert(1)>",
    markup: 0,
  });

  await page.evaluate(() =>
    window.__host.fire("settings-updated", { skin: "neon", shortcut: "   " }),
  );
  const after = await page.evaluate(() => [
    document.body.dataset.skin,
    document.getElementById("shortcutHint").textContent,
  ]);
  assert.deepEqual(after, ["liquid", "Super+Shift+D"]);
  await page.close();
});

test("debug hints: skin, css and bare take effect at boot", async () => {
  const cases = [
    [{ skin: "arena" }, "arena"],
    [{ skin: "neon" }, "liquid"],
  ];
  for (const [hints, skin] of cases) {
    const page = await openWithHost(browser.context, { settings: { skin: "paper" }, hints });
    assert.equal(
      await page.evaluate(() => document.body.dataset.skin),
      skin,
      JSON.stringify(hints),
    );
    await page.close();
  }
  const page = await openWithHost(browser.context, {
    hints: { css: "body { --probe: 7; }", bare: "" },
  });
  const probe = await page.evaluate(() => ({
    probe: getComputedStyle(document.body).getPropertyValue("--probe").trim(),
    hint: getComputedStyle(document.querySelector(".dial-hint")).opacity,
  }));
  assert.deepEqual(probe, { probe: "7", hint: "0" });
  await page.close();
});

test("settings and tutorial windows boot their surfaces without a skin on the body", async () => {
  for (const label of ["settings", "tutorial"]) {
    const page = await openWithHost(browser.context, {
      label,
      glassSupport: true,
      settings: { skin: "arena" },
    });
    const state = await page.evaluate(() => ({
      shown: [...document.querySelectorAll(".surface")].filter((s) => !s.hidden).map((s) => s.id),
      skin: document.body.hasAttribute("data-skin"),
      glass: document.documentElement.dataset.glass,
      listening: window.__host.listening("surface-opened"),
    }));
    assert.deepEqual(state, {
      shown: [`${label}Surface`],
      skin: false,
      glass: "native",
      listening: 1,
    });
    await page.evaluate(() => window.__host.fire("settings-updated", { skin: "paper" }));
    assert.equal(await page.evaluate(() => document.body.hasAttribute("data-skin")), false);
    await settle(page);
    const regions =
      (await hostState(page)).calls.filter((c) => c.cmd === "set_glass").at(-1)?.args.regions ?? [];
    const expected = label === "settings" ? "sidebar" : "window";
    assert.deepEqual(
      regions.map((r) => r.id),
      [expected],
      "the followed glass region reaches the core",
    );
    if (label === "tutorial") assert.equal(regions[0].radius, 0);
    await page.close();
  }
});
