// The permission rows of the settings window and of the tutorial's last step while the core is
// slow or failing, in a real browser inside the fake host: before `session_facts` answers they (and
// the tutorial step's copy above them) name what they are about and claim neither an X11 nor a
// Wayland session; they take the session's words as soon as it answers, whether or not the
// permission answer came; a failed ask later keeps them.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { openBrowser, openWithHost } from "./harness.mjs";
import { callCount, settingsConfig, until } from "./settings-support.mjs";
import { onStep } from "./tutorial-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

// Words that say which session this is, or blame what one lacks.
const CLAIMS = /XTEST|XInput|X 服务器|扩展|Wayland/u;
const PLAIN = {
  names: ["模拟按键", "全局输入"],
  note: "这两项能不能用，取决于登录时选的桌面会话（X11 或 Wayland）。",
};
const SESSIONS = [
  // [session_facts reply, the rows' names, what the note says]
  [null, ["模拟按键（XTEST）", "全局输入（XInput 2）"], /由 X 服务器提供/u],
  [
    { wayland: true, keys: "virtual-keyboard" },
    ["模拟按键（虚拟键盘协议）", "全局输入（在其他窗口上画手势）"],
    /^这是 Wayland 会话/u,
  ],
];
const MISSING_INPUT = { accessibility: true, inputMonitoring: false, shortcutRegistered: true };

/**
 * The rows as shown in `block`: each row's name and the verdicts on screen (the check or what is
 * missing), the note under them, and the block's whole visible text.
 */
const rowsShown = (page, { block, rows, name, verdicts, note }) =>
  page.evaluate(
    (sel) => ({
      rows: sel.rows.map((id) => {
        const row = document.getElementById(id);
        const verdicts = [...row.querySelectorAll(sel.verdicts)]
          .filter((el) => getComputedStyle(el).display !== "none")
          .map((el) => el.textContent.trim());
        return [row.querySelector(sel.name).textContent.trim(), verdicts];
      }),
      note: document.getElementById(sel.note).textContent.trim(),
      text: document.getElementById(sel.block).innerText,
    }),
    { block, rows, name, verdicts, note },
  );

const SETTINGS_ROWS = {
  block: "permissionSection",
  rows: ["accessibilityRow", "inputMonitoringRow"],
  name: ".row-copy b",
  verdicts: ".permission-chip, .permission-missing",
  note: "permissionNote",
};
const TUTORIAL_ROWS = {
  block: "tutorialText",
  rows: ["tutorialAccessibilityRow", "tutorialInputRow"],
  name: ".ob-perm-name",
  verdicts: ".ob-perm-state, .ob-perm-missing",
  note: "tutorialPermissionNote",
};

/** Each window's rows while nothing is known, once the session answered, and after a failed ask. */
async function checkWindow(open, sel, label) {
  for (const [facts, names, said] of SESSIONS) {
    const what = `${label} ${JSON.stringify(facts)}`;
    const page = await open(facts);
    try {
      const early = await rowsShown(page, sel);
      assert.deepEqual(
        early.rows.map(([n, v]) => [n, v.length]),
        PLAIN.names.map((n) => [n, 0]),
        `${what}: plain names, no verdict`,
      );
      assert.equal(early.note, PLAIN.note, what);
      assert.doesNotMatch(early.text.replace(PLAIN.note, ""), CLAIMS, what);
      // The session answers; the permission answer is still awaited.
      await page.evaluate(() => window.__host.release("session_facts"));
      const told = await until(
        () => rowsShown(page, sel),
        (s) => s.rows[0][0] === names[0],
      );
      assert.deepEqual(told.rows, [
        [names[0], []],
        [names[1], []],
      ]);
      assert.match(told.note, said, what);
      // Then the session's ask fails and the permission answer comes: the words stay.
      const asked = await callCount(page, "session_facts");
      await page.evaluate(() => {
        window.__host.rejects.session_facts = "会话信息读取失败";
        window.__host.release("permission_status");
      });
      await until(
        () => callCount(page, "session_facts"),
        (n) => n > asked,
      );
      const kept = await until(
        () => rowsShown(page, sel),
        (s) => s.rows[1][1].length > 0,
      );
      assert.deepEqual(
        kept.rows.map(([n]) => n),
        names,
        what,
      );
      assert.deepEqual(
        kept.rows.map(([, v]) => v.length),
        [1, 1],
        `${what}: one verdict a row`,
      );
      assert.equal(kept.rows[0][1][0], "✓ 已开启", what);
      assert.match(kept.note, said, what);
      if (facts?.wayland) assert.doesNotMatch(kept.text, /XTEST|XInput|X 服务器|扩展/u, what);
    } finally {
      await page.close();
    }
  }
  // A session that never answers: the permission answer still shows, blaming no session.
  const page = await open("fails");
  try {
    const shown = await until(
      () => rowsShown(page, sel),
      (s) => s.rows[1][1].length > 0,
    );
    assert.deepEqual(shown.rows, [
      [PLAIN.names[0], ["✓ 已开启"]],
      [PLAIN.names[1], ["不可用"]],
    ]);
    assert.equal(shown.note, PLAIN.note);
  } finally {
    await page.close();
  }
}

/** The host's answers: held until released, or a session ask that always fails. */
const hostAnswers = (facts) =>
  facts === "fails"
    ? {
        replies: { permission_status: MISSING_INPUT },
        rejects: { session_facts: "会话信息读取失败" },
      }
    : {
        replies: { permission_status: MISSING_INPUT, session_facts: facts },
        held: ["session_facts", "permission_status"],
      };

test("the settings window's rows wait for the session's words, then keep them", async () => {
  await checkWindow(
    async (facts) => {
      const { replies, ...rest } = hostAnswers(facts);
      const page = await openWithHost(
        browser.context,
        settingsConfig({ replies, hints: { pane: "permissionSection" }, ...rest }),
      );
      await page.waitForFunction(() => !document.getElementById("permissionSection").hidden);
      return page;
    },
    SETTINGS_ROWS,
    "settings",
  );
});

test("the tutorial's rows wait for the session's words, then keep them", async () => {
  await checkWindow(
    async (facts) => {
      const page = await openWithHost(browser.context, {
        label: "tutorial",
        hints: { step: "4" },
        ...hostAnswers(facts),
      });
      await onStep(page, "04");
      return page;
    },
    TUTORIAL_ROWS,
    "tutorial",
  );
});
