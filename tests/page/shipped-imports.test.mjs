// The page build: the shipped files are the embedded table's 12, each script imports only its public
// siblings, the preview host stays out of the product, and the build refuses a tree that breaks the
// one-bundle-per-module rule. The real tree is built once per mode; the faults use small trees.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, mkdir, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import * as esbuild from "esbuild";

import { PAGE_OUTPUTS, PAGE_SCRIPTS, PageBuildError, buildPage } from "../../tools/build-page.mjs";

const root = new URL("../../", import.meta.url);

// The table's files, as native/platform.cmake lists them for the embedder.
async function tableFiles() {
  const cmake = await readFile(new URL("native/platform.cmake", root), "utf8");
  const list = /set\(GYROLUNE_PAGE_FILES\s+([^)]*)\)/.exec(cmake);
  assert.ok(list, "native/platform.cmake sets GYROLUNE_PAGE_FILES");
  return list[1].split(/\s+/).filter(Boolean);
}

// Every import of one file as esbuild parses it (static, re-exports and dynamic), nothing followed.
async function importsOf(file) {
  const seen = [];
  await esbuild.build({
    entryPoints: [file],
    bundle: true,
    write: false,
    format: "esm",
    logLevel: "silent",
    plugins: [
      {
        name: "record",
        setup(build) {
          build.onResolve({ filter: /.*/ }, (args) => {
            if (args.kind === "entry-point") return undefined;
            seen.push(args.path);
            return { path: args.path, external: true };
          });
        },
      },
    ],
  });
  return seen;
}

