// The browser tests' web server (loopback only): the page's files from one folder, and the pages the
// tests open, each with the test runtime (and the fake host when asked) put into its index.html
// ahead of the page's own scripts.
//
//   POST /__test/pages        body: { host, clock, media }  →  { id }
//   GET  /__test/p/<id>/...    the page's files; index.html with that page's set-up in its <head>
//   GET  /__test/<file>.js     the in-page scripts of driver/in-page/
//   GET  /...                  the page's files as they are

import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { dirname, extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const IN_PAGE = resolve(dirname(fileURLToPath(import.meta.url)), "driver/in-page");
const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".json": "application/json",
};

/** JSON that is safe inside an inline <script>. */
const scriptJson = (value) =>
  JSON.stringify(value ?? null)
    .replace(/</g, "\\u003c")
    .replace(/\u2028/g, "\\u2028")
    .replace(/\u2029/g, "\\u2029");

/** The page's index.html with the set-up of one test page first in its <head>. */
export function injectSetup(html, setup) {
  const tags = [
    `<script>window.__testPage = ${scriptJson(setup)};</script>`,
    `<script src="/__test/runtime.js"></script>`,
    ...(setup?.host ? [`<script src="/__test/fake-host.js"></script>`] : []),
  ].join("");
  // Runs once the head's stylesheets are in (an inline script waits for them), before the page's
  // modules: their @media rules answer the emulated preferences from the first frame on.
  const settle = `<script>window.__test.media.apply();</script>`;
  const end = html.search(/<\/head>/i);
  const withSettle = end < 0 ? html : html.slice(0, end) + settle + html.slice(end);
  const head = /<head[^>]*>/i.exec(withSettle);
  if (!head) return tags + withSettle;
  const at = head.index + head[0].length;
  return withSettle.slice(0, at) + tags + withSettle.slice(at);
}

const readBody = (request) =>
  new Promise((resolveBody, reject) => {
    const chunks = [];
    request.on("data", (chunk) => chunks.push(chunk));
    request.on("end", () => resolveBody(Buffer.concat(chunks).toString("utf8")));
    request.on("error", reject);
  });

/** Serves `root` and the test pages on 127.0.0.1 at a free port; resolves with { url, close }. */
export function serveStatic(root) {
  const base = resolve(root);
  const pages = new Map();
  let nextId = 1;

  async function send(response, file, setup) {
    let body = await readFile(file);
    if (setup !== undefined && extname(file) === ".html") body = injectSetup(String(body), setup);
    response.writeHead(200, {
      "content-type": TYPES[extname(file)] ?? "application/octet-stream",
      "cache-control": "no-store",
    });
    response.end(body);
  }
  const inside = (folder, path) => {
    const file = normalize(join(folder, path === "/" || path === "" ? "/index.html" : path));
    if (file !== folder && !file.startsWith(folder + sep))
      throw Object.assign(new Error("outside"), { code: "ENOENT" });
    return file;
  };

  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
      if (request.method === "POST" && path === "/__test/pages") {
        const id = String(nextId++);
        pages.set(id, JSON.parse((await readBody(request)) || "{}"));
        response.writeHead(200, { "content-type": "application/json" });
        response.end(JSON.stringify({ id }));
        return;
      }
      const page = /^\/__test\/p\/([^/]+)(\/.*)?$/.exec(path);
      if (page) {
        if (!pages.has(page[1])) throw Object.assign(new Error("no page"), { code: "ENOENT" });
        await send(response, inside(base, page[2] ?? "/"), pages.get(page[1]));
        return;
      }
      if (path.startsWith("/__test/")) {
        await send(response, inside(IN_PAGE, path.slice("/__test".length)));
        return;
      }
      await send(response, inside(base, path));
    } catch {
      response.writeHead(404, { "content-type": "text/plain" });
      response.end("not found");
    }
  });
  return new Promise((resolvePromise, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolvePromise({
        url: `http://127.0.0.1:${port}`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}
