// One page of a browser test, the same in every engine: evaluation in the page, waits, elements by
// CSS selector, pointer and keyboard input through the engine's own input (real GDK events in
// WebKitGTK), screenshots, the page clock, emulated media and script dialogs. The engine lies
// behind a backend of a few primitives (see webkit.mjs and chromium.mjs):
//   evaluate(expression) → value    navigate(url)    screenshot() → PNG Buffer
//   setViewport(width, height)      pointer(steps)   keys(steps)    close()

import { mkdirSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { splitChord } from "./keys.mjs";
import { decodeValue, evaluationExpression } from "./serialize.mjs";

export const DEFAULT_TIMEOUT = 15000;
const POLL_SLICE = 2000;

/** Runs `inPage(selector, index, ...args)` against the element the selector and index name. */
const ELEMENT_CALL = (inPage) => `(selector, index, ...args) => {
  const all = [...document.querySelectorAll(selector)];
  const el = index < 0 ? all[all.length + index] : all[index];
  return (${inPage})(el ?? null, ...args);
}`;

// In-page helpers; each takes the element (or null) first.
const VISIBLE = `(el) => {
  if (!el || !el.isConnected) return false;
  const style = getComputedStyle(el);
  if (style.visibility === "hidden") return false;
  const box = el.getBoundingClientRect();
  return box.width > 0 && box.height > 0;
}`;
const STATE = `(el, state) => {
  const visible = (${VISIBLE})(el);
  if (state === "attached") return el !== null;
  if (state === "detached") return el === null;
  if (state === "hidden") return !visible;
  return visible;
}`;
const DISABLED = `(el) =>
  !!el && (el.matches(":disabled") || el.closest("[aria-disabled=true]") !== null)`;

/** Where a click lands: the element scrolled into view, its point, and whether it takes the hit. */
const CLICK_POINT = `(el, force, position) => {
  if (!el) return { ready: false, why: "no element" };
  if (!force) {
    if (!(${VISIBLE})(el)) return { ready: false, why: "not visible" };
    if ((${DISABLED})(el)) return { ready: false, why: "disabled" };
  }
  if (typeof el.scrollIntoViewIfNeeded === "function") el.scrollIntoViewIfNeeded(true);
  else el.scrollIntoView({ block: "center", inline: "center" });
  const box = el.getBoundingClientRect();
  const first = el.getClientRects()[0] ?? box;
  const x = position ? box.x + position.x : first.x + first.width / 2;
  const y = position ? box.y + position.y : first.y + first.height / 2;
  if (!force) {
    const hit = document.elementFromPoint(x, y);
    const labels = [...(el.labels ?? [])];
    const takes =
      hit !== null &&
      (el === hit || el.contains(hit) || labels.some((l) => l === hit || l.contains(hit)));
    if (!takes) {
      const what = hit ? hit.tagName.toLowerCase() + (hit.id ? "#" + hit.id : "") : "nothing";
      return { ready: false, why: "the point is covered by " + what };
    }
  }
  return { ready: true, x, y };
}`;

const FILL = `(el, value) => {
  if (!el) return "no element";
  const editable = el.isContentEditable || el instanceof HTMLTextAreaElement ||
    (el instanceof HTMLInputElement && !["checkbox", "radio", "button", "submit", "file", "range", "color"].includes(el.type));
  if (!editable) return "not a text field";
  if (el.disabled || el.readOnly) return "not editable";
  el.focus();
  if (el.isContentEditable) {
    const range = document.createRange();
    range.selectNodeContents(el);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
  } else {
    el.select();
  }
  const done = value === ""
    ? document.execCommand("delete")
    : document.execCommand("insertText", false, value);
  const now = el.isContentEditable ? el.textContent : el.value;
  if (!done || now !== value) {
    if (el.isContentEditable) el.textContent = value;
    else el.value = value;
    el.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: value }));
  }
  return "";
}`;

const SELECT = `(el, wanted) => {
  if (!el) return { done: false, why: "no element" };
  if (!(el instanceof HTMLSelectElement)) return { done: false, why: "not a select" };
  const options = [...el.options];
  const chosen = [];
  for (const want of wanted) {
    const option = options.find((o) => o.value === want) ?? options.find((o) => o.label === want);
    if (!option) return { done: false, why: "no option " + want };
    chosen.push(option);
  }
  for (const option of options) option.selected = chosen.includes(option);
  el.dispatchEvent(new Event("input", { bubbles: true, composed: true }));
  el.dispatchEvent(new Event("change", { bubbles: true }));
  return { done: true, values: chosen.map((o) => o.value) };
}`;

/** Elements matching one CSS selector (the first, last or nth of them), as Playwright's locators. */
export class Locator {
  constructor(page, selector, index = 0) {
    this.page = page;
    this.selector = selector;
    this.index = index;
  }
  first() {
    return new Locator(this.page, this.selector, 0);
  }
  last() {
    return new Locator(this.page, this.selector, -1);
  }
  nth(n) {
    return new Locator(this.page, this.selector, n);
  }
  /** Evaluates `inPage(el, ...args)` (source text) on the element, or null when there is none. */
  call(inPage, ...args) {
    return this.page.evaluate(`(list) => (${ELEMENT_CALL(inPage)})(...list)`, [
      this.selector,
      this.index,
      ...args,
    ]);
  }
  /** Polls `inPage` until it answers something `done` accepts; throws `what` after the timeout. */
  async until(inPage, args, done, what, timeout = DEFAULT_TIMEOUT) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.call(inPage, ...args);
      if (done(value)) return value;
      if (Date.now() > end) {
        const why = value && typeof value === "object" && value.why ? ` (${value.why})` : "";
        throw new Error(`${what} "${this.selector}"${why}: timed out after ${timeout} ms`);
      }
      await sleep(25);
    }
  }
  /** Runs `fn(element, arg)` in the page once the element is there; answers its result. */
  async evaluate(fn, arg) {
    await this.waitFor({ state: "attached" });
    const source = typeof fn === "function" ? fn.toString() : String(fn);
    return this.call(`(el, a) => (${source})(el, a)`, arg ?? null);
  }
  count() {
    return this.page.evaluate((s) => document.querySelectorAll(s).length, this.selector);
  }
  waitFor({ state = "visible", timeout } = {}) {
    return this.until(STATE, [state], (ok) => ok === true, `waiting for ${state}`, timeout);
  }
  isVisible() {
    return this.call(VISIBLE);
  }
  async isHidden() {
    return !(await this.isVisible());
  }
  async isDisabled() {
    await this.waitFor({ state: "attached" });
    return this.call(DISABLED);
  }
  async textContent() {
    await this.waitFor({ state: "attached" });
    return this.call(`(el) => el.textContent`);
  }
  async getAttribute(name) {
    await this.waitFor({ state: "attached" });
    return this.call(`(el, n) => el.getAttribute(n)`, name);
  }
  async inputValue() {
    await this.waitFor({ state: "attached" });
    const value = await this.call(
      `(el) => ("value" in el && !(el instanceof HTMLButtonElement)) ? el.value : { why: "not a field" }`,
    );
    if (typeof value !== "string") throw new Error(`inputValue: "${this.selector}" is not a field`);
    return value;
  }
  boundingBox() {
    return this.call(`(el) => {
      if (!(${VISIBLE})(el)) return null;
      const b = el.getBoundingClientRect();
      return { x: b.x, y: b.y, width: b.width, height: b.height };
    }`);
  }
  async focus() {
    await this.waitFor({ state: "attached" });
    await this.call(`(el) => el.focus()`);
  }
  /** The viewport point a click on the element lands on, once it can take one. */
  async clickPoint({ force = false, position = null, timeout } = {}) {
    const point = await this.until(
      CLICK_POINT,
      [force, position],
      (p) => p.ready,
      "click",
      timeout,
    );
    return { x: point.x, y: point.y };
  }
  async click({ force, position, timeout, clickCount = 1, button = "left", modifiers = [] } = {}) {
    const { x, y } = await this.clickPoint({ force, position, timeout });
    for (const key of modifiers) await this.page.keyboard.down(key);
    await this.page.mouse.click(x, y, { clickCount, button });
    for (const key of [...modifiers].reverse()) await this.page.keyboard.up(key);
  }
  async hover({ force, position, timeout } = {}) {
    const { x, y } = await this.clickPoint({ force, position, timeout });
    await this.page.mouse.move(x, y);
  }
  async fill(value, { timeout } = {}) {
    await this.waitFor({ state: "visible", timeout });
    const failure = await this.call(FILL, String(value));
    if (failure) throw new Error(`fill "${this.selector}": ${failure}`);
  }
  async press(key) {
    await this.focus();
    await this.page.keyboard.press(key);
  }
  async selectOption(values, { timeout } = {}) {
    const wanted = (Array.isArray(values) ? values : [values]).map((v) =>
      typeof v === "object" && v !== null ? (v.value ?? v.label) : String(v),
    );
    const result = await this.until(SELECT, [wanted], (r) => r.done, "selectOption", timeout);
    return result.values;
  }
}

