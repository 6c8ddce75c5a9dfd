// The overlay's live ink and gesture badge in a real browser: strokes as the core sends them, moves
// that must change nothing, the three end outcomes with their badges and timings, where the badge
// sits, the cancelled dismissal, the dial's comet tail, and screenshots for people to look at
// (test-results/<engine>/ink/*.png).

import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { shotPath } from "./driver/index.mjs";
import { brightness, decodePng } from "./driver/png.mjs";
import { hostState, openBrowser, openWithHost } from "./harness.mjs";
import { summon } from "./dial-support.mjs";
import {
  badgeShown,
  inkShown,
  openClocked,
  overlayShown,
  settle,
  stroke,
  until,
} from "./ink-support.mjs";
import { GESTURE_LIBRARY } from "../../page/model.js";

const CROSS = "M14 14 34 34M34 14 14 34";
const glyphOf = (id) => GESTURE_LIBRARY.find((g) => g.id === id).path;

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

/** A rough circle of screen points around (cx, cy), `turn` of a full turn. */
const circlePoints = (cx, cy, r, turn = 1, n = 48) =>
  Array.from({ length: n + 1 }, (_, i) => {
    const a = -Math.PI / 2 + (i / n) * turn * 2 * Math.PI;
    return [
      Math.round((cx + r * Math.cos(a)) * 10) / 10,
      Math.round((cy + r * Math.sin(a)) * 10) / 10,
    ];
  });

/** Fires "surface-opened" with "dial" and waits in real time for the dial to be drawn. */
async function summonClocked(page) {
  await page.evaluate(() => window.__host.fire("surface-opened", "dial"));
  const { log } = await until(
    () => hostState(page),
    (s) => s.log.some((line) => line.startsWith("[ui] dial rendered: ")),
  );
  assert.ok(
    log.some((line) => line.startsWith("[ui] dial rendered: ")),
    log.join("\n"),
  );
}

test("a stroke draws relative to the overlay's origin, thinned; moves outside ink mode change nothing", async () => {
  const page = await openWithHost(browser.context, {});

  // A "move" that overtook its "begin": the overlay is still blank and draws nothing.
  await stroke(page, "move", [[1500, 300]]);
  await stroke(page, "end", [], { gesture: "circle", label: "打开转盘" });
  assert.equal((await overlayShown(page)).mode, "blank");
  assert.deepEqual((await inkShown(page)).points, []);
  assert.equal((await badgeShown(page)).shown, false);

  // The core sends screen points and, with "begin" only, the overlay's screen origin.
  await stroke(
    page,
    "begin",
    [
      [1500, 300],
      [1501, 300],
      [1502, 300],
      [1503, 301],
    ],
    { origin: [1440, 100] },
  );
  await stroke(page, "move", [[1510, 310]]);
  const ink = await inkShown(page);
  assert.equal((await overlayShown(page)).mode, "ink");
  assert.deepEqual(ink.points, [
    { x: 60, y: 200 },
    { x: 62, y: 200 },
    { x: 70, y: 210 },
  ]);
  assert.deepEqual([ink.live, ink.fade, ink.tone, ink.dataTone], [true, false, "accent", "accent"]);
  await page.waitForFunction(() => document.getElementById("inkTip").getAttribute("r") === "5");
  const drawn = await inkShown(page);
  assert.match(drawn.d, /^M60 200C/);
  assert.deepEqual(drawn.tip, { x: 70, y: 210, r: 5 });
  const look = await page.evaluate(() => {
    const style = getComputedStyle(document.getElementById("inkStroke"));
    return {
      stroke: style.stroke,
      width: style.strokeWidth,
      events: getComputedStyle(document.getElementById("inkLayer")).pointerEvents,
    };
  });
  assert.deepEqual(look, { stroke: "rgb(255, 90, 54)", width: "5px", events: "none" });

  // The dial takes the overlay over; strokes the core did not show ink for change nothing.
  await summon(page);
  await stroke(page, "move", [[1600, 400]]);
  await stroke(page, "end", [], { gesture: "v", label: null });
  const after = await inkShown(page);
  assert.deepEqual(after.points, []);
  assert.equal(after.dataTone, "accent", "the tone stays");
  assert.equal((await badgeShown(page)).shown, false);
  const overlay = await overlayShown(page);
  assert.deepEqual([overlay.mode, overlay.hideSurface], ["dial", 0]);
  await settle(1200);
  assert.deepEqual(
    await overlayShown(page),
    { mode: "dial", dissolving: false, hideSurface: 0 },
    "no dismissal was scheduled",
  );
  await page.close();
});

