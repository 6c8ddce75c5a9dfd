// The summon-shortcut recorder in the settings window: held modifiers, refusals, a custom option,
// presets, a refused save, a permission refresh and a lost focus while it records, and the keys
// as WebKitGTK delivers them from X.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { openBrowser } from "./harness.mjs";
import {
  callCount,
  formShown,
  openSettings,
  saves,
  settle,
  toastShown,
  until,
} from "./settings-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const recorderShown = (page) =>
  page.evaluate(() => {
    const button = document.querySelector(".keycap-record");
    return {
      recording: button.classList.contains("is-recording"),
      checked: button.getAttribute("aria-checked"),
      caps: [...button.querySelectorAll(".keycap")].map((k) => k.textContent),
      hint: button.querySelector(".keycap-record-hint")?.textContent ?? null,
      note: document.getElementById("shortcutRuntime").textContent,
      noteError: document.getElementById("shortcutRuntime").classList.contains("error"),
    };
  });

test("the shortcut recorder: held modifiers, refusals, a custom option, presets and a refused save", async () => {
  const page = await openSettings(browser.context);
  assert.deepEqual((await formShown(page)).checkedKeycaps, ["Control+Option+D"]);
  await page.click(".keycap-record");
  let shown = await recorderShown(page);
  assert.equal(shown.recording, true);
  assert.match(shown.note, /^按下想要的组合/);
  assert.match(shown.note, /别的应用占着的组合（比如 Super\+Space）录不到/);
  assert.doesNotMatch(shown.note, /当前这组召唤快捷键/, "the current one is let go and recorded");

  await page.keyboard.down("Meta");
  await page.keyboard.down("Shift");
  assert.deepEqual((await recorderShown(page)).caps, ["Shift", "Super"], "fixed order, as held");
  await page.keyboard.up("Shift");
  await page.keyboard.up("Meta");
  assert.equal((await recorderShown(page)).hint, "按下新的快捷键…");

  await page.keyboard.press("KeyK");
  shown = await recorderShown(page);
  assert.deepEqual(
    [shown.recording, shown.note, shown.noteError],
    [true, "要配一个修饰键（Super、Ctrl、Alt 或 Shift）", true],
  );
  await page.keyboard.press("Escape");
  assert.equal((await recorderShown(page)).recording, false, "Escape alone cancels");
  assert.equal(await page.evaluate(() => window.__host.hides), 0, "and the window stays");
  await until(
    () => recorderShown(page),
    (s) => s.note === "当前快捷键已在系统中启用",
  );
  assert.equal(await callCount(page, "update_settings"), 0);

  await page.click(".keycap-record");
  await page.keyboard.press("Alt+Meta+KeyK");
  await until(
    () => saves(page),
    (list) => list.length === 1,
  );
  assert.equal((await saves(page))[0].shortcut, "Option+Command+K");
  shown = await recorderShown(page);
  assert.deepEqual(
    [shown.recording, shown.checked, shown.caps],
    [false, "true", ["Alt", "Super", "K"]],
  );
  let form = await formShown(page);
  assert.deepEqual(form.checkedKeycaps, ["recorder"], "no preset is chosen");
  assert.equal(form.shortcutOptions.at(-1), "Option+Command+K");
  assert.equal(
    await page.evaluate(() => document.querySelector("#shortcutInput [data-custom]").textContent),
    "Alt+Super+K",
  );

  await page.click('#shortcutPicker [data-value="CommandOrControl+Shift+D"]');
  await until(
    () => saves(page),
    (list) => list.length === 2,
  );
  await until(
    () => formShown(page),
    (f) => f.shortcutOptions.length === 4,
  );
  form = await formShown(page);
  assert.deepEqual(form.checkedKeycaps, ["CommandOrControl+Shift+D"]);
  assert.equal(form.shortcutOptions.includes("Option+Command+K"), false, "the custom option goes");

  const refusal = "快捷键已被其他应用占用：Option+Command+J";
  await page.evaluate((text) => (window.__host.refuseSettings = text), refusal);
  await page.click(".keycap-record");
  await page.keyboard.press("Alt+Meta+KeyJ");
  await until(
    () => toastShown(page),
    (t) => t.tone === "error",
  );
  form = await formShown(page);
  assert.equal(form.shortcut, "CommandOrControl+Shift+D");
  assert.deepEqual(form.checkedKeycaps, ["CommandOrControl+Shift+D"], "the previous keycap");
  assert.equal(form.shortcutOptions.length, 4, "no custom option is left");

  await page.keyboard.press("Escape");
  assert.equal(await page.evaluate(() => window.__host.hides), 1, "Escape hides the window");
  await page.close();
});

