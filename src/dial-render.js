// The dial: where every item of a ring lies and which item a point or a key designates (pure
// geometry), the plan of a drawn ring (pure), and the thin writer that turns a plan into SVG. Looks
// and motion live in dial.css and skins.css. Nothing here touches the document at import time.

import {
  BASE_GEOMETRY,
  DEFAULT_SKIN,
  SKINS,
  SKIN_CATEGORIES,
  SKIN_IDS,
  dialIconDrawing,
  shortestAngleDelta,
} from "./model.js";

export { BASE_GEOMETRY, DEFAULT_SKIN, SKINS, SKIN_CATEGORIES, SKIN_IDS, shortestAngleDelta };

const TAU = 2 * Math.PI;

// ---------------------------------------------------------------------------------------------
// Geometry constants

/** Radial thickness of every ring: outer radius = the dead zone + RING. */
export const RING = 118;
/** Angular gap at each side of a sector in the feel preview. */
export const SECTOR_PAD = 0.05;
/** Distance at which the glass beads of one group melt together. */
export const BEAD_FUSE = 20;
export const DIAL_SHAPES = Object.freeze(["bead", "ring", "arc"]);
export const ARC_STEP = Math.PI / 6;
export const ARC_MAX_SPAN = (4 * Math.PI) / 3;
/** How far the arc band reaches beyond its end items; also the arc hit test's tolerance. */
export const ARC_END_PAD = 0.2;
export const CHAIN_STEP = Math.PI / 48;
/** Radial width of the ring and arc bands. */
export const BAND_WIDTH = 52;
export const ARROW_ANGLES = Object.freeze({
  ArrowUp: -Math.PI / 2,
  ArrowRight: 0,
  ArrowDown: Math.PI / 2,
  ArrowLeft: Math.PI,
});

/** The halo disc reaches this far beyond the sectors' outer edge. */
export const DIAL_HALO_PAD = 6;
export const STAGE_STATES = Object.freeze([
  "is-blooming",
  "is-collapsing",
  "is-diving",
  "is-surfacing",
  "is-confirming",
]);

// ---------------------------------------------------------------------------------------------
// Number formats

/** Exactly two decimals; a value that rounds to zero is written "0.00", never "-0.00". */
export function fixed2(value) {
  const text = Number(value).toFixed(2);
  return /^-0\.00$/.test(text) ? "0.00" : text;
}

/** Rounded to one decimal (halves upwards), shortest form, no negative zero. */
export const short1 = (value) => String(Math.round(value * 10) / 10 + 0);

/** Rounded to two decimals, shortest form, no negative zero. */
export const short2 = (value) => String(Math.round(value * 100) / 100 + 0);

const polar = (angle, radius) => ({ x: Math.cos(angle) * radius, y: Math.sin(angle) * radius });

// ---------------------------------------------------------------------------------------------
// Sectors and the sector hit test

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

/** The item under a point by the sector rule, −1 for none; a border belongs to the item clockwise of it. */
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

export function beadLayout(count, { inner, outer }) {
  const ringRadius = (inner + outer) / 2 + 3;
  const chord = 2 * ringRadius * Math.sin(Math.PI / Math.max(count, 2));
  const largest = (outer - inner) / 2 - 12;
  const beadRadius = Math.min(largest, Math.max(34, chord / 2 + 2));
  return { ringRadius, beadRadius, gap: Math.max(0, chord - 2 * beadRadius), fuse: BEAD_FUSE };
}

const sectorCenters = (count) =>
  Array.from({ length: count }, (_, i) => sectorAngles(i, count).center);

/** The layout of a glass shape ("bead", "ring" or "arc"); null for any other shape. */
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

/** The one hit test every dial uses. */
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

// ---------------------------------------------------------------------------------------------
// Keys

const command = (type, index) => (index === undefined ? { type } : { type, index });

