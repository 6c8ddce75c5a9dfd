// Shared set-up of the browser tests: one browser per test file in the engine the driver layer
// selects (WebKitGTK by default), the page served by run.mjs, and the fake host bridge of
// driver/in-page/fake-host.js, which records commands and fires events.

import { BASE_URL, openBrowser } from "./driver/index.mjs";

export { BASE_URL, openBrowser };

export const pageUrl = (query = "") => `${BASE_URL}/index.html${query}`;

/** Resolves once the page's boot has run. */
export const booted = (page) =>
  page.evaluate(() => import(new URL("app.js", location.href).href).then((m) => m.booted));

/** Calls a function exported by app.js inside the page. */
export const callApp = (page, name, ...args) =>
  page.evaluate(
    ([fn, list]) => import(new URL("app.js", location.href).href).then((m) => m[fn](...list)),
    [name, args],
  );

/**
 * A new page running inside the fake host (`config` as driver/in-page/fake-host.js describes it);
 * with `clock` ({ time, pauseAt }) the page clock is installed, and paused, before the page loads.
 * Resolves once boot has run.
 */
export async function openWithHost(browser, config = {}, query = "", { clock = null } = {}) {
  const page = await browser.openPage({ host: config, clock }, query);
  await booted(page);
  return page;
}

export const hostState = (page) =>
  page.evaluate(() => ({
    calls: window.__host.calls,
    log: window.__host.log,
    errors: window.__host.errors,
  }));

/** Waits until the fake host's log holds a line matching `pattern`. */
export const waitForLog = (page, pattern) =>
  page.waitForFunction(
    (source) => window.__host.log.some((line) => new RegExp(source).test(line)),
    pattern.source,
    {
      timeout: 5000,
    },
  );
