// The ring plan (every number a drawn dial uses) and the skin lookups.

import { test } from "node:test";
import assert from "node:assert/strict";

import {
  DIAL_HALO_PAD,
  SKINS,
  SKIN_IDS,
  circlePath,
  itemKey,
  liftTransform,
  pillBox,
  ringPlan,
  sectorAngles,
  sectorPath,
  skinAccent,
  skinById,
  skinsInCategory,
} from "../../page/dial-render.js";
import { DIAL_ICONS } from "../../page/model.js";

const RADII = { inner: 38, outer: 156 };
const items = (n, extra = {}) =>
  Array.from({ length: n }, (_, i) => ({
    icon: "globe",
    label: `项${i + 1}`,
    action: "app.browser",
    items: [],
    ...extra,
  }));
const plan = (n, skinId, options = {}) =>
  ringPlan(items(n), { ...RADII, skin: skinById(skinId), ...options });

test("skin lookups: by id with the liquid fallback, accents in turn, categories in table order", () => {
  assert.deepEqual(SKIN_IDS, ["liquid", "liquid-ring", "liquid-arc", "paper", "arena"]);
  for (const id of SKIN_IDS) assert.equal(skinById(id).id, id);
  for (const id of ["neon", "", null, undefined, "LIQUID"])
    assert.equal(skinById(id).id, "liquid", String(id));
  assert.equal(skinAccent(skinById("paper"), 7), "#1c1c1e");
  assert.equal(skinAccent(skinById("arena"), 0), "#f4c430");
  assert.equal(
    skinAccent({ accents: ["#111", "#222", "#333"] }, 4),
    "#222",
    "accents are used in turn",
  );
  assert.deepEqual(
    skinsInCategory("all").map((s) => s.id),
    SKIN_IDS,
  );
  assert.deepEqual(
    skinsInCategory("minimal").map((s) => s.id),
    ["liquid", "liquid-ring", "liquid-arc", "paper"],
  );
  assert.deepEqual(
    skinsInCategory("dark").map((s) => s.id),
    ["arena"],
  );
  assert.deepEqual(skinsInCategory("neon"), []);
  assert.deepEqual(
    SKINS.filter((s) => s.isNew).map((s) => s.id),
    ["liquid-ring", "liquid-arc"],
  );
});

test("plan of the sector ring (paper, arena): icon, label and digit radii, the sector paths", () => {
  const paper = plan(6, "paper");
  assert.equal(paper.shape, null);
  assert.equal(paper.layout, null);
  assert.equal(paper.lift, 9);
  const first = paper.items[0];
  assert.equal(first.iconRadius, 80, "inner + hubGap 0 + iconOffset 42");
  assert.ok(Math.abs(first.labelPoint.y + 116) < 1e-9, "label at inner + hubGap + labelOffset 78");
  const s = sectorAngles(0, 6);
  assert.equal(
    first.path,
    sectorPath({ inner: 38, outer: 156, from: s.from, to: s.to }),
    "paper has no gaps",
  );

  const arena = plan(6, "arena");
  const a = sectorAngles(2, 6);
  assert.equal(
    arena.items[2].path,
    sectorPath({ inner: 42, outer: 156, from: a.from + 0.025, to: a.to - 0.025 }),
  );
  assert.equal(arena.items[2].iconRadius, 84);

  // The digit sits near the outer edge, counter-clockwise of the item's middle.
  const key = arena.items[0].key;
  const shift = Math.min((0.32 * 2 * Math.PI) / 6, 0.36);
  assert.equal(key.text, "1");
  assert.ok(Math.abs(Math.hypot(key.x, key.y) - 145) < 1e-9, "outer − 11");
  assert.ok(Math.abs(Math.atan2(key.y, key.x) - (-Math.PI / 2 - shift)) < 1e-9);
  assert.equal(arena.halo.r, 156 + DIAL_HALO_PAD);
  assert.equal(arena.hub.r, 38);
  assert.equal(arena.marker, "M0 -47L5 -39L-5 -39Z");
  assert.equal(arena.pill, false);
  assert.equal(arena.beads, null);
});

