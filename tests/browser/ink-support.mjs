// Shared steps of the ink and launch-notice browser tests: strokes fired the way the core sends them,
// what the overlay shows of the ink, the badge and the notice, and pages whose clock only moves when
// the test moves it.

import { openWithHost } from "./harness.mjs";

export const START = new Date("2026-03-01T08:00:00Z");

/**
 * A page in the fake host with its clock paused before the page loads: timers and frames run only
 * through page.clock.runFor.
 */
export function openClocked(browser, config = {}, query = "") {
  return openWithHost(browser, config, query, {
    clock: { time: START.getTime(), pauseAt: START.getTime() + 1000 },
  });
}

/** Fires "gesture-stroke" with a full `StrokePayload` ("error" only when given, as in "failed"). */
export const stroke = (
  page,
  phase,
  points = [],
  { origin = [0, 0], gesture = null, label = null, error } = {},
) =>
  page.evaluate((payload) => window.__host.fire("gesture-stroke", payload), {
    phase,
    points,
    origin,
    gesture,
    label,
    ...(error === undefined ? {} : { error }),
  });

/** The ink as the page holds it and as it is drawn. */
export const inkShown = (page) =>
  page.evaluate(async () => {
    const app = await import(new URL("app.js", location.href).href);
    const tip = document.getElementById("inkTip");
    return {
      ...app.getInkState(),
      dataTone: document.getElementById("inkLayer").dataset.tone ?? null,
      d: document.getElementById("inkStroke").getAttribute("d") ?? "",
      tip: {
        x: Number(tip.getAttribute("cx")),
        y: Number(tip.getAttribute("cy")),
        r: Number(tip.getAttribute("r")),
      },
    };
  });

/** The gesture badge: texts, glyph, state, classes, its centre and its glass region. */
export const badgeShown = (page) =>
  page.evaluate(async () => {
    const app = await import(new URL("app.js", location.href).href);
    const badge = document.getElementById("gestureBadge");
    const box = badge.getBoundingClientRect();
    const region = app.glass.regions().find((r) => r.id === "badge") ?? null;
    return {
      shown: badge.classList.contains("show"),
      shaking: badge.classList.contains("is-shaking"),
      state: badge.dataset.state ?? null,
      title: badge.querySelector("b").textContent,
      line: badge.querySelector("span").textContent,
      glyph: badge.querySelector(".gesture-badge-glyph path").getAttribute("d"),
      centre: { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) },
      region: region && {
        x: region.x,
        y: region.y,
        width: region.width,
        height: region.height,
        radius: region.radius,
      },
    };
  });

/** Whether the overlay is dissolving, its mode, and how often it asked the core to hide it. */
export const overlayShown = (page) =>
  page.evaluate(() => ({
    mode: document.body.dataset.mode,
    dissolving: document.getElementById("dialSurface").classList.contains("is-dissolving"),
    hideSurface: window.__host.calls.filter((c) => c.cmd === "hide_surface").length,
  }));

/** Lets the page's promise chains run (a few event-loop turns of real time; the page clock stays). */
export const settle = (ms = 30) => new Promise((resolve) => setTimeout(resolve, ms));

/** Polls `read` in real time until `test` holds or about two seconds passed; answers the last read. */
export async function until(read, test, { tries = 80, every = 25 } = {}) {
  let value = await read();
  for (let i = 0; i < tries && !test(value); i += 1) {
    await settle(every);
    value = await read();
  }
  return value;
}
