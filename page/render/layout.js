// Where every item of a ring lies and which item a point designates: sectors and the sector hit
// test, the layouts of the glass shapes (beads, ring, arc) and the arc's hit test.

import { shortestAngleDelta } from "../model.js";
import {
  ARC_END_PAD,
  ARC_MAX_SPAN,
  ARC_STEP,
  BAND_WIDTH,
  BEAD_FUSE,
  CHAIN_STEP,
  TAU,
  fixed2,
} from "./geometry.js";

/**
 * Sector `index` of `count`: its edges and centre, in radians; item 0 is centred straight up and
 * the others follow clockwise.
 */
export function sectorAngles(index, count) {
  const step = TAU / count;
  const center = -Math.PI / 2 + index * step;
  return { from: center - step / 2, to: center + step / 2, center };
}

/** SVG path text of an annulus sector around the origin. */
export function sectorPath({ inner, outer, from, to }) {
  const corner = (r, a) => `${fixed2(Math.cos(a) * r)} ${fixed2(Math.sin(a) * r)}`;
  const large = to - from > Math.PI ? 1 : 0;
  return (
    `M${corner(outer, from)}A${outer} ${outer} 0 ${large} 1 ${corner(outer, to)}` +
    `L${corner(inner, to)}A${inner} ${inner} 0 ${large} 0 ${corner(inner, from)}Z`
  );
}

const distance = (point, center) => Math.hypot(point.x - center.x, point.y - center.y);
const outsideRing = (d, { deadZone, outerRadius }) => !(d > deadZone) || d > outerRadius;

/**
 * The item under a point by the sector rule, −1 for none; a border belongs to the item clockwise of
 * it.
 * @param {import("./geometry.js").Point} point
 * @param {import("./geometry.js").Point} center
 * @param {number} count
 * @param {{ deadZone: number, outerRadius: number }} bounds
 * @returns {number}
 */
export function selectionAt(point, center, count, bounds) {
  if (!(count > 0)) return -1;
  const d = distance(point, center);
  if (outsideRing(d, bounds)) return -1;
  const degrees = (Math.atan2(point.y - center.y, point.x - center.x) * 180) / Math.PI;
  const clockwise = (degrees + 90 + 360) % 360;
  return Math.floor((clockwise + 180 / count) / (360 / count)) % count;
}

// ---------------------------------------------------------------------------------------------
// Shape layouts

/**
 * The bead ring of `count` items between two radii: the ring's radius, the beads' radius, the gap
 * between neighbours and the distance at which they fuse.
 */
export function beadLayout(count, { inner, outer }) {
  const ringRadius = (inner + outer) / 2 + 3;
  const chord = 2 * ringRadius * Math.sin(Math.PI / Math.max(count, 2));
  const largest = (outer - inner) / 2 - 12;
  const beadRadius = Math.min(largest, Math.max(34, chord / 2 + 2));
  return { ringRadius, beadRadius, gap: Math.max(0, chord - 2 * beadRadius), fuse: BEAD_FUSE };
}

const sectorCenters = (count) =>
  Array.from({ length: count }, (_, i) => sectorAngles(i, count).center);

/**
 * The layout of a glass shape ("bead", "ring" or "arc"); null for any other shape.
 * @param {string} shape
 * @param {number} count
 * @param {{ inner: number, outer: number }} radii
 * @returns {object | null} its kind, radii, the item angles and their step, and for the bands the
 *   angles of the beads that draw them (`chain`)
 */
export function shapeLayout(shape, count, radii) {
  const n = Math.max(0, Math.floor(count) || 0);
  if (shape === "bead") {
    return {
      kind: "bead",
      ...beadLayout(n, radii),
      angles: sectorCenters(n),
      step: TAU / Math.max(n, 1),
    };
  }
  const bandRadius = (radii.inner + radii.outer) / 2 + 3;
  const band = BAND_WIDTH;
  if (shape === "ring") {
    const links = Math.round(TAU / CHAIN_STEP);
    return {
      kind: "ring",
      bandRadius,
      band,
      hubRadius: bandRadius - band / 2 - 14,
      angles: sectorCenters(n),
      step: TAU / Math.max(n, 1),
      chain: Array.from({ length: links }, (_, k) => -Math.PI / 2 + k * CHAIN_STEP),
    };
  }
  if (shape === "arc") {
    const step = n > 1 ? Math.min(ARC_STEP, ARC_MAX_SPAN / (n - 1)) : ARC_STEP;
    const span = step * Math.max(n - 1, 0);
    const first = Math.PI + span / 2;
    const from = first + ARC_END_PAD;
    const to = first - span - ARC_END_PAD;
    const links = Math.max(2, Math.round((from - to) / CHAIN_STEP) + 1);
    return {
      kind: "arc",
      bandRadius,
      band,
      hubRadius: 0,
      angles: Array.from({ length: n }, (_, i) => first - i * step),
      step,
      chain: Array.from({ length: links }, (_, k) => from - ((from - to) * k) / (links - 1)),
    };
  }
  return null;
}

/** The arc item nearest a point's direction, −1 in the dead zone, outside, or in the opening. */
export function arcSelectionAt(point, center, layout, bounds) {
  const angles = layout?.angles ?? [];
  if (angles.length === 0) return -1;
  if (outsideRing(distance(point, center), bounds)) return -1;
  const direction = Math.atan2(point.y - center.y, point.x - center.x);
  let best = 0;
  let bestGap = Infinity;
  angles.forEach((angle, i) => {
    const gap = Math.abs(shortestAngleDelta(angle, direction));
    if (gap < bestGap) {
      best = i;
      bestGap = gap;
    }
  });
  return bestGap <= layout.step / 2 + ARC_END_PAD ? best : -1;
}

/**
 * The one hit test every dial uses: the arc's for the arc shape, the sector rule for the others.
 * @param {string | null} shape
 * @param {import("./geometry.js").Point} point
 * @param {import("./geometry.js").Point} center
 * @param {number} count
 * @param {{ inner: number, outer: number }} radii
 * @param {{ deadZone: number, outerRadius: number }} bounds
 * @returns {number} the item's index, −1 for none
 */
export function dialSelectionAt(shape, point, center, count, radii, bounds) {
  if (shape === "arc")
    return arcSelectionAt(point, center, shapeLayout("arc", count, radii), bounds);
  return selectionAt(point, center, count, bounds);
}

/** The item whose sector centre lies nearest an angle; exact ties go to the lower index. */
export function nearestSectorIndex(angle, count) {
  let best = 0;
  let bestGap = Infinity;
  for (let i = 0; i < count; i += 1) {
    const gap = Math.abs(shortestAngleDelta(sectorAngles(i, count).center, angle));
    if (gap < bestGap - 1e-9) {
      best = i;
      bestGap = gap;
    }
  }
  return best;
}
