// What a screen reader hears in the settings window: every control of every pane, with each kind
// of parameter editor, the app picker and the gesture recorder open, has an accessible name.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { openBrowser } from "./harness.mjs";
import { openSettings, settle } from "./settings-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const PANES = [
  "shortcutSection",
  "skinSection",
  "dialMenuSection",
  "dialSection",
  "gestureSection",
  "permissionSection",
];

const item = (label, action) => ({ icon: "note", label, action, items: [] });

/**
 * The drawn controls of the window that have no accessible name, computed as a screen reader
 * does, in this order: aria-labelledby, aria-label, the control's labels, its text (for controls
 * named by their content), its title. Each is told as "tag.class (pane)".
 */
const unnamedControls = (page) =>
  page.evaluate(() => {
    const spoken = (node) => {
      if (node.nodeType === Node.TEXT_NODE) return node.textContent;
      if (node.nodeType !== Node.ELEMENT_NODE || node.getAttribute("aria-hidden") === "true")
        return "";
      const own = node.getAttribute("aria-label");
      if (own?.trim()) return own;
      return [...node.childNodes].map(spoken).join(" ");
    };
    const clean = (text) => (text ?? "").replace(/\s+/g, " ").trim();
    const NAMED_BY_CONTENT = /^(button|a)$/i;
    const ROLES_BY_CONTENT = new Set(["button", "radio", "checkbox", "switch", "tab", "link"]);
    const nameOf = (el) => {
      const by = el.getAttribute("aria-labelledby");
      if (by) {
        const text = clean(
          by
            .split(/\s+/)
            .map((id) => document.getElementById(id))
            .filter(Boolean)
            .map(spoken)
            .join(" "),
        );
        if (text) return text;
      }
      const aria = clean(el.getAttribute("aria-label"));
      if (aria) return aria;
      const labels = clean([...(el.labels ?? [])].map(spoken).join(" "));
      if (labels) return labels;
      if (NAMED_BY_CONTENT.test(el.tagName) || ROLES_BY_CONTENT.has(el.getAttribute("role"))) {
        const text = clean(spoken(el));
        if (text) return text;
      }
      return clean(el.title);
    };
    const surface = document.getElementById("settingsSurface");
    const controls = surface.querySelectorAll(
      "button, input, select, textarea, a[href], [tabindex], [role=radio], [role=switch]",
    );
    return [...controls]
      .filter((el) => el.getClientRects().length > 0 && !el.closest("[aria-hidden=true]"))
      .filter((el) => nameOf(el) === "")
      .map((el) => {
        const pane = el.closest(".pane")?.id ?? "sidebar";
        return `${el.tagName.toLowerCase()}.${[...el.classList].join(".")}#${el.id}[${el.type}] (${pane})`;
      });
  });

test("every control of every pane has an accessible name", async () => {
  const page = await openSettings(browser.context, {
    settings: {
      dialMenu: [
        item("网址", "url:https://a.cn"),
        item("按键", "keys:control+c"),
        item("文件", "open:/home/me/笔记.txt"),
        item("指令", "shortcuts:晨间"),
        item("空", ""),
      ],
    },
    replies: {
      update_supported: true,
      update_status: { version: "0.4.0", notes: "" },
      list_shortcuts: ["晨间", "午休"],
      login_item_state: "unsupported",
    },
  });
  const unnamed = [];
  for (const pane of PANES) {
    await page.click(`.nav-item[data-pane="${pane}"]`);
    if (pane === "dialMenuSection") {
      await page.selectOption("#dialTarget", "__new_app_dial__");
      // The shortcuts list fills in from its answer.
      await page.waitForFunction(() =>
        [...document.querySelectorAll(".action-param select")].some((s) => !s.disabled),
      );
    }
    if (pane === "gestureSection") await page.click("#recordStart");
    await settle(100);
    unnamed.push(...(await unnamedControls(page)));
  }
  assert.deepEqual(unnamed, []);
  await page.close();
});
