// The action picker in the settings window: the select and its groups, orphans, the change
// discipline, and the four parameter editors driven from the keyboard and the fake host.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { openBrowser, openWithHost } from "./harness.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const CATALOG = [
  { id: "dial.open", label: "打开转盘", group: "GyroLune" },
  { id: "sys.mute", label: "静音", group: "系统" },
  { id: "app:/usr/share/applications/firefox.desktop", label: "Firefox", group: "已安装应用" },
];

/** A settings window with one picker mounted at the end of the body, its changes recorded. */
async function mountPicker(value, config = {}) {
  const page = await openWithHost(browser.context, {
    label: "settings",
    replies: { list_actions: CATALOG, ...(config.replies ?? {}) },
    rejects: config.rejects ?? {},
  });
  await page.evaluate(async (initial) => {
    const app = await import(new URL("app.js", location.href).href);
    await app.loadActionCatalog();
    const picker = app.createActionPicker({ value: initial, emptyLabel: "暂不绑定" });
    picker.id = "picker";
    window.__changes = [];
    picker.addEventListener("change", (event) =>
      window.__changes.push([event.target.id, picker.value]),
    );
    const stand = document.createElement("div");
    stand.style.cssText = "position: fixed; z-index: 10; left: 240px; top: 240px; width: 320px";
    stand.append(picker);
    document.body.append(stand);
    window.__picker = picker;
  }, value);
  return page;
}

const changes = (page) => page.evaluate(() => window.__changes.map(([, v]) => v));
const committed = (page) => page.evaluate(() => window.__picker.value);
const fieldText = (page, selector) =>
  page.evaluate((s) => document.querySelector(`#picker ${s}`)?.textContent ?? null, selector);
const chooseKind = (page, kind) => page.selectOption("#picker select", `kind:${kind}`);

test("the select: leading options, the catalogue by group, 更多 and an orphan kept as stored", async () => {
  const page = await mountPicker("app:/gone.desktop");
  const groups = await page.evaluate(() =>
    [...document.querySelectorAll("#picker select > *")].map((el) =>
      el.tagName === "OPTGROUP"
        ? `${el.label}: ${[...el.children].map((o) => o.value).join(" ")}`
        : `${el.value}=${el.textContent}`,
    ),
  );
  assert.deepEqual(groups, [
    "=暂不绑定",
    "app:/gone.desktop=gone（已失效）",
    "GyroLune: dial.open",
    "系统: sys.mute",
    "已安装应用: app:/usr/share/applications/firefox.desktop",
    "更多: kind:keys kind:shortcuts kind:url kind:open",
  ]);
  assert.equal(await page.inputValue("#picker select"), "app:/gone.desktop");

  // Choosing a catalogue entry fires exactly one change; the orphan goes.
  await page.selectOption("#picker select", "sys.mute");
  assert.deepEqual(await changes(page), ["sys.mute"]);
  assert.deepEqual(
    await page.evaluate(() => window.__changes.map(([target]) => target)),
    ["picker"],
    "only the root announces",
  );
  assert.equal(await page.locator("#picker option.orphan").count(), 0);

  // Setting the value never announces; a parameterised id shows its kind and its editor.
  await page.evaluate(() => (window.__picker.value = "keys:control+option+k"));
  assert.deepEqual(await changes(page), ["sys.mute"]);
  assert.equal(await page.inputValue("#picker select"), "kind:keys");
  assert.equal(await fieldText(page, ".keys-field"), "CtrlAltK");
  await page.evaluate(() => (window.__picker.value = "keys:"));
  assert.equal(await page.inputValue("#picker select"), "keys:", "an empty argument is an orphan");

  await page.evaluate(() => (window.__picker.disabled = true));
  assert.equal(await page.locator("#picker select:disabled").count(), 1);
  await page.close();
});

