// The feel preview: the dial's centre magnified, the dead zone and drag threshold at true size.

import { RING, SECTOR_PAD, short2 } from "./geometry.js";
import { sectorAngles, sectorPath } from "./layout.js";

/** How much the feel preview magnifies the dial's centre. */
export const FEEL_SCALE = 1.4;
/** The radius of the press point in the feel preview. */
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
