// The test runtime that the test server puts into every page before the page's own scripts, in
// either engine: a page clock the test moves by hand, emulated media preferences, answered script
// dialogs and a record of uncaught errors. Its configuration is `window.__testPage` (written by the
// server just before this script): { clock: null | { time, pauseAt }, media: { reducedMotion,
// colorScheme } }. Everything is reached through `window.__test`.
"use strict";
(() => {
  const config = window.__testPage ?? {};
  const real = {
    Date,
    setTimeout: window.setTimeout.bind(window),
    clearTimeout: window.clearTimeout.bind(window),
    setInterval: window.setInterval.bind(window),
    clearInterval: window.clearInterval.bind(window),
    requestAnimationFrame: window.requestAnimationFrame.bind(window),
    cancelAnimationFrame: window.cancelAnimationFrame.bind(window),
    performanceNow: performance.now.bind(performance),
    matchMedia: window.matchMedia.bind(window),
  };

  // ---- Uncaught errors and unhandled rejections, as the test reads them back.
  const errors = [];
  window.addEventListener("error", (event) =>
    errors.push(String(event.error?.message ?? event.message)),
  );
  window.addEventListener("unhandledrejection", (event) => {
    const reason = event.reason;
    errors.push(reason instanceof Error ? reason.message : String(reason));
  });

  // ---- Script dialogs: answered from a queue the test fills, dismissed when it is empty.
  const dialogs = { asked: [], answers: [], always: null };
  const answer = (type, message) => {
    dialogs.asked.push({ type, message: String(message ?? "") });
    const given = dialogs.answers.length > 0 ? dialogs.answers.shift() : dialogs.always;
    return given === "accept";
  };
  window.alert = (message) => void answer("alert", message);
  window.confirm = (message) => answer("confirm", message);
  window.prompt = (message, value = "") => (answer("prompt", message) ? String(value) : null);

  // ---- Media preferences: matchMedia and the stylesheets' @media rules answer the emulated ones.
  const media = {
    reducedMotion: config.media?.reducedMotion ?? "reduce",
    colorScheme: config.media?.colorScheme ?? "light",
  };
  const TRUE = "(min-width: 0px)";
  const FALSE = "(max-width: 0px)";
  const FEATURE = /\(\s*prefers-(reduced-motion|color-scheme)\s*:\s*([a-z-]+)\s*\)/gi;
  const substitute = (query) =>
    String(query).replace(FEATURE, (_, name, value) => {
      const wanted =
        name.toLowerCase() === "reduced-motion" ? media.reducedMotion : media.colorScheme;
      return value.toLowerCase() === wanted ? TRUE : FALSE;
    });
  window.matchMedia = (query) => real.matchMedia(substitute(query));

  const originals = new WeakMap();
  function rewriteRules(rules) {
    for (const rule of rules ?? []) {
      if (rule.media && typeof rule.media.mediaText === "string") {
        if (!originals.has(rule)) originals.set(rule, rule.media.mediaText);
        const original = originals.get(rule);
        FEATURE.lastIndex = 0;
        if (FEATURE.test(original)) rule.media.mediaText = substitute(original);
      }
      let inner;
      try {
        inner = rule.cssRules ?? rule.styleSheet?.cssRules ?? null;
      } catch {
        inner = null;
      }
      if (inner) rewriteRules(inner);
    }
  }
  let schemeStyle = null;
  function applyMedia() {
    for (const sheet of document.styleSheets) {
      try {
        rewriteRules(sheet.cssRules);
      } catch {
        // A sheet from another origin cannot be read; the page has none.
      }
    }
    if (!schemeStyle) {
      schemeStyle = document.createElement("style");
      schemeStyle.dataset.testRuntime = "";
    }
    schemeStyle.textContent = `:root { color-scheme: ${media.colorScheme} !important; }`;
    if (!schemeStyle.isConnected) (document.head ?? document.documentElement).append(schemeStyle);
  }
  document.addEventListener(
    "load",
    (event) => {
      if (event.target instanceof HTMLLinkElement) applyMedia();
    },
    true,
  );
  document.addEventListener("DOMContentLoaded", applyMedia);
  new MutationObserver((records) => {
    const added = records.some((r) =>
      [...r.addedNodes].some((n) => n instanceof HTMLStyleElement && n !== schemeStyle),
    );
    if (added) applyMedia();
  }).observe(document.head ?? document.documentElement, { childList: true });
  applyMedia();

  // ---- The page clock: Date, performance.now, timers and animation frames on a time the test moves.
  const clock = {
    installed: false,
    paused: false,
    now: 0, // fake epoch milliseconds
    realAt: 0, // real performance.now() when `now` was last set while running
    perfOffset: 0, // fake performance.now() = now - perfOffset
    timers: new Map(),
    nextId: 1,
    seq: 0,
    driver: null,
  };
  const currentNow = () =>
    clock.paused ? clock.now : clock.now + (real.performanceNow() - clock.realAt);
  const toMs = (time) =>
    time instanceof real.Date
      ? time.getTime()
      : typeof time === "string"
        ? Date.parse(time)
        : Number(time);

  function addTimer(kind, callback, delay, args) {
    const id = clock.nextId++;
    const wait =
      kind === "frame" ? 16 - (currentNow() % 16 || 0) || 16 : Math.max(0, Number(delay) || 0);
    clock.timers.set(id, {
      id,
      kind,
      callback,
      args,
      interval: kind === "interval" ? Math.max(1, Number(delay) || 0) : 0,
      at: currentNow() + wait,
      seq: clock.seq++,
    });
    scheduleDriver();
    return id;
  }
  const removeTimer = (id) => {
    clock.timers.delete(Number(id));
    scheduleDriver();
  };
  const nextDue = (limit) => {
    let best = null;
    for (const timer of clock.timers.values()) {
      if (timer.at > limit) continue;
      if (!best || timer.at < best.at || (timer.at === best.at && timer.seq < best.seq))
        best = timer;
    }
    return best;
  };
  function fire(timer) {
    if (timer.kind === "interval") {
      timer.at += timer.interval;
      timer.seq = clock.seq++;
    } else {
      clock.timers.delete(timer.id);
    }
    try {
      if (timer.kind === "frame") timer.callback(currentNow() - clock.perfOffset);
      else if (typeof timer.callback === "function") timer.callback(...timer.args);
      else (0, eval)(String(timer.callback));
    } catch (error) {
      // Reported as the browser would, without stopping the clock.
      if (typeof window.reportError === "function") window.reportError(error);
      else
        real.setTimeout(() => {
          throw error;
        }, 0);
    }
  }
  // A macrotask without the timer clamp: lets the promise chains a timer started run to their end.
  const channel = new MessageChannel();
  const turns = [];
  channel.port1.onmessage = () => turns.shift()?.();
  const turn = () =>
    new Promise((resolve) => {
      turns.push(resolve);
      channel.port2.postMessage(0);
    });

  // While the clock runs, a real timer fires the fake ones as they fall due.
  function scheduleDriver() {
    if (clock.driver !== null) real.clearTimeout(clock.driver);
    clock.driver = null;
    if (!clock.installed || clock.paused) return;
    const due = nextDue(Infinity);
    if (!due) return;
    clock.driver = real.setTimeout(
      () => {
        clock.driver = null;
        const limit = currentNow();
        for (let timer = nextDue(limit); timer; timer = nextDue(limit)) fire(timer);
        scheduleDriver();
      },
      Math.max(0, due.at - currentNow()),
    );
  }

  function FakeDate(...args) {
    if (!new.target) return new real.Date(currentNow()).toString();
    return args.length === 0 ? new real.Date(currentNow()) : new real.Date(...args);
  }
  FakeDate.prototype = real.Date.prototype;
  FakeDate.now = () => Math.floor(currentNow());
  FakeDate.parse = real.Date.parse;
  FakeDate.UTC = real.Date.UTC;

  function install(time) {
    if (clock.installed) return;
    const start = time === undefined || time === null ? real.Date.now() : toMs(time);
    clock.installed = true;
    clock.now = start;
    clock.realAt = real.performanceNow();
    clock.perfOffset = start - real.performanceNow();
    window.Date = FakeDate;
    performance.now = () => currentNow() - clock.perfOffset;
    window.setTimeout = (callback, delay, ...args) => addTimer("timeout", callback, delay, args);
    window.setInterval = (callback, delay, ...args) => addTimer("interval", callback, delay, args);
    window.clearTimeout = removeTimer;
    window.clearInterval = removeTimer;
    window.requestAnimationFrame = (callback) => addTimer("frame", callback, 0, []);
    window.cancelAnimationFrame = removeTimer;
  }
  // Jumps to `time` (due timers fire once each, in order) and stops the clock there.
  async function pauseAt(time) {
    const target = toMs(time);
    clock.now = currentNow();
    clock.paused = true;
    scheduleDriver();
    for (let timer = nextDue(target); timer; timer = nextDue(target)) {
      if (timer.at > clock.now) clock.now = timer.at;
      clock.timers.delete(timer.id);
      fire({ ...timer, kind: timer.kind === "interval" ? "timeout" : timer.kind });
      if (timer.kind === "interval") {
        clock.timers.set(timer.id, { ...timer, at: target + timer.interval, seq: clock.seq++ });
      }
      await turn();
    }
    clock.now = Math.max(clock.now, target);
  }
  // Moves the paused clock on by `ms`, firing every timer and frame that falls due on the way, with
  // the page's promise chains run to their end after each.
  async function runFor(ms) {
    if (!clock.paused) clock.now = currentNow();
    clock.paused = true;
    scheduleDriver();
    const target = clock.now + Math.max(0, Number(ms) || 0);
    await turn();
    for (let timer = nextDue(target); timer; timer = nextDue(target)) {
      if (timer.at > clock.now) clock.now = timer.at;
      fire(timer);
      await turn();
    }
    clock.now = target;
    await turn();
  }

  if (config.clock) {
    install(config.clock.time);
    if (config.clock.pauseAt !== undefined && config.clock.pauseAt !== null) {
      clock.now = Math.max(clock.now, toMs(config.clock.pauseAt));
      clock.paused = true;
    }
  }

  window.__test = {
    errors,
    dialogs: {
      asked: () => dialogs.asked.map((d) => ({ ...d })),
      answer(given, always) {
        if (always) dialogs.always = given;
        else dialogs.answers.push(given);
      },
    },
    media: {
      set(next) {
        if (next.reducedMotion !== undefined) media.reducedMotion = next.reducedMotion ?? "reduce";
        if (next.colorScheme !== undefined) media.colorScheme = next.colorScheme ?? "light";
        applyMedia();
      },
      get: () => ({ ...media }),
      apply: applyMedia,
    },
    clock: {
      install: (time) => install(time),
      pauseAt,
      runFor,
      get installed() {
        return clock.installed;
      },
    },
    realTimeout: real.setTimeout,
  };
})();
