// Wiring of the overlay window: its handlers, the core's events and the preview's clicks.

import { isPreview, listen, uiLog } from "../core/bridge.js";
import { followGlassSupport, glass } from "../core/glass-state.js";
import { getSettings } from "../core/settings-store.js";
import { showOnly } from "../core/surface.js";
import { bindDial, superKeys } from "./dial-input.js";
import { syncDialGlass } from "./dial-glass.js";
import { openDialAtCursor } from "./dial-open.js";
import { blankWhileHidden } from "./dial-pick.js";
import { startFrameLoop } from "./frame-loop.js";
import { cancelInkDismissal, handleStroke } from "./ink.js";
import { maybeShowLaunchHud, playLaunchHud } from "./launch-hud.js";
import { dial, flowBusy, overlayMode, setDialMode } from "./state.js";

/** Sets the overlay window up: blank, its handlers bound, the core's events followed (once, at boot). */
export async function wireOverlay() {
  showOnly("dialSurface");
  dial.center = { x: window.innerWidth / 2, y: window.innerHeight / 2 };
  setDialMode("blank");
  bindDial();
  startFrameLoop();
  const menu = getSettings().dialMenu;
  uiLog(`boot main: mode=${document.body.dataset.mode} menu=${menu ? menu.length : 0}`);
  maybeShowLaunchHud().catch(() => {});
  await listen("surface-opened", ({ payload }) => {
    if (payload !== "dial") return;
    uiLog("surface-opened received");
    // A Super key seen going down before the overlay last hid may have gone up in another window
    // (the summon shortcut pressed again closes the dial mid-chord); held, it would block every key.
    superKeys.reset();
    glass.clear();
    cancelInkDismissal();
    // A dial left from before (the core hid the overlay and showed it again before the page heard
    // of the hiding) goes at once: the new one opens from nothing.
    if (overlayMode() === "dial") setDialMode("blank");
    setDialMode("dial");
    openDialAtCursor();
  });
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) blankWhileHidden();
  });
  await listen("gesture-stroke", ({ payload }) => handleStroke(payload));
  await listen("debug-hud", () => playLaunchHud());
  // The desktop stopped or started blurring behind windows: an open dial takes its plates or its
  // glass at once (the look follows the document's glass mode; the pieces are laid out again).
  await followGlassSupport(() => {
    if (overlayMode() === "dial") syncDialGlass();
  });
  // Only a window moved to another monitor redraws the dial; the fitting at summon time does not.
  window.addEventListener("resize", () => {
    const laidOut = dial.renderedViewport;
    // A dial on its way out or confirming a pick keeps its place until it has gone.
    if (overlayMode() !== "dial" || !laidOut || flowBusy()) return;
    if (window.innerWidth === laidOut.width && window.innerHeight === laidOut.height) return;
    openDialAtCursor();
  });
  if (isPreview) {
    if (new URLSearchParams(location.search).has("hud")) playLaunchHud();
    else openDialAtCursor();
    document.addEventListener("click", () => {
      // The click that closed the dial must not open it again at once.
      if (overlayMode() === "blank" && dial.pressMode !== "dial") openDialAtCursor();
    });
  }
}
