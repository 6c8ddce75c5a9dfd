// Where the overlay puts things: the dial's centre, the live ink and its smooth path, the gesture
// badge, each kept inside the viewport.

import { short1 } from "./geometry.js";

// ---- paths and points

/** A smooth SVG path through the points (Catmull-Rom written as cubic Béziers). */
export function smoothPath(points) {
  const list = Array.isArray(points) ? points : [];
  if (list.length === 0) return "";
  const xy = (p) => `${short1(p.x)} ${short1(p.y)}`;
  if (list.length < 3) return `M${xy(list[0])}` + (list.length === 2 ? `L${xy(list[1])}` : "");
  let path = `M${xy(list[0])}`;
  const last = list.length - 1;
  for (let i = 0; i < last; i += 1) {
    const p = list[Math.max(0, i - 1)];
    const c = list[i];
    const q = list[i + 1];
    const a = list[Math.min(last, i + 2)];
    const c1 = { x: c.x + (q.x - p.x) / 6, y: c.y + (q.y - p.y) / 6 };
    const c2 = { x: q.x - (a.x - c.x) / 6, y: q.y - (a.y - c.y) / 6 };
    path += `C${xy(c1)},${xy(c2)},${xy(q)}`;
  }
  return path;
}

/** A point kept `margin` inside a viewport; an axis too small for the margin takes its middle. */
export function clampPoint(point, { width, height, margin = 24 }) {
  const axis = (value, limit) =>
    limit <= 2 * margin ? limit / 2 : Math.min(limit - margin, Math.max(margin, value));
  return { x: axis(point.x, width), y: axis(point.y, height) };
}

// ---- the dial, the ink and the badge on the overlay

/** Where the dial opens: each axis of the position, or the viewport's middle for a negative one. */
export function dialCenterFor(position, viewport, outer) {
  const raw = {
    x: position[0] >= 0 ? position[0] : viewport.width / 2,
    y: position[1] >= 0 ? position[1] : viewport.height / 2,
  };
  return clampPoint(raw, { width: viewport.width, height: viewport.height, margin: outer + 34 });
}

/** The hint capsule's distance from the viewport's bottom, where it normally sits. */
export const HINT_BOTTOM = 32;
/** The band the hint takes at the bottom: its 32 px, its height (about 30 px) and a gap. */
const HINT_BAND = HINT_BOTTOM + 30 + 14;
/** The gap between a dial and the hint moved above it (room for a lifted item). */
const HINT_GAP = 14;

/**
 * How far above the viewport's bottom the hint capsule goes for a dial at `center` with radius
 * `outer`: 32 px, or, when the ring would reach into the hint's band (a dial pushed to the bottom
 * edge), just above the ring's top.
 */
export function hintBottomFor(center, outer, viewport) {
  if (center.y + outer <= viewport.height - HINT_BAND) return HINT_BOTTOM;
  return Math.round(viewport.height - (center.y - outer) + HINT_GAP);
}

/** Kept ink points lie at least this far apart. */
export const INK_MIN_STEP = 2;
/** A fading ink keeps this much of its most recent movement. */
export const INK_TAIL_MS = 420;
/** The radius of the live ink's tip. */
export const INK_TIP_RADIUS = 5;
/** How far the gesture badge's centre stays inside the viewport. */
export const BADGE_MARGIN = 150;

const finite = (value) => typeof value === "number" && Number.isFinite(value);

/** Appends {x, y, born} unless the last kept point is closer than 2 px; answers whether it was kept. */
export function inkAppend(points, x, y, born) {
  if (!finite(x) || !finite(y)) return false;
  const last = points.at(-1);
  if (last && Math.hypot(x - last.x, y - last.y) < INK_MIN_STEP) return false;
  points.push({ x, y, born });
  return true;
}

/** The points still inside the comet tail at `now` (older ones drop off the front). */
export function inkTail(points, now) {
  let first = 0;
  while (first < points.length && now - points[first].born > INK_TAIL_MS) first += 1;
  return first === 0 ? points : points.slice(first);
}

/** What one frame draws of an ink: the stroke's path and the tip (radius 0 hides it). */
export function inkFrame({ points, live }) {
  if (!live || points.length === 0) return { d: "", tip: { x: 0, y: 0, r: 0 } };
  const last = points.at(-1);
  return { d: smoothPath(points), tip: { x: last.x, y: last.y, r: INK_TIP_RADIUS } };
}

/** The overlay's screen origin from a "begin" payload; a missing coordinate counts as 0. */
export function strokeOrigin(origin) {
  const list = Array.isArray(origin) ? origin : [];
  return { x: finite(list[0]) ? list[0] : 0, y: finite(list[1]) ? list[1] : 0 };
}

/** A payload's [x, y] screen points as viewport points; anything that is not two numbers is skipped. */
export function strokeViewportPoints(points, origin) {
  if (!Array.isArray(points)) return [];
  return points
    .filter((p) => Array.isArray(p) && finite(p[0]) && finite(p[1]))
    .map((p) => ({ x: p[0] - origin.x, y: p[1] - origin.y }));
}

/** Where the badge is centred: the ink's centroid (the viewport's middle without ink), kept 150 px in. */
export function badgeCenter(points, viewport) {
  const list = Array.isArray(points) ? points : [];
  const raw =
    list.length === 0
      ? { x: viewport.width / 2, y: viewport.height / 2 }
      : {
          x: list.reduce((sum, p) => sum + p.x, 0) / list.length,
          y: list.reduce((sum, p) => sum + p.y, 0) / list.length,
        };
  return clampPoint(raw, { width: viewport.width, height: viewport.height, margin: BADGE_MARGIN });
}