test("while the recorder records, a permission refresh leaves its note, and leaving the window stops it", async () => {
  const page = await openSettings(browser.context);
  await page.click(".keycap-record");
  const note = (await recorderShown(page)).note;
  await page.evaluate(() => window.__host.fire("surface-opened", "settings"));
  await settle(100);
  assert.equal((await recorderShown(page)).note, note, "the refresh left the recorder's note");
  assert.equal((await recorderShown(page)).recording, true);
  await page.evaluate(() => window.dispatchEvent(new Event("blur")));
  const stopped = await until(
    () => recorderShown(page),
    (s) => !s.recording && s.note === "当前快捷键已在系统中启用",
  );
  assert.equal(stopped.recording, false);
  await page.keyboard.press("Alt+Meta+KeyK");
  await settle();
  assert.equal(await callCount(page, "update_settings"), 0, "keys after the blur are not recorded");
  await page.close();
});

// On X a key's release carries the modifier state from before it, so WebKitGTK reports a modifier
// as still held on that modifier's own key-up (shiftKey true on the ShiftLeft key-up). WebDriver's
// synthetic keys do not, so the case sends the events as the app receives them.
test("the recorder's keycap clears once a modifier is up, as WebKitGTK reports it from X", async () => {
  const page = await openSettings(browser.context);
  for (const [key, code, flag] of [
    ["Shift", "ShiftLeft", "shiftKey"],
    ["Alt", "AltLeft", "altKey"],
  ]) {
    await page.click(".keycap-record");
    await page.evaluate(
      ([k, c, f]) => {
        const target = document.activeElement ?? document.body;
        for (const type of ["keydown", "keyup"])
          target.dispatchEvent(
            new KeyboardEvent(type, { key: k, code: c, [f]: true, bubbles: true }),
          );
      },
      [key, code, flag],
    );
    const shown = await recorderShown(page);
    assert.deepEqual([shown.caps, shown.hint], [[], "按下新的快捷键…"], `${key} is up`);
    await page.keyboard.press("Escape");
  }
  await page.close();
});

/** The pause_shortcut calls so far, as their `paused` values (the first one is the page's start). */
const pauses = (page) =>
  page.evaluate(() =>
    window.__host.calls.filter((c) => c.cmd === "pause_shortcut").map((c) => c.args.paused),
  );

// A recording stops on every way out of it, and the summon shortcut's grab, let go so that its own
// keys can be recorded, is taken back each time.
test("a recording ends when its keycap loses the focus, the pane changes or the window hides", async () => {
  const ends = [
    [
      "a click on a label of another pane",
      async (page) => {
        await page.click('.nav-item[data-pane="dialSection"]');
      },
    ],
    [
      "a click on another control of the pane",
      async (page) => {
        await page.click('.keycap-option[data-value="Control+Option+D"]');
      },
    ],
    [
      "the window hiding",
      async (page) => {
        await page.evaluate(() => {
          Object.defineProperty(document, "visibilityState", {
            value: "hidden",
            configurable: true,
          });
          document.dispatchEvent(new Event("visibilitychange"));
        });
      },
    ],
  ];
  for (const [why, end] of ends) {
    const page = await openSettings(browser.context);
    await page.click(".keycap-record");
    assert.equal((await recorderShown(page)).recording, true, why);
    await end(page);
    const stopped = await until(
      () => recorderShown(page),
      (s) => !s.recording,
    );
    assert.equal(stopped.recording, false, why);
    assert.deepEqual(await pauses(page), [false, true, false], `${why}: the grab is taken back`);
    await page.keyboard.press("Control+Shift+KeyX");
    await settle();
    assert.equal(
      await callCount(page, "update_settings"),
      0,
      `${why}: later keys are not recorded`,
    );
    await page.close();
  }
});

// Another program's grab of the combination: the modifiers reach the recorder, the last key does
// not, and the window loses the focus while they are down.
test("a combination held by another program ends the recording with a word", async () => {
  const page = await openSettings(browser.context);
  await page.click(".keycap-record");
  await page.keyboard.down("Control");
  await page.keyboard.down("Alt");
  await page.evaluate(() => window.dispatchEvent(new Event("blur")));
  await page.keyboard.up("Alt");
  await page.keyboard.up("Control");
  await page.evaluate(() => window.__host.fire("surface-opened", "settings"));
  await settle(100);
  const shown = await recorderShown(page);
  assert.deepEqual(
    [shown.recording, shown.note, shown.noteError],
    [false, "这组按键被别的程序占着，换一组", true],
  );
  assert.deepEqual(await pauses(page), [false, true, false]);
  // The next recording starts with its own note.
  await page.click(".keycap-record");
  assert.match((await recorderShown(page)).note, /^按下想要的组合/);
  await page.keyboard.press("Escape");
  assert.equal((await recorderShown(page)).note, "当前快捷键已在系统中启用");
  await page.close();
});
