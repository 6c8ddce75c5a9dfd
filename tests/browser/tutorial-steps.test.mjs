// The tutorial's step scenes in a real browser, inside the fake host: the select step's Escape and
// digits, names and labels written in as text, the permission sketch's tray, the permission poll
// and the login card.

import { test } from "node:test";
import assert from "node:assert/strict";

import { openWithHost, waitForLog } from "./harness.mjs";
import { openClocked } from "./ink-support.mjs";
import { TUTORIAL, commands, onStep, sharedBrowser, shown, walkTo } from "./tutorial-support.mjs";

const shared = sharedBrowser();
const { openTutorial } = shared;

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

test("the sketch's tray: its icon and callout where the desktop has a tray, the command where not", async () => {
  for (const [reply, callout, iconShown] of [
    [null, "以后在这里找我", true],
    [{ tray: false, notified: true }, "没有托盘：运行 gyrolune --settings 找我", false],
  ]) {
    const page = await openClocked(
      shared.browser,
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
    shared.browser,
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

test("the permission step's login card reads the login item and switches it", async () => {
  const page = await openWithHost(shared.browser.context, {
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
