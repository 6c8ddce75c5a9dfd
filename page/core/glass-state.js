// The page's one glass registry (see glass.js), shared by every surface of the window, and the
// core's word that native glass came or went.

import { createGlass } from "../glass.js";
import { invoke, isPreview, listen, uiLog } from "./bridge.js";

/** The window's glass registry: regions for native glass beneath the page. */
export const glass = createGlass(invoke, { preview: isPreview });

/**
 * Follows "glass-changed": asks `glass_support` again, which switches the document between native
 * glass and its opaque look, and calls `redraw` (with the new support) when it changed, saying so
 * in the app log. Settles once listening.
 */
export function followGlassSupport(redraw) {
  return listen("glass-changed", async () => {
    const was = glass.isNative();
    const now = await glass.init();
    if (now === was) return;
    uiLog(`glass: ${now ? "native" : "opaque"}`);
    redraw(now);
  });
}
