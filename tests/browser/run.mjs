// Runs the browser tests: builds the page from page/ as the preview build (the fake host kept),
// serves that build on a loopback port and starts node's test runner over the *.test.mjs files here
// (or only the files named) with the page's address in GYROLUNE_PAGE_URL.
//   node tests/browser/run.mjs [file.test.mjs ...]

import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serveStatic } from "./server.mjs";
import { buildPage } from "../../tools/build-page.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const chromiumPath = process.env.GYROLUNE_CHROMIUM || "/usr/bin/chromium";
if (!existsSync(chromiumPath)) {
  console.error(`browser tests: no Chromium at ${chromiumPath}; run scripts/setup first`);
  process.exit(1);
}

const built = mkdtempSync(join(tmpdir(), "gyrolune-page-"));
await buildPage({ outDir: built, preview: true });
const server = await serveStatic(built);
const named = process.argv.slice(2).map((file) => resolve(file));
const files =
  named.length > 0
    ? named
    : readdirSync(here)
        .filter((name) => name.endsWith(".test.mjs"))
        .sort()
        .map((name) => join(here, name));

const child = spawn(process.execPath, ["--test", "--test-concurrency=1", ...files], {
  stdio: "inherit",
  env: { ...process.env, GYROLUNE_PAGE_URL: server.url, GYROLUNE_CHROMIUM: chromiumPath },
});
const code = await new Promise((done) => {
  child.on("exit", (status, signal) => done(status ?? (signal ? 1 : 0)));
});
await server.close();
rmSync(built, { recursive: true, force: true });
process.exit(code);
