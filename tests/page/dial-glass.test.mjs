// The dial's native glass: the regions laid under bead, ring and arc dials at a growth, the debug
// hints that reshape them, and the growth's curve. The pieces go through a real registry, so the
// numbers checked are the rounded ones the core receives.

import { test } from "node:test";
import assert from "node:assert/strict";

import {
  BRAND_TINT,
  GLASS_BUD,
  arcGrowthAt,
  dialGlassKind,
  dialGlassPieces,
  glassEase,
  hasGlassShape,
  shapeLayout,
  skinById,
} from "../../page/dial-render.js";
import { createGlass } from "../../page/glass.js";

const RADII = { inner: 38, outer: 156 };
const CENTER = { x: 500, y: 400 };

/** The regions a dial's glass puts in a registry, by id. */
function regionsOf(options) {
  const glass = createGlass(async () => true);
  for (const piece of dialGlassPieces({ radii: RADII, center: CENTER, ...options }))
    glass.set(piece.id, piece.rect, piece.options);
  return new Map(glass.regions().map((region) => [region.id, region]));
}

const skin = (id, shape) => {
  const base = skinById(id);
  return shape ? { ...base, geometry: { ...base.geometry, shape } } : base;
};
const centreOf = (r) => ({ x: r.x + r.width / 2, y: r.y + r.height / 2 });
const near = (actual, expected, what, tolerance = 0.011) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} vs ${expected}`);

test("bead dial, six items, item 2 selected: hub on the dead zone, beads melted in one group", () => {
  const regions = regionsOf({ skin: skin("liquid"), count: 6, selected: 2 });
  assert.deepEqual(
    [...regions.keys()],
    ["dial-hub", ...Array.from({ length: 6 }, (_, i) => `dial-${i}`)],
  );
  assert.deepEqual(regions.get("dial-hub"), {
    id: "dial-hub",
    x: 462,
    y: 362,
    width: 76,
    height: 76,
    radius: 38,
    clear: false,
    group: "dial",
    fuse: 20,
    tint: null,
    band: null,
    shaped: false,
  });
  const angles = shapeLayout("bead", 6, RADII).angles;
  for (let i = 0; i < 6; i += 1) {
    const bead = regions.get(`dial-${i}`);
    const r = i === 2 ? 49.82 : 47;
    near(bead.width, 2 * r, `bead ${i} width`);
    near(bead.radius, r, `bead ${i} radius`);
    const c = centreOf(bead);
    near(c.x, CENTER.x + Math.cos(angles[i]) * 100, `bead ${i} x`);
    near(c.y, CENTER.y + Math.sin(angles[i]) * 100, `bead ${i} y`);
    assert.equal(bead.group, "dial");
    assert.equal(bead.fuse, 20);
    assert.equal(bead.shaped, false);
    assert.deepEqual(bead.tint, i === 2 ? [255, 90, 54, 255] : null, `bead ${i} tint`);
  }
});

test("bead dial at the bud: beads drawn in towards the hub, the hub keeps its size", () => {
  const regions = regionsOf({ skin: skin("liquid"), count: 6, scale: GLASS_BUD });
  assert.equal(regions.get("dial-hub").width, 76);
  const top = regions.get("dial-0");
  near(top.width, 2 * 47 * GLASS_BUD, "bead width");
  near(centreOf(top).y, CENTER.y - 100 * GLASS_BUD, "bead reach");
});

test("bead hints: fuse and bead radius as numbers; 0 or text keeps the layout's", () => {
  const table = [
    [{}, 47, 20],
    [{ bead: "30", fuse: "8" }, 30, 8],
    [{ bead: "0", fuse: "x" }, 47, 20],
    [{ bead: "abc", fuse: "0" }, 47, 0],
  ];
  for (const [hints, radius, fuse] of table) {
    const regions = regionsOf({ skin: skin("liquid"), hints, count: 6 });
    assert.equal(regions.get("dial-0").radius, radius, JSON.stringify(hints));
    assert.equal(regions.get("dial-hub").fuse, fuse, JSON.stringify(hints));
  }
});

test("ring dial: one shaped band and a big hub grow out of the centre; the selection is a tinted bead", () => {
  for (const scale of [1, 0.5]) {
    const regions = regionsOf({ skin: skin("liquid-ring"), count: 6, selected: 1, scale });
    assert.deepEqual([...regions.keys()], ["dial-band", "dial-sel", "dial-hub"]);
    const band = regions.get("dial-band");
    const R = 128 * scale;
    assert.deepEqual(
      [band.x, band.y, band.width, band.radius, band.group, band.tint, band.shaped],
      [500 - R, 400 - R, 2 * R, R, null, null, true],
    );
    assert.deepEqual(band.band, [100 * scale, 52 * scale, 0, -6.28]);
    const sel = regions.get("dial-sel");
    const angle = shapeLayout("ring", 6, RADII).angles[1];
    near(sel.radius, 23 * scale, "selected bead radius");
    near(centreOf(sel).x, 500 + Math.cos(angle) * 100 * scale, "selected bead x");
    assert.deepEqual([sel.group, sel.tint, sel.shaped], ["dial-sel", BRAND_TINT, true]);
    const hub = regions.get("dial-hub");
    assert.deepEqual([hub.width, hub.group, hub.shaped], [120 * scale, "dial-hub", true]);
  }
  const unselected = regionsOf({ skin: skin("liquid-ring"), count: 6 });
  assert.equal(unselected.has("dial-sel"), false);
});

test("arc dial: the band is laid along the arc with the growth; the capsule comes at half way", () => {
  const layout = shapeLayout("arc", 5, RADII);
  const from = layout.chain[0];
  const span = layout.chain.at(-1) - from;
  const round2 = (v) => Math.round(v * 100) / 100;
  const table = [
    // growth, share of the arc laid out, capsule placed
    [GLASS_BUD, 0.01, false],
    [0.6, (0.6 - GLASS_BUD) / (1 - GLASS_BUD), false],
    [0.62, (0.62 - GLASS_BUD) / (1 - GLASS_BUD), true],
    [1, 1, true],
  ];
  for (const [scale, share, pill] of table) {
    const regions = regionsOf({ skin: skin("liquid-arc"), count: 5, scale, labelWidth: 80 });
    const band = regions.get("dial-band");
    assert.deepEqual(
      band.band,
      [100, 52, round2(from), round2(from + span * share)],
      `at ${scale}`,
    );
    assert.deepEqual(
      [band.width, band.radius, band.shaped],
      [256, 128, true],
      "the arc never scales",
    );
    assert.equal(regions.has("dial-hub"), pill, `capsule at ${scale}`);
  }
  const grown = regionsOf({ skin: skin("liquid-arc"), count: 5, labelWidth: 80, selected: 4 });
  const capsule = grown.get("dial-hub");
  assert.deepEqual(
    [capsule.x, capsule.y, capsule.width, capsule.height, capsule.radius, capsule.group],
    [446, 385, 108, 30, 15, "dial-pill"],
  );
  const narrow = regionsOf({ skin: skin("liquid-arc"), count: 5, labelWidth: 10 });
  assert.equal(narrow.get("dial-hub").width, 56, "never narrower than 56");
  assert.equal(
    regionsOf({ skin: skin("liquid-arc"), count: 5, labelWidth: null }).has("dial-hub"),
    false,
    "no label, no capsule",
  );
  const sel = grown.get("dial-sel");
  near(centreOf(sel).y, 400 + Math.sin(layout.angles[4]) * 100, "the selection sits on the band");
  const shrunk = regionsOf({ skin: skin("liquid-arc"), count: 5, selected: 4, scale: 0.5 });
  assert.equal(shrunk.get("dial-sel").radius, 23, "on the arc the selection does not scale");
});

test("band hint chain: ring and arc become chains of flat beads, fused only by the hint", () => {
  const ring = regionsOf({
    skin: skin("liquid-ring"),
    hints: { band: "chain" },
    count: 6,
    selected: 0,
  });
  const chain = [...ring.keys()].filter((id) => id.startsWith("dial-c"));
  assert.equal(chain.length, 96);
  assert.equal(ring.has("dial-band"), false);
  const link = ring.get("dial-c0");
  assert.deepEqual([link.width, link.group, link.fuse, link.shaped], [52, "dial-band", 0, false]);
  assert.equal(ring.get("dial-sel").shaped, false);
  assert.equal(ring.get("dial-hub").shaped, false);

  const arc = regionsOf({
    skin: skin("liquid-arc"),
    hints: { band: "chain", fuse: "6" },
    count: 5,
  });
  const links = [...arc.keys()].filter((id) => id.startsWith("dial-c"));
  assert.equal(links.length, shapeLayout("arc", 5, RADII).chain.length);
  assert.equal(arc.get("dial-c0").fuse, 6);
});

test("glass kinds: the hint wins; a shapeless glass dial gets one disc; no kind, no glass", () => {
  assert.equal(dialGlassKind(skin("liquid"), {}), "regular");
  assert.equal(dialGlassKind(skin("liquid"), { glass: "clear" }), "clear");
  assert.equal(dialGlassKind(skin("paper"), {}), null);
  assert.equal(hasGlassShape(skin("liquid-arc"), {}), true);
  assert.equal(hasGlassShape(skin("paper"), { glass: "regular" }), false, "glass but no shape");
  assert.equal(hasGlassShape(skin("paper", "bead"), {}), false, "a shape but no glass");

  assert.deepEqual(
    dialGlassPieces({ skin: skin("arena"), count: 6, radii: RADII, center: CENTER }),
    [],
  );
  const disc = regionsOf({ skin: skin("paper"), hints: { glass: "clear" }, count: 6, selected: 1 });
  assert.deepEqual([...disc.keys()], ["dial"]);
  const d = disc.get("dial");
  assert.deepEqual([d.x, d.y, d.width, d.radius, d.clear], [338, 238, 324, 162, true]);

  const clear = regionsOf({ skin: skin("liquid"), hints: { glass: "clear" }, count: 3 });
  assert.ok(
    [...clear.values()].every((r) => r.clear),
    "clear glass for every piece",
  );
});

test("the brand tint is one frozen array; a region carries a copy", () => {
  assert.ok(Object.isFrozen(BRAND_TINT));
  assert.throws(() => {
    BRAND_TINT[0] = 0;
  }, TypeError);
  const bead = regionsOf({ skin: skin("liquid"), count: 6, selected: 0 }).get("dial-0");
  assert.notEqual(bead.tint, BRAND_TINT);
  bead.tint[0] = 1;
  assert.deepEqual(BRAND_TINT, [255, 90, 54, 255]);
});

test("growth curve: an ease-out from 0 to 1; the arc's growth runs from the bud to the end", () => {
  assert.equal(glassEase(0), 0);
  assert.equal(glassEase(1), 1);
  near(glassEase(0.5), 1 - 0.5 ** 3.2, "half way", 1e-12);
  assert.ok(glassEase(0.25) > 0.5, "most of the way in the first quarter");
  const growth = [0, GLASS_BUD, 0.65, 1, 1.2].map(arcGrowthAt);
  [0, 0, 0.5, 1, 1].forEach((expected, i) => near(growth[i], expected, `growth ${i}`, 1e-12));
});
