// Runs the browser tests: builds the page from page/ as the preview build (the fake host kept),
// serves that build on a loopback port and starts node's test runner over the
// *.test.mjs files here (or only the files named), files side by side, each with a browser of its
// own, the page's address in GYROLUNE_PAGE_URL.
//   node tests/browser/run.mjs [file.test.mjs ...]
// GYROLUNE_BROWSER picks the engine: webkit (the default, WebKitGTK as the app ships it) or
// chromium. GYROLUNE_BROWSER_JOBS sets how many files run at once. WebKitGTK runs on an X server of
// each file's own; GYROLUNE_WEBKIT_DISPLAY=:N puts its windows on display :N instead, to watch them
// (with GYROLUNE_BROWSER_JOBS=1: windows side by side take each other's focus).

import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serveStatic } from "./server.mjs";
import { ENGINE, missingEngine } from "./driver/index.mjs";
import { buildPage } from "../../tools/build-page.mjs";

const here = dirname(fileURLToPath(import.meta.url));

const missing = missingEngine();
if (missing) {
  console.error(`browser tests (${ENGINE}): ${missing}; run scripts/setup first`);
  process.exit(1);
}

const named = process.argv.slice(2).map((file) => resolve(file));
const files =
  named.length > 0
    ? named
    : readdirSync(here)
        .filter((name) => name.endsWith(".test.mjs"))
        .sort()
        .map((name) => join(here, name));
const jobs = Number(process.env.GYROLUNE_BROWSER_JOBS) || Math.max(1, availableParallelism());

// The folder whose index.html and files the tests open: the preview build of the tree.
const pageRoot = mkdtempSync(join(tmpdir(), "gyrolune-page-"));
await buildPage({ outDir: pageRoot, preview: true });
const server = await serveStatic(pageRoot);
const child = spawn(
  process.execPath,
  ["--test", `--test-concurrency=${Math.min(jobs, files.length)}`, ...files],
  {
    stdio: "inherit",
    env: { ...process.env, GYROLUNE_PAGE_URL: server.url, GYROLUNE_BROWSER: ENGINE },
  },
);
const code = await new Promise((done) => {
  child.on("exit", (status, signal) => done(status ?? (signal ? 1 : 0)));
});
await server.close();
rmSync(pageRoot, { recursive: true, force: true });
process.exit(code);