/** What a key does to a ring of `count` items, or null when the key is not the dial's. */
export function dialKeyCommand(event, count, selected, { shape } = {}) {
  const e = event ?? {};
  if (e.metaKey === true || e.ctrlKey === true || e.altKey === true || !(count > 0)) return null;
  const key = e.key;
  const shift = e.shiftKey === true;
  const picked = Number.isInteger(selected) && selected >= 0 ? selected : -1;
  if (typeof key === "string" && /^[0-9]$/.test(key)) {
    const index = key === "0" ? 9 : Number(key) - 1;
    return index < count ? command("activate", index) : command("ignore");
  }
  if (Object.prototype.hasOwnProperty.call(ARROW_ANGLES, key)) {
    if (shape === "arc") {
      if (key === "ArrowUp") return command("highlight", picked <= 0 ? 0 : picked - 1);
      if (key === "ArrowDown")
        return command("highlight", picked < 0 ? 0 : Math.min(count - 1, picked + 1));
      if (key === "ArrowLeft") return command("highlight", Math.floor((count - 1) / 2));
      return command("ignore");
    }
    return command("highlight", nearestSectorIndex(ARROW_ANGLES[key], count));
  }
  if (key === "Tab") {
    const base = picked >= 0 ? picked : shift ? 0 : -1;
    return command("highlight", shift ? (base - 1 + count) % count : (base + 1 + count) % count);
  }
  if (key === "Enter" || key === " ")
    return picked >= 0 ? command("activate", picked) : command("ignore");
  if (key === "Backspace") return command("back");
  if (key === "Escape") return command("close");
  return null;
}

// ---------------------------------------------------------------------------------------------
// Paths and points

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

// ---------------------------------------------------------------------------------------------
// Release rules

export const effectiveDragThreshold = (mode, threshold) =>
  mode === "turbo" ? Math.max(6, threshold - 4) : threshold;

export function dragState(previous, current, threshold) {
  const travel = Math.max(previous?.travel ?? 0, current);
  return { moved: previous?.moved === true || travel >= threshold, travel };
}

export function releaseIntent({ selected, travel, dragThreshold, releaseToExecute }) {
  if (!(selected >= 0)) return "cancel";
  return releaseToExecute && travel >= dragThreshold ? "activate" : "wait-for-click";
}

export function releaseOutcome(intent, menuId) {
  if (intent === "activate") return "activate";
  if (intent === "cancel") return menuId === "root" ? "dismiss" : "root";
  return "none";
}

// ---------------------------------------------------------------------------------------------
// Skins

export const skinById = (id) => SKINS.find((skin) => skin.id === id) ?? SKINS[0];

export function skinAccent(skin, index) {
  const accents =
    Array.isArray(skin?.accents) && skin.accents.length > 0 ? skin.accents : SKINS[0].accents;
  const n = accents.length;
  const i = Number.isInteger(index) ? index : 0;
  return accents[((i % n) + n) % n];
}

export const skinsInCategory = (category) =>
  category === "all" ? [...SKINS] : SKINS.filter((skin) => skin.category === category);

// ---------------------------------------------------------------------------------------------
// Ring plan: every number of a drawn ring, computed without a document

/** "M… a… a…Z": a full circle of radius r around (cx, cy), two decimals. */
export function circlePath(cx, cy, r) {
  return `M${fixed2(cx - r)} ${fixed2(cy)}a${fixed2(r)} ${fixed2(r)} 0 1 0 ${fixed2(2 * r)} 0a${fixed2(r)} ${fixed2(r)} 0 1 0 ${fixed2(-2 * r)} 0Z`;
}

export const markerPath = (inner) => `M0 ${-(inner + 9)}L5 ${-(inner + 1)}L-5 ${-(inner + 1)}Z`;

/** The digit that picks item i: "1" to "9", "0" for the tenth, none beyond. */
export const itemKey = (index) => (index < 9 ? String(index + 1) : index === 9 ? "0" : null);

/** The arc's name capsule for a label of the given rendered width: never narrower than 56 px. */
export function pillBox(textWidth) {
  const width = Math.max(56, textWidth + 28);
  return { width: short1(width), x: short1(-width / 2) };
}

/** The inline transform that moves a group `distance` px outwards along its angle; "" for none. */
export const liftTransform = (angle, distance) =>
  distance
    ? `translate(${short2(Math.cos(angle) * distance)}px, ${short2(Math.sin(angle) * distance)}px)`
    : "";

