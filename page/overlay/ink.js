// The live ink of a gesture stroke or a drag over the dial: its points, how it fades, its tone, and
// its painter, run every frame.

import {
  inkAppend,
  inkFrame,
  inkTail,
  short2,
  strokeOrigin,
  strokeViewportPoints,
} from "../dial-render.js";
import { byId } from "../core/dom.js";
import { setChanged } from "./frame-loop.js";

const pageNow = () => (typeof performance !== "undefined" ? performance.now() : Date.now());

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

function showTone(tone) {
  const layer = byId("inkLayer");
  if (layer) layer.dataset.tone = tone;
}

/**
 * The ink of one overlay: its kept points, whether it fades and is live, its tone, and the
 * overlay's screen origin for a stroke's points.
 */
export function createInk() {
  const ink = { points: [], fade: true, live: false, tone: "accent", origin: { x: 0, y: 0 } };
  const push = (x, y) => inkAppend(ink.points, x, y, pageNow());
  return {
    /** The painter: draws the ink; a live, fading stroke loses its points older than its tail. */
    draw(now) {
      if (ink.live && ink.fade) ink.points = inkTail(ink.points, now);
      paintInk(ink);
    },
    /** Adds a viewport point to the ink (thinned to one point per 2 px). */
    push,
    /** Adds a stroke's screen points, placed by the origin of `strokeFrom`. */
    pushStroke(points) {
      for (const p of strokeViewportPoints(points, ink.origin)) push(p.x, p.y);
    },
    /** Empties the ink and sets its mode; the drawn stroke goes at once, so a hidden window keeps none. */
    reset({ fade, live, tone = "accent" } = {}) {
      ink.points = [];
      ink.fade = fade === true;
      ink.live = live === true;
      ink.tone = tone;
      showTone(tone);
      paintInk(ink);
    },
    /** Tones the ink as it stands ("accent", or how its stroke ended). */
    toneTo(tone) {
      ink.tone = tone;
      showTone(tone);
    },
    /** A stroke's points come relative to the overlay's screen origin in `origin` (from the core). */
    strokeFrom(origin) {
      ink.origin = strokeOrigin(origin);
    },
    /** The kept points. */
    points: () => ink.points,
    /** A copy of the ink's state for diagnostics and tests. */
    state: () => ({
      points: ink.points.map((p) => ({ x: p.x, y: p.y })),
      fade: ink.fade,
      live: ink.live,
      tone: ink.tone,
      origin: { ...ink.origin },
    }),
  };
}
