// The welcome tutorial in a real browser, inside the fake host: navigation and its keys, finishing
// and closing, restarting and resuming, the select step's digits, the permission poll, the waits
// that a restart or a close must win, and one run with motion.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { hostState, openBrowser, openWithHost, waitForLog } from "./harness.mjs";
import { openClocked } from "./ink-support.mjs";
import { onStep } from "./tutorial-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const TUTORIAL = { label: "tutorial" };

/** What the tutorial shows: layout, active scene, eyebrow number, task marks, buttons. */
const shown = (page) =>
  page.evaluate(() => {
    const surface = document.getElementById("tutorialSurface");
    return {
      layout: surface.dataset.layout,
      live: surface.classList.contains("is-live"),
      scene: document.querySelector("#tutorialStage .ob-scene.is-active")?.dataset.scene ?? null,
      number: document.querySelector("#tutorialEyebrow b").textContent,
      body: document.getElementById("tutorialBody").textContent,
      done: [...document.querySelectorAll("#tutorialExtra .is-done")].map((el) => el.dataset.task),
      next: document.getElementById("tutorialNext").textContent,
      backDisabled: document.getElementById("tutorialBack").disabled,
      skipHidden: document.getElementById("tutorialSkip").hidden,
    };
  });

const fire = (page, event, payload = "tutorial") =>
  page.evaluate(([e, p]) => window.__host.fire(e, p), [event, payload]);
const commands = async (page, name) => (await hostState(page)).calls.filter((c) => c.cmd === name);

async function openTutorial(config = {}) {
  const page = await openWithHost(browser.context, { ...TUTORIAL, ...config });
  await waitForLog(page, /tutorial: splash/);
  return page;
}

/** From the splash to step `number` with the start button and the right arrow. */
async function walkTo(page, number) {
  await page.click("#tutorialStart");
  await onStep(page, "01");
  for (let n = 2; n <= number; n += 1) {
    await page.keyboard.press("ArrowRight");
    await onStep(page, `0${n}`);
  }
  // A step's scene fills in from the core's answers just after its number shows: let it settle
  // before the pointer goes to it.
  await page.evaluate(
    () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))),
  );
  await page.waitForTimeout(250);
}

test("navigation: Enter on a focused button moves once, Back does nothing first, keys move", async () => {
  const page = await openTutorial();
  let view = await shown(page);
  assert.deepEqual([view.layout, view.scene, view.skipHidden], ["splash", "splash", false]);

  await page.keyboard.press("ArrowLeft");
  assert.equal((await shown(page)).layout, "splash", "the left arrow does nothing on the splash");
  await page.focus("#tutorialStart");
  await page.keyboard.press("Enter");
  await onStep(page, "01");
  view = await shown(page);
  assert.deepEqual([view.scene, view.backDisabled, view.next], ["summon", true, "下一步"]);
  assert.match(view.body, /按 Super\+Shift\+D，转盘/);

  await page.click("#tutorialBack", { force: true });
  await page.keyboard.press("ArrowLeft");
  assert.equal((await shown(page)).number, "01", "Back on the first step does nothing");

  await page.focus("#tutorialNext");
  await page.keyboard.press("Enter");
  await onStep(page, "02");
  await page.waitForTimeout(300);
  assert.equal((await shown(page)).number, "02", "Enter on the focused Next advances one step");

  await page.keyboard.press("ArrowRight");
  await onStep(page, "03");
  await page.keyboard.press("ArrowRight");
  await onStep(page, "04");
  view = await shown(page);
  assert.deepEqual([view.scene, view.next, view.skipHidden], ["permission", "暂时跳过", true]);
  await page.keyboard.press("ArrowLeft");
  await onStep(page, "03");
  assert.equal((await shown(page)).skipHidden, false);
  await page.close();
});