/**
 * Everything a ring draws, in drawing order, as plain data: the skin's geometry resolved, the layout of
 * its shape (null for the plain sector ring) and one record per item.
 */
export function ringPlan(items, { inner, outer, skin, animate = true }) {
  const list = Array.isArray(items) ? items : [];
  const n = list.length;
  const geometry = { ...BASE_GEOMETRY, ...(skin?.geometry ?? {}) };
  const lift = typeof geometry.lift === "number" ? geometry.lift : 9;
  const shape = DIAL_SHAPES.includes(geometry.shape) ? geometry.shape : null;
  const layout = shape ? shapeLayout(shape, n, { inner, outer }) : null;
  const labelRadius = inner + geometry.hubGap + geometry.labelOffset;
  const iconRadius =
    layout === null
      ? inner + geometry.hubGap + geometry.iconOffset
      : layout.kind === "bead"
        ? layout.ringRadius
        : layout.bandRadius;

  let beads = null;
  if (layout?.kind === "bead") {
    beads = layout.angles.map((angle) => ({
      ...polar(angle, layout.ringRadius),
      r: layout.beadRadius,
    }));
  } else if (layout) {
    beads = layout.chain.map((angle) => ({
      ...polar(angle, layout.bandRadius),
      r: layout.band / 2,
    }));
  }

  const digitShift = n > 0 ? Math.min((0.32 * TAU) / n, 0.36) : 0;
  const planned = list.map((item, i) => {
    const sector = sectorAngles(i, n);
    const angle = layout ? layout.angles[i] : sector.center;
    const icon = polar(angle, iconRadius);
    let path;
    if (layout?.kind === "bead") path = circlePath(icon.x, icon.y, layout.beadRadius);
    else if (layout) path = circlePath(icon.x, icon.y, layout.band / 2 - 3);
    else {
      let from = sector.from + geometry.sectorPad;
      let to = sector.to - geometry.sectorPad;
      // A lone sector without a gap would start and end on one point, which SVG draws as nothing.
      if (to - from >= TAU) to = from + TAU - 1e-4;
      path = sectorPath({ inner: inner + geometry.hubGap, outer, from, to });
    }
    const key = itemKey(i);
    return {
      index: i,
      angle,
      accent: skinAccent(skin, i),
      iconRadius,
      icon,
      iconName: item?.icon,
      drawing: dialIconDrawing(item?.icon),
      label: typeof item?.label === "string" ? item.label : "",
      labelPoint: polar(angle, labelRadius),
      path,
      key: key === null ? null : { text: key, ...polar(angle - digitShift, outer - 11) },
    };
  });

  return {
    shape,
    layout,
    lift,
    animate,
    halo: { r: outer + DIAL_HALO_PAD },
    wave: animate ? { r: outer } : null,
    beads,
    items: planned,
    hub: { r: layout?.hubRadius > 0 ? layout.hubRadius : inner },
    marker: markerPath(inner),
    pill: shape === "arc",
  };
}

// ---------------------------------------------------------------------------------------------
// Dial glass: the native glass pieces under a glass dial, as regions for the glass registry

/** How small the dial glass is while it sits in the centre, at entrance and exit. */
export const GLASS_BUD = 0.3;
/** The accent, opaque: only the selected piece of glass is tinted. One array shared by every region. */
export const BRAND_TINT = Object.freeze([255, 90, 54, 255]);
/** Below this growth the arc's name capsule is not placed yet. */
const ARC_PILL_GROWTH = 0.45;

const clamp01 = (value) => Math.min(1, Math.max(0, value));

/** The growth's ease-out, close to cubic-bezier(.2, .8, .2, 1) (the glass skins' entrance). */
export const glassEase = (t) => 1 - Math.pow(1 - clamp01(t), 3.2);

/** How far the arc band is laid out at a growth: 0 at the bud, 1 fully grown. */
export const arcGrowthAt = (scale) => clamp01((scale - GLASS_BUD) / (1 - GLASS_BUD));

