// Runs the browser tests: serves src/ on a loopback port and starts node's test runner over the
// *.test.mjs files here (or only the files named) with the page's address in GYROLUNE_PAGE_URL.
//   node tests/browser/run.mjs [file.test.mjs ...]

import { spawn } from "node:child_process";
import { existsSync, readdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serveStatic } from "./server.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const chromiumPath = process.env.GYROLUNE_CHROMIUM || "/usr/bin/chromium";
if (!existsSync(chromiumPath)) {
  console.error(`browser tests: no Chromium at ${chromiumPath}; run scripts/setup first`);
  process.exit(1);
}

const server = await serveStatic(resolve(here, "../../src"));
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
process.exit(code);
