// Shared steps of the tutorial's browser tests.

import { after, before } from "node:test";

import { hostState, openBrowser, openWithHost, waitForLog } from "./harness.mjs";

/** The fake host's config of a tutorial window. */
export const TUTORIAL = { label: "tutorial" };

/** Waits until the text column shows step `number` ("01" to "04"). */
export const onStep = (page, number) =>
  page.waitForFunction(
    (n) =>
      document.querySelector("#tutorialEyebrow b")?.textContent === n &&
      document.getElementById("tutorialSurface").dataset.layout === "steps",
    number,
    { timeout: 5000 },
  );

/** What the tutorial shows: layout, active scene, eyebrow number, task marks, buttons. */
export const shown = (page) =>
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

/** Fires a host event at the page (a surface event naming the tutorial, unless told). */
export const fire = (page, event, payload = "tutorial") =>
  page.evaluate(([e, p]) => window.__host.fire(e, p), [event, payload]);
/** The calls of command `name` the page made so far. */
export const commands = async (page, name) =>
  (await hostState(page)).calls.filter((c) => c.cmd === name);

/** A tutorial window in `browser`, inside the fake host (`config` as openWithHost takes it), on its splash. */
export async function openTutorial(browser, config = {}) {
  const page = await openWithHost(browser.context, { ...TUTORIAL, ...config });
  await waitForLog(page, /tutorial: splash/);
  return page;
}

/** From the splash to step `number` with the start button and the right arrow. */
export async function walkTo(page, number) {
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

/**
 * One browser for the tests of the calling file, opened before them and closed after them:
 * `browser` once open, and `openTutorial(config)` for a tutorial window in it.
 */
export function sharedBrowser() {
  const shared = {
    browser: null,
    openTutorial: (config) => openTutorial(shared.browser, config),
  };
  before(async () => {
    shared.browser = await openBrowser();
  });
  after(async () => {
    await shared.browser?.close();
  });
  return shared;
}
