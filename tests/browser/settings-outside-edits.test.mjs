// The settings window beside another program that writes the settings file: a save never puts
// back what that program changed, a new shortcut's verdict follows it, and a file a save replaced
// and kept beside is named in the window.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { openBrowser } from "./harness.mjs";
import { STORED, USER_DIAL, openSettings, saves, toastShown, until } from "./settings-support.mjs";
import { SAVE_TEXTS } from "../../page/app.js";
import { SHORTCUT_STATUS } from "../../page/model.js";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const OTHER_DIAL = USER_DIAL.slice(0, 3);

// The core took in an edit of another program (the fake stores it as the core would) and its
// "settings-updated" is still on its way when the user flips a switch: the save built then sent
// the whole form and the dial, putting the older dead zone and dial back over the edit.
test("a save built before an outside edit reached the window sends only what the user changed", async () => {
  const page = await openSettings(browser.context);
  await page.evaluate((dial) => {
    window.__GYROLUNE__.invoke("update_settings", { patch: { deadZone: 70, dialMenu: dial } });
    document.getElementById("launchHudInput").click();
  }, OTHER_DIAL);
  await until(
    () => saves(page),
    (list) => list.length === 2,
  );
  assert.deepEqual((await saves(page))[1], { launchHud: false });
  const stored = await page.evaluate(() => window.__host.stored());
  assert.equal(stored.deadZone, 70);
  assert.deepEqual(stored.dialMenu, OTHER_DIAL);
  assert.equal(stored.launchHud, false);
  assert.equal(stored.shortcut, STORED.shortcut);
  await page.close();
});

test("a shortcut another program wrote gets its own verdict in the panes", async () => {
  const page = await openSettings(browser.context);
  const note = () => page.evaluate(() => document.getElementById("shortcutRuntime").textContent);
  assert.equal(
    await until(note, (t) => t === SHORTCUT_STATUS.registered),
    SHORTCUT_STATUS.registered,
  );
  await page.evaluate((settings) => {
    window.__host.replies.permission_status = {
      ...window.__host.replies.permission_status,
      shortcutRegistered: false,
    };
    window.__host.fire("settings-updated", { ...settings, shortcut: "Control+Option+K" });
  }, STORED);
  assert.equal(await until(note, (t) => t === SHORTCUT_STATUS.missing), SHORTCUT_STATUS.missing);
  await page.close();
});

// The core kept the file a save replaced (an editor's save that landed just before it) and says
// where during the save; the save's own outcome must not hide that.
test("a file kept beside during a save is named with the save's outcome", async () => {
  const page = await openSettings(browser.context, { held: ["update_settings"] });
  const copy = "/home/tester/.config/org.gyrolune.GyroLune/settings.outside-edit-1.json";
  await page.click("#launchHudInput");
  await page.evaluate((payload) => window.__host.fire("settings-kept-aside", payload), {
    copy,
    kind: "outside-edit",
  });
  const during = await toastShown(page);
  assert.ok(during.visible);
  assert.ok(during.text.endsWith(copy), during.text);
  await page.evaluate(() => window.__host.release("update_settings"));
  const shown = await until(
    () => toastShown(page),
    (t) => t.text.startsWith(SAVE_TEXTS.saved),
  );
  assert.ok(shown.visible);
  assert.match(shown.text, /另一个程序刚改过设置文件/);
  assert.ok(shown.text.endsWith(copy), shown.text);
  assert.equal(shown.tone, "notice");
  const log = await page.evaluate(() => window.__host.log.join("\n"));
  assert.match(log, /settings file kept aside: .*outside-edit-1\.json/);
  await page.close();
});
