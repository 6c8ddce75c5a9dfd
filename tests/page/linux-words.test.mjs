// The words the page shows on Linux: no Mac key glyphs, no Mac, Dock, Finder or System Settings in
// any text of the page's modules and markup (comments aside), and the texts that replaced them.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";

import { GESTURE_STATE_TEXTS, loginItemView } from "../../page/model.js";

const PAGE = fileURLToPath(new URL("../../page/", import.meta.url));

const MAC_WORDS = [
  ["a Mac key glyph", /[⌘⌥⌃]/u],
  ["the Shift glyph", /⇧/u],
  ["Mac", /\bMac\b|macOS|Mac 上/u],
  ["the Dock", /\bDock\b/u],
  ["Finder", /\bFinder\b|访达/u],
  ["System Settings", /系统设置|系统偏好/u],
  ["the menu bar", /菜单栏/u],
  ["the Mac privacy pane", /隐私与安全性|辅助功能|输入监控/u],
  ["the Mac home folder", /\/Users\/|~\/Library\//u],
];

function pageFiles(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return pageFiles(path);
    return /\.(js|html)$/.test(entry.name) ? [path] : [];
  });
}

/** The file's text without its comments, so what is left is code, strings and markup. */
function withoutComments(path, text) {
  if (path.endsWith(".html")) return text.replace(/<!--[\s\S]*?-->/g, "");
  return text.replace(/\/\*[\s\S]*?\*\//g, "").replace(/(^|[^:\\])\/\/.*$/gm, "$1");
}

test("no Mac words or key glyphs anywhere in the page's texts", () => {
  const found = [];
  for (const path of pageFiles(PAGE)) {
    const lines = withoutComments(path, readFileSync(path, "utf8")).split("\n");
    lines.forEach((line, i) => {
      for (const [what, pattern] of MAC_WORDS)
        if (pattern.test(line))
          found.push(`${relative(PAGE, path)}:${i + 1}: ${what}: ${line.trim()}`);
    });
  }
  assert.deepEqual(found, []);
});

test("the start pane's and the permission pane's texts on Linux", () => {
  const html = readFileSync(join(PAGE, "index.html"), "utf8").replace(/\s+/g, " ");
  const shown = [
    ["the launch notice's line", '<span id="launchHudLine">在系统托盘待命</span>'],
    [
      "the launch notice's row",
      "GyroLune 没有窗口，只在系统托盘里有个图标，启动后在屏幕上方亮一下。",
    ],
    ["the dial hint before the settings arrive", '<kbd id="shortcutHint">Super+Shift+D</kbd>'],
    ["a row that has what it names", '<span class="permission-chip">✓ 已开启</span>'],
  ];
  for (const [what, text] of shown) assert.ok(html.includes(text), what);
  const permissionPane = html.slice(
    html.indexOf('id="permissionSection"'),
    html.indexOf("</section>", html.indexOf('id="permissionSection"')),
  );
  assert.doesNotMatch(permissionPane, /<button/, "no button that would open a settings page");
  assert.equal(
    GESTURE_STATE_TEXTS.off.detail,
    "下面两项都就绪才能监听：X11 会话一般自带，Wayland 会话里没有。",
  );
  assert.equal(loginItemView("on").note, "登录后 GyroLune 会自动在后台待命");
  assert.equal(loginItemView("needs-approval").fixable, false, "no fix button opening nothing");
});
