// Picking: running an item's action, its failure and the toasts, single-flight activation, submenus,
// closing, and the epoch checks that leave a re-summoned dial alone.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { callApp, hostState, openBrowser, openWithHost } from "./harness.mjs";
import {
  commands,
  dialState,
  dismissed,
  hideAsked,
  hides,
  holdHideSurface,
  settleHide,
  iconCentres,
  item,
  mode,
  openDial,
  pause,
  shownSelection,
  summon,
  summonAfterRelease,
} from "./dial-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const SUB = [item("子一"), item("子二"), item("子三")];
const MENU = [
  item("浏览器", { action: "app.browser" }),
  item("坏的", { action: "open:/missing" }),
  item("空的", { action: "" }),
  item("更多", { action: "", items: SUB }),
  item("<hr>标签", { action: "" }),
];
const SETTINGS = { skin: "paper", dialMenu: MENU };
const FAILURE = "打不开「/missing」：没有这个文件或文件夹";

const toast = (page) =>
  page.evaluate(() => {
    const el = document.getElementById("dialToast");
    return {
      text: el.textContent,
      tone: el.dataset.tone ?? null,
      shown: el.classList.contains("show"),
      markup: el.children.length,
    };
  });

async function clickItem(page, index, options = {}) {
  const centre = (await iconCentres(page)).find((c) => c.index === index);
  await page.mouse.move(centre.x, centre.y);
  await page.mouse.click(centre.x, centre.y, options);
}

test("a successful pick runs the action once, then the core hides the overlay", async () => {
  const { page } = await openDial(browser.context, { settings: SETTINGS });
  await clickItem(page, 0);
  await dismissed(page);
  assert.deepEqual(
    (await commands(page, "run_action")).map((c) => c.args),
    [{ action: "app.browser" }],
  );
  assert.equal((await commands(page, "hide_surface")).length, 1);
  assert.equal(await mode(page), "blank");
  assert.equal(
    await page.evaluate(() => document.getElementById("stage").childElementCount),
    0,
    "left blank for the next appearance",
  );
  await page.close();
});

test("a double click, a second Enter or key auto-repeat run the action once", async () => {
  const ways = [
    ["double click", async (page) => clickItem(page, 0, { clickCount: 2 })],
    [
      "two quick clicks",
      async (page) => {
        // Both on the item as it was drawn: the second comes while the first one's pick waits.
        const { x, y } = (await iconCentres(page)).find((c) => c.index === 0);
        await page.mouse.move(x, y);
        await page.mouse.click(x, y);
        await page.mouse.click(x, y);
      },
    ],
    [
      "Enter twice",
      async (page) => {
        await page.keyboard.press("ArrowUp");
        await page.keyboard.press("Enter");
        await page.keyboard.press("Enter");
      },
    ],
    [
      "an auto-repeated digit",
      async (page) => {
        await page.keyboard.down("1");
        await page.keyboard.down("1");
        await page.keyboard.down("1");
        await page.keyboard.up("1");
      },
    ],
  ];
  for (const [why, act] of ways) {
    const { page } = await openDial(browser.context, { settings: SETTINGS });
    await act(page);
    await dismissed(page);
    await pause(page, 200);
    assert.equal((await commands(page, "run_action")).length, 1, why);
    assert.equal((await commands(page, "hide_surface")).length, 1, why);
    assert.equal(await hides(page), 0, `${why}: the core hid the window, the page leaves it`);
    await page.close();
  }
});

