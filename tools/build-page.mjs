// Builds the page tree (page/) into the 12 files the program embeds: one esbuild bundle per public
// script, the four style sheets inlined from their partials, index.html as it is.
//   node tools/build-page.mjs OUT_DIR [--preview]
// Without --preview the browser preview's fake host is left out (what the program embeds); with it the
// host stays in (what the browser tests serve).

import { mkdir, readFile, writeFile } from "node:fs/promises";
import { basename, dirname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");

/** The public scripts: each is bundled on its own and imports the others as `./<name>.js`. */
export const PAGE_SCRIPTS = Object.freeze([
  "app.js",
  "model.js",
  "onboarding.js",
  "glass.js",
  "motion.js",
  "dial-render.js",
  "brand-mark.js",
]);
/** The style sheets, each bundled from the partials it `@import`s. */
export const PAGE_SHEETS = Object.freeze(["styles.css", "dial.css", "skins.css", "onboarding.css"]);
/** Every file the build writes: the scripts, the sheets and index.html. */
export const PAGE_OUTPUTS = Object.freeze([...PAGE_SCRIPTS, ...PAGE_SHEETS, "index.html"]);

// The one accepted import of the build flag. The build drops it and defines the name as a constant,
// so that esbuild removes the code the flag guards (a constant imported from another module is not
// folded, and what it guards would stay in).
const FLAG_MODULE = "core/build-flags.js";
const FLAG_IMPORT =
  /^import \{ PREVIEW_BUILD \} from "(?:\.\/|\.\.\/)+(?:core\/)?build-flags\.js";$/gm;

/** The build's own error: the message names the module or output at fault. */
export class PageBuildError extends Error {}

// Marks an import that resolves to another public script as external, spelled `./<name>.js` as the
// sibling it is in the output folder. A folder module importing its own public index stays inside.
function publicSiblings(pageDir, entry) {
  const publicPaths = new Map(PAGE_SCRIPTS.map((name) => [join(pageDir, name), name]));
  return {
    name: "public-siblings",
    setup(build) {
      build.onResolve({ filter: /^\.\.?\// }, (args) => {
        const target = resolve(args.resolveDir, args.path);
        const name = publicPaths.get(target);
        if (name === undefined || name === entry) return undefined;
        return { path: `./${name}`, external: true };
      });
    },
  };
}

// Replaces the flag's import line by an empty line in every module of the tree, leaving the name to
// the build's `define`.
function flagConstant(pageDir) {
  return {
    name: "flag-constant",
    setup(build) {
      build.onLoad({ filter: /\.js$/ }, async (args) => {
        if (!args.path.startsWith(pageDir + sep)) return undefined;
        const text = await readFile(args.path, "utf8");
        return { contents: text.replace(FLAG_IMPORT, ""), loader: "js" };
      });
    },
  };
}

function scriptOptions(pageDir, entry, preview) {
  return {
    absWorkingDir: pageDir,
    entryPoints: [join(pageDir, entry)],
    bundle: true,
    write: false,
    outdir: "out",
    format: "esm",
    platform: "browser",
    target: "es2022",
    charset: "utf8",
    minify: false,
    metafile: true,
    logLevel: "silent",
    define: { PREVIEW_BUILD: preview ? "true" : "false" },
    plugins: [publicSiblings(pageDir, entry), flagConstant(pageDir)],
  };
}

function sheetOptions(pageDir, entry) {
  return {
    absWorkingDir: pageDir,
    entryPoints: [join(pageDir, entry)],
    bundle: true,
    write: false,
    outdir: "out",
    charset: "utf8",
    minify: false,
    metafile: true,
    logLevel: "silent",
  };
}

const isFolderModule = (input) => input.includes("/");

// Every module of a folder belongs to one bundle (counting each module a bundle loads); outputs import
// nothing but public siblings.
function checkScripts(results) {
  const owner = new Map();
  const faults = [];
  for (const [entry, result] of results) {
    const { inputs, outputs } = result.metafile;
    for (const input of Object.keys(inputs)) {
      if (input === FLAG_MODULE)
        faults.push(
          `${entry}: ${FLAG_MODULE} is bundled; import its flag only as ` +
            '`import { PREVIEW_BUILD } from ".../build-flags.js";`',
        );
      if (input.startsWith("../") || input.includes(":") || input.startsWith("/")) {
        faults.push(`${entry} bundles ${input}, which is outside the tree`);
        continue;
      }
      if (!isFolderModule(input)) continue;
      if (owner.has(input) && owner.get(input) !== entry)
        faults.push(
          `${input} is in both ${owner.get(input)} and ${entry}: import the public file instead`,
        );
      else owner.set(input, entry);
    }
    for (const output of Object.values(outputs)) {
      for (const imported of output.imports) {
        const sibling = imported.path.startsWith("./") ? imported.path.slice(2) : null;
        if (!imported.external || !PAGE_SCRIPTS.includes(sibling) || sibling === entry)
          faults.push(
            `${entry} imports ${imported.path}: only its public siblings may be imported`,
          );
      }
    }
  }
  return faults;
}

function checkSheets(results) {
  const faults = [];
  for (const [entry, result] of results) {
    for (const output of Object.values(result.metafile.outputs))
      for (const imported of output.imports)
        if (imported.kind === "import-rule")
          faults.push(`${entry} still imports ${imported.path}: a sheet is one file`);
  }
  return faults;
}

function mainOutput(result, entry) {
  const files = result.outputFiles.filter((file) => basename(file.path) === entry);
  if (files.length !== 1 || result.outputFiles.length !== 1)
    throw new PageBuildError(`${entry}: expected one output, got ${result.outputFiles.length}`);
  return files[0].contents;
}

async function run(options, entry) {
  try {
    return await esbuild.build(options);
  } catch (error) {
    const lines = (error.errors ?? []).map(
      (e) => `${e.location ? `${e.location.file}:${e.location.line}: ` : ""}${e.text}`,
    );
    throw new PageBuildError(`${entry}: ${lines.join("; ") || error.message}`);
  }
}

/**
 * Builds the tree at `pageDir` (default page/) into `outDir`: writes exactly PAGE_OUTPUTS there.
 * `preview` keeps the browser preview's host (the flag PREVIEW_BUILD is true); without it the flag is
 * false and what it guards is left out. Throws a PageBuildError naming every fault (a module in two
 * bundles, an output importing anything but `./<public>.js`, an esbuild error) before writing.
 * The rule is checked on every module a bundle loads, whether tree shaking keeps any of it or not.
 * Resolves with { files: { name: bytes }, inputs: { name: [tree paths of the modules it keeps] } }.
 */
export async function buildPage({ outDir, preview = false, pageDir = join(root, "page") }) {
  const dir = resolve(pageDir);
  const [scripts, sheets] = await Promise.all([
    Promise.all(PAGE_SCRIPTS.map(async (e) => [e, await run(scriptOptions(dir, e, preview), e)])),
    Promise.all(PAGE_SHEETS.map(async (e) => [e, await run(sheetOptions(dir, e), e)])),
  ]);
  const faults = [...checkScripts(scripts), ...checkSheets(sheets)];
  if (faults.length > 0) throw new PageBuildError(`page build:\n  ${faults.join("\n  ")}`);

  const files = {};
  for (const [entry, result] of [...scripts, ...sheets]) files[entry] = mainOutput(result, entry);
  files["index.html"] = await readFile(join(dir, "index.html"));

  await mkdir(outDir, { recursive: true });
  await Promise.all(PAGE_OUTPUTS.map((name) => writeFile(join(outDir, name), files[name])));
  const inputs = Object.fromEntries(
    [...scripts, ...sheets].map(([entry, result]) => {
      const [output] = Object.values(result.metafile.outputs);
      const kept = Object.entries(output.inputs).filter(([, use]) => use.bytesInOutput > 0);
      return [entry, kept.map(([path]) => path).sort()];
    }),
  );
  return { files, inputs };
}

async function main(args) {
  const positional = args.filter((a) => !a.startsWith("--"));
  const flags = args.filter((a) => a.startsWith("--"));
  if (positional.length !== 1 || flags.some((f) => f !== "--preview")) {
    console.error("usage: node tools/build-page.mjs OUT_DIR [--preview]");
    return 2;
  }
  try {
    await buildPage({ outDir: resolve(positional[0]), preview: flags.includes("--preview") });
    return 0;
  } catch (error) {
    console.error(error instanceof PageBuildError ? error.message : error);
    return 1;
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url))
  process.exitCode = await main(process.argv.slice(2));
