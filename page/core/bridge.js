// Host bridge: window.__GYROLUNE__ = { invoke(cmd, args) → Promise, listen(event, handler) →
// Promise<unlisten>, window: { label, hide() → Promise } }, injected before the modules run.
// Without it (an ordinary browser) the preview host answers the commands, in preview builds only.

import { PREVIEW_BUILD } from "./build-flags.js";
import { hasDom } from "./dom.js";
import { createPreviewHost } from "./preview-host.js";

const host =
  hasDom && window.__GYROLUNE__ && typeof window.__GYROLUNE__.invoke === "function"
    ? window.__GYROLUNE__
    : null;

/** True in an ordinary browser, where the preview substitute answers every command. */
export const isPreview = host === null;

// Written as `&&`/`||` rather than `?:`, which the build folds away where PREVIEW_BUILD is false.
const previewHost =
  (PREVIEW_BUILD && isPreview && createPreviewHost(() => (hasDom ? window.localStorage : null))) ||
  null;

function previewLabel() {
  try {
    return new URLSearchParams(globalThis.location?.search ?? "").get("surface") || "main";
  } catch {
    return "main";
  }
}

/** The window the page runs in: { label, hide() → Promise }. */
export const currentWindow = host?.window ?? { label: previewLabel(), hide: async () => {} };

/** The window's label: "main" (the overlay), "settings" or "tutorial". */
export const label = currentWindow.label;

/** A command of the core: resolves with its JSON reply, rejects with its error text. */
export function invoke(command, args = {}) {
  try {
    return Promise.resolve(host ? host.invoke(command, args) : previewHost(command, args));
  } catch (error) {
    return Promise.reject(error);
  }
}

/** Listens to a core event; the handler receives { event, payload }. Resolves with the stop function. */
export function listen(event, handler) {
  if (!host || typeof host.listen !== "function") return Promise.resolve(() => {});
  try {
    return Promise.resolve(host.listen(event, handler));
  } catch (error) {
    return Promise.reject(error);
  }
}

/** Any value as text for the log; never throws. */
export function toText(value) {
  try {
    return String(value);
  } catch {
    try {
      return Object.prototype.toString.call(value);
    } catch {
      return "?";
    }
  }
}

/** One line to the app log (the core adds "[ui] "). Never throws, never rejects, ignores the reply. */
export function uiLog(message) {
  try {
    const pending = invoke("log_frontend", { message: toText(message) });
    pending.catch(() => {});
  } catch {
    // Logging must never fail its caller.
  }
}