test("a failing action shows the error toast for 2600 ms and keeps the dial usable", async () => {
  const opened = await openWithHost(browser, {
    settings: SETTINGS,
    actionErrors: { "open:/missing": FAILURE },
  });
  await summon(opened);
  // From here on timers run only when the test moves the clock on.
  await opened.clock.install();
  await opened.clock.pauseAt((await opened.evaluate(() => Date.now())) + 1000);
  await clickItem(opened, 1);
  await opened.evaluate(() => new Promise((resolve) => queueMicrotask(resolve)));
  const { log } = await hostState(opened);
  assert.ok(log.includes(`[ui] dial action failed: open:/missing → ${FAILURE}`), log.join("\n"));
  assert.deepEqual(await toast(opened), { text: FAILURE, tone: "error", shown: true, markup: 0 });

  const look = await opened.evaluate(() => ({
    confirming: document.getElementById("stage").classList.contains("is-confirming"),
    confirmed: document.querySelectorAll("#stage .is-confirmed").length,
  }));
  assert.deepEqual(
    look,
    { confirming: false, confirmed: 0 },
    "the confirmation look is taken back",
  );
  assert.deepEqual((await shownSelection(opened)).active, [1], "the selection shows again");
  assert.equal(await mode(opened), "dial");
  assert.equal((await commands(opened, "hide_surface")).length, 0);

  await opened.clock.runFor(2500);
  assert.equal((await toast(opened)).shown, true, "still shown before 2600 ms");
  await opened.clock.runFor(200);
  assert.equal((await toast(opened)).shown, false, "gone after 2600 ms");

  // The dial is still usable: the next pick runs.
  await clickItem(opened, 0);
  await opened.clock.runFor(200);
  assert.deepEqual(
    (await commands(opened, "run_action")).map((c) => c.args.action),
    ["open:/missing", "app.browser"],
  );
  await opened.close();
});

test("an item without an action shows the warning toast, as text, and the dial stays", async () => {
  const { page } = await openDial(browser.context, { settings: SETTINGS });
  await clickItem(page, 4);
  assert.deepEqual(await toast(page), {
    text: "「<hr>标签」还没绑定动作，去设置 → 转盘内容里选一个",
    tone: "warn",
    shown: true,
    markup: 0,
  });
  assert.equal((await commands(page, "run_action")).length, 0);
  assert.equal(await mode(page), "dial");
  assert.deepEqual((await shownSelection(page)).active, [4]);
  await page.close();
});

test('Enter on a submenu item opens the submenu with hub "↩"; Backspace and the dead zone go back', async () => {
  const { page } = await openDial(browser.context, { settings: SETTINGS });
  await page.keyboard.press("4");
  await page.waitForFunction(() => document.querySelectorAll("#stage .sector-group").length === 3);
  // Same with Enter on a highlighted submenu item, from the top ring again.
  await page.keyboard.press("Backspace");
  await page.waitForFunction(() => document.querySelectorAll("#stage .sector-group").length === 5);
  for (let i = 0; i < 4; i += 1) await page.keyboard.press("Tab");
  assert.deepEqual((await shownSelection(page)).active, [3]);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.querySelectorAll("#stage .sector-group").length === 3);
  const sub = await shownSelection(page);
  assert.deepEqual(sub, { active: [], dimmed: 0, hub: "↩", hubIsItem: false, hubShown: true });
  const state = await dialState(page);
  assert.deepEqual([state.menuPath, state.selected, state.markerVisible], [[3], -1, false]);
  const marker = await page.evaluate(() =>
    document.querySelector("#stage .dial-marker").classList.contains("is-visible"),
  );
  assert.equal(marker, false, "no marker");
  const labels = await page.evaluate(() =>
    [...document.querySelectorAll("#stage .sector-label")].map((t) => t.textContent),
  );
  assert.deepEqual(labels, ["子一", "子二", "子三"]);

  // A click in the dead zone of a submenu returns to the top ring ...
  await page.mouse.click(state.center.x, state.center.y);
  await page.waitForFunction(() => document.querySelectorAll("#stage .sector-group").length === 5);
  assert.equal((await shownSelection(page)).hub, "ESC");
  assert.deepEqual((await dialState(page)).menuPath, []);
  // ... Backspace on the top ring does nothing, and a click in the top ring's dead zone closes.
  await page.keyboard.press("Backspace");
  await pause(page, 200);
  assert.equal((await dialState(page)).count, 5);
  await page.mouse.click(state.center.x, state.center.y);
  await dismissed(page);
  assert.equal(await mode(page), "blank");
  assert.equal((await commands(page, "run_action")).length, 0);
  await page.close();
});