/** The glass kind under the dial: the `glass` hint, else the skin's; null for none. */
export function dialGlassKind(skin, hints = {}) {
  if (typeof hints.glass === "string" && hints.glass !== "") return hints.glass;
  return typeof skin?.glass === "string" && skin.glass !== "" ? skin.glass : null;
}

/** True when the dial's glass is shaped (beads, ring or arc) and therefore grows. */
export const hasGlassShape = (skin, hints = {}) =>
  DIAL_SHAPES.includes(skin?.geometry?.shape) && dialGlassKind(skin, hints) !== null;

const hintNumber = (value) => {
  if (value === undefined || value === null || value === "") return null;
  const number = Number(value);
  return Number.isFinite(number) ? number : null;
};

/**
 * The dial's glass for one growth step: a list of { id, rect, options } for the registry, [] when the
 * dial has no glass kind. `scale` is the growth (GLASS_BUD to 1), `selected` the selected index (−1:
 * none), `labelWidth` the hub label's rendered width (null without a label; only the arc uses it), and
 * `hints` the debug hints `glass`, `fuse`, `bead` and `band`.
 */
export function dialGlassPieces({
  skin,
  hints = {},
  count,
  radii,
  center,
  scale = 1,
  selected = -1,
  labelWidth = null,
}) {
  const kind = dialGlassKind(skin, hints);
  if (kind === null) return [];
  const clear = kind === "clear";
  const pieces = [];
  const disc = (id, x, y, r, options = {}) =>
    pieces.push({
      id,
      rect: { x: x - r, y: y - r, width: 2 * r, height: 2 * r },
      options: { radius: r, clear, ...options },
    });
  const shape = skin?.geometry?.shape;
  if (!DIAL_SHAPES.includes(shape)) {
    disc("dial", center.x, center.y, radii.outer + DIAL_HALO_PAD);
    return pieces;
  }
  const layout = shapeLayout(shape, count, radii);
  const s = scale;
  const at = (angle, reach, factor = s) => ({
    x: center.x + Math.cos(angle) * reach * factor,
    y: center.y + Math.sin(angle) * reach * factor,
  });
  const hintedFuse = hintNumber(hints.fuse);

  if (layout.kind === "bead") {
    const fuse = hintedFuse ?? layout.fuse;
    const hintedBead = hintNumber(hints.bead);
    const beadRadius = hintedBead > 0 ? hintedBead : layout.beadRadius;
    disc("dial-hub", center.x, center.y, radii.inner, { group: "dial", fuse });
    layout.angles.forEach((angle, i) => {
      const chosen = i === selected;
      const r = beadRadius * s * (chosen ? 1.06 : 1);
      const p = at(angle, layout.ringRadius);
      disc(`dial-${i}`, p.x, p.y, r, { group: "dial", fuse, tint: chosen ? BRAND_TINT : null });
    });
    return pieces;
  }

  const shaped = hints.band !== "chain";
  const { bandRadius, band } = layout;
  if (!shaped) {
    layout.chain.forEach((angle, i) => {
      const p = at(angle, bandRadius);
      disc(`dial-c${i}`, p.x, p.y, (band / 2) * s, { group: "dial-band", fuse: hintedFuse ?? 0 });
    });
  } else if (layout.kind === "ring") {
    const r = (bandRadius + band / 2 + 2) * s;
    disc("dial-band", center.x, center.y, r, {
      band: [bandRadius * s, band * s, 0, -2 * Math.PI],
      shaped,
    });
  } else {
    const from = layout.chain[0];
    const to = from + (layout.chain.at(-1) - from) * Math.max(arcGrowthAt(s), 0.01);
    disc("dial-band", center.x, center.y, bandRadius + band / 2 + 2, {
      band: [bandRadius, band, from, to],
      shaped,
    });
  }
  const angle = layout.angles[selected];
  if (angle !== undefined) {
    const g = layout.kind === "arc" ? 1 : s;
    const p = at(angle, bandRadius, g);
    disc("dial-sel", p.x, p.y, (band / 2 - 3) * g, {
      group: "dial-sel",
      tint: BRAND_TINT,
      shaped,
    });
  }
  if (layout.kind === "ring") {
    disc("dial-hub", center.x, center.y, layout.hubRadius * s, { group: "dial-hub", shaped });
  } else if (labelWidth !== null && arcGrowthAt(s) >= ARC_PILL_GROWTH) {
    const width = Math.max(56, labelWidth + 28);
    pieces.push({
      id: "dial-hub",
      rect: { x: center.x - width / 2, y: center.y - 15, width, height: 30 },
      options: { radius: 15, clear, group: "dial-pill", shaped },
    });
  }
  return pieces;
}

