// Debug hints (GYROLUNE_DEBUG_*, answered by `debug_hints`) and the ones that act on every window:
// the skin, a bare dial, extra CSS and slow animations.

import { DEFAULT_SKIN, SKIN_IDS, normalizeSettings } from "../model.js";
import { invoke } from "./bridge.js";
import { getSettings, overrideSettings } from "./settings-store.js";

let debugHints = {};

/** The debug hints read at boot (an empty object without them); the object itself, not a copy. */
export const getDebugHints = () => debugHints;

/** Reads the debug hints; without an answer there are none. Never rejects. */
export async function loadDebugHints() {
  try {
    const hints = await invoke("debug_hints", {});
    debugHints = hints && typeof hints === "object" && !Array.isArray(hints) ? hints : {};
  } catch {
    debugHints = {};
  }
}

const hintNumber = (key, fallback) => {
  const value = Number(debugHints[key]);
  return Number.isFinite(value) ? value : fallback;
};

/** How many times slower animations run (the `slow` hint); 1 without it. */
export const slowFactor = () => (debugHints.slow === undefined ? 1 : hintNumber("slow", 1));

function addStyle(text) {
  const style = document.createElement("style");
  style.textContent = text;
  document.head.append(style);
}

/** Applies the hints that act on every window: `skin`, `bare`, `css` and `slow`. Once, at boot. */
export function applyPageHints() {
  if (typeof debugHints.skin === "string") {
    overrideSettings(
      normalizeSettings({
        ...getSettings(),
        skin: SKIN_IDS.includes(debugHints.skin) ? debugHints.skin : DEFAULT_SKIN,
      }),
    );
  }
  if (debugHints.bare !== undefined)
    addStyle("#dial, .dial-veil, .dial-hint { opacity: 0 !important; }");
  if (typeof debugHints.css === "string") addStyle(debugHints.css);
  if (debugHints.slow !== undefined) {
    const factor = slowFactor();
    document.addEventListener(
      "animationstart",
      (event) => {
        const el = event.target;
        if (!(el instanceof Element) || el.style.animationDuration !== "") return;
        const style = getComputedStyle(el);
        const seconds = (text) => {
          const first = (text || "0s").split(",")[0].trim();
          return first.endsWith("ms") ? parseFloat(first) / 1000 : parseFloat(first) || 0;
        };
        el.style.animationDuration = `${seconds(style.animationDuration) * factor}s`;
        el.style.animationDelay = `${seconds(style.animationDelay) * factor}s`;
      },
      true,
    );
  }
}
