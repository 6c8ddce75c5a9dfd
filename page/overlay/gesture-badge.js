// The gesture badge: what a finished stroke was, shown by its ink.

import { badgeContent, gestureLibrary } from "../model.js";
import { badgeCenter, short2 } from "../dial-render.js";
import { replay } from "../motion.js";
import { byId } from "../core/dom.js";
import { glass } from "../core/glass-state.js";
import { getSettings } from "../core/settings-store.js";
import { glassPill } from "./dial-glass.js";

/**
 * Shows what a finished stroke was: the gesture's glyph and name and its action (or the action's
 * `error`), by the ink's `points`.
 */
export function showGestureBadge({ gesture = null, label = null, error = null } = {}, points = []) {
  const badge = byId("gestureBadge");
  if (!badge) return;
  const library = gestureLibrary(getSettings().customGestures);
  const content = badgeContent({ gesture, label, error }, library);
  badge.querySelector(".gesture-badge-glyph path")?.setAttribute("d", content.glyph);
  const title = badge.querySelector(".gesture-badge-copy b");
  const line = badge.querySelector(".gesture-badge-copy span");
  if (title) title.textContent = content.title;
  if (line) line.textContent = content.line;
  badge.dataset.state = content.state;
  const at = badgeCenter(points, { width: window.innerWidth, height: window.innerHeight });
  badge.style.left = `${short2(at.x)}px`;
  badge.style.top = `${short2(at.y)}px`;
  badge.classList.add("show");
  glassPill("badge", badge);
  if (content.state === "miss") replay(badge, "is-shaking");
  else badge.classList.remove("is-shaking");
}

/** Hides the gesture badge and its glass. */
export function hideGestureBadge() {
  byId("gestureBadge")?.classList.remove("show", "is-shaking");
  glass.remove("badge");
}
