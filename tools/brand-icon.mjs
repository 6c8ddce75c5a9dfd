// Writes the application icon, an SVG of the brand mark on a rounded plate, from the page's own
// drawing of the mark (page/brand-mark.js) and its sunset gradient (page/index.html), so the icon
// in the menu, on the windows and in the page is one mark. The build rasterises it at every size.
//
//   node tools/brand-icon.mjs OUT.svg

import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { logoMarkup } from "../page/brand-mark.js";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const out = process.argv[2];
if (!out) {
  console.error("usage: node tools/brand-icon.mjs OUT.svg");
  process.exit(2);
}

const index = readFileSync(join(root, "page", "index.html"), "utf8");
const sunset = index.match(/<linearGradient id="brandSunset"[\s\S]*?<\/linearGradient>/);
if (!sunset) {
  console.error("brand-icon: page/index.html defines no brandSunset gradient");
  process.exit(1);
}

// The mark's outline spans about (102, 154)–(920, 922) of its 1024 canvas: its middle goes to the
// plate's, a little smaller, so the popped wedge keeps clear of the corners.
const mark = "translate(512 512) scale(0.8) translate(-511 -538)";
const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 1024 1024">
<defs>
${sunset[0]}
<linearGradient id="plate" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#34343a"/>
<stop offset="1" stop-color="#1a1a1d"/>
</linearGradient>
</defs>
<rect x="56" y="56" width="912" height="912" rx="200" fill="url(#plate)"/>
<rect x="58" y="58" width="908" height="908" rx="198" fill="none" stroke="#ffffff" stroke-opacity="0.12" stroke-width="4"/>
<g transform="${mark}" color="#ffffff">${logoMarkup({ restOpacity: 0.92 })}</g>
</svg>
`;
writeFileSync(out, svg);