export class Page {
  constructor(backend, { open, engine }) {
    this.backend = backend;
    this.engine = engine;
    this.openSetup = open; // (setup, query) → url of a fresh page with that set-up
    this.setup = {
      host: null,
      clock: null,
      media: { reducedMotion: "reduce", colorScheme: "light" },
    };
    this.query = "";
    this.loaded = false;
    this.pointerAt = { x: 0, y: 0 };
    this.closed = false;
    this.keyboard = {
      down: (key) => this.backend.keys([{ type: "down", key }]),
      up: (key) => this.backend.keys([{ type: "up", key }]),
      press: (chord) => {
        const keys = splitChord(chord);
        const steps = [
          ...keys.map((key) => ({ type: "down", key })),
          ...[...keys].reverse().map((key) => ({ type: "up", key })),
        ];
        return this.backend.keys(steps);
      },
      type: async (text) => {
        for (const char of text) await this.keyboard.press(char);
      },
    };
    this.mouse = {
      move: (x, y, { steps = 1 } = {}) => {
        const from = this.pointerAt;
        const moves = [];
        for (let i = 1; i <= steps; i += 1)
          moves.push({
            type: "move",
            x: from.x + ((x - from.x) * i) / steps,
            y: from.y + ((y - from.y) * i) / steps,
          });
        this.pointerAt = { x, y };
        return this.backend.pointer(moves);
      },
      down: ({ button = "left" } = {}) => this.backend.pointer([{ type: "down", button }]),
      up: ({ button = "left" } = {}) => this.backend.pointer([{ type: "up", button }]),
      click: (x, y, { clickCount = 1, button = "left", delay = 0 } = {}) => {
        this.pointerAt = { x, y };
        const steps = [{ type: "move", x, y }];
        for (let count = 1; count <= clickCount; count += 1) {
          steps.push({ type: "down", button, count });
          if (delay) steps.push({ type: "pause", ms: delay });
          steps.push({ type: "up", button, count });
        }
        return this.backend.pointer(steps);
      },
      dblclick: (x, y, options = {}) => this.mouse.click(x, y, { ...options, clickCount: 2 }),
    };
    this.clock = {
      install: ({ time } = {}) =>
        this.evaluate(
          (t) => window.__test.clock.install(t),
          time instanceof Date ? time.getTime() : (time ?? null),
        ),
      pauseAt: (time) =>
        this.evaluate(
          (t) => window.__test.clock.pauseAt(t),
          time instanceof Date ? time.getTime() : time,
        ),
      runFor: (ms) => this.evaluate((t) => window.__test.clock.runFor(t), ms),
    };
  }