test("the three end outcomes: badge, tone, then the dismissal after 560 / 1300 / 1100 ms and the 220 ms dissolve", async () => {
  const page = await openClocked(browser, {});
  const rows = [
    {
      end: { gesture: "circle", label: "打开转盘" },
      tone: "hit",
      delay: 560,
      badge: {
        state: "run",
        title: "圆",
        line: "打开转盘",
        glyph: glyphOf("circle"),
        shaking: false,
      },
    },
    {
      end: { gesture: "v", label: null },
      tone: "hit",
      delay: 1300,
      badge: {
        state: "unbound",
        title: "对勾",
        line: "还没绑定动作 · 去设置里绑一个",
        glyph: glyphOf("v"),
        shaking: false,
      },
    },
    {
      end: { gesture: null, label: null },
      tone: "miss",
      delay: 1100,
      badge: {
        state: "miss",
        title: "没认出这一笔",
        line: "再画慢一点，或到设置里看看每个手势长什么样",
        glyph: CROSS,
        shaking: true,
      },
    },
  ];
  for (const [i, row] of rows.entries()) {
    const name = row.end.gesture ?? "none";
    await stroke(page, "begin", circlePoints(400, 300, 60));
    await stroke(page, "end", [], row.end);
    const badge = await badgeShown(page);
    const { state, title, line, glyph, shaking } = badge;
    assert.deepEqual({ state, title, line, glyph, shaking }, row.badge, name);
    assert.equal(badge.shown, true, name);
    assert.ok(
      badge.region && Math.abs(badge.region.radius - badge.region.height / 2) < 0.01,
      `${name}: the badge's glass capsule`,
    );
    const ink = await inkShown(page);
    assert.deepEqual(
      [ink.tone, ink.dataTone, ink.live],
      [row.tone, row.tone, true],
      `${name}: the ink stays, toned`,
    );

    await page.clock.runFor(row.delay - 1);
    assert.deepEqual(
      await overlayShown(page),
      { mode: "ink", dissolving: false, hideSurface: i },
      `${name}: before the delay`,
    );
    await page.clock.runFor(1);
    assert.deepEqual(
      await overlayShown(page),
      { mode: "ink", dissolving: true, hideSurface: i },
      `${name}: dissolving`,
    );
    await page.clock.runFor(219);
    assert.deepEqual(
      await overlayShown(page),
      { mode: "ink", dissolving: true, hideSurface: i },
      `${name}: still dissolving`,
    );
    await page.clock.runFor(1);
    await settle();
    assert.deepEqual(
      await overlayShown(page),
      { mode: "blank", dissolving: false, hideSurface: i + 1 },
      `${name}: dismissed`,
    );
    const gone = await badgeShown(page);
    assert.deepEqual(
      [gone.shown, gone.region],
      [false, null],
      `${name}: the badge and its glass are gone`,
    );
    assert.deepEqual((await inkShown(page)).points, [], `${name}: the ink is emptied`);
  }
  assert.equal(
    await page.evaluate(() => window.__host.hides),
    0,
    "the core hid the window each time; the page left it",
  );
  await page.close();
});

