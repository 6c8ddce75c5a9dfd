// Shared steps of the dial's browser tests: open the overlay in the fake host, summon the dial the
// way the core does ("surface-opened" with "dial"), read where each drawn item is, and watch the
// commands the page sends.

import { callApp, hostState, openWithHost } from "./harness.mjs";

export const item = (label, extra = {}) => ({
  icon: "globe",
  label,
  action: `open:/tmp/${label}`,
  items: [],
  ...extra,
});

/** Ten distinct leaf items; the `items` hint takes the first N of them. */
export const TEN = [
  "浏览器",
  "文件",
  "截图",
  "音乐",
  "终端",
  "设置",
  "锁屏",
  "音量",
  "相机",
  "便签",
].map((label, i) =>
  item(label, {
    icon: [
      "globe",
      "folder",
      "camera",
      "music",
      "terminal",
      "settings",
      "lock",
      "volume",
      "camera",
      "note",
    ][i],
  }),
);

const renderedCount = (page) =>
  page.evaluate(
    () => window.__host.log.filter((line) => line.startsWith("[ui] dial rendered: ")).length,
  );

/** Fires "surface-opened" with "dial" and resolves with the "dial rendered" line it produced. */
export async function summon(page) {
  const before = await renderedCount(page);
  await page.evaluate(() => window.__host.fire("surface-opened", "dial"));
  await page.waitForFunction(
    (n) => window.__host.log.filter((line) => line.startsWith("[ui] dial rendered: ")).length > n,
    before,
    { timeout: 5000 },
  );
  return page.evaluate(() =>
    window.__host.log.filter((line) => line.startsWith("[ui] dial rendered: ")).at(-1),
  );
}

/**
 * Arms a summon that the page itself fires right after the next pointer release (a dial summoned
 * again at once, however slowly the test's commands travel); resolves with a function that waits
 * for the dial it rendered.
 */
export async function summonAfterRelease(page) {
  const before = await renderedCount(page);
  await page.evaluate(() =>
    window.addEventListener(
      "pointerup",
      () => setTimeout(() => window.__host.fire("surface-opened", "dial"), 0),
      { once: true, capture: true },
    ),
  );
  return () =>
    page.waitForFunction(
      (n) => window.__host.log.filter((line) => line.startsWith("[ui] dial rendered: ")).length > n,
      before,
    );
}

/** A fresh overlay page in the fake host with the dial open. */
export async function openDial(context, config = {}) {
  const page = await openWithHost(context, config);
  const line = await summon(page);
  return { page, line };
}

export const dialState = (page) => callApp(page, "getDialState");

/** Waits until no animation that ends is still running (the entrance's 1 ms ones too). */
export const settled = (page) =>
  page.waitForFunction(() =>
    document
      .getAnimations()
      .every(
        (a) => a.playState !== "running" || a.effect?.getComputedTiming().endTime === Infinity,
      ),
  );

/**
 * Viewport centres of the drawn items' icons (what the user sees, once the entrance has landed),
 * measured with nothing selected.
 */
export const iconCentres = async (page) => {
  await settled(page);
  return page.evaluate(() =>
    [...document.querySelectorAll("#stage .sector-group")].map((group) => {
      const box = group.querySelector(".sector-icon").getBoundingClientRect();
      return {
        index: Number(group.dataset.index),
        x: box.x + box.width / 2,
        y: box.y + box.height / 2,
      };
    }),
  );
};

/** The shown selection: active groups, dimmed count, the hub's text and whether it names an item. */
export const shownSelection = (page) =>
  page.evaluate(() => {
    const hub = document.querySelector("#stage .dial-hub-label");
    return {
      active: [...document.querySelectorAll("#stage .sector-group.is-active")].map((g) =>
        Number(g.dataset.index),
      ),
      dimmed: document.querySelectorAll("#stage .sector-group.is-dimmed").length,
      hub: hub?.textContent ?? null,
      hubIsItem: hub?.classList.contains("is-item") ?? false,
      hubShown: hub
        ? getComputedStyle(hub).display !== "none" && getComputedStyle(hub).visibility !== "hidden"
        : false,
    };
  });

/** Commands sent so far, by name. */
export async function commands(page, name) {
  const { calls } = await hostState(page);
  return calls.filter((c) => c.cmd === name);
}

export const mode = (page) => page.evaluate(() => document.body.dataset.mode);
export const hides = (page) => page.evaluate(() => window.__host.hides);
/**
 * Holds the page's next `hide_surface` until the test calls `settleHide(page)`, which answers it, or
 * refuses it with `refusal` when one is given.
 */
export async function holdHideSurface(page, refusal = null) {
  await page.evaluate((refusal) => {
    const bridge = window.__GYROLUNE__;
    const original = bridge.invoke;
    bridge.invoke = (cmd, args) => {
      if (cmd !== "hide_surface") return original(cmd, args);
      original(cmd, args);
      return new Promise((resolve, reject) => {
        window.__settleHide = () => (refusal === null ? resolve(null) : reject(refusal));
      });
    };
  }, refusal);
}
/** Waits until the page has asked the held `hide_surface`. */
export const hideAsked = (page) =>
  page.waitForFunction(() => typeof window.__settleHide === "function");
/** Answers the held `hide_surface` as `holdHideSurface` set. */
export const settleHide = (page) => page.evaluate(() => window.__settleHide());
/** Waits until the page has asked the core `n` times to take the overlay down. */
export const dismissed = (page, n = 1) =>
  page.waitForFunction(
    (count) => window.__host.calls.filter((c) => c.cmd === "hide_surface").length >= count,
    n,
  );
export const pause = (page, ms) =>
  page.evaluate((t) => new Promise((resolve) => setTimeout(resolve, t)), ms);
