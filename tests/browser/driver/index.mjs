// The browser tests' driver layer: one browser per test file in the engine GYROLUNE_BROWSER names
// ("webkit", the default: WebKitGTK through WebKitWebDriver, the engine the app ships; or
// "chromium"), and pages opened on the page the test server (run.mjs) serves.

import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { Page } from "./page.mjs";
import { launchChromium, missingChromium } from "./chromium.mjs";
import { launchWebKit, missingWebKit } from "./webkit.mjs";

export const ENGINES = ["webkit", "chromium"];
export const ENGINE = process.env.GYROLUNE_BROWSER || "webkit";
export const BASE_URL = process.env.GYROLUNE_PAGE_URL;
export const VIEWPORT = Object.freeze({ width: 920, height: 680 });
const RESULTS = resolve(dirname(fileURLToPath(import.meta.url)), "../../../test-results");

/** Why the selected engine cannot run here, or null when it can. */
export function missingEngine(engine = ENGINE) {
  if (!ENGINES.includes(engine)) return `GYROLUNE_BROWSER must be one of ${ENGINES.join(", ")}`;
  return engine === "webkit" ? missingWebKit() : missingChromium();
}

const ENGINE_NAMES = { webkit: "WebKitGTK", chromium: "Chromium" };

/**
 * node:test options that mark a case todo in `engine` only, for a fault of the page that only that
 * engine shows: `test(name, todoIn("webkit", "why"), fn)`.
 */
export const todoIn = (engine, reason) =>
  ENGINE === engine ? { todo: `${ENGINE_NAMES[engine]}: ${reason}` } : {};

/** Where a screenshot of this engine goes: test-results/<engine>/<name>. */
export const shotPath = (name) => join(RESULTS, ENGINE, name);

/** Registers a page set-up with the test server; resolves with the address of that page. */
async function pageAddress(setup, query) {
  const response = await fetch(`${BASE_URL}/__test/pages`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify(setup),
  });
  if (!response.ok) throw new Error(`the test server refused a page: ${response.status}`);
  const { id } = await response.json();
  return `${BASE_URL}/__test/p/${id}/index.html${query}`;
}

/**
 * One browser of the selected engine. `newPage()` answers a blank Page; `openPage(setup, query)`
 * answers one showing the page with `setup` ({ host, clock, media }); `close()` ends the browser.
 */
export async function openBrowser() {
  if (!BASE_URL)
    throw new Error(
      "GYROLUNE_PAGE_URL is not set: run the browser tests through tests/browser/run.mjs",
    );
  const launch = ENGINE === "chromium" ? launchChromium : launchWebKit;
  const missing = missingEngine();
  if (missing) throw new Error(missing);
  const engine = await launch({ viewport: VIEWPORT });
  const browser = {
    engine: ENGINE,
    async newPage() {
      return new Page(await engine.newPage(), { open: pageAddress, engine: ENGINE });
    },
    async openPage(setup = {}, query = "") {
      const page = await browser.newPage();
      await page.open(setup, query);
      return page;
    },
    close: () => engine.close(),
  };
  // The tests written for one shared context reach their pages through `browser.context`.
  browser.context = browser;
  return browser;
}