test("a bound gesture whose action fails: the badge turns into the error, then lingers as a miss", async () => {
  const page = await openClocked(browser, {});
  const bound = { gesture: "bolt", label: "个人文件夹" };
  await stroke(page, "begin", circlePoints(400, 300, 60));
  await stroke(page, "end", [], bound);
  await page.clock.runFor(300);
  await stroke(page, "failed", [], { ...bound, error: "打不开：/root" });
  const badge = await badgeShown(page);
  assert.deepEqual(
    [badge.shown, badge.state, badge.title, badge.line, badge.glyph, badge.shaking],
    [true, "miss", "闪电", "打不开：/root", glyphOf("bolt"), true],
  );
  assert.equal((await inkShown(page)).dataTone, "miss");
  // The 560 ms of a run no longer end it: 1100 ms from the failure, then the dissolve.
  await page.clock.runFor(1099);
  assert.deepEqual(await overlayShown(page), { mode: "ink", dissolving: false, hideSurface: 0 });
  await page.clock.runFor(1 + 220);
  await settle();
  assert.equal((await overlayShown(page)).mode, "blank");

  // A failure that comes after a new stroke began, or for another gesture, changes nothing.
  await stroke(page, "begin", circlePoints(400, 300, 60));
  await stroke(page, "failed", [], { ...bound, error: "打不开：/root" });
  assert.equal((await badgeShown(page)).shown, false);
  await stroke(page, "end", [], { gesture: "circle", label: "打开转盘" });
  await stroke(page, "failed", [], { ...bound, error: "打不开：/root" });
  const kept = await badgeShown(page);
  assert.deepEqual([kept.state, kept.line], ["run", "打开转盘"]);
  await page.close();
});

test("the badge sits on the ink's centroid, kept 150 px inside, and a recorded gesture is named", async () => {
  const custom = {
    id: "custom-1",
    name: "我的波浪",
    samples: [
      [
        [0, 0],
        [40, 30],
        [80, 0],
        [120, 30],
      ],
    ],
  };
  const page = await openWithHost(browser.context, { settings: { customGestures: [custom] } });
  const { width, height } = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  const table = [
    ["top-left corner of the screen", circlePoints(30, 25, 20), [0, 0], { x: 150, y: 150 }],
    [
      "bottom-right corner",
      circlePoints(width - 10, height - 10, 8),
      [0, 0],
      { x: width - 150, y: height - 150 },
    ],
    ["second monitor, inside", circlePoints(1440 + 400, 320, 50), [1440, 0], { x: 400, y: 320 }],
  ];
  for (const [name, points, origin, centre] of table) {
    await stroke(page, "begin", points, { origin });
    await stroke(page, "end", [], { gesture: "custom-1", label: "终端" });
    const badge = await badgeShown(page);
    assert.ok(
      Math.abs(badge.centre.x - centre.x) <= 1 && Math.abs(badge.centre.y - centre.y) <= 1,
      `${name}: ${JSON.stringify(badge.centre)}`,
    );
    assert.deepEqual([badge.state, badge.title, badge.line], ["run", "我的波浪", "终端"], name);
    assert.ok(
      Math.abs(badge.region.x + badge.region.width / 2 - centre.x) <= 1,
      `${name}: the glass capsule is where the badge is`,
    );
  }
  await page.close();
});

test("a new stroke or a dial opening cancels the pending dismissal, also once it dissolves", async () => {
  const page = await openClocked(browser, {});
  const end = { gesture: "circle", label: "打开转盘" };

  // A new stroke while the ink lingers.
  await stroke(page, "begin", circlePoints(300, 300, 50));
  await stroke(page, "end", [], end);
  await page.clock.runFor(300);
  await stroke(page, "begin", circlePoints(500, 300, 50));
  assert.equal((await badgeShown(page)).shown, false, "the new stroke hides the badge");
  assert.equal((await inkShown(page)).tone, "accent");
  await page.clock.runFor(2000);
  assert.deepEqual(
    await overlayShown(page),
    { mode: "ink", dissolving: false, hideSurface: 0 },
    "during the wait",
  );

  // A new stroke while the old one dissolves: the dissolve stops and nothing is dismissed.
  await stroke(page, "end", [], end);
  await page.clock.runFor(600);
  assert.equal((await overlayShown(page)).dissolving, true);
  await stroke(page, "begin", circlePoints(300, 300, 50));
  assert.equal((await overlayShown(page)).dissolving, false, "the new ink shows at once");
  await page.clock.runFor(1000);
  await settle();
  assert.deepEqual(
    await overlayShown(page),
    { mode: "ink", dissolving: false, hideSurface: 0 },
    "during the dissolve",
  );

  // The dial gesture opens the dial while its ink dissolves.
  await stroke(page, "end", [], end);
  await page.clock.runFor(600);
  assert.equal((await overlayShown(page)).dissolving, true);
  await summonClocked(page);
  await page.clock.runFor(1000);
  await settle();
  assert.deepEqual(
    await overlayShown(page),
    { mode: "dial", dissolving: false, hideSurface: 0 },
    "the dial stays, visible",
  );
  assert.equal((await badgeShown(page)).shown, false);
  await page.close();
});