  /** Opens the page's own index.html with `setup` ({ host, clock, media }) and `query`. */
  async open(setup = {}, query = "") {
    this.setup = {
      host: setup.host ?? null,
      clock: setup.clock ?? null,
      media: { ...this.setup.media, ...(setup.media ?? {}) },
    };
    this.query = query;
    await this.backend.navigate(await this.openSetup(this.setup, query));
    this.loaded = true;
  }
  /** Navigates to a URL of the page (its query kept), with no host: the page as a browser shows it. */
  goto(url) {
    const parsed = new URL(url);
    return this.open({ media: this.setup.media }, parsed.search);
  }
  /** Loads the page again with its set-up (the media as they are now). */
  reload() {
    return this.open(this.setup, this.query);
  }
  url() {
    return this.evaluate(() => location.href);
  }

  /** Runs `fn(arg)` in the page (a function or its source) and answers its (awaited) result. */
  async evaluate(fn, arg) {
    const source = typeof fn === "function" ? fn.toString() : String(fn);
    const text = await this.backend.evaluate(evaluationExpression(source, arg));
    return decodeValue(text);
  }
  /** Polls `fn(arg)` in the page until it is truthy; answers that value. */
  async waitForFunction(fn, arg, { timeout = DEFAULT_TIMEOUT, polling = 16 } = {}) {
    const source = typeof fn === "function" ? fn.toString() : String(fn);
    const end = Date.now() + timeout;
    for (;;) {
      const slice = Math.max(1, Math.min(POLL_SLICE, end - Date.now()));
      const result = await this.evaluate(
        async ([src, value, ms, every]) => {
          const fnInPage = (0, eval)(`(${src})`);
          const wait = window.__test?.realTimeout ?? setTimeout;
          const stop = performance.now() + ms;
          for (;;) {
            const got = await fnInPage(value);
            if (got) return { done: true, value: got };
            if (performance.now() > stop) return { done: false };
            await new Promise((resolve) => wait(resolve, every));
          }
        },
        [source, arg ?? null, slice, polling],
      );
      if (result.done) return result.value;
      if (Date.now() >= end)
        throw new Error(`waitForFunction timed out after ${timeout} ms: ${source.slice(0, 200)}`);
    }
  }
  waitForTimeout(ms) {
    return sleep(ms);
  }
  waitForSelector(selector, options) {
    return this.locator(selector).waitFor(options);
  }