test("keys: digits past the ring are swallowed, other keys keep their default; Escape closes", async () => {
  const { page } = await openDial(browser.context, {
    settings: { skin: "paper", dialMenu: MENU.slice(0, 2) },
  });
  await page.evaluate(() => {
    window.__prevented = [];
    window.addEventListener("keydown", (e) => window.__prevented.push([e.key, e.defaultPrevented]));
  });
  for (const key of ["3", "a", "Tab", "ArrowDown"]) await page.keyboard.press(key);
  const seen = await page.evaluate(() => window.__prevented);
  assert.deepEqual(seen, [
    ["3", true],
    ["a", false],
    ["Tab", true],
    ["ArrowDown", true],
  ]);
  assert.deepEqual(
    (await shownSelection(page)).active,
    [1],
    "ArrowDown picks the lower item of two",
  );
  assert.equal((await commands(page, "run_action")).length, 0);

  await page.keyboard.press("Control+1");
  assert.equal(
    (await commands(page, "run_action")).length,
    0,
    "a held Control makes the key not the dial's",
  );

  await page.keyboard.press("Escape");
  await dismissed(page);
  assert.equal(await mode(page), "blank");
  await page.close();
});

test("Shift+Tab moves the highlight back and is the dial's", async () => {
  const { page } = await openDial(browser.context, { settings: SETTINGS });
  await page.evaluate(() => {
    window.__prevented = [];
    window.addEventListener("keydown", (e) =>
      window.__prevented.push([e.code, e.shiftKey, e.defaultPrevented]),
    );
  });
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  assert.deepEqual((await shownSelection(page)).active, [1]);
  await page.keyboard.press("Shift+Tab");
  assert.deepEqual((await shownSelection(page)).active, [0], "back to the first item");
  const shiftTab = (await page.evaluate(() => window.__prevented)).filter(
    ([code, shift]) => code === "Tab" && shift,
  );
  assert.deepEqual(shiftTab, [["Tab", true, true]], "the page keeps the focus where it is");
  await page.close();
});

test("Super+, opens the settings in any mode, also when Super is seen only by its key code", async () => {
  const page = await openWithHost(browser.context, { settings: SETTINGS });
  await page.keyboard.press("Meta+Comma");
  assert.deepEqual(
    (await commands(page, "show_surface")).map((c) => c.args),
    [{ surface: "settings" }],
    "while blank",
  );
  // WebKitGTK reports Super as "OSLeft" and leaves metaKey false.
  await page.evaluate(() => {
    const key = (type, k, code) =>
      window.dispatchEvent(new KeyboardEvent(type, { key: k, code, bubbles: true }));
    key("keydown", "Meta", "OSLeft");
    key("keydown", ",", "Comma");
    key("keyup", "Meta", "OSLeft");
    key("keydown", ",", "Comma");
  });
  assert.equal(
    (await commands(page, "show_surface")).length,
    2,
    "Super held by key code, then released",
  );
  await page.keyboard.press("Control+Comma");
  assert.equal((await commands(page, "show_surface")).length, 2, "Control is not Super");
  await page.close();
});

test("a Super key whose release went elsewhere while the overlay was hidden blocks no key of the next dial", async () => {
  const { page } = await openDial(browser.context, { settings: SETTINGS });
  // Super goes down in the dial; the shortcut closes it and Super comes up in another window.
  await page.evaluate(() =>
    window.dispatchEvent(
      new KeyboardEvent("keydown", { key: "Meta", code: "OSLeft", bubbles: true }),
    ),
  );
  await summon(page);
  await page.evaluate(() =>
    window.dispatchEvent(
      new KeyboardEvent("keydown", { key: "Escape", code: "Escape", bubbles: true }),
    ),
  );
  await dismissed(page);
  assert.equal(await mode(page), "blank");
  await page.close();
});