test("keys: Escape keeps the old id; Super+Shift then 4 commits; a keypad key is refused and recording goes on", async () => {
  const page = await mountPicker("dial.open");
  await chooseKind(page, "keys");
  await page.waitForSelector("#picker .keys-field.is-recording");
  await page.keyboard.press("Escape");
  assert.equal(await committed(page), "dial.open");
  assert.equal(await page.inputValue("#picker select"), "dial.open");
  assert.equal(await page.locator("#picker .keys-field").count(), 0, "the editor closed");
  assert.deepEqual(await changes(page), []);

  await chooseKind(page, "keys");
  await page.waitForSelector("#picker .keys-field.is-recording");
  await page.keyboard.down("Meta");
  await page.keyboard.down("Shift");
  assert.equal(await fieldText(page, ".keys-field"), "ShiftSuper");
  assert.deepEqual(await changes(page), [], "modifiers alone settle nothing");
  await page.keyboard.press("Numpad4");
  assert.equal(await fieldText(page, ".keys-field"), "这个键发不了，换一个");
  assert.equal(await page.locator("#picker .keys-field.is-recording").count(), 1);
  await page.keyboard.press("Digit4");
  await page.keyboard.up("Shift");
  await page.keyboard.up("Meta");
  assert.deepEqual(await changes(page), ["keys:shift+command+4"]);
  assert.equal(await page.inputValue("#picker select"), "kind:keys");
  assert.equal(await fieldText(page, ".keys-field"), "ShiftSuper4");
  await page.close();
});

test("keys: a recording whose field left the page stops and lets the keys through", async () => {
  const page = await mountPicker("");
  await chooseKind(page, "keys");
  await page.waitForSelector("#picker .keys-field.is-recording");
  await page.evaluate(() => {
    window.__picker.remove();
    window.__typed = [];
    window.addEventListener("keydown", (e) => window.__typed.push(e.code));
  });
  await page.keyboard.press("KeyA");
  await page.keyboard.press("KeyB");
  assert.deepEqual(await page.evaluate(() => window.__typed), ["KeyA", "KeyB"]);
  assert.deepEqual(await changes(page), []);
  await page.close();
});

test("shortcuts: the listed names, and free text when the list cannot be read", async () => {
  const listed = await mountPicker("shortcuts:旧的", {
    replies: { list_shortcuts: ["晨间", "专注"] },
  });
  const options = await listed.evaluate(() =>
    [...document.querySelectorAll("#picker .action-param option")].map((o) => o.textContent),
  );
  assert.deepEqual(options, ["选一个快捷指令", "晨间", "专注", "旧的（找不到了）"]);
  await listed.selectOption("#picker .action-param select", "专注");
  assert.deepEqual(await changes(listed), ["shortcuts:专注"]);
  await listed.close();

  const page = await mountPicker("sys.mute", {
    rejects: { list_shortcuts: "读不出快捷指令：没有这个工具" },
  });
  await chooseKind(page, "shortcuts");
  const input = page.locator('#picker input[placeholder="快捷指令的名字"]');
  await input.waitFor();
  await page.evaluate(() => {
    window.__windowEscapes = 0;
    window.addEventListener("keydown", (e) => e.key === "Escape" && (window.__windowEscapes += 1));
  });
  await input.fill("晨间例行");
  await page.keyboard.press("Escape");
  assert.equal(await page.evaluate(() => window.__windowEscapes), 0, "Escape stays in the field");
  assert.equal(await committed(page), "sys.mute");

  await chooseKind(page, "shortcuts");
  await input.waitFor();
  await input.fill("  晨间例行 ");
  await page.keyboard.press("Enter");
  assert.deepEqual(await changes(page), ["shortcuts:晨间例行"]);
  await page.close();
});

test("url: a bare domain is stored with https, a space is marked, Escape restores", async () => {
  const page = await mountPicker("");
  await chooseKind(page, "url");
  const input = page.locator("#picker input.action-param");
  await input.fill("example .org");
  await page.keyboard.press("Enter");
  assert.equal(await input.getAttribute("aria-invalid"), "true");
  assert.deepEqual(await changes(page), []);
  await input.fill("example.org");
  assert.equal(await input.getAttribute("aria-invalid"), null, "typing clears the mark");
  await page.keyboard.press("Enter");
  assert.deepEqual(await changes(page), ["url:https://example.org"]);
  assert.equal(await page.inputValue("#picker input.action-param"), "https://example.org");

  await page.locator("#picker input.action-param").fill("mailto:a@example.org");
  await page.keyboard.press("Escape");
  assert.equal(await page.inputValue("#picker input.action-param"), "https://example.org");
  assert.deepEqual(await changes(page), ["url:https://example.org"]);
  await page.close();
});

