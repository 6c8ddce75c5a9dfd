// Opening the dial: where it opens, which dial it shows, the log line, the app tag, the hints, and
// the resize rule.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { openBrowser, openWithHost } from "./harness.mjs";
import {
  TEN,
  commands,
  dialState,
  item,
  mode,
  openDial,
  dismissed,
  pause,
  shownSelection,
  summon,
} from "./dial-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

// The harness's viewport is 920 × 680; with dead zone 38 the dial keeps 156 + 34 = 190 px inside.
const OPENINGS = [
  ["the summon point", { replies: { summon_pos: [400, 300] } }, [400, 300]],
  ["a corner: kept inside", { replies: { summon_pos: [5, 5] } }, [190, 190]],
  ["the far corner", { replies: { summon_pos: [919, 679] } }, [730, 490]],
  ["no x: the middle of that axis", { replies: { summon_pos: [-1, 300] } }, [460, 300]],
  ["no y", { replies: { summon_pos: [250, -1] } }, [250, 340]],
  ["unreadable pointer", { replies: { summon_pos: [-1, -1] } }, [460, 340]],
  ["a reply that is not two numbers", { replies: { summon_pos: ["400", 300] } }, [460, 340]],
  ["a reply of three numbers", { replies: { summon_pos: [400, 300, 1] } }, [460, 340]],
  ["a failing summon_pos", { rejects: { summon_pos: "读不到指针位置" } }, [460, 340]],
  [
    "the at hint wins over summon_pos",
    { replies: { summon_pos: [400, 300] }, hints: { at: "100,600" } },
    [190, 490],
  ],
  [
    "a bad at hint is ignored",
    { replies: { summon_pos: [400, 300] }, hints: { at: "100;600" } },
    [400, 300],
  ],
  [
    "a larger dead zone keeps more margin",
    { replies: { summon_pos: [5, 5] }, settings: { deadZone: 60 } },
    [212, 212],
  ],
];

test("opening position table", async () => {
  for (const [why, config, [x, y]] of OPENINGS) {
    const { page, line } = await openDial(browser.context, config);
    assert.equal(line, `[ui] dial rendered: 3 items at ${x},${y}`, why);
    const state = await page.evaluate(() => ({
      anchor: document.getElementById("dialAnchor").getAttribute("transform"),
      mode: document.body.dataset.mode,
    }));
    assert.deepEqual(state, { anchor: `translate(${x} ${y})`, mode: "dial" }, why);
    const asked = (await commands(page, "summon_pos")).length;
    assert.equal(
      asked,
      config.hints?.at && why.includes("wins") ? 0 : 1,
      `${why}: summon_pos asked`,
    );
    await page.close();
  }
});

test("the hint capsule never covers the ring: at the bottom edge it goes above the dial", async () => {
  for (const [skin, at, below] of [
    ["liquid", "460,340", true],
    ["liquid", "460,679", false],
    ["paper", "460,679", false],
    ["liquid-arc", "460,679", false],
  ]) {
    const { page } = await openDial(browser.context, {
      settings: { skin, dialMenu: TEN },
      hints: { at },
    });
    await page.waitForFunction(() =>
      document.getAnimations().every((a) => a.playState !== "running"),
    );
    const { hint, ring } = await page.evaluate(() => {
      const box = (b) => ({ top: b.top, bottom: b.bottom, left: b.left, right: b.right });
      const drawn = [...document.querySelectorAll("#stage > *")]
        .map((n) => n.getBoundingClientRect())
        .filter((b) => b.width > 0 && b.height > 0);
      return {
        hint: box(document.getElementById("dialHint").getBoundingClientRect()),
        ring: {
          top: Math.min(...drawn.map((b) => b.top)),
          bottom: Math.max(...drawn.map((b) => b.bottom)),
        },
      };
    });
    const why = `${skin} at ${at}: hint ${hint.top}..${hint.bottom}, ring ${ring.top}..${ring.bottom}`;
    assert.ok(hint.bottom <= ring.top || hint.top >= ring.bottom, `apart: ${why}`);
    assert.equal(hint.top >= ring.bottom, below, `below the ring: ${why}`);
    if (below) assert.equal(Math.round(680 - hint.bottom), 32, `32 px up: ${why}`);
    await page.close();
  }
});

