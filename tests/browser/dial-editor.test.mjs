// The dial-contents pane in the settings window: rows, limits, submenus, per-app dials from the
// installed applications, the reset from the core's default dial, and a refused save.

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

const item = (label, action = "", items = []) => ({ icon: "note", label, action, items });
const MENU = [item("甲", "dial.open"), item("乙", "sys.mute"), item("丙", "sys.mute")];
const CATALOG = [
  { id: "dial.open", label: "打开转盘", group: "GyroLune" },
  { id: "sys.mute", label: "静音", group: "系统" },
  { id: "app:/apps/firefox.desktop", label: "<b>火狐</b>", group: "已安装应用" },
];
const IDENTITY = { bundleId: "firefox.desktop", name: "<b>火狐</b>" };

async function openPane(config = {}) {
  const page = await openWithHost(browser.context, {
    label: "settings",
    settings: { dialMenu: MENU, appDials: [], ...(config.settings ?? {}) },
    replies: { list_actions: CATALOG, app_identity: IDENTITY, ...(config.replies ?? {}) },
  });
  await page.evaluate(() => {
    for (const pane of document.querySelectorAll(".pane"))
      pane.hidden = pane.id !== "dialMenuSection";
  });
  return page;
}

const rows = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll("#dialItemList .dial-row")].map(
      (row) => row.querySelector(".dial-row-label").value,
    ),
  );
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const saves = (page) =>
  page.evaluate(() =>
    window.__host.calls.filter((c) => c.cmd === "update_settings").map((c) => c.args.patch),
  );
const row = (n) => `#dialItemList .dial-row:nth-child(${n})`;

test("a refused save puts the rows back, and the next save does not send the refused draft", async () => {
  const page = await openPane();
  await page.evaluate(() => (window.__host.rejects.update_settings = "标签最多 6 个字"));
  await page.click("#addDialItem");
  await page.waitForFunction(() => document.querySelectorAll(".dial-row").length === 3);
  assert.deepEqual(await rows(page), ["甲", "乙", "丙"]);
  assert.equal(await text(page, "dialMenuNote"), "3 / 10 格。最少保留 2 格。");

  await page.evaluate(() => delete window.__host.rejects.update_settings);
  await page.fill(`${row(2)} .dial-row-label`, " 新名字 ");
  await page.press(`${row(2)} .dial-row-label`, "Enter");
  await page.waitForFunction(
    () => window.__host.calls.filter((c) => c.cmd === "update_settings").length === 2,
  );
  const sent = (await saves(page)).at(-1);
  assert.deepEqual(
    sent.dialMenu.map((i) => i.label),
    ["甲", "新名字", "丙"],
    "trimmed; the refused fourth item is not sent again",
  );
  await page.close();
});

// The field stops taking input at six characters, an emoji counting as one, and what it took is
// what is saved.
test("a label field takes six characters and no more", async () => {
  const page = await openPane();
  const field = `${row(2)} .dial-row-label`;
  const cases = [
    ["typed", async () => page.keyboard.type("abcdefghijkl"), "abcdef"],
    [
      "pasted",
      () => page.evaluate(() => document.execCommand("insertText", false, "表情😀😀😀😀😀😀")),
      "表情😀😀😀😀",
    ],
  ];
  for (const [how, enter, want] of cases) {
    await page.fill(field, "");
    await page.focus(field);
    await enter();
    assert.equal(await page.inputValue(field), want, how);
    const before = (await saves(page)).length;
    await page.press(field, "Enter");
    await page.waitForFunction(
      (n) => window.__host.calls.filter((c) => c.cmd === "update_settings").length > n,
      before,
    );
    assert.equal((await saves(page)).at(-1).dialMenu[1].label, want, `${how}: saved`);
  }
  await page.close();
});

test("limits: 2 items keep their remove buttons disabled, 10 disable adding", async () => {
  const page = await openPane({ settings: { dialMenu: MENU.slice(0, 2) } });
  assert.equal(await page.locator(".dial-row .icon-button.danger:disabled").count(), 2);
  for (let i = 0; i < 8; i += 1) await page.click("#addDialItem");
  assert.equal((await rows(page)).length, 10);
  assert.equal(await page.isDisabled("#addDialItem"), true);
  assert.equal(await text(page, "dialMenuNote"), "一圈最多 10 格——再多扇区会窄到难点中。");
  await page.close();
});

