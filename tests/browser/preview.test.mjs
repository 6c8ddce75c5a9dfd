// The page in an ordinary browser: no host bridge, the preview substitute answers every command.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { booted, callApp, openBrowser } from "./harness.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

async function openPreview(query = "") {
  const page = await browser.openPage({}, query);
  await booted(page);
  return page;
}

const surfaces = (page) =>
  page.evaluate(() =>
    Object.fromEntries([...document.querySelectorAll(".surface")].map((s) => [s.id, !s.hidden])),
  );

test("without a surface parameter the preview boots the overlay over a fake desktop", async () => {
  const page = await openPreview();
  const state = await page.evaluate(() => ({
    surface: document.body.dataset.surface,
    dev: document.body.getAttribute("data-dev"),
    skin: document.body.dataset.skin,
    mode: document.body.dataset.mode,
    glass: document.documentElement.dataset.glass,
    background: getComputedStyle(document.body).backgroundImage,
  }));
  assert.equal(state.surface, "main");
  assert.equal(state.dev, "", "data-dev is present with an empty value");
  assert.equal(state.skin, "liquid");
  assert.ok(["blank", "dial"].includes(state.mode), state.mode);
  assert.equal(state.glass, "css");
  assert.match(state.background, /linear-gradient/, "the fake desktop is painted");
  assert.deepEqual(await surfaces(page), {
    dialSurface: true,
    settingsSurface: false,
    tutorialSurface: false,
  });
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

test("?surface=settings saves through the preview and the settings survive a reload", async () => {
  const page = await openPreview("?surface=settings");
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await booted(page);
  assert.deepEqual(await surfaces(page), {
    dialSurface: false,
    settingsSurface: true,
    tutorialSurface: false,
  });
  assert.equal(
    await page.evaluate(() => document.body.hasAttribute("data-skin")),
    false,
    "no skin on the settings body",
  );

  const saved = await callApp(page, "invoke", "update_settings", {
    patch: { shortcut: "Control+Option+D", skin: "arena", gestureBindings: { v: "sys.lock" } },
  });
  assert.equal(saved.shortcut, "Control+Option+D");

  await page.reload();
  await booted(page);
  const settings = await callApp(page, "getSettings");
  assert.equal(settings.shortcut, "Control+Option+D");
  assert.equal(settings.skin, "arena");
  assert.equal(settings.gestureBindings.v, "sys.lock");
  assert.equal(
    settings.gestureBindings.circle,
    "dial.open",
    "bindings the patch did not name stay",
  );
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("gyrolune-settings")));
  assert.deepEqual(stored, settings);
  assert.deepEqual(await page.errors(), []);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test("broken stored settings: the page boots on the defaults", async () => {
  const page = await openPreview("?surface=settings");
  await page.evaluate(() => localStorage.setItem("gyrolune-settings", "{broken"));
  await page.reload();
  await booted(page);
  const settings = await callApp(page, "getSettings");
  assert.equal(settings.shortcut, "CommandOrControl+Shift+D");
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test("?surface=tutorial shows the tutorial with its brand mark painted", async () => {
  const page = await openPreview("?surface=tutorial");
  assert.deepEqual(await surfaces(page), {
    dialSurface: false,
    settingsSurface: false,
    tutorialSurface: true,
  });
  const mark = await page.evaluate(() => {
    const svg = document.querySelector("[data-brand-mark]");
    return {
      paths: svg.querySelectorAll("path").length,
      circles: svg.querySelectorAll("circle").length,
    };
  });
  assert.deepEqual(mark, { paths: 6, circles: 1 });
  assert.equal(await page.evaluate(() => document.body.hasAttribute("data-skin")), false);
  assert.deepEqual(await page.errors(), []);
  await page.close();
});

test("the Chinese texts render in a CJK face, not as missing glyphs", async () => {
  const page = await openPreview("?surface=tutorial");
  const widths = await page.evaluate(() => {
    const canvas = document.createElement("canvas").getContext("2d");
    const family = getComputedStyle(document.body).fontFamily;
    canvas.font = `13px ${family}`;
    const cjk = canvas.measureText("欢迎使用").width;
    canvas.font = "13px monospace";
    return { cjk, family };
  });
  assert.match(widths.family, /Noto Sans CJK SC/);
  assert.ok(widths.cjk > 40, `four ideographs measure ${widths.cjk}px`);
  await page.close();
});
