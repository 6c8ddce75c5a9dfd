// Shared steps of the settings-window browser tests: the stored settings the fake core starts from,
// pages opened on the settings surface (with or without a paused clock), and readers of what the
// window shows and sends.

import { openWithHost } from "./harness.mjs";
import { DEFAULT_SETTINGS } from "../../page/model.js";

const START = new Date("2026-03-01T08:00:00Z");

export const GRANTED = Object.freeze({
  accessibility: true,
  inputMonitoring: true,
  shortcutRegistered: true,
  gestureListening: true,
});

const dialItem = (icon, label, action) => ({ icon, label, action, items: [] });

/** The user's own dial: four items, none of them the safety ring's. */
export const USER_DIAL = Object.freeze([
  dialItem("globe", "网页", "app.browser"),
  dialItem("folder", "文稿", "folder.home"),
  dialItem("camera", "截屏", "sys.screenshot"),
  dialItem("lock", "锁屏", "sys.lock"),
]);

/** What the core would have stored: the defaults with a dial and a few choices of the user's. */
export const STORED = Object.freeze({
  ...DEFAULT_SETTINGS,
  shortcut: "Control+Option+D",
  deadZone: 50,
  dialMenu: USER_DIAL,
  tutorialCompleted: true,
});

/** The fake host's configuration of a settings window; `settings` lies over `STORED`. */
export function settingsConfig({ settings = {}, replies = {}, hints = {}, ...rest } = {}) {
  return {
    label: "settings",
    settings: { ...STORED, ...settings },
    hints,
    replies: {
      permission_status: GRANTED,
      login_item_state: "off",
      log_path: "/home/tester/.local/state/gyrolune/gyrolune-gesture.log",
      app_version: "0.3.1",
      update_supported: false,
      ...replies,
    },
    ...rest,
  };
}

export const openSettings = (context, options) => openWithHost(context, settingsConfig(options));

/** A settings window whose clock moves only through page.clock.runFor. */
export function openClockedSettings(browser, options) {
  return openWithHost(browser, settingsConfig(options), "", {
    clock: { time: START.getTime(), pauseAt: START.getTime() + 1000 },
  });
}

/** The patches sent with update_settings, in order. */
export const saves = (page) =>
  page.evaluate(() =>
    window.__host.calls.filter((c) => c.cmd === "update_settings").map((c) => c.args.patch),
  );

export const callCount = (page, cmd) =>
  page.evaluate((name) => window.__host.calls.filter((c) => c.cmd === name).length, cmd);

/** Every control of the form as it shows now. */
export const formShown = (page) =>
  page.evaluate(() => {
    const el = (id) => document.getElementById(id);
    return {
      shortcut: el("shortcutInput").value,
      shortcutOptions: [...el("shortcutInput").options].map((o) => o.value),
      checkedKeycaps: [...document.querySelectorAll("#shortcutPicker [aria-checked=true]")].map(
        (b) => b.dataset.value ?? "recorder",
      ),
      mode: document.querySelector("input[name=interactionMode]:checked")?.value ?? null,
      deadZone: el("deadZoneInput").value,
      deadZoneLabel: el("deadZoneValue").textContent,
      dragThreshold: el("dragThresholdInput").value,
      release: el("releaseInput").checked,
      releaseDisabled: el("releaseInput").disabled,
      launchHud: el("launchHudInput").checked,
      gestureEnabled: el("gestureEnabledInput").checked,
      modifier: el("gestureModifierInput").value,
    };
  });

/** The save toast: whether it shows, its text and its tone. */
export const toastShown = (page) =>
  page.evaluate(() => {
    const status = document.getElementById("saveStatus");
    return {
      visible: document.getElementById("saveToast").classList.contains("is-visible"),
      text: status.textContent,
      tone: status.className,
    };
  });

/** Lets the page's promise chains run (real time; a paused page clock stays where it is). */
export const settle = (ms = 40) => new Promise((resolve) => setTimeout(resolve, ms));

/** Polls `read` in real time until `test` holds or about three seconds passed; answers the last read. */
export async function until(read, test, { tries = 120, every = 25 } = {}) {
  let value = await read();
  for (let i = 0; i < tries && !test(value); i += 1) {
    await settle(every);
    value = await read();
  }
  return value;
}
