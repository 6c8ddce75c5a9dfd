import { test } from "node:test";
import assert from "node:assert/strict";

import { LOGO, logoMarkup, logoWedges } from "../../page/brand-mark.js";

test("the mark's wedges: paths in place, the flicked wedge's shift and popped path", () => {
  const wedges = logoWedges();
  assert.equal(wedges.length, 6);
  assert.deepEqual(
    wedges.map((w) => w.center),
    [-90, -30, 30, 90, 150, 210],
  );
  assert.equal(
    wedges[0].home,
    "M311.7 195.9A384 384 0 0 1 660.3 195.9L573.2 366.9A192 192 0 0 0 398.8 366.9Z",
  );
  assert.deepEqual(wedges[1].shift, { x: 33.26, y: -19.2 });
  assert.ok(
    wedges[1].popped.includes(`A${LOGO.outer + LOGO.grow} ${LOGO.outer + LOGO.grow} 0 0 1`),
  );
  assert.ok(wedges[1].popped.startsWith("M"));
  for (const w of wedges.filter((w) => w.index !== 1)) assert.equal(w.shift, undefined);
});

test("logoMarkup: five resting wedges, the popped wedge and the hub in the sunset", () => {
  const markup = logoMarkup();
  assert.equal(markup.match(/<path [^>]*opacity="0\.9"/g).length, 5);
  assert.equal(markup.match(/fill="url\(#brandSunset\)"/g).length, 2);
  assert.match(markup, /<circle cx="486" cy="538" r="79\.4" fill="url\(#brandSunset\)"\/>$/);
  assert.ok(markup.includes(logoWedges()[1].popped));
  assert.equal(
    markup.includes(logoWedges()[1].home),
    false,
    "the flicked wedge shows only flicked out",
  );
  const custom = logoMarkup({ restOpacity: 0.5, popFill: 'red" onload="x' });
  assert.equal(custom.match(/opacity="0\.5"/g).length, 5);
  assert.equal(custom.includes('onload="x"'), false, "attribute values are escaped");
});
