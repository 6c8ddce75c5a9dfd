// Build-time flags. The unbundled tree (a browser opening page/index.html, the node tests) reads the
// values below. tools/build-page.mjs never bundles this file: it drops the line
// `import { PREVIEW_BUILD } from "./build-flags.js";` from each module and defines PREVIEW_BUILD as a
// constant, so that code behind `if (PREVIEW_BUILD)` or `PREVIEW_BUILD && …` leaves the shipped files.
// Import the flag exactly in that form, on one line, by the relative path from the importing module;
// the build fails on any other import of this file.

/** True where the browser preview's fake host may answer the commands: false in the shipped files. */
export const PREVIEW_BUILD = true;
