// The launch notice in a real browser: played at boot when the core agrees, its keys, glass, hold and
// ending; skipped when the settings or the core say no; taken over by a stroke; the longer hold and
// the brand mark without reduced motion.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { hostState, openBrowser, openWithHost } from "./harness.mjs";
import { openClocked, overlayShown, settle, stroke, until } from "./ink-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const PLAYING = "[ui] launch hud: playing";

/** What the notice shows: the keys row, the copy, the pill's box and its glass region. */
const hudShown = (page) =>
  page.evaluate(async () => {
    const app = await import(new URL("app.js", location.href).href);
    const pill = document.querySelector("#launchHud .launch-hud-pill");
    const box = pill.getBoundingClientRect();
    const region = app.glass.regions().find((r) => r.id === "hud") ?? null;
    return {
      mode: document.body.dataset.mode,
      displayed: getComputedStyle(document.getElementById("launchHud")).display !== "none",
      keysHidden: document.getElementById("launchHudKeys").hidden,
      keys: [...document.getElementById("launchHudKeys").children].map(
        (el) => `${el.tagName.toLowerCase()}:${el.textContent}`,
      ),
      copy: [...document.querySelectorAll("#launchHud .launch-hud-copy > *")].map(
        (el) => el.textContent,
      ),
      box: { x: Math.round(box.x), y: Math.round(box.y), width: Math.round(box.width) },
      region: region && {
        x: Math.round(region.x),
        y: Math.round(region.y),
        width: Math.round(region.width),
        radius: region.radius,
      },
      wedges: document.querySelectorAll("#launchHud .launch-hud-mark .mark .mark-wedge").length,
    };
  });

const played = async (page) =>
  (await hostState(page)).log.filter((line) => line === PLAYING).length;
const asked = async (page) =>
  (await hostState(page)).calls.filter((c) => c.cmd === "show_launch_hud").length;

test("played at boot when the core agrees: keys, glass, 1800 ms with reduced motion, then the overlay closes", async () => {
  const page = await openClocked(browser, {
    settings: { launchHud: true, tutorialCompleted: true, shortcut: "CommandOrControl+Shift+D" },
    replies: { show_launch_hud: true },
  });
  await until(
    () => played(page),
    (n) => n === 1,
  );
  assert.equal(await asked(page), 1);
  assert.equal(await played(page), 1);
  const hud = await hudShown(page);
  assert.equal(hud.mode, "hud");
  assert.equal(hud.displayed, true);
  assert.deepEqual(hud.keys, ["kbd:Super", "kbd:Shift", "kbd:D", "span:召唤"]);
  assert.deepEqual(hud.copy, ["GyroLune 已就绪", "在系统托盘待命"]);
  assert.equal(hud.box.y, 52, "52 px below the top");
  assert.deepEqual(
    hud.region,
    { x: hud.box.x, y: hud.box.y, width: hud.box.width, radius: 999 },
    "followed as glass",
  );
  assert.equal(hud.wedges, 6, "the brand mark is mounted");

  await page.clock.runFor(1799);
  await settle();
  assert.deepEqual(
    await overlayShown(page),
    { mode: "hud", dissolving: false, hideSurface: 0 },
    "still holding",
  );
  await page.clock.runFor(1);
  const closed = await until(
    () => overlayShown(page),
    (s) => s.mode === "blank" && s.hideSurface === 1,
  );
  assert.deepEqual(closed, { mode: "blank", dissolving: false, hideSurface: 1 });
  const after = await hudShown(page);
  assert.deepEqual(
    [after.displayed, after.region],
    [false, null],
    "the pill and its glass are gone",
  );
  await page.close();
});

test("skipped when the settings say no, the core says no or the ask fails", async () => {
  const table = [
    ["launchHud off", { settings: { launchHud: false }, replies: { show_launch_hud: true } }, 0],
    [
      "the core answers false",
      { settings: { launchHud: true }, replies: { show_launch_hud: false } },
      1,
    ],
    [
      "the core answers a non-boolean",
      { settings: { launchHud: true }, replies: { show_launch_hud: "true" } },
      1,
    ],
    [
      "the ask fails",
      { settings: { launchHud: true }, rejects: { show_launch_hud: "没有窗口" } },
      1,
    ],
  ];
  for (const [name, config, asks] of table) {
    const page = await openWithHost(browser.context, config);
    await settle(150);
    assert.equal(await asked(page), asks, `${name}: asked`);
    assert.equal(await played(page), 0, `${name}: not played`);
    const hud = await hudShown(page);
    assert.deepEqual([hud.mode, hud.displayed, hud.region], ["blank", false, null], name);
    assert.equal((await hostState(page)).errors, 0, name);
    await page.close();
  }
});

test("a stroke that begins during the notice takes the overlay over: no fade-out, no dismissal", async () => {
  const page = await openClocked(browser, {
    settings: { launchHud: true },
    replies: { show_launch_hud: true },
  });
  await until(
    () => played(page),
    (n) => n === 1,
  );
  await page.clock.runFor(700);
  await stroke(page, "begin", [
    [200, 200],
    [240, 210],
  ]);
  const taken = await hudShown(page);
  assert.deepEqual(
    [taken.mode, taken.displayed, taken.region],
    ["ink", false, null],
    "the notice and its glass go at once",
  );
  await page.clock.runFor(3000);
  await settle(300);
  assert.deepEqual(
    await overlayShown(page),
    { mode: "ink", dissolving: false, hideSurface: 0 },
    "the ink is left alone",
  );
  await page.close();
});