test("finishing stores tutorialCompleted and hides; Escape hides and stores nothing", async () => {
  const cases = [
    ["skip on the splash", 0, "#tutorialSkip"],
    ["skip on step 3", 3, "#tutorialSkip"],
    ["Next on the last step", 4, "#tutorialNext"],
  ];
  for (const [why, step, button] of cases) {
    const page = await openTutorial();
    if (step > 0) await walkTo(page, step);
    await page.click(button);
    await waitForLog(page, /tutorial: finished/);
    const updates = await commands(page, "update_settings");
    assert.deepEqual(
      updates.map((c) => c.args),
      [{ patch: { tutorialCompleted: true } }],
      why,
    );
    assert.equal(await page.evaluate(() => window.__host.hides), 1, why);
    assert.equal((await shown(page)).live, false, `${why}: animations are paused once hidden`);
    await page.close();
  }

  const closed = await openTutorial();
  await walkTo(closed, 3);
  await closed.keyboard.press("Escape");
  await waitForLog(closed, /tutorial: closed/);
  assert.equal(await closed.evaluate(() => window.__host.hides), 1);
  assert.deepEqual(await commands(closed, "update_settings"), [], "closing stores nothing");
  await closed.close();
});

test("a failed save keeps the window open and says why", async () => {
  const page = await openTutorial({ rejects: { update_settings: "设置文件写不进去" } });
  await walkTo(page, 2);
  await page.click("#tutorialSkip");
  await waitForLog(page, /tutorial: finish failed/);
  const view = await shown(page);
  assert.equal(view.body, "无法保存教程进度：设置文件写不进去");
  assert.equal(view.number, "02");
  assert.equal(await page.evaluate(() => window.__host.hides), 0);
  await page.close();
});

test("a reopen restarts at the splash with the tasks cleared; a return from the dial resumes", async () => {
  const page = await openTutorial();
  await walkTo(page, 2);
  // Click a sector of the stage dial: hover and click tick, and nothing runs.
  const box = await page
    .locator('.ob-scene[data-scene="select"] .sector-group')
    .first()
    .boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await waitForLog(page, /tutorial: select chose 1, nothing run/);
  assert.deepEqual((await shown(page)).done, ["hover", "click"]);
  assert.match(
    await page.textContent('.ob-scene[data-scene="select"] .ob-chip'),
    /会打开「浏览器」教程里只演示，不真的执行/,
  );
  await page.keyboard.press("ArrowRight");
  await onStep(page, "03");
  await page.keyboard.press("ArrowRight");
  await onStep(page, "04");
  assert.equal((await shown(page)).skipHidden, true, "no skip on the last step");

  await fire(page, "surface-opened");
  const reopened = await shown(page);
  assert.deepEqual(
    [reopened.layout, reopened.scene, reopened.skipHidden],
    ["splash", "splash", false],
    "opened again from the menu: the splash, which can be skipped",
  );
  await walkTo(page, 2);
  assert.deepEqual((await shown(page)).done, [], "the tasks start over");

  // Summoning the real dial from step 1 and dismissing it: the same step, the card done.
  await page.keyboard.press("ArrowLeft");
  await onStep(page, "01");
  await fire(page, "surface-opened", "settings");
  await fire(page, "surface-restoring");
  await fire(page, "surface-opened");
  await waitForLog(page, /tutorial: resumed summon/);
  const view = await shown(page);
  assert.deepEqual([view.layout, view.number, view.done], ["steps", "01", ["summon"]]);
  assert.equal(await page.textContent('[data-task="summon"] b'), "召唤成功");
  assert.deepEqual(await commands(page, "run_action"), [], "the tutorial never runs an action");
  await page.close();
});