async function withTemp(fn) {
  const dir = await mkdtemp(join(tmpdir(), "gyrolune-page-"));
  try {
    return await fn(dir);
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// A tree of the 12 public files, each tiny, with `files` ({ path: text }) written over it.
async function writeTree(dir, files = {}) {
  const base = {
    "index.html": '<!doctype html><script type="module" src="app.js"></script>\n',
    "styles.css": '@import "./css/base/a.css";\n',
    "css/base/a.css": "body {\n  margin: 0;\n}\n",
    "dial.css": ".dial {\n  color: red;\n}\n",
    "skins.css": ".skin {\n  color: blue;\n}\n",
    "onboarding.css": ".ob {\n  color: green;\n}\n",
  };
  for (const name of PAGE_SCRIPTS) base[name] = `export const NAME = ${JSON.stringify(name)};\n`;
  for (const [path, text] of Object.entries({ ...base, ...files })) {
    await mkdir(dirname(join(dir, path)), { recursive: true });
    await writeFile(join(dir, path), text);
  }
}

test("the real tree builds into exactly the table's files, each script importing only siblings", async () => {
  const table = await tableFiles();
  assert.deepEqual([...PAGE_OUTPUTS].sort(), [...table].sort(), "the build writes the table");
  await withTemp(async (out) => {
    await buildPage({ outDir: out });
    assert.deepEqual((await readdir(out)).sort(), [...table].sort());
    for (const name of table.filter((f) => f.endsWith(".js"))) {
      for (const path of await importsOf(join(out, name))) {
        assert.match(path, /^\.\/[a-z-]+\.js$/, `${name} imports ${path}`);
        assert.ok(table.includes(path.slice(2)) && path.slice(2) !== name, `${name}: ${path}`);
      }
    }
    for (const name of table.filter((f) => f.endsWith(".css")))
      assert.doesNotMatch(await readFile(join(out, name), "utf8"), /@import/, name);
  });
});

test("the preview host is in the preview build and not in the shipped app.js", async () => {
  await withTemp(async (dir) => {
    const shipped = (await buildPage({ outDir: join(dir, "product") })).files["app.js"];
    const preview = (await buildPage({ outDir: join(dir, "preview"), preview: true })).files[
      "app.js"
    ];
    const text = (bytes) => Buffer.from(bytes).toString("utf8");
    for (const marker of ["function createPreviewHost", "function previewRecognize"]) {
      assert.ok(text(preview).includes(marker), `preview build has ${marker}`);
      assert.ok(!text(shipped).includes(marker), `shipped app.js has no ${marker}`);
    }
  });
});

// esbuild leaves a dead branch's own text (`if (false) …`) but drops every function and module that
// only such branches use, which is what keeps the preview host out.
test("what only the flag's branches use leaves the product build and stays in the preview", async () => {
  await withTemp(async (dir) => {
    await writeTree(join(dir, "page"), {
      "core/build-flags.js": "export const PREVIEW_BUILD = true;\n",
      "core/fake.js": 'export function fake() {\n  return "FAKE-BODY";\n}\n',
      "core/bridge.js": [
        'import { PREVIEW_BUILD } from "./build-flags.js";',
        'import { fake } from "./fake.js";',
        "export const answer = PREVIEW_BUILD && globalThis.x == null ? fake() : null;",
        "",
      ].join("\n"),
      "core/dev.js": 'export function devHint() {\n  return "DEV-HINT";\n}\n',
      "overlay/dial.js": [
        'import { PREVIEW_BUILD } from "../core/build-flags.js";',
        'import { devHint } from "../core/dev.js";',
        'export function hint() {\n  if (PREVIEW_BUILD) return devHint();\n  return "";\n}',
        "",
      ].join("\n"),
      "app.js":
        'export { answer } from "./core/bridge.js";\nexport { hint } from "./overlay/dial.js";\n',
    });
    const pageDir = join(dir, "page");
    const product = await buildPage({ outDir: join(dir, "a"), pageDir });
    const preview = await buildPage({ outDir: join(dir, "b"), pageDir, preview: true });
    const app = (result) => Buffer.from(result.files["app.js"]).toString("utf8");
    assert.doesNotMatch(app(product), /FAKE-BODY|DEV-HINT/);
    assert.match(app(preview), /FAKE-BODY/);
    assert.match(app(preview), /DEV-HINT/);
    assert.ok(!product.inputs["app.js"].includes("core/build-flags.js"));
    assert.ok(!product.inputs["app.js"].includes("core/fake.js"), "the fake module is dropped");
    assert.ok(!product.inputs["app.js"].includes("core/dev.js"));
  });
});

test("public siblings stay external as ./<name>.js, also from inside a folder", async () => {
  await withTemp(async (dir) => {
    await writeTree(join(dir, "page"), {
      "model/keys.js": "export const KEYS = [1, 2];\n",
      "model.js": 'export { KEYS } from "./model/keys.js";\n',
      "overlay/dial.js": 'import { KEYS } from "../model.js";\nexport const count = KEYS.length;\n',
      "app.js": 'export { count } from "./overlay/dial.js";\n',
    });
    const result = await buildPage({ outDir: join(dir, "out"), pageDir: join(dir, "page") });
    assert.deepEqual(await importsOf(join(dir, "out", "app.js")), ["./model.js"]);
    assert.deepEqual(result.inputs["app.js"], ["overlay/dial.js"]);
    assert.deepEqual(result.inputs["model.js"], ["model/keys.js"]);
  });
});

test("the build refuses a tree that breaks the bundling rule, naming the fault", async () => {
  const cases = [
    {
      name: "a folder module in two bundles",
      files: {
        "model/keys.js": "export const KEYS = [1];\n",
        "model.js": 'export { KEYS } from "./model/keys.js";\n',
        "app.js": 'export { KEYS } from "./model/keys.js";\n',
      },
      fault: /model\/keys\.js is in both/,
    },
    {
      name: "an import from outside the tree",
      files: { "app.js": 'import { x } from "../outside.js";\nexport const y = x;\n' },
      outside: { "outside.js": "export const x = 1;\n" },
      fault: /app\.js bundles \.\.\/outside\.js, which is outside the tree/,
    },
    {
      name: "a package import",
      files: { "glass.js": 'import { x } from "some-package";\nexport const y = x;\n' },
      fault: /glass\.js: .*some-package/,
    },
    {
      name: "the flag imported in another form",
      files: {
        "core/build-flags.js": "export const PREVIEW_BUILD = true;\n",
        "app.js":
          'import * as flags from "./core/build-flags.js";\nexport const on = flags.PREVIEW_BUILD;\n',
      },
      fault: /build-flags\.js is bundled/,
    },
  ];
  for (const c of cases) {
    await withTemp(async (dir) => {
      await writeTree(join(dir, "page"), c.files);
      for (const [path, text] of Object.entries(c.outside ?? {}))
        await writeFile(join(dir, path), text);
      const out = join(dir, "out");
      await assert.rejects(
        buildPage({ outDir: out, pageDir: join(dir, "page") }),
        (error) => error instanceof PageBuildError && c.fault.test(error.message),
        c.name,
      );
      await assert.rejects(readdir(out), { code: "ENOENT" }, `${c.name}: nothing written`);
    });
  }
});
