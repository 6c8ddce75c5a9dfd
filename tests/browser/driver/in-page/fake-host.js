"use strict";
// The fake host bridge, put into a page by the test server (after runtime.js, before the page's
// own scripts) when the test opens the page with a host configuration, `window.__testPage.host`.
//
// It has exactly the app's shape:
// window.__GYROLUNE__ = { invoke(cmd, args) → Promise, listen(event, handler) → Promise<unlisten>,
// window: { label, hide() → Promise } }. It records every command in window.__host.calls, the app
// log as the core writes it ("[ui] " + message) in window.__host.log, and fires events with
// window.__host.fire(event, payload). `config.replies` overrides replies, `config.rejects` makes
// commands fail with an error text, `config.actionErrors` makes run_action fail for those action ids
// (all three also editable at run time on window.__host); window.__host.hides counts window hides.
// Commands named in `config.held` answer late: their calls wait until window.__host.release(cmd),
// then are made (and recorded) as the replies and rejects say at that moment.
//
// Settings live as in the core: `get_settings` answers the stored settings (`config.settings` at
// first), `update_settings` lays the patch over them (a null or absent key keeps its value, the
// patch's bindings are merged into the stored ones, a patch carrying `customGestures` drops the
// bindings of recorded gestures that are gone), answers the result and sends "settings-updated".
// With `config.refuseSettings` (or window.__host.refuseSettings at run time) set to a text, every
// patch is refused with that text and nothing changes; window.__host.stored() reads the settings.
(() => {
  const config = window.__testPage?.host;
  if (!config) return;
  const calls = [];
  const log = [];
  const listeners = new Map();
  const replies = {
    glass_support: config.glassSupport ?? false,
    debug_hints: config.hints ?? {},
    summon_pos: [-1, -1],
    active_dial: { appName: null, menu: null },
    show_launch_hud: false,
    set_glass: true,
    ...(config.replies ?? {}),
  };
  // Commands that fail with an error text, and run_action failures by action id.
  const rejects = { ...(config.rejects ?? {}) };
  const actionErrors = { ...(config.actionErrors ?? {}) };
  const held = new Map((config.held ?? []).map((cmd) => [cmd, []]));
  const has = (object, key) => Object.prototype.hasOwnProperty.call(object, key);
  const copy = (value) => JSON.parse(JSON.stringify(value));
  let stored = copy(config.settings ?? {});
  function mergeSettings(patch) {
    const next = copy(stored);
    for (const [key, value] of Object.entries(patch ?? {})) {
      if (value === null || value === undefined) continue;
      next[key] =
        key === "gestureBindings" ? { ...(stored.gestureBindings ?? {}), ...value } : copy(value);
    }
    if (Array.isArray(patch?.customGestures) && next.gestureBindings) {
      const kept = new Set(patch.customGestures.map((g) => g.id));
      for (const id of Object.keys(next.gestureBindings)) {
        if (id.startsWith("custom-") && !kept.has(id)) delete next.gestureBindings[id];
      }
    }
    return next;
  }
  window.__host = {
    calls,
    log,
    replies,
    rejects,
    actionErrors,
    refuseSettings: config.refuseSettings ?? null,
    stored: () => copy(stored),
    hides: 0,
    errors: 0,
    fire(event, payload) {
      for (const handler of listeners.get(event) ?? []) handler({ event, payload });
    },
    listening: (event) => (listeners.get(event) ?? []).length,
    release(cmd) {
      const waiting = held.get(cmd) ?? [];
      held.delete(cmd);
      for (const go of waiting) go();
    },
  };
  window.addEventListener("error", () => {
    window.__host.errors += 1;
  });
  window.__GYROLUNE__ = {
    invoke(cmd, args) {
      if (held.has(cmd))
        return new Promise((go) => held.get(cmd).push(go)).then(() =>
          window.__GYROLUNE__.invoke(cmd, args),
        );
      calls.push({ cmd, args: JSON.parse(JSON.stringify(args ?? null)) });
      if (cmd === "log_frontend") {
        if (config.log === "throw") throw new Error("bridge is gone");
        if (config.log === "reject") return Promise.reject("日志写不进去");
        log.push(`[ui] ${args.message}`);
        return Promise.resolve(null);
      }
      if (has(rejects, cmd)) return Promise.reject(rejects[cmd]);
      if (cmd === "run_action" && has(actionErrors, args?.action))
        return Promise.reject(actionErrors[args.action]);
      if (cmd === "get_settings") return Promise.resolve(copy(stored));
      if (cmd === "update_settings") {
        const refusal = window.__host.refuseSettings;
        if (typeof refusal === "string") return Promise.reject(refusal);
        stored = mergeSettings(args?.patch);
        const answer = copy(stored);
        setTimeout(() => window.__host.fire("settings-updated", copy(stored)), 0);
        return Promise.resolve(answer);
      }
      return Promise.resolve(
        Object.prototype.hasOwnProperty.call(replies, cmd) ? replies[cmd] : null,
      );
    },
    listen(event, handler) {
      if (!listeners.has(event)) listeners.set(event, []);
      listeners.get(event).push(handler);
      return Promise.resolve(() => {
        listeners.set(
          event,
          listeners.get(event).filter((h) => h !== handler),
        );
      });
    },
    window: {
      label: config.label ?? "main",
      hide: () => {
        window.__host.hides += 1;
        return Promise.resolve(null);
      },
    },
  };
})();