test("Escape on the select step cancels its dial; a second Escape closes the window", async () => {
  const page = await openTutorial();
  await walkTo(page, 2);
  const chip = () => page.textContent('.ob-scene[data-scene="select"] .ob-chip b');
  await page.keyboard.press("Escape");
  await waitForLog(page, /tutorial: select cancelled/);
  assert.equal(await chip(), "已取消");
  assert.deepEqual((await shown(page)).done, ["cancel"], "the cancel task is ticked");
  assert.equal(await page.evaluate(() => window.__host.hides), 0, "the window stays");
  await waitForLog(page, /tutorial: select dial back/);

  await page.keyboard.press("Escape");
  await waitForLog(page, /tutorial: closed/);
  assert.equal(await page.evaluate(() => window.__host.hides), 1);
  assert.deepEqual(await commands(page, "run_action"), []);
  await page.close();
});

test("digit keys on the select step choose by number and never run the action", async () => {
  const menu = (n) =>
    Array.from({ length: n }, (_, i) => ({
      icon: "note",
      label: `项${i + 1}`,
      action: "folder.home",
      items: [],
    }));
  const cases = [
    [10, "0", "1–9", "会打开「项10」"],
    [10, "9", "1–9", "会打开「项9」"],
    [4, "5", "1–4", null],
    [4, "0", "1–4", null],
  ];
  for (const [count, key, range, chip] of cases) {
    const page = await openTutorial({ settings: { dialMenu: menu(count) } });
    await walkTo(page, 2);
    assert.match(
      await page.textContent("#tutorialExtra .ob-footnote"),
      new RegExp(`^数字键 ${range} `),
    );
    await page.keyboard.press(key);
    await page.waitForTimeout(150);
    const text = await page.textContent('.ob-scene[data-scene="select"] .ob-chip b');
    assert.equal(text || null, chip, `${count} items, key ${key}`);
    assert.deepEqual(await commands(page, "run_action"), []);
    await page.close();
  }
});

test("the sketch's tray: its icon and callout where the desktop has a tray, the command where not", async () => {
  for (const [reply, callout, iconShown] of [
    [null, "以后在这里找我", true],
    [{ tray: false, notified: true }, "没有托盘：运行 gyrolune --settings 找我", false],
  ]) {
    const page = await openClocked(
      browser,
      { ...TUTORIAL, hints: { step: "4" }, replies: { tray_status: reply } },
      "",
    );
    // Once the stage is in and the sketch's panel shows, the icon shows with it or not at all.
    const panelShown = () =>
      page.evaluate(
        () => getComputedStyle(document.querySelector(".ob-desk-panel")).visibility === "visible",
      );
    for (let waited = 0; waited < 3000 && !(await panelShown()); waited += 50) {
      await page.clock.runFor(50);
    }
    await page.clock.runFor(600);
    assert.equal(await panelShown(), true, "the sketch's panel shows");
    const tray = await page.evaluate(() => ({
      callout: document.querySelector(".ob-callout").textContent,
      // What the icon's rule keys on: WebKitGTK can answer an SVG icon's computed visibility
      // from before the attribute changed.
      iconShown: document.querySelector(".ob-tray").dataset.tray !== "false",
    }));
    assert.deepEqual(tray, { callout, iconShown }, JSON.stringify(reply));
    await page.close();
  }
});