test("submenus: made, entered, and turned back only after the user agrees", async () => {
  const page = await openPane();
  await page.selectOption(`${row(1)} .action-select`, "__submenu__");
  await page.click(`${row(1)} [title="编辑子菜单"]`);
  assert.deepEqual(await rows(page), ["新建", "新建"]);
  assert.equal(await text(page, "dialBreadcrumb"), "默认 · 子菜单 · 甲");
  assert.equal(await page.isHidden("#backToRoot"), false);
  assert.equal(await page.locator(`${row(1)} option[value="__submenu__"]`).count(), 0);
  await page.click("#backToRoot");
  assert.equal(await text(page, "dialBreadcrumb"), "默认 · 主转盘");

  await page.answerDialogs("dismiss");
  // The question comes after a painted frame, not from inside the select's change: in WebKitGTK
  // the page stops painting behind a dialog asked from the select popup's answer.
  await page.evaluate(() => {
    const ask = window.confirm;
    window.__framesAtAsk = [];
    document.addEventListener(
      "change",
      () => {
        let frames = 0;
        const count = () => {
          frames += 1;
          if (frames < 5) requestAnimationFrame(count);
        };
        requestAnimationFrame(count);
        window.confirm = (message) => {
          window.__framesAtAsk.push(frames);
          return ask.call(window, message);
        };
      },
      { capture: true, once: true },
    );
  });
  await page.selectOption(`${row(1)} .action-select`, "sys.mute");
  await page.waitForFunction(() => window.__framesAtAsk.length === 1);
  assert.ok((await page.evaluate(() => window.__framesAtAsk[0])) >= 1, "asked after a frame");
  assert.deepEqual(await page.dialogs(), ["「甲」里的 2 项会被删除，继续吗？"]);
  assert.equal(await page.inputValue(`${row(1)} .action-select`), "__submenu__", "declined: kept");
  const before = (await saves(page)).length;

  await page.answerDialogs("accept");
  await page.selectOption(`${row(1)} .action-select`, "sys.mute");
  await page.waitForFunction(
    (n) => window.__host.calls.filter((c) => c.cmd === "update_settings").length > n,
    before,
  );
  const sent = (await saves(page)).at(-1);
  assert.deepEqual(sent.dialMenu[0], item("甲", "sys.mute"));
  await page.close();
});

test("per-app dials: made from an installed application, its name kept as text", async () => {
  const page = await openPane();
  await page.selectOption("#dialTarget", "__new_app_dial__");
  assert.equal(await page.inputValue("#dialTarget"), "", "the select stays on the dial edited");
  assert.equal(await page.isHidden("#appPicker"), false);
  assert.deepEqual(
    await page.evaluate(() =>
      [...document.querySelectorAll("#appPickerSelect option")].map((o) => [
        o.value,
        o.textContent,
      ]),
    ),
    [["/apps/firefox.desktop", "<b>火狐</b>"]],
  );
  await page.click("#appPickerConfirm");
  await page.waitForFunction(() =>
    document.getElementById("saveStatus")?.textContent.startsWith("已为"),
  );
  assert.equal(
    await text(page, "saveStatus"),
    "已为 <b>火狐</b> 创建专属转盘，在它里面召唤时会自动换上",
  );
  assert.equal(await page.locator("#dialTarget b").count(), 0, "no markup from a desktop entry");
  assert.equal(await page.inputValue("#dialTarget"), "firefox.desktop");
  assert.equal(await text(page, "dialBreadcrumb"), "<b>火狐</b> 专属 · 主转盘");
  const sent = (await saves(page)).at(-1);
  assert.deepEqual(sent.appDials, [{ ...IDENTITY, menu: MENU }]);
  assert.equal(sent.dialMenu, undefined, "the default dial, unchanged, is not sent");

  // The same application under another case switches to its dial; nothing is saved.
  const count = (await saves(page)).length;
  await page.evaluate(
    () => (window.__host.replies.app_identity = { bundleId: "FIREFOX.desktop", name: "x" }),
  );
  await page.selectOption("#dialTarget", "");
  await page.selectOption("#dialTarget", "__new_app_dial__");
  await page.click("#appPickerConfirm");
  await page.waitForFunction(() =>
    document.getElementById("saveStatus").textContent.includes("已切过去"),
  );
  assert.equal(await text(page, "saveStatus"), "<b>火狐</b> 已经有专属转盘了，已切过去");
  assert.equal((await saves(page)).length, count);

  // A malformed identity changes nothing; a failure shows the core's text.
  await page.evaluate(() => (window.__host.replies.app_identity = { bundleId: 7 }));
  await page.selectOption("#dialTarget", "__new_app_dial__");
  await page.click("#appPickerConfirm");
  await page.evaluate(() => (window.__host.rejects.app_identity = "读不出 火狐 的应用标识"));
  await page.click("#appPickerConfirm");
  await page.waitForFunction(() =>
    document.getElementById("saveStatus").textContent.startsWith("读不出"),
  );
  assert.equal((await saves(page)).length, count);
  assert.equal(await page.locator("#dialTarget option").count(), 3);

  // Removing asks with the name as text and goes back to the default dial.
  await page.answerDialogs("accept");
  await page.click("#removeAppDial");
  assert.deepEqual(await page.dialogs(), [
    "删除「<b>火狐</b>」的专属转盘？之后在它里面会用回默认转盘。",
  ]);
  await page.waitForFunction(
    (n) => window.__host.calls.filter((c) => c.cmd === "update_settings").length > n,
    count,
  );
  assert.deepEqual((await saves(page)).at(-1).appDials, []);
  assert.equal(await page.inputValue("#dialTarget"), "");
  await page.close();
});

