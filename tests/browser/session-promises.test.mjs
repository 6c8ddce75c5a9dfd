// What the settings window and the tutorial promise of strokes and glass follows the session the
// core reports, in a real browser inside the fake host: in a Wayland session no gesture row asks
// for the modifier pair to be held, the login row does not say strokes need GyroLune running, the
// default skin does not promise the desktop through glass drawn opaque, and the tutorial's last
// step does not promise to make strokes work; an X11 session keeps each of those words.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { openBrowser, openWithHost } from "./harness.mjs";
import { settingsConfig } from "./settings-support.mjs";
import { onStep } from "./tutorial-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const WAYLAND = { wayland: true, keys: "none", shortcutRoute: "command", dialGlass: false };

// [session_facts reply, whether the X11 words are expected]
const SESSIONS = [
  [null, true],
  [WAYLAND, false],
];

const settingsWords = (page) =>
  page.evaluate(() => ({
    row: document.querySelector("#gestureSection .binding-row .binding-copy small")?.textContent,
    login: document.querySelector("[data-login-item-note]")?.textContent,
    liquid: document.querySelector('#skinGallery .skin-card[data-skin-id="liquid"] .skin-tagline')
      ?.textContent,
  }));

test("the settings window words strokes and glass for the session it runs in", async () => {
  for (const [facts, x11] of SESSIONS) {
    const label = JSON.stringify(facts);
    const page = await openWithHost(
      browser.context,
      settingsConfig({
        settings: { gestureModifier: "control+option" },
        replies: { session_facts: facts },
        hints: { pane: "gestureSection" },
      }),
    );
    // The session's words arrive with its answer: wait until the login note is written for it.
    await page.waitForFunction(
      (want) => document.querySelector("[data-login-item-note]")?.textContent.includes(want),
      x11 ? "手势才会生效" : "召唤转盘",
      { timeout: 10000 },
    );
    await page.waitForFunction(() => document.querySelector("#skinGallery .skin-tagline") !== null);
    const words = await settingsWords(page);
    if (x11) {
      assert.match(words.row, /^Ctrl\+Alt \+ /u, label);
      assert.match(words.liquid, /透出并折射你的桌面/u, label);
    } else {
      assert.doesNotMatch(words.row, /Ctrl|Alt|\+/u, label);
      assert.doesNotMatch(words.login, /手势/u, label);
      assert.doesNotMatch(words.liquid, /透出|折射/u, label);
    }
    await page.close();
  }
});

test("the tutorial's last step promises strokes only where a grant can bring them", async () => {
  for (const [facts, x11] of SESSIONS) {
    const page = await openWithHost(browser.context, {
      label: "tutorial",
      hints: { step: "4" },
      replies: { session_facts: facts },
    });
    await onStep(page, "04");
    await page.waitForFunction(
      (want) => document.getElementById("tutorialTitle")?.textContent === want,
      x11 ? "让手势真正生效" : "看看这个会话允许什么",
      { timeout: 10000 },
    );
    await page.close();
  }
});
