// The dial's geometry constants and the number formats its paths and transforms are written in.

/**
 * A point of the dial's plane, in px.
 * @typedef {{ x: number, y: number }} Point
 */

/** A full turn, in radians. */
export const TAU = 2 * Math.PI;

// ---------------------------------------------------------------------------------------------
// Geometry constants

/** Radial thickness of every ring: outer radius = the dead zone + RING. */
export const RING = 118;
/** Angular gap at each side of a sector in the feel preview. */
export const SECTOR_PAD = 0.05;
/** Distance at which the glass beads of one group melt together. */
export const BEAD_FUSE = 20;
/** The glass shapes a skin's geometry may name. */
export const DIAL_SHAPES = Object.freeze(["bead", "ring", "arc"]);
/** The angle between neighbouring items of the arc, at most. */
export const ARC_STEP = Math.PI / 6;
/** The widest the arc's items spread, from the first to the last. */
export const ARC_MAX_SPAN = (4 * Math.PI) / 3;
/** How far the arc band reaches beyond its end items; also the arc hit test's tolerance. */
export const ARC_END_PAD = 0.2;
/** The angle between the beads that draw a ring or arc band. */
export const CHAIN_STEP = Math.PI / 48;
/** Radial width of the ring and arc bands. */
export const BAND_WIDTH = 52;
/** The direction of each arrow key, in radians. */
export const ARROW_ANGLES = Object.freeze({
  ArrowUp: -Math.PI / 2,
  ArrowRight: 0,
  ArrowDown: Math.PI / 2,
  ArrowLeft: Math.PI,
});

/** The halo disc reaches this far beyond the sectors' outer edge. */
export const DIAL_HALO_PAD = 6;
/** The stage's animation classes; drawing a ring clears them all. */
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

/** The point `radius` away from the origin along `angle`. */
export const polar = (angle, radius) => ({
  x: Math.cos(angle) * radius,
  y: Math.sin(angle) * radius,
});