test("reset takes the core's default dial for the dial on screen; a malformed answer changes nothing", async () => {
  const core = [item("一", "dial.open"), item("二", "sys.mute")];
  const page = await openPane({ replies: { default_dial: { not: "a dial" } } });
  await page.answerDialogs("accept", { always: true });
  await page.click("#resetDialMenu");
  await page.waitForTimeout(50);
  assert.deepEqual(await rows(page), ["甲", "乙", "丙"]);
  assert.equal((await saves(page)).length, 0);

  await page.evaluate((ring) => (window.__host.replies.default_dial = ring), core);
  await page.click("#resetDialMenu");
  await page.waitForFunction(() => document.querySelectorAll(".dial-row").length === 2);
  assert.deepEqual(await rows(page), ["一", "二"]);
  assert.deepEqual((await saves(page)).at(-1).dialMenu, core);
  await page.close();
});

test("rebuilt rows: the preview highlights the row under the still pointer, or none", async () => {
  // The URL row is taller than the rest: once it is gone, the rows below move up under the pointer.
  const tall = item("甲", "url:https://example.com");
  const cases = [
    {
      menu: ["乙", "丙", "丁", "戊"],
      hovered: 3,
      want: { active: 3, hub: "戊" },
      why: "the row now there",
    },
    {
      menu: ["乙", "丙"],
      hovered: 2,
      want: { active: -1, hub: "" },
      why: "the list ends above it",
    },
  ];
  for (const { menu, hovered, want, why } of cases) {
    const page = await openPane({ settings: { dialMenu: [tall, ...menu.map((l) => item(l))] } });
    // The preview's highlighted item and hub label. With `remove`, first removes the first row as
    // the keyboard does (the pointer stays where it is) and reads the preview as the rebuild drew
    // it, before the browser may look again at what lies under the pointer.
    const preview = (remove = false) =>
      page.evaluate(
        (selector) => {
          if (selector) document.querySelector(`${selector} [data-control="remove"]`).click();
          const items = [...document.querySelectorAll("#dialPreview .sector-group")];
          return {
            active: items.findIndex((g) => g.classList.contains("is-active")),
            hub: document.querySelector("#dialPreview .dial-hub-label").textContent,
          };
        },
        remove && row(1),
      );

    const box = await page.locator(row(hovered)).boundingBox();
    await page.mouse.move(box.x + 10, box.y + box.height / 2);
    assert.deepEqual(await preview(), { active: hovered - 1, hub: menu[hovered - 2] });
    assert.deepEqual(await preview(true), want, why);
    assert.deepEqual(await rows(page), menu);
    await page.close();
  }
});

test("a row tool works on the first click right after a label was edited", async () => {
  const cases = [
    ["up", ["新乙", "甲", "丙"]],
    ["down", ["甲", "丙", "新乙"]],
    ["remove", ["甲", "丙"]],
  ];
  for (const [control, want] of cases) {
    const page = await openPane();
    // Typed into the label and not committed yet: the pointer's press takes the focus from it.
    await page.fill(`${row(2)} .dial-row-label`, "新乙");
    await page.click(`${row(2)} [data-control="${control}"]`);
    await page
      .waitForFunction(
        (labels) =>
          JSON.stringify(
            [...document.querySelectorAll("#dialItemList .dial-row-label")].map((l) => l.value),
          ) === JSON.stringify(labels),
        want,
        { timeout: 2000 },
      )
      .catch(() => {});
    assert.deepEqual(await rows(page), want, control);
    await page.close();
  }
});
