// The dial's toast: a message over the dial for a while (an item with no action, a failed action).

import { byId } from "../core/dom.js";
import { glass } from "../core/glass-state.js";
import { glassPill } from "./dial-glass.js";

// The timer that hides the toast shown, or null.
let hideTimer = null;

/** Shows a message over the dial for `duration` ms; `tone` is "warn" or "error". */
export function showDialToast(message, tone, duration) {
  const toast = byId("dialToast");
  if (!toast) return;
  toast.textContent = String(message ?? "");
  toast.dataset.tone = tone;
  toast.classList.add("show");
  glassPill("toast", toast);
  clearTimeout(hideTimer);
  hideTimer = setTimeout(hideDialToast, duration);
}

/** Hides the toast and its glass at once. */
export function hideDialToast() {
  clearTimeout(hideTimer);
  hideTimer = null;
  byId("dialToast")?.classList.remove("show");
  glass.remove("toast");
}
