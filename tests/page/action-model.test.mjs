import { test } from "node:test";
import assert from "node:assert/strict";

import {
  customActionId,
  normalizeUrl,
  parseCustomAction,
  pathName,
  shortcutName,
  staleActionName,
} from "../../page/model.js";

test("normalizeUrl: what the user types against what is stored", () => {
  const cases = [
    ["example.org", "https://example.org"],
    ["  example.org/a?b=c#d  ", "https://example.org/a?b=c#d"],
    ["sub.example.org:8080", "https://sub.example.org:8080"],
    ["example.org:8080/x", "https://example.org:8080/x"],
    ["例子.中国", "https://例子.中国"],
    ["HTTPS://Example.org/", "HTTPS://Example.org/"],
    ["ftp://files.example.org", "ftp://files.example.org"],
    ["git+ssh://host", "git+ssh://host"],
    ["mailto:someone@example.org", "mailto:someone@example.org"],
    ["TEL:+861234", "TEL:+861234"],
    ["\u3000example.org\u0085", "https://example.org"], // the core's white space at the ends
    ["", null],
    ["   ", null],
    ["example .org", null],
    ["example.org/a b", null],
    ["example.org/\u0085x", null], // next line: white space to the core, not to String.trim
    ["example.org/\u00a0x", null],
    ["example.org/\u0007", null], // a control character
    ["a:", null],
    ["mailto:", null],
    ["https://", null],
    ["localhost", null],
    ["localhost:3000", null],
    ["example.org:port", null],
    ["/just/a/path", null],
    ["1http://x.org", null], // a scheme starts with a letter
  ];
  for (const [input, expected] of cases) {
    assert.equal(normalizeUrl(input), expected, JSON.stringify(input));
  }
  assert.equal(normalizeUrl(undefined), null);
});

test("normalizeUrl: at most 2000 bytes once stored, counted in UTF-8", () => {
  const bare = (bytes) => `${"a".repeat(bytes - "https://.org".length)}.org`;
  assert.equal(normalizeUrl(bare(2000)), `https://${bare(2000)}`);
  assert.equal(normalizeUrl(bare(2001)), null, "the prefix counts");
  const cjk = `https://example.org/${"字".repeat(660)}`; // 20 + 1980 bytes
  assert.equal(normalizeUrl(cjk), cjk);
  assert.equal(normalizeUrl(`${cjk}a`), null);
});

test("parameterised ids: parse, build and path names", () => {
  const parsed = [
    ["keys:shift+command+4", { kind: "keys", value: "shift+command+4" }],
    ["shortcuts:晨间 例行", { kind: "shortcuts", value: "晨间 例行" }],
    ["url:https://example.org", { kind: "url", value: "https://example.org" }],
    ["open:/home/u/照片", { kind: "open", value: "/home/u/照片" }],
    ["keys:", null],
    ["open:", null],
    ["dial.open", null],
    ["app:/usr/share/applications/x.desktop", null],
    ["KEYS:a", null],
    ["", null],
  ];
  for (const [id, expected] of parsed) assert.deepEqual(parseCustomAction(id), expected, id);
  assert.equal(parseCustomAction(null), null);

  assert.equal(customActionId("url", "https://example.org"), "url:https://example.org");
  assert.equal(customActionId("keys", ""), "");
  assert.equal(customActionId("app", "x"), "");

  const names = [
    ["/a/b/", "b"],
    ["/a/b", "b"],
    ["/", "/"],
    ["//", "//"],
    ["/home/u/照片/", "照片"],
    ["relative", "relative"],
  ];
  for (const [path, name] of names) assert.equal(pathName(path), name, path);
});

test("staleActionName: a desktop entry by its file name, anything else as stored", () => {
  const names = [
    ["app:/home/u/.local/share/applications/org.example.Gone.desktop", "org.example.Gone"],
    ["app:/gone.desktop", "gone"],
    ["app:/opt/tool/run", "run"],
    ["app:", "app:"],
    ["sys.retired", "sys.retired"],
    [7, ""],
  ];
  for (const [id, name] of names) assert.equal(staleActionName(id), name, String(id));
});

test("shortcutName: trimmed, at most 200 characters, no control characters", () => {
  assert.equal(shortcutName("  晨间例行 "), "晨间例行");
  assert.equal(shortcutName("字".repeat(200)), "字".repeat(200));
  assert.equal(shortcutName("字".repeat(201)), "");
  assert.equal(shortcutName("😀".repeat(200)), "😀".repeat(200), "characters, not UTF-16 units");
  assert.equal(shortcutName("a\u0000b"), "");
  assert.equal(shortcutName("   "), "");
});
