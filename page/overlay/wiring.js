// Wiring of the overlay window: its handlers, the core's events and the preview's clicks.

import { isPreview, listen, uiLog } from "../core/bridge.js";
import { followGlassSupport } from "../core/glass-state.js";
import { getSettings } from "../core/settings-store.js";
import { showOnly } from "../core/surface.js";
import { syncDialGlass } from "./dial-glass.js";
import { overlay } from "./overlay.js";
import { overlayMode, placeDial } from "./state.js";

/** Sets the overlay window up: blank, its handlers bound, the core's events followed (once, at boot). */
export async function wireOverlay() {
  const { frames, modes, opening, input } = overlay;
  showOnly("dialSurface");
  placeDial({ x: window.innerWidth / 2, y: window.innerHeight / 2 });
  modes.setDialMode("blank");
  input.bind();
  frames.start();
  const menu = getSettings().dialMenu;
  uiLog(`boot main: mode=${document.body.dataset.mode} menu=${menu ? menu.length : 0}`);
  overlay.maybeShowLaunchHud().catch(() => {});
  await listen("surface-opened", ({ payload }) => {
    if (payload !== "dial") return;
    uiLog("surface-opened received");
    // A Super key seen going down before the overlay last hid may have gone up in another window
    // (the summon shortcut pressed again closes the dial mid-chord); held, it would block every key.
    input.superKeys.reset();
    modes.summoned();
    opening.openDialAtCursor();
  });
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) modes.blankWhileHidden();
  });
  await listen("gesture-stroke", ({ payload }) => overlay.handleStroke(payload));
  await listen("debug-hud", () => overlay.playLaunchHud());
  await listen("overlay-notice", ({ payload }) => overlay.playOverlayNotice(payload));
  // The desktop stopped or started blurring behind windows: an open dial takes its plates or its
  // glass at once (the look follows the document's glass mode; the pieces are laid out again).
  await followGlassSupport(() => {
    if (overlayMode() === "dial") syncDialGlass();
  });
  window.addEventListener("resize", () => opening.relayout());
  if (isPreview) {
    if (new URLSearchParams(location.search).has("hud")) overlay.playLaunchHud();
    else opening.openDialAtCursor();
    document.addEventListener("click", () => {
      // The click that closed the dial must not open it again at once.
      if (overlayMode() === "blank" && input.pressMode() !== "dial") opening.openDialAtCursor();
    });
  }
}