// ---------------------------------------------------------------------------------------------
// Where the overlay puts things: the dial's centre, the live ink, the gesture badge

/** Where the dial opens: each axis of the position, or the viewport's middle for a negative one. */
export function dialCenterFor(position, viewport, outer) {
  const raw = {
    x: position[0] >= 0 ? position[0] : viewport.width / 2,
    y: position[1] >= 0 ? position[1] : viewport.height / 2,
  };
  return clampPoint(raw, { width: viewport.width, height: viewport.height, margin: outer + 34 });
}

/** Kept ink points lie at least this far apart. */
export const INK_MIN_STEP = 2;
/** A fading ink keeps this much of its most recent movement. */
export const INK_TAIL_MS = 420;
export const INK_TIP_RADIUS = 5;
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

// ---------------------------------------------------------------------------------------------
// The feel preview: the dial's centre magnified, the dead zone and drag threshold at true size

export const FEEL_SCALE = 1.4;
export const FEEL_PRESS_RADIUS = 2.6;

/**
 * What the feel preview draws for a dead zone and a drag threshold: six sector paths starting just
 * outside the dead zone, and the radii of the dead circle, the drag circle and the press point.
 */
export function feelPreviewPlan(deadZone, dragThreshold) {
  const d = Number(deadZone);
  const t = Number(dragThreshold);
  const scaled = (value) => Number(short2(value * FEEL_SCALE));
  const sectors = Array.from({ length: 6 }, (_, i) => {
    const { from, to } = sectorAngles(i, 6);
    return sectorPath({
      inner: scaled(d + 6),
      outer: scaled(d + RING),
      from: from + SECTOR_PAD,
      to: to - SECTOR_PAD,
    });
  });
  return { sectors, dead: scaled(d), drag: scaled(t), press: FEEL_PRESS_RADIUS };
}

// ---------------------------------------------------------------------------------------------
// DOM writer

export const SVG_NS = "http://www.w3.org/2000/svg";

/** An element of `tag` in the SVG namespace with each attribute set (values as text, never markup). */
export function svgElement(tag, attributes = {}) {
  const element = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value !== undefined && value !== null) element.setAttribute(name, String(value));
  }
  return element;
}

const textElement = (className, point, text) => {
  const element = svgElement("text", { class: className, x: fixed2(point.x), y: fixed2(point.y) });
  element.textContent = text;
  return element;
};

function itemGroup(entry) {
  const group = svgElement("g", { class: "sector-group", "data-index": entry.index });
  group.style.setProperty("--accent", entry.accent);
  group.style.setProperty("--i", String(entry.index));
  group.append(svgElement("path", { class: "sector", d: entry.path }));
  const wrap = svgElement("g", { class: "sector-icon-wrap" });
  const icon = svgElement("svg", {
    class: "sector-icon",
    x: fixed2(entry.icon.x - 12),
    y: fixed2(entry.icon.y - 12),
    width: 24,
    height: 24,
    viewBox: "0 0 24 24",
  });
  for (const [tag, attributes] of entry.drawing) icon.append(svgElement(tag, attributes));
  wrap.append(icon);
  group.append(wrap, textElement("sector-label", entry.labelPoint, entry.label));
  if (entry.key) group.append(textElement("sector-key", entry.key, entry.key.text));
  return group;
}

/** The hub label's rendered width; 13 px per character while it is not in a document. */
export function hubLabelWidth(hubLabel) {
  let measured = 0;
  if (hubLabel.isConnected) {
    try {
      measured = hubLabel.getComputedTextLength();
    } catch {
      measured = 0;
    }
  }
  return measured > 0 ? measured : 13 * [...(hubLabel.textContent ?? "")].length;
}