test("in the marking dial a held pointer leaves the last 420 ms of movement; releasing clears it", async () => {
  const page = await openClocked(browser, {
    settings: { interactionMode: "marking", releaseToExecute: false },
  });
  await summonClocked(page);
  await page.mouse.move(460, 340);
  await page.mouse.down();
  for (let i = 0; i < 10; i += 1) {
    await page.mouse.move(460 + i * 10, 340 + i * 4);
    await page.clock.runFor(100);
  }
  const tail = await inkShown(page);
  assert.deepEqual(
    tail.points.map((p) => p.x),
    [520, 530, 540, 550],
    "moves 100 ms apart: the points of the last 420 ms",
  );
  assert.deepEqual([tail.live, tail.fade], [true, true]);
  assert.notEqual(tail.d, "");
  assert.equal(
    await page.evaluate(() => getComputedStyle(document.getElementById("inkLayer")).visibility),
    "visible",
  );
  await page.mouse.up();
  await page.clock.runFor(50);
  const cleared = await inkShown(page);
  assert.deepEqual([cleared.points, cleared.live, cleared.d, cleared.tip.r], [[], false, "", 0]);
  await page.close();
});

test("a level or near-level stroke glows like a curved one", async () => {
  const strokes = [
    ["curved", (i) => 300 + 40 * Math.sin(i / 5)],
    ["level", () => 300],
    ["near-level", (i) => 300 + i * 0.1],
  ];
  for (const [name, yAt] of strokes) {
    const page = await openWithHost(browser.context, {
      hints: { css: "html, body { background: #000 !important; }" },
    });
    const points = Array.from({ length: 31 }, (_, i) => [200 + i * 10, yAt(i)]);
    await stroke(page, "begin", points.slice(0, 2));
    for (const p of points.slice(2)) await stroke(page, "move", [p]);
    await until(
      () => inkShown(page),
      (ink) => ink.points.length > 20,
    );
    await settle(100);
    const image = decodePng(await page.screenshot({ path: shotPath(`ink/${name}-stroke.png`) }));
    // Across the stroke's middle: its bright core, and the glow 8 px above and below it.
    const [x, y] = points[15];
    const core = brightness(image.at(x, y));
    const glow = Math.min(brightness(image.at(x, y - 8)), brightness(image.at(x, y + 8)));
    assert.ok(core > 60 && glow > 8, `${name}: core ${core}, glow ${glow}`);
    await page.close();
  }
});

test("screenshots: the ink mid-stroke, then the badge of each outcome", async () => {
  const page = await openClocked(browser, {});
  await page.emulateMedia({ colorScheme: "dark" });
  // The preview's painted desktop behind the overlay, so that the glow has something to stand on.
  await page.evaluate(() => document.body.setAttribute("data-dev", ""));
  const points = circlePoints(460, 330, 110, 0.8, 60);
  await stroke(page, "begin", points.slice(0, 8));
  for (const p of points.slice(8)) await stroke(page, "move", [p]);
  await page.clock.runFor(50);
  await page.screenshot({ path: shotPath("ink/stroke.png") });
  const outcomes = [
    ["run", { gesture: "circle", label: "打开转盘" }],
    ["unbound", { gesture: "v", label: null }],
    ["miss", { gesture: null, label: null }],
  ];
  for (const [name, end] of outcomes) {
    await stroke(page, "begin", points);
    await stroke(page, "end", [], end);
    await page.clock.runFor(50);
    await settle(100);
    await page.screenshot({ path: shotPath(`ink/badge-${name}.png`) });
  }
  await page.close();
});
