// The settings window on a desktop without a tray and where the summon shortcut is taken: the
// sidebar's "退出" that asks the core to quit, the start pane's note, and the command to bind in
// the desktop's own shortcut settings with its copy button.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { openBrowser } from "./harness.mjs";
import { GRANTED, callCount, openSettings, toastShown, until } from "./settings-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const reachShown = (page) =>
  page.evaluate(() => {
    const quit = document.getElementById("quitApp");
    const help = document.getElementById("shortcutBindHelp");
    return {
      quit: !quit.hidden && quit.getBoundingClientRect().height > 0 ? quit.textContent : null,
      note: document.getElementById("launchHudNote").textContent,
      help: help.hidden ? null : help.textContent,
      command: help.querySelector("code")?.textContent ?? null,
    };
  });

test('without a tray the sidebar offers "退出", which asks the core to quit; with one it does not', async () => {
  for (const [name, reply, quit] of [
    ["no tray", { tray: false, notified: true }, "退出"],
    ["a tray", { tray: true, notified: false }, null],
    // A core that cannot answer keeps the window as it always was.
    ["no answer", null, null],
  ]) {
    const page = await openSettings(browser, { replies: { tray_status: reply } });
    try {
      const shown = await until(
        () => reachShown(page),
        (s) => (s.quit !== null) === (quit !== null) && callCount(page, "tray_status"),
      );
      assert.equal(shown.quit, quit, name);
      if (quit === null) {
        assert.match(shown.note, /只在系统托盘里有个图标/, name);
        continue;
      }
      assert.match(shown.note, /这个桌面也没有系统托盘：运行 gyrolune --settings/, name);
      assert.equal(await callCount(page, "quit_app"), 0);
      await page.click("#quitApp");
      await until(
        () => callCount(page, "quit_app"),
        (n) => n === 1,
      );
      assert.equal(await callCount(page, "quit_app"), 1, name);
    } finally {
      await page.close();
    }
  }
});

test("a shortcut that is not registered: the pane names gyrolune --toggle-dial and copies it", async () => {
  const page = await openSettings(browser, {
    replies: { permission_status: { ...GRANTED, shortcutRegistered: false } },
  });
  try {
    const shown = await until(
      () => reachShown(page),
      (s) => s.help !== null,
    );
    assert.equal(shown.command, "gyrolune --toggle-dial");
    assert.match(shown.help, /键盘快捷键设置里，把一个键绑定到命令gyrolune --toggle-dial复制，/);
    await page.click("#shortcutBindHelp .copy-command");
    const toast = await until(
      () => toastShown(page),
      (t) => t.text !== "",
    );
    // WebKitGTK lets a click write the clipboard (reading it back needs the user's consent).
    assert.deepEqual(toast, { visible: true, text: "已复制：gyrolune --toggle-dial", tone: "" });
  } finally {
    await page.close();
  }
});

test("a Wayland session's pane names the command once, under the line that says why", async () => {
  for (const [route, registered, why, sentence] of [
    [
      "xwayland",
      true,
      /只在 X11 窗口有焦点时有效/u,
      /^要在任何窗口上都能召唤转盘，.*把一个键绑定到命令gyrolune --toggle-dial复制。$/u,
    ],
    [
      "command",
      false,
      /应用不能自己注册全局快捷键/u,
      /^请在桌面自己的键盘快捷键设置里，把一个键绑定到命令gyrolune --toggle-dial复制，按它就能召唤转盘。$/u,
    ],
  ]) {
    const page = await openSettings(browser, {
      replies: {
        permission_status: { ...GRANTED, shortcutRegistered: registered },
        session_facts: { wayland: true, keys: "virtual-keyboard", shortcutRoute: route },
      },
    });
    try {
      const shown = await until(
        () =>
          reachShown(page).then(async (s) => ({
            ...s,
            line: await page.evaluate(() => document.getElementById("shortcutRuntime").textContent),
          })),
        (s) => s.help !== null && s.line !== "",
      );
      assert.match(shown.line, why, route);
      assert.doesNotMatch(shown.line, /toggle-dial/u, route);
      assert.match(shown.help, sentence, route);
      assert.equal(shown.command, "gyrolune --toggle-dial", route);
      await page.click("#shortcutBindHelp .copy-command");
      const toast = await until(
        () => toastShown(page),
        (t) => t.text !== "",
      );
      assert.equal(toast.text, "已复制：gyrolune --toggle-dial", route);
    } finally {
      await page.close();
    }
  }
});

test("a registered shortcut shows no binding sentence", async () => {
  const page = await openSettings(browser);
  try {
    await until(
      () => callCount(page, "permission_status"),
      (n) => n > 0,
    );
    assert.equal((await reachShown(page)).help, null);
  } finally {
    await page.close();
  }
});