/**
 * Draws a ring into an empty stage (an SVG group whose origin is the dial's centre) and answers the
 * nodes the caller drives: { groups, marker, hubLabel, setHubLabel }.
 */
export function drawRing(stage, items, { inner, outer, skin, animate = true }) {
  const plan = ringPlan(items, { inner, outer, skin, animate });
  stage.classList.add("dial-stage");
  stage.classList.remove(...STAGE_STATES);
  if (animate) stage.classList.add("is-blooming");

  stage.append(svgElement("circle", { class: "dial-halo", cx: 0, cy: 0, r: plan.halo.r }));
  if (plan.wave)
    stage.append(svgElement("circle", { class: "dial-wave", cx: 0, cy: 0, r: plan.wave.r }));
  if (plan.beads) {
    const beads = svgElement("g", { class: "dial-beads" });
    plan.beads.forEach((bead, k) => {
      const circle = svgElement("circle", {
        cx: fixed2(bead.x),
        cy: fixed2(bead.y),
        r: short2(bead.r),
      });
      circle.style.setProperty("--k", String(k));
      beads.append(circle);
    });
    stage.append(beads);
  }
  const groups = plan.items.map((entry) => {
    const group = itemGroup(entry);
    stage.append(group);
    return {
      group,
      center: entry.angle,
      accent: entry.accent,
      lift: plan.lift,
      radius: entry.iconRadius,
    };
  });
  stage.append(svgElement("circle", { class: "dial-hub", cx: 0, cy: 0, r: short2(plan.hub.r) }));
  const marker = svgElement("path", { class: "dial-marker", d: plan.marker });
  stage.append(marker);
  const pill = plan.pill
    ? svgElement("rect", { class: "dial-pill", y: -15, height: 30, rx: 15 })
    : null;
  if (pill) stage.append(pill);
  const hubLabel = svgElement("text", { class: "dial-hub-label", x: 0, y: 1 });
  stage.append(hubLabel);

  function setHubLabel(text, isItem = false) {
    const value = String(text ?? "");
    hubLabel.textContent = value;
    hubLabel.classList.toggle("is-item", isItem === true);
    if (!pill) return;
    const box = pillBox(hubLabelWidth(hubLabel));
    pill.setAttribute("width", box.width);
    pill.setAttribute("x", box.x);
  }
  setHubLabel("ESC");
  return { groups, marker, hubLabel, setHubLabel };
}

/** Shows item `index` as selected (−1: none); the selected group moves out by its lift. */
export function highlightRing(groups, index) {
  groups.forEach((entry, i) => {
    const active = i === index;
    entry.group.classList.toggle("is-active", active);
    entry.group.classList.toggle("is-dimmed", index >= 0 && !active);
    entry.group.style.transform = active ? liftTransform(entry.center, entry.lift) : "";
  });
}

/** Plays the confirmation of item `index`: the others dim, the chosen one flashes and sends a ripple. */
export function confirmRing(stage, groups, index, { radius } = {}) {
  const chosen = groups[index];
  if (!chosen) return;
  stage.classList.add("is-confirming");
  groups.forEach((entry, i) => {
    const isChosen = i === index;
    entry.group.classList.toggle("is-confirmed", isChosen);
    entry.group.classList.toggle("is-active", isChosen);
    entry.group.classList.toggle("is-dimmed", !isChosen);
    entry.group.style.transform =
      isChosen && entry.lift ? liftTransform(entry.center, entry.lift + 7) : "";
  });
  const at = polar(chosen.center, radius ?? chosen.radius);
  const ripple = svgElement("circle", {
    class: "sector-ripple",
    cx: fixed2(at.x),
    cy: fixed2(at.y),
    r: 18,
  });
  ripple.style.setProperty("--accent", chosen.accent);
  stage.append(ripple);
  setTimeout(() => ripple.remove(), 520);
}

/** Restarts the hub label's small jump. */
export function tickHubLabel(hubLabel) {
  if (!hubLabel) return;
  hubLabel.classList.remove("is-ticking");
  hubLabel.getBoundingClientRect();
  hubLabel.classList.add("is-ticking");
}
