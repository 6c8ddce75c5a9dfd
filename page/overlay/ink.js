// The live ink of a gesture stroke, the gesture badge that names its outcome, and the ink
// overlay's dismissal once the stroke is done.

import { badgeContent, gestureLibrary, strokeOutcome } from "../model.js";
import {
  badgeCenter,
  inkAppend,
  inkFrame,
  inkTail,
  short2,
  strokeOrigin,
  strokeViewportPoints,
} from "../dial-render.js";
import { replay } from "../motion.js";
import { byId, plainObject } from "../core/dom.js";
import { glass } from "../core/glass-state.js";
import { perf } from "../core/perf-marks.js";
import { getSettings } from "../core/settings-store.js";
import { glassPill } from "./dial-glass.js";
import { dismiss } from "./dial-pick.js";
import { startFrameLoop } from "./frame-loop.js";
import { dial, ink, overlayMode, setDialMode, stopLaunchHudFollow } from "./state.js";

/** The fade of the whole overlay once a stroke's ink is done. */
export const INK_DISSOLVE_MS = 220;

const hasText = (value) => typeof value === "string" && value !== "";

const pageNow = () => (typeof performance !== "undefined" ? performance.now() : Date.now());

// Writes an attribute only when its value changes: the web view repaints an SVG node on every
// write, even of the same value, and the frame loop runs every frame while the ink shows.
export function setChanged(node, name, value) {
  if (node && node.getAttribute(name) !== value) node.setAttribute(name, value);
}

function paintInk(frameInk) {
  const { d, tip } = inkFrame(frameInk);
  const stroke = byId("inkStroke");
  const tipNode = byId("inkTip");
  if (d === "") stroke?.removeAttribute("d");
  else setChanged(stroke, "d", d);
  setChanged(tipNode, "cx", short2(tip.x));
  setChanged(tipNode, "cy", short2(tip.y));
  setChanged(tipNode, "r", String(tip.r));
}

/** Draws the ink for this frame; a live, fading stroke loses its points older than its tail. */
export function drawInk(now) {
  if (ink.live && ink.fade) ink.points = inkTail(ink.points, now);
  paintInk(ink);
}

/** Adds a viewport point to the ink (thinned to one point per 2 px). */
export function inkPush(x, y) {
  inkAppend(ink.points, x, y, pageNow());
}

/** Empties the ink and sets its mode; the drawn stroke goes at once, so a hidden window keeps none. */
export function inkReset({ fade, live, tone = "accent" } = {}) {
  ink.points = [];
  ink.fade = fade === true;
  ink.live = live === true;
  ink.tone = tone;
  const layer = byId("inkLayer");
  if (layer) layer.dataset.tone = tone;
  paintInk(ink);
}

/**
 * Shows what a finished stroke was: the gesture's glyph and name and its action (or the action's
 * `error`), by the ink.
 */
export function showGestureBadge({ gesture = null, label = null, error = null } = {}) {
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
  const at = badgeCenter(ink.points, { width: window.innerWidth, height: window.innerHeight });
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

/** Drops a pending dismissal of the ink overlay, also one already dissolving. */
export function cancelInkDismissal() {
  clearTimeout(ink.dismissal.timer);
  ink.dismissal.timer = null;
  ink.dismissal.token += 1;
  byId("dialSurface")?.classList.remove("is-dissolving");
}

/**
 * After `delay` the overlay dissolves for 220 ms, then closes, but only while it still shows the
 * ink of this stroke: a new stroke or a dial opening cancels both waits.
 */
function scheduleInkDismissal(delay) {
  cancelInkDismissal();
  const token = ink.dismissal.token;
  const epoch = dial.epoch;
  const current = () =>
    ink.dismissal.token === token && dial.epoch === epoch && overlayMode() === "ink";
  ink.dismissal.timer = setTimeout(() => {
    if (!current()) return;
    const surface = byId("dialSurface");
    surface?.classList.add("is-dissolving");
    ink.dismissal.timer = setTimeout(() => {
      ink.dismissal.timer = null;
      if (ink.dismissal.token !== token) return;
      surface?.classList.remove("is-dissolving");
      if (current()) dismiss();
    }, INK_DISSOLVE_MS);
  }, delay);
}

function pushStrokePoints(points) {
  for (const p of strokeViewportPoints(points, ink.origin)) inkPush(p.x, p.y);
}

/** Tones the ink, shows the badge and schedules the dismissal for how a stroke ended. */
function showStrokeEnd(result) {
  const outcome = strokeOutcome(result);
  ink.tone = outcome.tone;
  const layer = byId("inkLayer");
  if (layer) layer.dataset.tone = outcome.tone;
  showGestureBadge(result);
  scheduleInkDismissal(outcome.delay);
}

/**
 * The "gesture-stroke" handler: "begin" takes the overlay over, "move" and "end" count only in ink;
 * "failed" (the bound action of the stroke just ended failed) turns its badge into the error while
 * it still shows, and lingers as a miss does.
 */
export function handleStroke(payload) {
  if (!plainObject(payload)) return;
  perf().stroke(payload);
  if (payload.phase === "begin") {
    cancelInkDismissal();
    ink.origin = strokeOrigin(payload.origin);
    setDialMode("ink");
    stopLaunchHudFollow();
    startFrameLoop();
    hideGestureBadge();
    ink.ended = null;
    inkReset({ fade: false, live: true });
    pushStrokePoints(payload.points);
    return;
  }
  // A "move" can overtake its "begin", and the core shows no ink over an open dial.
  if (overlayMode() !== "ink") return;
  if (payload.phase === "move") {
    pushStrokePoints(payload.points);
  } else if (payload.phase === "end") {
    const gesture = hasText(payload.gesture) ? payload.gesture : null;
    const label = hasText(payload.label) ? payload.label : null;
    ink.ended = { gesture, label };
    showStrokeEnd(ink.ended);
  } else if (payload.phase === "failed") {
    // Only for the stroke whose badge shows: a new "begin" drops `ended`.
    const ended = ink.ended;
    if (!ended || ended.gesture !== payload.gesture || !hasText(payload.error)) return;
    showStrokeEnd({ ...ended, error: payload.error });
  }
}