test("plan of the glass shapes: beads, band chains, hub radii and item circles", () => {
  const bead = plan(6, "liquid");
  assert.equal(bead.shape, "bead");
  assert.equal(bead.lift, 0);
  assert.equal(bead.beads.length, 6);
  assert.equal(bead.beads[0].r, 47);
  assert.ok(Math.abs(bead.beads[0].y + 100) < 1e-9, "beads on the ring radius");
  assert.equal(bead.items[0].path, circlePath(bead.items[0].icon.x, bead.items[0].icon.y, 47));
  assert.equal(
    bead.items[0].path,
    "M-47.00 -100.00a47.00 47.00 0 1 0 94.00 0a47.00 47.00 0 1 0 -94.00 0Z",
  );
  assert.equal(bead.hub.r, 38, "the bead hub fills the dead zone");

  const ring = plan(6, "liquid-ring");
  assert.equal(ring.beads.length, 96);
  assert.equal(ring.beads[0].r, 26);
  assert.equal(ring.hub.r, 60);
  assert.equal(ring.items[0].iconRadius, 100);
  assert.match(ring.items[0].path, /a23\.00 23\.00 /, "a bead of band/2 − 3 floats on the band");

  const arc = plan(5, "liquid-arc");
  assert.equal(arc.beads.length, arc.layout.chain.length);
  assert.equal(
    arc.hub.r,
    38,
    "no hub radius in the arc layout: the hub falls back to the inner radius",
  );
  assert.equal(arc.pill, true);
  assert.deepEqual(
    arc.items.map((item) => item.angle),
    arc.layout.angles,
  );
  // An explicit shape replaces the skin's (the shape debug hint).
  const reshaped = ringPlan(items(4), {
    ...RADII,
    skin: { ...skinById("liquid"), geometry: { ...skinById("liquid").geometry, shape: "arc" } },
  });
  assert.equal(reshaped.shape, "arc");
});

test("plan details: digits for the first ten only, the note icon, labels as given, the wave", () => {
  assert.deepEqual(
    Array.from({ length: 12 }, (_, i) => itemKey(i)),
    ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", null, null],
  );
  const twelve = plan(12, "arena");
  assert.equal(twelve.items[9].key.text, "0");
  assert.equal(twelve.items[10].key, null);
  assert.equal(twelve.items[11].key, null);

  const odd = ringPlan(
    [
      { icon: "rocket", label: "<b>x</b>", action: "", items: [] },
      { icon: "constructor", label: 7, action: "", items: [] },
    ],
    { ...RADII, skin: skinById("paper") },
  );
  assert.equal(odd.items[0].drawing, DIAL_ICONS.note, "an unknown icon draws the note");
  assert.equal(odd.items[1].drawing, DIAL_ICONS.note, "an inherited property is no icon");
  assert.equal(odd.items[0].label, "<b>x</b>", "labels stay text");
  assert.equal(odd.items[1].label, "");

  assert.deepEqual(plan(3, "paper").wave, { r: 156 });
  assert.equal(plan(3, "paper", { animate: false }).wave, null, "previews have no wave");

  const lone = plan(1, "paper");
  assert.ok(!lone.items[0].path.includes("NaN"));
  assert.match(
    lone.items[0].path,
    /A156 156 0 1 1 /,
    "a single gapless sector still draws as a ring",
  );
});

test("hub capsule width and the lift transform", () => {
  assert.deepEqual(pillBox(26), { width: "56", x: "-28" }, "never narrower than 56");
  assert.deepEqual(pillBox(41.25), { width: "69.3", x: "-34.6" }, "one decimal");
  assert.deepEqual(pillBox(39), { width: "67", x: "-33.5" });
  assert.equal(liftTransform(-Math.PI / 2, 0), "", "lift 0 moves nothing");
  assert.equal(liftTransform(-Math.PI / 2, 9), "translate(0px, -9px)");
  assert.equal(liftTransform(0, 16), "translate(16px, 0px)");
  assert.equal(liftTransform(Math.PI / 4, 10), "translate(7.07px, 7.07px)");
});
