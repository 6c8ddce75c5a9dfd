// The tutorial's permission step in the words of the desktop session, in a real browser inside
// the fake host: the sketch's panel heads and the step's copy name the X server in an X11 session
// and the Wayland session in one, for each way it posts keys, from the moment the step shows, even
// when the permission poll never answers.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { openBrowser, openWithHost } from "./harness.mjs";
import { until } from "./settings-support.mjs";
import { onStep } from "./tutorial-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const X_WORDS = /XTEST|XInput|X 服务器|扩展/u;

/** The sketch's two panel heads ("from › name") and the step's copy, as shown. */
const stepWords = (page) =>
  page.evaluate(() => ({
    heads: [...document.querySelectorAll(".ob-perm-scene .ob-panel-head")].map((head) =>
      [...head.children].map((part) => part.textContent).join(" "),
    ),
    body: document.getElementById("tutorialBody").textContent,
  }));

test("the permission step names the session it runs in, without waiting for the poll", async () => {
  const cases = [
    // [session_facts reply, the heads, what the copy says]
    [
      null,
      ["X 服务器 › 模拟按键（XTEST）", "X 服务器 › 全局输入（XInput 2）"],
      /X 服务器的两项功能/u,
    ],
    [
      { wayland: true, keys: "virtual-keyboard" },
      ["Wayland 会话 › 模拟按键（虚拟键盘协议）", "Wayland 会话 › 全局输入（在其他窗口上画手势）"],
      /虚拟键盘协议照常可用/u,
    ],
    [
      { wayland: true, keys: "remote-desktop" },
      ["Wayland 会话 › 模拟按键（远程桌面门户）", "Wayland 会话 › 全局输入（在其他窗口上画手势）"],
      /远程桌面门户/u,
    ],
    [
      { wayland: true, keys: "none" },
      ["Wayland 会话 › 模拟按键", "Wayland 会话 › 全局输入（在其他窗口上画手势）"],
      /不让应用模拟按键/u,
    ],
  ];
  for (const [facts, heads, said] of cases) {
    const label = JSON.stringify(facts);
    const page = await openWithHost(browser.context, {
      label: "tutorial",
      hints: { step: "4" },
      replies: { session_facts: facts },
      // The poll fails every time: the session's words must not depend on it.
      rejects: { permission_status: "权限状态读取失败" },
    });
    await onStep(page, "04");
    const words = await stepWords(page);
    assert.deepEqual(words.heads, heads, label);
    assert.match(words.body, said, label);
    if (facts?.wayland) {
      for (const text of [...words.heads, words.body]) assert.doesNotMatch(text, X_WORDS, label);
    }
    await page.close();
  }
});

test("the summon and gesture steps say how this session summons and where strokes go", async () => {
  const cases = [
    // [session_facts reply, the summon step's copy, the card's title and keycaps]
    [null, /在任何应用里按 Ctrl\+Alt\+K/u, "现在就按一下", ["Ctrl", "Alt", "K"]],
    [
      { wayland: true, shortcutRoute: "portal", shortcutTrigger: "Meta+Shift+G" },
      /桌面为 GyroLune 设定的 Meta\+Shift\+G/u,
      "现在就按一下",
      ["Meta", "Shift", "G"],
    ],
    [
      { wayland: true, shortcutRoute: "command" },
      /给命令 gyrolune --toggle-dial 绑一个按键/u,
      "绑好按键后按一下",
      [],
    ],
    // Another program holds the stored keys on X11: they are named as taken, and no keycap asks
    // for a press that does nothing.
    [
      { shortcutRoute: "grab", shortcutRegistered: false },
      /Ctrl\+Alt\+K 被别的程序占用了/u,
      "换好按键后按一下",
      [],
    ],
  ];
  for (const [facts, summonSaid, title, caps] of cases) {
    const label = JSON.stringify(facts);
    // The session's answer comes as the first step shows, and the step takes its words then.
    const page = await openWithHost(browser.context, {
      label: "tutorial",
      hints: { step: "1" },
      settings: { shortcut: "Control+Option+K" },
      replies: { session_facts: facts },
    });
    await onStep(page, "01");
    await page.waitForFunction(
      (t) => document.querySelector('#tutorialExtra [data-task="summon"] b')?.textContent === t,
      title,
      { timeout: 5000 },
    );
    const shown = await page.evaluate(() => ({
      body: document.getElementById("tutorialBody").textContent,
      caps: [...document.querySelectorAll("#tutorialExtra .ob-card-keys kbd")].map(
        (k) => k.textContent,
      ),
    }));
    assert.match(shown.body, summonSaid, label);
    assert.deepEqual(shown.caps, caps, label);
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    await onStep(page, "03");
    const gesture = await page.evaluate(() => document.getElementById("tutorialBody").textContent);
    if (facts?.wayland) {
      assert.match(gesture, /只能在右边的练习板上画/u, label);
      assert.doesNotMatch(gesture, /屏幕任意位置/u, label);
    } else assert.match(gesture, /在屏幕任意位置画一笔/u, label);
    await page.close();
  }
});

/** What each of the sketch's two panels shows beside GyroLune: "switch", or the fact said there. */
const panelRows = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll(".ob-perm-scene .ob-panel-row")].map((row) => {
      const shows = (node) => node !== null && node.getBoundingClientRect().width > 0;
      const sw = row.querySelector(".ob-sw");
      const fact = row.querySelector(".ob-fact");
      if (shows(sw) && !shows(fact)) return "switch";
      if (shows(fact) && !shows(sw)) return `${fact.textContent}/${fact.dataset.tone}`;
      return "both or neither";
    }),
  );

test("the sketch shows a permission page's switches on X11 and what a Wayland session allows in one", async () => {
  for (const [facts, rows] of [
    [null, ["switch", "switch"]],
    [{ wayland: true, keys: "virtual-keyboard" }, ["可用/ok", "不提供/no"]],
    [{ wayland: true, keys: "remote-desktop" }, ["第一次发送按键时确认/ask", "不提供/no"]],
    [{ wayland: true, keys: "none" }, ["不提供/no", "不提供/no"]],
  ]) {
    const label = JSON.stringify(facts);
    const page = await openWithHost(browser.context, {
      label: "tutorial",
      hints: { step: "4" },
      replies: { session_facts: facts },
    });
    await onStep(page, "04");
    const shown = await until(
      () => panelRows(page),
      (r) => JSON.stringify(r) === JSON.stringify(rows),
    );
    assert.deepEqual(shown, rows, label);
    await page.close();
  }
});

test("a poll whose session ask fails keeps the session's words", async () => {
  const page = await openWithHost(browser.context, {
    label: "tutorial",
    hints: { step: "4" },
    replies: {
      session_facts: { wayland: true, keys: "virtual-keyboard" },
      permission_status: { accessibility: true, inputMonitoring: false },
    },
  });
  await onStep(page, "04");
  await page.waitForFunction(() => document.querySelector(".ob-perm-scene .ob-panel-head"));
  const asked = () =>
    page.evaluate(() => window.__host.calls.filter((c) => c.cmd === "session_facts").length);
  const before = await asked();
  await page.evaluate(() => (window.__host.rejects.session_facts = "会话信息读取失败"));
  // The next poll asks, fails, and paints its answer.
  await page.waitForFunction((n) => {
    const calls = window.__host.calls.filter((c) => c.cmd === "session_facts").length;
    return calls > n + 1;
  }, before);
  const words = await stepWords(page);
  assert.match(words.body, /虚拟键盘协议照常可用/u);
  for (const text of [...words.heads, words.body]) assert.doesNotMatch(text, X_WORDS);
  await page.close();
});
