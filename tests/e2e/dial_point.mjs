// Where the page draws item INDEX of a ring of COUNT items, as an offset "dx dy" from the dial's
// centre, for a skin and a dead zone. Uses the page's own geometry, so the point clicked is the
// point the page hit-tests; refuses to answer when that point would not select the item.
//
//   node tests/e2e/dial_point.mjs SKIN COUNT INDEX DEAD-ZONE
import {
  RING,
  dialSelectionAt,
  sectorAngles,
  shapeLayout,
  skinById,
} from "../../page/dial-render.js";

const [skinId, count, index, deadZone] = process.argv.slice(2);
const n = Number(count);
const i = Number(index);
const inner = Number(deadZone);
const radii = { inner, outer: inner + RING };
const shape = skinById(skinId).geometry?.shape ?? null;

const layout = shapeLayout(shape, n, radii);
const angle = layout ? layout.angles[i] : sectorAngles(i, n).center;
const radius = layout ? (layout.ringRadius ?? layout.bandRadius) : (radii.inner + radii.outer) / 2;
const dx = Math.round(Math.cos(angle) * radius);
const dy = Math.round(Math.sin(angle) * radius);

const hit = dialSelectionAt(shape, { x: dx, y: dy }, { x: 0, y: 0 }, n, radii, {
  deadZone: radii.inner,
  outerRadius: radii.outer,
});
if (hit !== i) {
  console.error(`dial_point: (${dx}, ${dy}) selects ${hit}, not ${i}`);
  process.exit(1);
}
console.log(`${dx} ${dy}`);