test("which dial: the app's, else the settings', else the safety ring; the app tag is text", async () => {
  const appMenu = [item("一"), item("二"), item("三"), item("四")];
  const cases = [
    [
      {
        replies: { active_dial: { appName: "<i>Safari</i>", menu: appMenu } },
        settings: { dialMenu: TEN },
      },
      4,
      "<i>Safari</i>",
    ],
    [
      {
        replies: { active_dial: { appName: null, menu: null } },
        settings: { dialMenu: TEN.slice(0, 5) },
      },
      5,
      null,
    ],
    [{ rejects: { active_dial: "没有" }, settings: { dialMenu: TEN.slice(0, 6) } }, 6, null],
    [{ replies: { active_dial: "nonsense" }, settings: { dialMenu: null } }, 3, null],
    [
      {
        replies: { active_dial: { appName: "Mail", menu: [item("独")] } },
        settings: { dialMenu: TEN.slice(0, 2) },
      },
      2,
      "Mail",
    ],
  ];
  for (const [config, count, appName] of cases) {
    const { page, line } = await openDial(browser.context, config);
    const app = appName === null ? "" : ` (${appName})`;
    assert.match(
      line,
      new RegExp(
        `^\\[ui\\] dial rendered: ${count} items${app.replace(/[()]/g, "\\$&")} at \\d+,\\d+$`,
      ),
    );
    const tag = await page.evaluate(() => {
      const el = document.getElementById("dialAppTag");
      return { hidden: el.hidden, text: el.textContent, markup: el.children.length };
    });
    assert.deepEqual(
      tag,
      appName === null
        ? { hidden: true, text: "", markup: 0 }
        : { hidden: false, text: `${appName} 专属`, markup: 0 },
    );
    assert.equal((await dialState(page)).count, count);
    await page.close();
  }
  // Without an app dial the safety ring's labels are drawn.
  const { page } = await openDial(browser.context, { settings: { dialMenu: null } });
  const labels = await page.evaluate(() =>
    [...document.querySelectorAll("#stage .sector-label")].map((t) => t.textContent),
  );
  assert.deepEqual(labels, ["浏览器", "截图", "设置"]);
  await page.close();
});

test("debug hints: items in turn without an app name, select, and the shortcut keycap", async () => {
  const { page, line } = await openDial(browser.context, {
    settings: { dialMenu: TEN.slice(0, 3), shortcut: "Control+Option+Space" },
    replies: { active_dial: { appName: "Safari", menu: [item("一"), item("二")] } },
    hints: { items: "7", select: "4" },
  });
  assert.match(line, /^\[ui\] dial rendered: 7 items at \d+,\d+$/);
  const labels = await page.evaluate(() =>
    [...document.querySelectorAll("#stage .sector-label")].map((t) => t.textContent),
  );
  assert.deepEqual(labels, ["浏览器", "文件", "截图", "浏览器", "文件", "截图", "浏览器"]);
  assert.deepEqual((await shownSelection(page)).active, [4]);
  assert.equal(
    await page.evaluate(() => document.getElementById("shortcutHint").textContent),
    "Ctrl+Alt+Space",
  );
  assert.equal(
    (await commands(page, "active_dial")).length,
    0,
    "the hint replaces the active dial",
  );
  await page.close();

  for (const hints of [
    { select: "3" },
    { select: "-1" },
    { select: "x" },
    { items: "0" },
    { items: "40" },
  ]) {
    const opened = await openDial(browser.context, {
      settings: { dialMenu: TEN.slice(0, 3) },
      hints,
    });
    assert.deepEqual((await shownSelection(opened.page)).active, [], JSON.stringify(hints));
    assert.equal((await dialState(opened.page)).count, 3, `${JSON.stringify(hints)}: ignored`);
    await opened.page.close();
  }
});