test("pointer: a release without a recorded press only selects; drags per interaction mode", async () => {
  // The press began before the dial opened (blank): its release selects and runs nothing.
  const page = await openWithHost(browser.context, { settings: SETTINGS });
  await page.mouse.move(100, 100);
  await page.mouse.down();
  await summon(page);
  const centres = await iconCentres(page);
  await page.mouse.move(centres[0].x, centres[0].y);
  await page.mouse.up();
  await pause(page, 200);
  assert.deepEqual((await shownSelection(page)).active, [0]);
  assert.equal((await commands(page, "run_action")).length, 0);
  assert.equal(await mode(page), "dial");
  await page.close();

  const drag = async (settings, from, to) => {
    const { page: p } = await openDial(browser.context, { settings: { ...SETTINGS, ...settings } });
    const state = await dialState(p);
    const c = await iconCentres(p);
    const points = {
      centre: { x: state.center.x, y: state.center.y },
      item0: c[0],
      item0near: { x: c[0].x - 30, y: c[0].y },
    };
    await p.mouse.move(points[from].x, points[from].y);
    await p.mouse.down();
    await p.mouse.move(points[to].x, points[to].y, { steps: 4 });
    await p.mouse.up();
    await pause(p, 250);
    const result = {
      runs: (await commands(p, "run_action")).length,
      mode: await mode(p),
      active: (await shownSelection(p)).active,
    };
    await p.close();
    return result;
  };
  assert.deepEqual(await drag({ interactionMode: "point-and-click" }, "item0near", "item0"), {
    runs: 0,
    mode: "dial",
    active: [0],
  });
  assert.deepEqual(await drag({ interactionMode: "point-and-click" }, "item0", "centre"), {
    runs: 0,
    mode: "blank",
    active: [],
  });
  assert.deepEqual(await drag({ interactionMode: "marking" }, "centre", "item0"), {
    runs: 1,
    mode: "blank",
    active: [],
  });
  assert.deepEqual(
    await drag({ interactionMode: "marking", releaseToExecute: false }, "centre", "item0"),
    {
      runs: 0,
      mode: "dial",
      active: [0],
    },
  );
  assert.deepEqual(await drag({ interactionMode: "turbo" }, "item0", "centre"), {
    runs: 0,
    mode: "blank",
    active: [],
  });
});

test("a dial summoned again during the success wait or the hiding is neither collapsed nor hidden", async () => {
  // During the 110 ms after a successful action.
  const { page } = await openDial(browser.context, { settings: SETTINGS });
  const c = await iconCentres(page);
  await page.mouse.move(c[0].x, c[0].y);
  const summoned = await summonAfterRelease(page);
  await page.mouse.down();
  await page.mouse.up();
  await summoned();
  await pause(page, 300);
  assert.equal((await commands(page, "run_action")).length, 1);
  assert.equal((await commands(page, "hide_surface")).length, 0, "the new dial is not dismissed");
  assert.equal(await mode(page), "dial");
  assert.equal(
    await page.evaluate(() => document.querySelectorAll("#stage .sector-group").length),
    5,
  );
  await page.close();

  // While the core is hiding the overlay.
  const second = (await openDial(browser.context, { settings: SETTINGS })).page;
  await holdHideSurface(second);
  await second.keyboard.press("Escape");
  await hideAsked(second);
  assert.equal(await mode(second), "blank");
  await summon(second);
  await settleHide(second);
  await pause(second, 100);
  assert.equal(await hides(second), 0, "the window is not hidden behind the new dial");
  assert.equal(await mode(second), "dial");
  await second.close();

  // Right after the core hid the overlay, before its "surface-opened" for the next dial arrives.
  const third = (await openDial(browser.context, { settings: SETTINGS })).page;
  await third.keyboard.press("Escape");
  await dismissed(third);
  await summon(third);
  await pause(third, 100);
  assert.equal(await hides(third), 0, "nothing hides the window behind the new dial");
  assert.equal(await mode(third), "dial");
  await third.close();
});

test("when the core cannot take the overlay down, the window hides itself, unless a dial came since", async () => {
  const refusal = "窗口不存在：main";
  const { page } = await openDial(browser.context, { settings: SETTINGS });
  await holdHideSurface(page, refusal);
  await page.keyboard.press("Escape");
  await hideAsked(page);
  await settleHide(page);
  await page.waitForFunction(() => window.__host.hides === 1);
  assert.equal(await mode(page), "blank");
  await page.close();

  const later = (await openDial(browser.context, { settings: SETTINGS })).page;
  await holdHideSurface(later, refusal);
  await later.keyboard.press("Escape");
  await hideAsked(later);
  await summon(later);
  await settleHide(later);
  await pause(later, 100);
  assert.equal(await hides(later), 0, "the new dial keeps its window");
  assert.equal(await mode(later), "dial");
  await later.close();
});

