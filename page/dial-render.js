// The dial: where every item of a ring lies and which item a point or a key designates (pure
// geometry), the plan of a drawn ring (pure), and the thin writer that turns a plan into SVG. Looks
// and motion live in dial.css and skins.css. Nothing here touches the document at import time.
// Each concern lives in its own module under render/; this index is what the page imports.

export {
  BASE_GEOMETRY,
  DEFAULT_SKIN,
  SKINS,
  SKIN_CATEGORIES,
  SKIN_IDS,
  shortestAngleDelta,
} from "./model.js";

export {
  ARC_END_PAD,
  ARC_MAX_SPAN,
  ARC_STEP,
  ARROW_ANGLES,
  BAND_WIDTH,
  BEAD_FUSE,
  CHAIN_STEP,
  DIAL_HALO_PAD,
  DIAL_SHAPES,
  RING,
  SECTOR_PAD,
  STAGE_STATES,
  fixed2,
  short1,
  short2,
} from "./render/geometry.js";
export {
  arcSelectionAt,
  beadLayout,
  dialSelectionAt,
  nearestSectorIndex,
  sectorAngles,
  sectorPath,
  selectionAt,
  shapeLayout,
} from "./render/layout.js";
export {
  dialKeyCommand,
  dragState,
  effectiveDragThreshold,
  eventKey,
  releaseIntent,
  releaseOutcome,
} from "./render/input.js";
export {
  BADGE_MARGIN,
  HINT_BOTTOM,
  INK_MIN_STEP,
  INK_TAIL_MS,
  INK_TIP_RADIUS,
  badgeCenter,
  clampPoint,
  dialCenterFor,
  hintBottomFor,
  inkAppend,
  inkFrame,
  inkTail,
  smoothPath,
  strokeOrigin,
  strokeViewportPoints,
} from "./render/overlay-points.js";
export { skinAccent, skinById, skinsInCategory } from "./render/skins.js";
export {
  circlePath,
  itemKey,
  liftTransform,
  markerPath,
  pillBox,
  ringPlan,
} from "./render/ring-plan.js";
export {
  BRAND_TINT,
  GLASS_BUD,
  arcGrowthAt,
  dialGlassKind,
  dialGlassPieces,
  glassEase,
  hasGlassShape,
} from "./render/dial-glass.js";
export { FEEL_PRESS_RADIUS, FEEL_SCALE, feelPreviewPlan } from "./render/feel-preview.js";
export {
  SVG_NS,
  confirmRing,
  drawRing,
  highlightRing,
  hubLabelWidth,
  svgElement,
  tickHubLabel,
} from "./render/ring-writer.js";