test("the permission poll turns a granted row within 1.2 s and stops off the step", async () => {
  const missing = { accessibility: true, inputMonitoring: false, gestureListening: false };
  const page = await openClocked(
    browser,
    { ...TUTORIAL, hints: { step: "4" }, replies: { permission_status: missing } },
    "",
  );
  await page.clock.runFor(50);
  const row = () => page.getAttribute("#tutorialInputRow", "data-granted");
  assert.equal(await page.getAttribute("#tutorialAccessibilityRow", "data-granted"), "true");
  assert.equal(await row(), "false");
  // What each row shows: the check, or the extension that is missing; no button that opens nothing.
  const rowShows = (id) =>
    page.evaluate(
      (selector) =>
        [...document.querySelectorAll(`${selector} > *`)]
          .filter((el) => el.getClientRects().length > 0 && el.textContent.trim())
          .map((el) => `${el.localName}:${el.textContent.trim()}`),
      id,
    );
  assert.deepEqual(await rowShows("#tutorialAccessibilityRow"), [
    "span:模拟按键（XTEST）",
    "span:✓ 已开启",
  ]);
  assert.deepEqual(await rowShows("#tutorialInputRow"), [
    "span:全局输入（XInput 2）",
    "span:没有 XInput 2 扩展",
  ]);
  await page.clock.runFor(500);
  await page.evaluate(() => {
    window.__host.replies.permission_status = {
      accessibility: true,
      inputMonitoring: true,
      gestureListening: true,
    };
  });
  await page.clock.runFor(1200);
  assert.equal(await row(), "true", "granted within one poll");
  assert.deepEqual(await rowShows("#tutorialInputRow"), [
    "span:全局输入（XInput 2）",
    "span:✓ 已开启",
  ]);
  assert.equal(await page.textContent("#tutorialNext"), "开始使用");
  assert.equal(await page.textContent("#tutorialPermissionNote"), "手势已经在工作了，随时可以画。");
  assert.equal(await page.textContent(".ob-ready"), "手势已就绪");

  await page.keyboard.press("ArrowLeft");
  await page.clock.runFor(50);
  const polls = (await commands(page, "permission_status")).length;
  await page.clock.runFor(5000);
  assert.equal((await commands(page, "permission_status")).length, polls, "no poll off the step");
  await page.close();
});

test("a close or a restart while the splash leaves wins over step 1", async () => {
  const cases = [
    ["Escape", (page) => page.keyboard.press("Escape")],
    ["reopened", (page) => fire(page, "surface-opened")],
  ];
  for (const [why, interrupt] of cases) {
    const page = await openClocked(browser, TUTORIAL);
    await page.emulateMedia({ reducedMotion: "no-preference" });
    await fire(page, "surface-opened");
    await page.clock.runFor(100);
    await page.evaluate(() => document.getElementById("tutorialStart").click());
    await page.clock.runFor(100);
    await interrupt(page);
    await page.clock.runFor(600);
    const view = await shown(page);
    assert.equal(view.number, "", `${why}: step 1 was never painted`);
    assert.equal(
      (await hostState(page)).log.some((line) => line.includes("tutorial: step")),
      false,
      why,
    );
    await page.close();
  }
});

test("with motion: the splash settles on the start button, and the summon demo opens its dial", async () => {
  const page = await openTutorial();
  await page.emulateMedia({ reducedMotion: "no-preference" });
  await page.evaluate(() => document.activeElement?.blur());
  await fire(page, "surface-opened");
  assert.equal(await page.locator(".ob-splash.is-idle").count(), 0, "playing");
  await page.waitForFunction(
    () =>
      document.querySelector(".ob-splash.is-idle") &&
      document.activeElement?.id === "tutorialStart",
    null,
    { timeout: 8000 },
  );
  await page.keyboard.press("Enter");
  await waitForLog(page, /tutorial: step summon/);
  await page.waitForFunction(
    () =>
      document.querySelector('.ob-scene[data-scene="summon"]').classList.contains("is-dial-open") &&
      document.querySelectorAll('.ob-scene[data-scene="summon"] .sector-group').length === 7,
    null,
    { timeout: 8000 },
  );
  assert.equal((await hostState(page)).errors, 0);
  await page.close();
});

/** Draws on the pad: a circle of radius r around the pad's centre, or a short line. */
async function draw(page, shape) {
  const box = await page.locator('.ob-scene[data-scene="gesture"] svg.ob-pad').boundingBox();
  const cx = box.x + box.width / 2;
  const cy = box.y + box.height / 2;
  const points =
    shape === "circle"
      ? Array.from({ length: 33 }, (_, k) => [
          cx + 90 * Math.cos((k / 32) * 2 * Math.PI),
          cy + 90 * Math.sin((k / 32) * 2 * Math.PI),
        ])
      : shape === "line"
        ? Array.from({ length: 6 }, (_, k) => [cx + k * 6, cy])
        : [[cx, cy]];
  await page.mouse.move(...points[0]);
  await page.mouse.down();
  for (const point of points.slice(1)) await page.mouse.move(...point);
  await page.mouse.up();
}