test("with motion the dial closes through its 130 ms exit; under reduced motion at once", async () => {
  const { page } = await openDial(browser.context, { settings: SETTINGS });
  await page.keyboard.press("Escape");
  assert.equal(await mode(page), "blank", "reduced motion: no exit");
  await page.close();

  const moving = await openWithHost(browser.context, { settings: SETTINGS });
  await moving.emulateMedia({ reducedMotion: "no-preference" });
  await summon(moving);
  await pause(moving, 700);
  // Read by the page itself 30 ms into the exit, however slowly the test's commands travel.
  await moving.evaluate(() =>
    window.addEventListener("keydown", (event) => {
      if (event.key !== "Escape") return;
      setTimeout(() => {
        window.__during = {
          mode: document.body.dataset.mode,
          closing: document.getElementById("dialSurface").classList.contains("is-closing"),
          collapsing: document.getElementById("stage").classList.contains("is-collapsing"),
        };
      }, 30);
    }),
  );
  await moving.keyboard.press("Escape");
  const during = await moving.waitForFunction(() => window.__during);
  assert.deepEqual(during, { mode: "dial", closing: true, collapsing: true });
  await dismissed(moving);
  const afterwards = await moving.evaluate(() => ({
    mode: document.body.dataset.mode,
    closing: document.getElementById("dialSurface").classList.contains("is-closing"),
  }));
  assert.deepEqual(afterwards, { mode: "blank", closing: false });
  await moving.close();
});

// The stage is one element for every ring: the exit that cleared the last ring must not play
// backwards (130 ms of the in curve, nearly invisible for half of it) over the new ring's entrance.
const NEXT_RING = [
  ["summoned again after Escape", "Escape", 5],
  ["a submenu after its parent", "4", 3],
];

for (const [name, key, count] of NEXT_RING) {
  test(`the next ring opens from a stage at rest: ${name}`, async () => {
    const page = await openWithHost(browser.context, { settings: SETTINGS });
    await page.emulateMedia({ reducedMotion: "no-preference" });
    await summon(page);
    await pause(page, 700);
    // Read by the page itself in the first frame that holds the new ring.
    await page.evaluate((rings) => {
      const stage = document.getElementById("stage");
      const old = stage.firstElementChild;
      const look = () => {
        const now = stage.querySelectorAll(".sector-group");
        if (now.length !== rings || stage.firstElementChild === old) {
          requestAnimationFrame(look);
          return;
        }
        window.__next = {
          opacity: getComputedStyle(stage).opacity,
          transitions: stage
            .getAnimations()
            .filter((a) => a.transitionProperty !== undefined)
            .map((a) => a.transitionProperty),
          blooming: stage.classList.contains("is-blooming"),
        };
      };
      requestAnimationFrame(look);
    }, count);
    await page.keyboard.press(key);
    if (key === "Escape") {
      await dismissed(page);
      await page.evaluate(() => window.__host.fire("surface-opened", "dial"));
    }
    const next = await page.waitForFunction(() => window.__next);
    assert.deepEqual(next, { opacity: "1", transitions: [], blooming: true });
    await page.close();
  });
}

test("the marker turns to the selection and the hub label ticks", async () => {
  const { page } = await openDial(browser.context, { settings: SETTINGS });
  await page.keyboard.press("ArrowDown");
  await page.waitForFunction(() =>
    document.querySelector("#stage .dial-marker").classList.contains("is-visible"),
  );
  const marker = await page.evaluate(() => ({
    transform: document.querySelector("#stage .dial-marker").getAttribute("transform"),
    ticking: document.querySelector("#stage .dial-hub-label").classList.contains("is-ticking"),
  }));
  // Five items: ArrowDown (π/2) is nearest item 2 at 54°; drawn pointing up, so 54 + 90.
  assert.deepEqual(marker, { transform: "rotate(144.00)", ticking: true });
  assert.equal((await callApp(page, "getDialState")).selected, 2);
  await page.close();
});
