// Dial glass: the native glass pieces under a glass dial, as regions for the glass registry.

import { DIAL_HALO_PAD, DIAL_SHAPES } from "./geometry.js";
import { shapeLayout } from "./layout.js";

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