const pad = (page) =>
  page.evaluate(() => {
    const scene = document.querySelector('.ob-scene[data-scene="gesture"]');
    const badge = scene.querySelector(".ob-badge");
    return {
      badge: badge.classList.contains("is-shown")
        ? `${badge.querySelector("b").textContent} / ${badge.querySelector(".ob-badge-copy span").textContent}`
        : null,
      dial: scene.classList.contains("is-dial-open"),
      ink: scene.querySelector(".ob-ink").dataset.tone ?? null,
    };
  });

test("the pad: a click shows nothing, misses explain, a circle opens the stage dial", async () => {
  const verdict = { length: 300, lengthGate: 60, straightness: 3, straightGate: 1.18 };
  const cases = [
    ["point", null, { badge: null, dial: false, ink: null }],
    [
      "line",
      { ...verdict, gesture: null, length: 30 },
      { badge: "没认出这一笔 / 这一笔太短，画大一点", dial: false, ink: "miss" },
    ],
    [
      "circle",
      { ...verdict, gesture: null, closest: "c" },
      { badge: "没认出这一笔 / 有点像「C 形」，再画标准些", dial: false, ink: "miss" },
    ],
    [
      "circle",
      { ...verdict, gesture: "circle", actionLabel: "打开转盘" },
      { badge: null, dial: true, ink: "hit" },
    ],
  ];
  const page = await openTutorial();
  await walkTo(page, 3);
  for (const [shape, reply, expected] of cases) {
    await page.evaluate((r) => {
      window.__host.replies.recognize_stroke = r;
    }, reply);
    await draw(page, shape);
    await page.waitForTimeout(500);
    assert.deepEqual(await pad(page), expected, `${shape} → ${JSON.stringify(reply)}`);
  }
  assert.deepEqual(await commands(page, "run_action"), []);
  await page.close();
});

test("a verdict that comes back after a newer stroke began is dropped", async () => {
  const page = await openTutorial();
  await walkTo(page, 3);
  // The first stroke's answer is held until the test lets it go.
  await page.evaluate(() => {
    const bridge = window.__GYROLUNE__;
    const original = bridge.invoke;
    window.__release = null;
    bridge.invoke = (cmd, args) => {
      if (cmd !== "recognize_stroke" || window.__release === undefined) return original(cmd, args);
      return new Promise((resolve) => {
        window.__release = () => resolve({ gesture: "circle", actionLabel: "打开转盘" });
      });
    };
  });
  await draw(page, "circle");
  // The page asks once the stroke has ended; only then is there an answer to hold.
  await page.waitForFunction(() => typeof window.__release === "function");
  await page.evaluate(() => {
    window.__held = window.__release;
    window.__release = undefined;
    window.__host.replies.recognize_stroke = { gesture: null, length: 30, lengthGate: 60 };
  });
  await draw(page, "line");
  await page.waitForTimeout(100);
  await page.evaluate(() => window.__held());
  await page.waitForTimeout(600);
  assert.deepEqual(await pad(page), {
    badge: "没认出这一笔 / 这一笔太短，画大一点",
    dial: false,
    ink: "miss",
  });
  await page.close();
});

