// The welcome tutorial in a real browser, inside the fake host: navigation and its keys, finishing
// and closing, restarting and resuming, the waits that a restart or a close must win, and one run
// with motion.

import { test } from "node:test";
import assert from "node:assert/strict";

import { hostState, waitForLog } from "./harness.mjs";
import { openClocked } from "./ink-support.mjs";
import {
  TUTORIAL,
  commands,
  fire,
  onStep,
  sharedBrowser,
  shown,
  walkTo,
} from "./tutorial-support.mjs";

const shared = sharedBrowser();
const { openTutorial } = shared;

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

test("a close or a restart while the splash leaves wins over step 1", async () => {
  const cases = [
    ["Escape", (page) => page.keyboard.press("Escape")],
    ["reopened", (page) => fire(page, "surface-opened")],
  ];
  for (const [why, interrupt] of cases) {
    const page = await openClocked(shared.browser, TUTORIAL);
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