  locator(selector) {
    return new Locator(this, selector);
  }
  click(selector, options) {
    return this.locator(selector).click(options);
  }
  hover(selector, options) {
    return this.locator(selector).hover(options);
  }
  fill(selector, value, options) {
    return this.locator(selector).fill(value, options);
  }
  press(selector, key) {
    return this.locator(selector).press(key);
  }
  focus(selector) {
    return this.locator(selector).focus();
  }
  selectOption(selector, values, options) {
    return this.locator(selector).selectOption(values, options);
  }
  textContent(selector) {
    return this.locator(selector).textContent();
  }
  inputValue(selector) {
    return this.locator(selector).inputValue();
  }
  getAttribute(selector, name) {
    return this.locator(selector).getAttribute(name);
  }
  isVisible(selector) {
    return this.locator(selector).isVisible();
  }
  isHidden(selector) {
    return this.locator(selector).isHidden();
  }
  isDisabled(selector) {
    return this.locator(selector).isDisabled();
  }

  /** A PNG of the viewport (or of the whole page with `fullPage`), also written to `path`. */
  async screenshot({ path, fullPage = false } = {}) {
    let restore = null;
    if (fullPage) {
      const size = await this.evaluate(() => ({
        width: innerWidth,
        height: innerHeight,
        full: Math.max(document.documentElement.scrollHeight, document.body.scrollHeight),
      }));
      if (size.full > size.height) {
        restore = size;
        await this.setViewportSize({ width: size.width, height: size.full });
      }
    }
    const png = await this.backend.screenshot();
    if (restore) await this.setViewportSize({ width: restore.width, height: restore.height });
    if (path) {
      mkdirSync(dirname(path), { recursive: true });
      writeFileSync(path, png);
    }
    return png;
  }
  async setViewportSize({ width, height }) {
    await this.backend.setViewport(width, height);
  }
  viewportSize() {
    return this.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  }

  /** Emulates prefers-reduced-motion and prefers-color-scheme, now and for later loads. */
  async emulateMedia({ reducedMotion, colorScheme } = {}) {
    const next = { ...this.setup.media };
    if (reducedMotion !== undefined) next.reducedMotion = reducedMotion ?? "reduce";
    if (colorScheme !== undefined) next.colorScheme = colorScheme ?? "light";
    this.setup.media = next;
    if (this.loaded) await this.evaluate((m) => window.__test.media.set(m), next);
  }

  /** Answers the next script dialog (alert, confirm, prompt), or all of them with `always`. */
  answerDialogs(answer, { always = false } = {}) {
    const given = answer === true || answer === "accept" ? "accept" : "dismiss";
    return this.evaluate(([a, all]) => window.__test.dialogs.answer(a, all), [given, always]);
  }
  /** The messages of the script dialogs the page opened so far. */
  async dialogs() {
    return (await this.evaluate(() => window.__test.dialogs.asked())).map((d) => d.message);
  }
  /** Uncaught errors and unhandled rejections of the page so far. */
  errors() {
    return this.evaluate(() => [...window.__test.errors]);
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    await this.backend.close();
  }
}
