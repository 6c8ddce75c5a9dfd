// Ring plan: every number of a drawn ring, computed without a document.

import { BASE_GEOMETRY, dialIconDrawing } from "../model.js";
import { DIAL_HALO_PAD, DIAL_SHAPES, TAU, fixed2, polar, short1, short2 } from "./geometry.js";
import { sectorAngles, sectorPath, shapeLayout } from "./layout.js";
import { skinAccent } from "./skins.js";

/** "M… a… a…Z": a full circle of radius r around (cx, cy), two decimals. */
export function circlePath(cx, cy, r) {
  return `M${fixed2(cx - r)} ${fixed2(cy)}a${fixed2(r)} ${fixed2(r)} 0 1 0 ${fixed2(2 * r)} 0a${fixed2(r)} ${fixed2(r)} 0 1 0 ${fixed2(-2 * r)} 0Z`;
}

/** The marker above the hub: a small triangle just outside the dead zone, pointing up. */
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
 * One item of a ring plan.
 * @typedef {object} RingPlanItem
 * @property {number} index
 * @property {number} angle the direction of its centre, in radians
 * @property {string} accent
 * @property {number} iconRadius how far its icon lies from the centre
 * @property {import("./geometry.js").Point} icon
 * @property {string | undefined} iconName
 * @property {Array<[string, object]>} drawing the icon's outlines
 * @property {string} label
 * @property {import("./geometry.js").Point} labelPoint
 * @property {string} path the outline of its sector, bead or band cell
 * @property {{ text: string, x: number, y: number } | null} key the digit that picks it
 */

/**
 * Everything a ring draws, in drawing order, as plain data: the skin's geometry resolved, the layout of
 * its shape (null for the plain sector ring) and one record per item.
 * @param {object[]} items the ring's dial items, normalised
 * @param {{ inner: number, outer: number, skin: object, animate?: boolean }} options
 * @returns {{ shape: string | null, layout: object | null, lift: number, animate: boolean,
 *   halo: { r: number }, wave: { r: number } | null, beads: object[] | null, items: RingPlanItem[],
 *   hub: { r: number }, marker: string, pill: boolean }} `beads`: the { x, y, r } discs of a
 *   glass shape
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
