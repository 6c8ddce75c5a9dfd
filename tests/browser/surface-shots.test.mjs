// Screenshots for people to look at, of the surfaces that no other case pictures: the launch
// notice and the tutorial's splash and steps, light and dark (test-results/<engine>/launch-notice/
// and tutorial/). The dial's skins, the ink and the settings panes are pictured by their own cases.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { shotPath } from "./driver/index.mjs";
import { hostState, openBrowser, openWithHost, waitForLog } from "./harness.mjs";
import { openClocked, settle, until } from "./ink-support.mjs";

const SCHEMES = ["light", "dark"];

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

test("screenshots of the launch notice, light and dark", async () => {
  for (const scheme of SCHEMES) {
    const page = await openClocked(browser, {
      settings: { launchHud: true, tutorialCompleted: true, shortcut: "CommandOrControl+Shift+D" },
      replies: { show_launch_hud: true },
    });
    await page.emulateMedia({ colorScheme: scheme });
    // The preview's painted desktop behind the notice, so that its glass has something to cover.
    await page.evaluate(() => document.body.setAttribute("data-dev", ""));
    const { log } = await until(
      () => hostState(page),
      (state) => state.log.includes("[ui] launch hud: playing"),
    );
    assert.ok(log.includes("[ui] launch hud: playing"), log.join("\n"));
    await settle(100);
    await page.screenshot({ path: shotPath(`launch-notice/${scheme}.png`) });
    await page.close();
  }
});

test("screenshots of the tutorial's splash and of each step, light and dark", async () => {
  for (const scheme of SCHEMES) {
    const page = await openWithHost(browser.context, { label: "tutorial" });
    await waitForLog(page, /tutorial: splash/);
    await page.emulateMedia({ colorScheme: scheme });
    await settle(200);
    await page.screenshot({ path: shotPath(`tutorial/splash-${scheme}.png`) });
    await page.click("#tutorialStart");
    for (let n = 1; n <= 4; n += 1) {
      if (n > 1) await page.keyboard.press("ArrowRight");
      await page.waitForFunction(
        (number) =>
          document.querySelector("#tutorialEyebrow b")?.textContent === number &&
          document.getElementById("tutorialSurface").dataset.layout === "steps",
        `0${n}`,
      );
      // A step's scene fills in from the core's answers just after its number shows.
      await settle(300);
      await page.screenshot({ path: shotPath(`tutorial/step-${n}-${scheme}.png`) });
    }
    assert.deepEqual(await page.errors(), []);
    await page.close();
  }
});