test("names and labels from the settings, the catalogue and the core go in as text", async () => {
  const page = await openTutorial({
    settings: {
      dialMenu: [
        { icon: "note", label: "<i>y", action: "folder.home", items: [] },
        { icon: "note", label: "乙", action: "", items: [] },
      ],
      customGestures: [
        {
          id: "custom-a",
          name: "<b>x",
          samples: [
            [
              [0, 0],
              [10, 12],
              [20, 0],
            ],
          ],
        },
      ],
      gestureBindings: { circle: "", bolt: "", caret: "", "custom-a": "folder.home" },
    },
    replies: { list_actions: [{ id: "folder.home", label: "<u>家", group: "文件" }] },
    rejects: { update_settings: "<em>写不进去" },
  });
  await walkTo(page, 2);
  await page.keyboard.press("1");
  await page.waitForTimeout(100);
  assert.equal(
    await page.textContent('.ob-scene[data-scene="select"] .ob-chip b'),
    "会打开「<i>y」",
  );
  await page.keyboard.press("ArrowRight");
  await onStep(page, "03");
  const legend = await page.evaluate(() =>
    [...document.querySelectorAll(".ob-legend-item")].map((b) => b.textContent),
  );
  assert.deepEqual(legend, ["<b>x<u>家"]);
  await page.click("#tutorialSkip");
  await waitForLog(page, /tutorial: finish failed/);
  assert.equal((await shown(page)).body, "无法保存教程进度：<em>写不进去");
  const injected = await page.evaluate(
    () =>
      document.querySelectorAll(".ob-chip i, .ob-legend u, .ob-legend-copy b b, #tutorialBody em")
        .length,
  );
  assert.equal(injected, 0, "no element was made from a text");
  await page.close();
});

test("a cancelled stroke lets the pointer go and is judged like an ended one", async () => {
  const page = await openTutorial();
  await walkTo(page, 3);
  // The step rises in; press once it stands still, so the press lands on the pad.
  await page.waitForFunction(() =>
    document.getAnimations().every((a) => a.playState !== "running"),
  );
  const box = await page.locator('.ob-scene[data-scene="gesture"] svg.ob-pad').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  for (let k = 1; k <= 8; k += 1)
    await page.mouse.move(box.x + box.width / 2 + k * 8, box.y + box.height / 2 + k * 5);
  const during = await page.evaluate(() => {
    const padSvg = document.querySelector(".ob-pad");
    return {
      captured: padSvg.hasPointerCapture(1),
      drawing: padSvg.closest(".is-drawing") !== null,
    };
  });
  assert.deepEqual(during, { captured: true, drawing: true });
  await page.evaluate(() =>
    document
      .querySelector(".ob-pad")
      .dispatchEvent(new PointerEvent("pointercancel", { pointerId: 1, bubbles: true })),
  );
  const after = await page.evaluate(() => {
    const padSvg = document.querySelector(".ob-pad");
    return {
      captured: padSvg.hasPointerCapture(1),
      drawing: padSvg.closest(".is-drawing") !== null,
    };
  });
  await page.mouse.up();
  assert.deepEqual(after, { captured: false, drawing: false });
  assert.equal((await commands(page, "recognize_stroke")).length, 1);
  await page.close();
});

test("the permission step's login card reads the login item and switches it", async () => {
  const page = await openWithHost(browser.context, {
    ...TUTORIAL,
    hints: { step: "4" },
    replies: { login_item_state: "off", set_login_item: "on" },
  });
  await onStep(page, "04");
  const card = () =>
    page.evaluate(() => ({
      checked: document.querySelector("#tutorialPermissions [data-login-item]").checked,
      note: document.querySelector("#tutorialPermissions [data-login-item-note]").textContent,
    }));
  await page.waitForFunction(
    () => document.querySelector("#tutorialPermissions [data-login-item-note]").textContent !== "",
  );
  const before = await card();
  assert.equal(before.checked, false);
  assert.match(before.note, /^关闭时，重启电脑后/);
  await page.click("#tutorialPermissions .ob-login-row .switch");
  await page.waitForFunction(
    () => document.querySelector("#tutorialPermissions [data-login-item]").checked,
  );
  assert.deepEqual(
    (await commands(page, "set_login_item")).map((c) => c.args),
    [{ enabled: true }],
  );
  await page.close();
});
