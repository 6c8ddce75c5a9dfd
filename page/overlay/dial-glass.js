// The glass of the dial (native glass only; the page's registry records it either way): its growth
// as the dial enters and leaves, the pieces laid out for the ring and selection, and glass capsules.

import {
  arcGrowthAt,
  dialGlassKind,
  dialGlassPieces,
  glassEase,
  hasGlassShape,
  hubLabelWidth,
} from "../dial-render.js";
import { reducedMotion } from "../motion.js";
import { glass } from "../core/glass-state.js";
import { getDebugHints, slowFactor } from "../core/hints.js";
import { currentSkin } from "../core/surface.js";
import {
  currentRing,
  dialCenter,
  dialRadii,
  overlayMode,
  ringNodes,
  selectedIndex,
} from "./state.js";

// The dial glass's growth (1: full size) and the number of its latest growth animation.
let scale = 1;
let latestRun = 0;

/** The dial glass's growth now (1: full size). */
export const glassScale = () => scale;

/**
 * Grows (or shrinks) the dial glass from `from` to `to` over `duration` ms, one step per animation
 * frame, the first at once. A newer growth stops this one at its next frame. Without a shaped glass,
 * without native glass or with reduced motion it lands on its end at once.
 */
export function playDialGlass(from, to, duration) {
  const length = duration * slowFactor();
  latestRun += 1;
  const run = latestRun;
  if (!hasGlassShape(currentSkin(), getDebugHints()) || !glass.isNative() || reducedMotion()) {
    scale = to;
    syncDialGlass();
    return;
  }
  const start = performance.now();
  const step = (now) => {
    if (run !== latestRun) return;
    const t = length > 0 ? Math.min(1, Math.max(0, (now - start) / length)) : 1;
    scale = from + (to - from) * glassEase(t);
    syncDialGlass();
    if (t < 1) requestAnimationFrame(step);
  };
  step(start);
}

/** How far the arc band is laid out at the current growth. */
export const arcGrowth = () => arcGrowthAt(scale);

/** Lays the dial's glass pieces out for the current ring, growth and selection. */
export function syncDialGlass() {
  const skin = currentSkin();
  const nodes = ringNodes();
  if (overlayMode() !== "dial" || !nodes || dialGlassKind(skin, getDebugHints()) === null) {
    glass.removeAll("dial");
    return;
  }
  const pieces = dialGlassPieces({
    skin,
    hints: getDebugHints(),
    count: currentRing().length,
    radii: dialRadii(),
    center: dialCenter(),
    scale,
    selected: selectedIndex(),
    labelWidth: nodes.hubLabel ? hubLabelWidth(nodes.hubLabel) : null,
  });
  for (const piece of pieces) glass.set(piece.id, piece.rect, piece.options);
  glass.retain(
    "dial",
    pieces.map((piece) => piece.id),
  );
}

/** Reports an element's box as a glass capsule, measured once. */
export function glassPill(id, element) {
  if (!element) return;
  const box = element.getBoundingClientRect();
  glass.set(id, box, { radius: box.height / 2 });
}