test("open: the chooser's path is committed; a cancelled or failed chooser keeps the id", async () => {
  const page = await mountPicker("sys.mute", { replies: { pick_path: "/home/u/照片/" } });
  await chooseKind(page, "open");
  await page.waitForFunction(() => window.__changes.length === 1);
  assert.deepEqual(await changes(page), ["open:/home/u/照片/"]);
  assert.equal(await fieldText(page, ".path-field"), "照片");

  await page.evaluate(() => (window.__host.replies.pick_path = null));
  await page.click("#picker .path-field");
  await page.evaluate(() => (window.__host.rejects.pick_path = "选择面板只能在主线程打开"));
  await page.click("#picker .path-field");
  await page.waitForTimeout(50);
  assert.equal(await committed(page), "open:/home/u/照片/");

  await page.evaluate(() => (window.__picker.value = "sys.mute"));
  await chooseKind(page, "open");
  await page.waitForFunction(() => document.querySelector("#picker .path-field") === null);
  assert.equal(await committed(page), "sys.mute", "a fresh editor reverts");
  await page.close();
});

test("open: a second click while the chooser is open keeps the first chooser's answer", async () => {
  const page = await mountPicker("");
  await page.evaluate(() => {
    const bridge = window.__GYROLUNE__;
    const invoke = bridge.invoke.bind(bridge);
    window.__picks = [];
    bridge.invoke = (cmd, args) =>
      cmd === "pick_path"
        ? new Promise((resolve) => window.__picks.push(resolve))
        : invoke(cmd, args);
  });
  await chooseKind(page, "open");
  await page.waitForFunction(() => window.__picks.length === 1);
  await page.click("#picker .path-field");
  await page.waitForFunction(() => window.__picks.length === 2);
  await page.evaluate(() => window.__picks[1](null)); // the core only brought the chooser forward
  await page.waitForTimeout(50);
  assert.equal(await page.locator("#picker .path-field").count(), 1, "the editor stays");
  await page.evaluate(() => window.__picks[0]("/srv/音乐"));
  await page.waitForFunction(() => window.__changes.length === 1);
  assert.deepEqual(await changes(page), ["open:/srv/音乐"]);
  await page.close();
});

// WebKitGTK blurs a <select> (and the page) as the select's popup menu takes the grab. WebDriver's
// automation opens no popup menu, so the case blurs them the same way after the pointer's click.
test("a fresh Shortcuts list can be used with the mouse", async () => {
  const page = await mountPicker("sys.mute", { replies: { list_shortcuts: ["晨间", "专注"] } });
  await chooseKind(page, "shortcuts");
  const list = "#picker .action-param select";
  await page.waitForSelector(list);
  await page.click(list);
  await page.evaluate(() => {
    document.activeElement?.blur();
    window.dispatchEvent(new FocusEvent("blur"));
  });
  await page.waitForTimeout(50);
  assert.equal(await page.locator(list).count(), 1, "the list stays for the choice");
  assert.equal(await page.inputValue("#picker select"), "kind:shortcuts");
  await page.selectOption(list, "专注");
  assert.deepEqual(await changes(page), ["shortcuts:专注"]);
  await page.close();

  // Leaving a fresh list for another control of the page still falls back.
  const left = await mountPicker("sys.mute", { replies: { list_shortcuts: ["晨间", "专注"] } });
  await chooseKind(left, "shortcuts");
  await left.waitForSelector(list);
  await left.evaluate(() => document.querySelector("#picker .action-param select").blur());
  await left.waitForFunction(() => !document.querySelector("#picker .action-param select"));
  assert.equal(await left.inputValue("#picker select"), "sys.mute");
  assert.deepEqual(await changes(left), []);
  await left.close();
});