test('without reduced motion the notice holds 2400 ms; "debug-hud" plays it again', async () => {
  const page = await openClocked(browser, { settings: { launchHud: false } });
  await page.emulateMedia({ reducedMotion: "no-preference" });
  await page.evaluate(() => window.__host.fire("debug-hud", null));
  await settle();
  assert.equal(await played(page), 1);
  assert.equal((await hudShown(page)).mode, "hud");
  await page.clock.runFor(2399);
  await settle();
  assert.equal((await overlayShown(page)).mode, "hud", "1800 ms is not the hold here");
  await page.clock.runFor(1);
  // The 200 ms fade-out runs on the document's timeline, in real time.
  const closed = await until(
    () => overlayShown(page),
    (s) => s.mode === "blank",
  );
  assert.deepEqual(closed, { mode: "blank", dissolving: false, hideSurface: 1 });

  // Played a second time, the notice starts over with fresh keys and a single set of them.
  await page.evaluate(() => window.__host.fire("debug-hud", null));
  await page.evaluate(() => window.__host.fire("debug-hud", null));
  await settle();
  const again = await hudShown(page);
  assert.deepEqual([again.mode, again.keys.length, again.wedges], ["hud", 4, 6]);
  await page.clock.runFor(2400);
  const once = await until(
    () => overlayShown(page),
    (s) => s.hideSurface === 2,
  );
  assert.deepEqual(
    once,
    { mode: "blank", dissolving: false, hideSurface: 2 },
    "the older play stopped: one dismissal",
  );
  await settle(300);
  assert.equal((await overlayShown(page)).hideSurface, 2);
  await page.close();
});

test("where nothing else leads back the notice names the commands, without keys, and holds 6.5 s", async () => {
  const settingsHint = "打开设置请运行 gyrolune --settings";
  const toggleHint = "在桌面的快捷键设置里绑定 gyrolune --toggle-dial";
  const cases = [
    // [session_facts reply, the notice's line]: an X11 shortcut another program holds, and a
    // Wayland session where the desktop takes no key for an application (nothing is taken)
    [null, "召唤快捷键被占用 · 到 设置 → 启动 换一组"],
    [{ wayland: true, shortcutRoute: "command" }, "在后台待命 · 召唤转盘要在桌面里绑定命令"],
  ];
  for (const [facts, line] of cases) {
    const page = await openClocked(browser, {
      settings: { launchHud: true, tutorialCompleted: true },
      replies: {
        show_launch_hud: true,
        tray_status: { tray: false, notified: false },
        permission_status: { shortcutRegistered: false },
        session_facts: facts,
      },
    });
    await until(
      () => played(page),
      (n) => n === 1,
    );
    const hud = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      return {
        copy: [...document.querySelectorAll("#launchHud .launch-hud-copy > *")].map(
          (el) => el.textContent,
        ),
        keysShown: box("launchHudKeys").width > 0,
        hints: [...document.querySelectorAll("#launchHudHints > div")].map((el) => el.textContent),
        hintsShown: box("launchHudHints").width > 0,
        // The pill fits the window: nothing of it is cut at either side.
        fits:
          document.querySelector("#launchHud .launch-hud-pill").getBoundingClientRect().right <=
          window.innerWidth,
      };
    });
    assert.deepEqual(
      hud,
      {
        copy: ["GyroLune 已就绪", line],
        keysShown: false,
        hints: [toggleHint, settingsHint],
        hintsShown: true,
        fits: true,
      },
      JSON.stringify(facts),
    );
    await page.clock.runFor(6499);
    await settle();
    assert.equal((await overlayShown(page)).mode, "hud", "still there to be read");
    await page.clock.runFor(1);
    const closed = await until(
      () => overlayShown(page),
      (s) => s.mode === "blank",
    );
    assert.equal(closed.hideSurface, 1);
    await page.close();
  }
});

test('"overlay-notice" tells a failure in the notice\'s place, then the overlay closes', async () => {
  const page = await openClocked(browser, { settings: { launchHud: false } });
  // The dial's toast of the failed pick, which the hidden window may still hold, goes with it.
  await page.evaluate(async () => {
    const app = await import(new URL("app.js", location.href).href);
    app.showDialToast("锁不了屏幕", "error", 5000);
  });
  await page.evaluate(() =>
    window.__host.fire("overlay-notice", { title: "锁不了屏幕", line: "原因记在日志里" }),
  );
  await settle();
  const notice = await hudShown(page);
  assert.deepEqual(
    [notice.mode, notice.displayed, notice.copy, notice.keysHidden],
    ["hud", true, ["锁不了屏幕", "原因记在日志里"], true],
  );
  assert.equal(
    await page.evaluate(() => document.getElementById("dialToast").classList.contains("show")),
    false,
    "no toast over the notice",
  );
  await page.clock.runFor(1800);
  const closed = await until(
    () => overlayShown(page),
    (s) => s.mode === "blank",
  );
  assert.deepEqual(closed, { mode: "blank", dissolving: false, hideSurface: 1 });

  // The launch notice played after it has its own copy and keys back.
  await page.evaluate(() => window.__host.fire("debug-hud", null));
  await until(
    () => hudShown(page),
    (h) => h.mode === "hud",
  );
  const hud = await hudShown(page);
  assert.deepEqual(
    [hud.copy[0], hud.keysHidden, hud.keys.at(-1)],
    ["GyroLune 已就绪", false, "span:召唤"],
  );
  // A notice without a title shows nothing.
  await page.evaluate(() => window.__host.fire("overlay-notice", { line: "x" }));
  await settle();
  assert.equal((await hostState(page)).errors, 0);
  await page.close();
});