test("a second opening while one runs is dropped; ink mode draws no dial", async () => {
  const page = await openWithHost(browser.context, { settings: { dialMenu: TEN.slice(0, 4) } });
  await page.evaluate(() => {
    window.__host.fire("surface-opened", "dial");
    window.__host.fire("surface-opened", "dial");
  });
  await pause(page, 100);
  const rendered = await page.evaluate(
    () => window.__host.log.filter((l) => l.startsWith("[ui] dial rendered")).length,
  );
  assert.equal(rendered, 1);
  assert.equal(await page.evaluate(() => document.querySelectorAll("#stage .dial-hub").length), 1);

  await page.evaluate(() =>
    import(new URL("app.js", location.href).href).then((m) => {
      m.setDialMode("ink");
      return m.openDialAtCursor();
    }),
  );
  assert.equal(await mode(page), "ink");
  assert.equal(await page.evaluate(() => document.getElementById("stage").childElementCount), 0);
  await page.close();
});

test("resize: only a changed viewport while the dial shows opens it again", async () => {
  const page = await openWithHost(browser.context, {
    settings: { dialMenu: TEN.slice(0, 4) },
    replies: { summon_pos: [800, 600] },
  });
  const count = () =>
    page.evaluate(() => window.__host.log.filter((l) => l.startsWith("[ui] dial rendered")).length);

  await page.setViewportSize({ width: 900, height: 660 });
  await pause(page, 150);
  assert.equal(await count(), 0, "a resize while blank draws nothing");

  await summon(page);
  await page.evaluate(() => window.dispatchEvent(new Event("resize")));
  await pause(page, 150);
  assert.equal(await count(), 1, "a resize to the same size draws nothing");

  await page.setViewportSize({ width: 700, height: 500 });
  await page.waitForFunction(
    () => window.__host.log.filter((l) => l.startsWith("[ui] dial rendered")).length === 2,
  );
  const last = await page.evaluate(() => window.__host.log.at(-1));
  assert.equal(
    last,
    "[ui] dial rendered: 4 items at 510,310",
    "laid out again for the new viewport",
  );
  await page.close();
});

// Escape while the dial is laid out again for a resized viewport: the first dial after a start is
// fitted to the monitor as it opens. Either order must end with the dial gone, not drawn back.
const CLOSE_DURING_RELAYOUT = [
  ["the resize comes while the dial plays its exit", "exit"],
  ["Escape comes while the re-layout waits for the pointer", "await"],
];

test("resize: Escape during a re-layout still closes the dial", async () => {
  for (const [why, order] of CLOSE_DURING_RELAYOUT) {
    const page = await openWithHost(browser.context, {
      settings: { dialMenu: TEN.slice(0, 4) },
      replies: { summon_pos: [400, 300] },
    });
    await summon(page);
    if (order === "exit") {
      await page.keyboard.press("Escape");
      await page.setViewportSize({ width: 700, height: 500 });
    } else {
      await page.evaluate(() => {
        window.__host.replies.summon_pos = new Promise((resolve) => {
          window.__answerPointer = () => resolve([400, 300]);
        });
      });
      await page.setViewportSize({ width: 700, height: 500 });
      await page.waitForFunction(
        () => window.__host.calls.filter((c) => c.cmd === "summon_pos").length === 2,
      );
      await page.keyboard.press("Escape");
    }
    await dismissed(page);
    if (order === "await") await page.evaluate(() => window.__answerPointer());
    await pause(page, 300);
    assert.equal(await mode(page), "blank", why);
    assert.equal(await page.evaluate(() => document.getElementById("stage").childElementCount), 0);
    const rendered = await page.evaluate(
      () => window.__host.log.filter((l) => l.startsWith("[ui] dial rendered")).length,
    );
    assert.equal(rendered, 1, `${why}: not drawn again`);
    await page.close();
  }
});
