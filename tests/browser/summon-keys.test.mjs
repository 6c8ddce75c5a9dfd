// The keys that summon the dial, as the overlay shows them for each way the session lets the
// summon reach GyroLune: the dial's hint (at every summon, and after a settings change) and the
// launch notice's keycaps.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { openBrowser } from "./harness.mjs";
import { openDial, summon } from "./dial-support.mjs";
import { openClocked, until } from "./ink-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const STORED = "Control+Option+K";

// [session_facts reply, the hint's keycap ("" for none shown), the launch notice's keycaps]
const ROUTES = [
  [null, "Ctrl+Alt+K", ["Ctrl", "Alt", "K"]],
  [{ wayland: true, shortcutRoute: "xwayland" }, "Ctrl+Alt+K", ["Ctrl", "Alt", "K"]],
  [
    { wayland: true, shortcutRoute: "portal", shortcutTrigger: "Meta+Shift+G" },
    "Meta+Shift+G",
    ["Meta", "Shift", "G"],
  ],
  // The desktop has not said which key it bound: none is guessed.
  [{ wayland: true, shortcutRoute: "portal", shortcutTrigger: "" }, "", null],
  // The desktop's own binding runs the toggle command: its key is not GyroLune's to know.
  [{ wayland: true, shortcutRoute: "command" }, "", null],
  // Another program holds the stored keys: they summon nothing, so none are named.
  [{ shortcutRoute: "grab", shortcutRegistered: false }, "", null],
];

// The keycap as shown ("" when hidden); with no keycap, no "press again" is left without a key.
const hint = (page) =>
  page.evaluate(() => {
    const kbd = document.getElementById("shortcutHint");
    const again = document.getElementById("shortcutHintAgain");
    const line = document.getElementById("dialHint").innerText;
    if (kbd.hidden !== again.hidden || (again.hidden && line.includes("再次按下")))
      return `a bare "press again": ${line}`;
    return kbd.hidden ? "" : kbd.textContent;
  });

test("the dial's hint shows the keys that summon it on the session's route", async () => {
  for (const [facts, keys] of ROUTES) {
    const label = JSON.stringify(facts);
    const { page } = await openDial(browser.context, {
      settings: { shortcut: STORED },
      replies: { session_facts: facts },
    });
    assert.equal(await hint(page), keys, label);
    // A settings change writes the hint again, on the same route.
    await page.evaluate(
      (shortcut) => window.__host.fire("settings-updated", { shortcut }),
      "Control+Shift+J",
    );
    assert.equal(await hint(page), keys === "Ctrl+Alt+K" ? "Ctrl+Shift+J" : keys, label);
    await page.close();
  }
});

test("a key the desktop binds later shows at the next summon", async () => {
  const { page } = await openDial(browser.context, {
    settings: { shortcut: STORED },
    replies: { session_facts: { wayland: true, shortcutRoute: "portal", shortcutTrigger: "" } },
  });
  assert.equal(await hint(page), "");
  await page.evaluate(() => {
    window.__host.replies.session_facts = {
      wayland: true,
      shortcutRoute: "portal",
      shortcutTrigger: "Super+Alt+G",
    };
  });
  await summon(page);
  await page.waitForFunction(
    () => document.getElementById("shortcutHint").textContent === "Super+Alt+G",
  );
  assert.equal(await hint(page), "Super+Alt+G");
  const logged = await page.evaluate(() =>
    window.__host.log.filter((line) => line.startsWith("[ui] dial hint: ")),
  );
  assert.deepEqual(logged, ["[ui] dial hint: no keys", "[ui] dial hint: Super+Alt+G"]);
  await page.close();
});

test("the launch notice's keycaps are the keys that summon on the session's route", async () => {
  for (const [facts, , caps] of ROUTES) {
    const label = JSON.stringify(facts);
    const page = await openClocked(browser, {
      settings: { launchHud: true, tutorialCompleted: true, shortcut: STORED },
      replies: {
        show_launch_hud: true,
        permission_status: { shortcutRegistered: facts?.shortcutRegistered !== false },
        session_facts: facts,
      },
    });
    await until(
      () => page.evaluate(() => window.__host.log.includes("[ui] launch hud: playing")),
      (playing) => playing,
    );
    const shown = await page.evaluate(() => {
      const keys = document.getElementById("launchHudKeys");
      return {
        caps: keys.hidden ? null : [...keys.querySelectorAll("kbd")].map((k) => k.textContent),
        line: document.getElementById("launchHudLine").textContent,
      };
    });
    assert.deepEqual(shown.caps, caps, label);
    if (facts?.shortcutRoute === "portal" && caps === null)
      assert.equal(shown.line, "在系统托盘待命 · 召唤按键由桌面决定", label);
    await page.close();
  }
});
