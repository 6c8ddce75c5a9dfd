// The settings window against a fake core that merges and refuses like the real one: saving and
// rolling back, the toast, pane navigation with the permission poll, the skin gallery, a boot whose
// settings could not be read, and screenshots of every pane.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { shotPath } from "./driver/index.mjs";
import { openBrowser } from "./harness.mjs";
import {
  GRANTED,
  STORED,
  USER_DIAL,
  callCount,
  formShown,
  openClockedSettings,
  openSettings,
  saves,
  settle,
  toastShown,
  until,
} from "./settings-support.mjs";
import { FALLBACK_DIAL_MENU, SKINS } from "../../page/model.js";
import { SAVE_TEXTS } from "../../page/app.js";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const labelsOf = (menu) => menu.map((item) => item.label);
const dialRows = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll("#dialItemList .dial-row-label")].map((input) => input.value),
  );
/** Types a new label into the dial editor's row `n` (from 1) and commits it with Enter. */
async function renameRow(page, n, label) {
  const field = `#dialItemList .dial-row:nth-child(${n}) .dial-row-label`;
  await page.fill(field, label);
  await page.press(field, "Enter");
}

const deadCircle = (page) =>
  page.evaluate(() => Number(document.querySelector("#feelPreview .feel-dead").getAttribute("r")));

test("dragging the dead-zone slider relabels and redraws on every step and saves once", async () => {
  const page = await openSettings(browser.context, { hints: { pane: "dialSection" } });
  assert.equal((await formShown(page)).deadZoneLabel, "50 px");
  assert.equal(await deadCircle(page), 70);
  const box = await page.locator("#deadZoneInput").boundingBox();
  const y = box.y + box.height / 2;
  const thumbX = box.x + 13 + ((box.width - 26) * (50 - 24)) / (80 - 24);
  await page.mouse.move(thumbX, y);
  await page.mouse.down();
  const seen = [];
  for (let x = thumbX; x >= box.x - 10; x -= 12) {
    await page.mouse.move(x, y);
    const shown = await formShown(page);
    seen.push([shown.deadZoneLabel, await deadCircle(page)]);
  }
  assert.equal(await callCount(page, "update_settings"), 0, "nothing is saved while dragging");
  await page.mouse.up();
  await until(
    () => saves(page),
    (list) => list.length === 1,
  );
  assert.deepEqual(seen.at(-1), ["24 px", 33.6]);
  assert.ok(new Set(seen.map(([label]) => label)).size >= 5, `labels followed: ${seen}`);
  for (const [label, r] of seen) assert.equal(r, Math.round(Number.parseInt(label) * 140) / 100);
  const patch = (await saves(page))[0];
  assert.deepEqual(patch, { deadZone: 24 }, "only the change travels; the dial stays home");
  assert.deepEqual((await page.evaluate(() => window.__host.stored())).dialMenu, USER_DIAL);
  await page.close();
});

test("a refused save puts every control back and keeps the toast red for 5.2 s; a save shows 2.2 s", async () => {
  const refusal = "快捷键已被其他应用占用：Control+Option+D";
  const page = await openClockedSettings(browser, {
    hints: { pane: "dialSection" },
    settings: { deadZone: 37 },
    refuseSettings: refusal,
  });
  try {
    const before = await formShown(page);
    assert.equal(before.deadZoneLabel, "37 px", "an off-step value shows as stored");
    assert.equal(before.releaseDisabled, true, "release does nothing in point-and-click");
    await page.click("label.segment:has(input[value=marking])");
    await until(
      () => toastShown(page),
      (t) => t.tone === "error",
    );
    await page.evaluate(() => (document.getElementById("saveStatus").className = ""));
    await page.focus("#deadZoneInput");
    await page.keyboard.press("ArrowRight");
    const toast = await until(
      () => toastShown(page),
      (t) => t.tone === "error",
    );
    assert.deepEqual(toast, { visible: true, text: refusal, tone: "error" });
    assert.deepEqual(await formShown(page), before, "every control as stored");
    await page.clock.runFor(5199);
    assert.equal((await toastShown(page)).visible, true, "still red at 5.199 s");
    await page.clock.runFor(2);
    assert.equal((await toastShown(page)).visible, false);

    await page.evaluate(() => (window.__host.refuseSettings = null));
    await page.click("label.segment:has(input[value=turbo])");
    const saved = await until(
      () => toastShown(page),
      (t) => t.tone === "success",
    );
    assert.deepEqual(saved, { visible: true, text: "已保存，重启后仍会保留", tone: "success" });
    const patch = (await saves(page)).at(-1);
    assert.deepEqual(patch, { interactionMode: "turbo" });
    const stored = await page.evaluate(() => window.__host.stored());
    assert.equal(stored.deadZone, 37, "an unrelated save keeps the off-step value");
    assert.equal((await formShown(page)).releaseDisabled, false);
    await page.clock.runFor(2199);
    assert.equal((await toastShown(page)).visible, true);
    await page.clock.runFor(2);
    assert.equal((await toastShown(page)).visible, false);
  } finally {
    await page.close();
  }
});

test("pane navigation: one pane at a time, the permission poll only on its pane", async () => {
  const page = await openClockedSettings(browser, {
    replies: { permission_status: { ...GRANTED, gestureListening: false, accessibility: false } },
  });
  try {
    const shown = () =>
      page.evaluate(() => ({
        panes: [...document.querySelectorAll("#settingsForm .pane")]
          .filter((p) => !p.hidden)
          .map((p) => p.id),
        current: [...document.querySelectorAll(".nav-item[aria-current=page]")].map(
          (b) => b.dataset.pane,
        ),
        pill: document.getElementById("gestureStatusText").textContent,
        alert: !document.getElementById("permissionAlert").hidden,
      }));
    assert.deepEqual(await shown(), {
      panes: ["shortcutSection"],
      current: ["shortcutSection"],
      pill: "手势未在工作",
      alert: true,
    });
    await page.click("#gestureStatusPill");
    assert.deepEqual((await shown()).panes, ["permissionSection"]);
    const polls = await callCount(page, "permission_status");
    await page.clock.runFor(1500);
    await settle();
    assert.equal(await callCount(page, "permission_status"), polls + 1);
    await page.clock.runFor(1500);
    await settle();
    assert.equal(await callCount(page, "permission_status"), polls + 2);

    // Each row shows what the X server offers: the check, or the extension that is missing; there
    // is nothing to open on X11, so no button.
    const rows = await page.evaluate(() =>
      ["accessibilityRow", "inputMonitoringRow"].map((id) => {
        const row = document.getElementById(id);
        const visible = [...row.querySelectorAll(".permission-chip, .permission-missing")]
          .filter((el) => getComputedStyle(el).display !== "none")
          .map((el) => el.textContent.trim());
        return [row.querySelector("b").textContent, visible];
      }),
    );
    assert.deepEqual(rows, [
      ["模拟按键（XTEST）", ["没有 XTEST 扩展"]],
      ["全局输入（XInput 2）", ["✓ 已开启"]],
    ]);
    assert.equal(await page.locator("#permissionSection button").count(), 0);

    await page.click('.nav-item[data-pane="skinSection"]');
    assert.deepEqual((await shown()).current, ["skinSection"]);
    const stopped = await callCount(page, "permission_status");
    await page.clock.runFor(6000);
    await settle();
    assert.equal(await callCount(page, "permission_status"), stopped, "no poll on another pane");

    // Shown again by the core: the same pane, its entrance replayed.
    await page.evaluate(() => window.__host.fire("surface-opened", "settings"));
    await settle();
    assert.deepEqual((await shown()).panes, ["skinSection"]);
    assert.equal(
      await page.evaluate(() =>
        document.getElementById("skinSection").classList.contains("is-entering"),
      ),
      true,
    );
  } finally {
    await page.close();
  }
});

test("the permission pane names the app log where the core writes it, or says there is none", async () => {
  const cases = [
    [
      "/srv/state/gyrolune/gyrolune-gesture.log",
      "诊断日志在 /srv/state/gyrolune/gyrolune-gesture.log。",
    ],
    [null, "找不到个人文件夹，诊断日志没有写到文件里。"],
  ];
  for (const [reply, note] of cases) {
    const page = await openSettings(browser, { replies: { log_path: reply } });
    try {
      const read = () => page.evaluate(() => document.getElementById("logPathNote").textContent);
      const shown = await until(read, (text) => text.replace(/\s+/g, " ").trim() === note);
      assert.equal(shown.replace(/\s+/g, " ").trim(), note);
    } finally {
      await page.close();
    }
  }
});

test("the skin gallery: the skin in use sends nothing, another one sends only its id", async () => {
  const page = await openSettings(browser.context, { hints: { pane: "skinSection" } });
  const cards = () =>
    page.evaluate(() =>
      [...document.querySelectorAll("#skinGallery .skin-card")].map((c) => [
        c.dataset.skinId,
        c.getAttribute("aria-checked"),
        c.querySelectorAll(".sector-group").length,
      ]),
    );
  const first = await cards();
  assert.equal(first.length, 5);
  assert.deepEqual(
    first.map(([, , items]) => items),
    [4, 4, 4, 4, 4],
    "each card draws the user's dial",
  );
  await page.click('.skin-card[data-skin-id="liquid"]');
  await settle();
  assert.equal(await callCount(page, "update_settings"), 0);

  await page.click('.skin-card[data-skin-id="paper"]');
  await until(
    () => saves(page),
    (list) => list.length === 1,
  );
  assert.deepEqual(await saves(page), [{ skin: "paper" }]);
  const chosen = (await cards()).filter(([, checked]) => checked === "true").map(([id]) => id);
  assert.deepEqual(chosen, ["paper"]);
  assert.deepEqual(await toastShown(page), {
    visible: true,
    text: "已换成「素纸」——按 Ctrl+Alt+D 看看实际效果",
    tone: "success",
  });

  await page.click('.skin-chip[data-category="dark"]');
  const dark = await cards();
  assert.deepEqual(
    dark.map(([id]) => id),
    SKINS.filter((skin) => skin.category === "dark").map((skin) => skin.id),
  );
  await page.close();
});

test("settings that could not be read at boot are read again before a save, and never overwritten", async () => {
  const page = await openSettings(browser.context, {
    rejects: { get_settings: "设置文件读不出来" },
  });
  // Still unreadable: nothing is sent, the switch goes back.
  await page.click("#launchHudInput");
  const refused = await until(
    () => toastShown(page),
    (t) => t.tone === "error",
  );
  assert.match(refused.text, /没有保存.*设置文件读不出来$/);
  assert.equal(await callCount(page, "update_settings"), 0);
  assert.equal((await formShown(page)).launchHud, true);

  // Readable again: only the change travels onto the stored settings; the safety ring stays home.
  await page.evaluate(() => delete window.__host.rejects.get_settings);
  await page.click("#launchHudInput");
  await until(
    () => saves(page),
    (list) => list.length === 1,
  );
  assert.deepEqual((await saves(page))[0], { launchHud: false });
  const stored = await page.evaluate(() => window.__host.stored());
  assert.deepEqual(stored.dialMenu, USER_DIAL);
  assert.equal(stored.launchHud, false);
  await until(
    () => formShown(page),
    (f) => f.deadZone === "50",
  );

  // The dial editor's rows are drawn again from the dial just read: an edit starts from it.
  await page.click('.nav-item[data-pane="dialMenuSection"]');
  assert.deepEqual(await dialRows(page), labelsOf(USER_DIAL));
  await renameRow(page, 2, "书房");
  await until(
    () => saves(page),
    (list) => list.length === 2,
  );
  assert.deepEqual(labelsOf((await saves(page))[1].dialMenu), ["网页", "书房", "截屏", "锁屏"]);
  await page.close();
});

test("a dial edit on settings that could not be read at boot never replaces the user's dial", async () => {
  const page = await openSettings(browser.context, {
    rejects: { get_settings: "设置文件读不出来" },
    hints: { pane: "dialMenuSection" },
  });
  const refusal = () =>
    until(
      () => toastShown(page),
      (t) => t.tone === "error",
    );
  // Still unreadable: nothing is sent and the rows stay on the safety ring.
  assert.deepEqual(await dialRows(page), labelsOf(FALLBACK_DIAL_MENU));
  await renameRow(page, 1, "改名");
  assert.match((await refusal()).text, /没有保存.*设置文件读不出来$/);
  assert.equal(await callCount(page, "update_settings"), 0);
  assert.deepEqual(await dialRows(page), labelsOf(FALLBACK_DIAL_MENU));

  // Readable again: the edit was made on the safety ring, so it is not sent either; the rows
  // now show the user's dial, and the toast says to make the change again.
  await page.evaluate(() => {
    delete window.__host.rejects.get_settings;
    document.getElementById("saveStatus").textContent = "";
  });
  await renameRow(page, 1, "改名");
  assert.equal((await refusal()).text, SAVE_TEXTS.reread);
  assert.equal(await callCount(page, "update_settings"), 0);
  assert.deepEqual(await dialRows(page), labelsOf(USER_DIAL));
  assert.equal((await formShown(page)).deadZone, "50", "the form shows what was read");

  await renameRow(page, 1, "改名");
  await until(
    () => saves(page),
    (list) => list.length === 1,
  );
  const stored = await page.evaluate(() => window.__host.stored());
  assert.deepEqual(labelsOf(stored.dialMenu), ["改名", "文稿", "截屏", "锁屏"]);
  assert.equal(stored.shortcut, STORED.shortcut);
  await page.close();
});

test("gestures off: the pane dims, the modifier keycaps are disabled and their values stay stored", async () => {
  const page = await openSettings(browser.context, {
    hints: { pane: "gestureSection" },
    settings: { gestureModifier: "option+shift" },
  });
  await page.click("#gestureEnabledInput");
  await until(
    () => saves(page),
    (list) => list.length === 1,
  );
  const patch = (await saves(page))[0];
  assert.deepEqual(patch, { gestureEnabled: false });
  const stored = await page.evaluate(() => window.__host.stored());
  assert.deepEqual(
    [stored.gestureModifier, stored.gestureBindings],
    ["option+shift", STORED.gestureBindings],
  );
  const view = await page.evaluate(() => ({
    off: document.getElementById("gestureSection").classList.contains("is-off"),
    keycaps: [...document.querySelectorAll("#modifierPicker .keycap-option")].map((b) => [
      b.dataset.value,
      b.disabled,
      b.getAttribute("aria-checked"),
    ]),
    shortcutKeycapsDisabled: [...document.querySelectorAll("#shortcutPicker .keycap-option")].some(
      (b) => b.disabled,
    ),
  }));
  assert.equal(view.off, true);
  assert.deepEqual(
    view.keycaps.filter(([, , checked]) => checked === "true").map(([id]) => id),
    ["option+shift"],
  );
  assert.ok(
    view.keycaps.every(([, disabled]) => disabled),
    "modifier keycaps disabled",
  );
  assert.equal(view.shortcutKeycapsDisabled, false, "the shortcut keycaps never are");
  await page.close();
});

test("hovering a skin preview picks items by that skin's own rules; leaving shows ESC", async () => {
  const page = await openSettings(browser.context, { hints: { pane: "skinSection" } });
  const hub = (id) =>
    page.evaluate(
      (skin) =>
        document.querySelector(`.skin-card[data-skin-id="${skin}"] .dial-hub-label`).textContent,
      id,
    );
  for (const id of ["liquid", "paper", "liquid-arc"]) {
    const box = await page.locator(`.skin-card[data-skin-id="${id}"] .skin-preview`).boundingBox();
    // The preview spans 448 × 336 units around the dial's centre; the top item lies 97 up.
    const scale = box.width / 448;
    const cx = box.x + box.width / 2;
    const cy = box.y + box.height / 2;
    await page.mouse.move(cx, cy - 97 * scale);
    const over = await hub(id);
    await page.mouse.move(cx, cy);
    const centre = await hub(id);
    await page.mouse.move(0, 0);
    assert.deepEqual([centre, await hub(id)], ["ESC", "ESC"], id);
    if (id === "liquid-arc") {
      assert.equal(over, "ESC", "the arc opens to the right: nothing straight above the hub");
    } else {
      assert.equal(over, USER_DIAL[0].label, id);
    }
  }
  await page.close();
});

test("the update row: a check with no update, the idle note 6 s later, and a known update's banner", async () => {
  const page = await openClockedSettings(browser, {
    replies: {
      update_supported: true,
      update_status: { version: "0.4.0", notes: "更快的转盘" },
      check_update: null,
    },
  });
  try {
    const row = () =>
      page.evaluate(() => ({
        shown: !document.getElementById("updateRow").hidden,
        note: document.getElementById("updateNote").textContent,
        banner: document.getElementById("updateBanner").hidden
          ? null
          : [
              document.getElementById("updateBanner").textContent,
              document.getElementById("updateBanner").title,
            ],
      }));
    const idle = await until(row, (r) => r.banner !== null);
    assert.equal(idle.shown, true);
    assert.deepEqual(idle.banner, ["更新到 0.4.0", "下载 0.4.0、安装并重启\n\n更快的转盘"]);
    await page.click("#checkUpdateNow");
    const checked = await until(row, (r) => r.note.startsWith("已经是"));
    assert.equal(checked.note, "已经是最新版（0.3.1）");
    await page.clock.runFor(5999);
    assert.equal((await row()).note, "已经是最新版（0.3.1）");
    await page.clock.runFor(2);
    assert.equal((await row()).note, idle.note);
  } finally {
    await page.close();
  }
});

test("a program the package manager installed offers no install and says why, also after a check", async () => {
  const why = "程序由系统的软件包管理，请用软件包管理器更新";
  const page = await openClockedSettings(browser, {
    replies: {
      update_supported: true,
      update_status: { version: "0.4.0", notes: "", installRefused: why },
      check_update: { version: "0.4.0", notes: "" },
    },
  });
  try {
    const row = () =>
      page.evaluate(() => ({
        note: document.getElementById("updateNote").textContent,
        banner: document.getElementById("updateBanner").hidden,
      }));
    const idle = await until(row, (r) => r.note.startsWith("这份"));
    assert.deepEqual(idle, { note: `这份 GyroLune 不会自己更新：${why}`, banner: true });
    await page.click("#checkUpdateNow");
    const checked = await until(row, (r) => r.note.startsWith("有新版本"));
    assert.deepEqual(checked, { note: `有新版本 0.4.0：${why}`, banner: true });
    await page.clock.runFor(6001);
    assert.deepEqual(await row(), idle);
  } finally {
    await page.close();
  }
});

test("after a rolled-back update the row says so for the whole run, also after a check", async () => {
  const told = "新版本 0.2.0 没能在这台电脑上启动（启动到一半就退出了），已经换回 0.1.0";
  const page = await openClockedSettings(browser, {
    replies: {
      update_supported: true,
      update_status: { version: null, notes: null, rolledBack: told },
      check_update: null,
    },
  });
  try {
    const note = () =>
      page.evaluate(() => {
        const el = document.getElementById("updateNote");
        return { text: el.textContent, error: el.classList.contains("error") };
      });
    assert.deepEqual(await until(note, (n) => n.text === told), { text: told, error: true });
    assert.equal(await page.evaluate(() => document.getElementById("updateBanner").hidden), true);
    await page.click("#checkUpdateNow");
    await until(note, (n) => n.text.startsWith("已经是"));
    await page.clock.runFor(6001);
    assert.equal((await note()).text, told);
  } finally {
    await page.close();
  }
});

// Each answer of a failed install shows as what it means, at once: the tooltip never keeps the
// offer's text, and the reason is in the sidebar to read.
test("the update banner after a failed install: the reason beside it and the state of each answer", async () => {
  const cases = [
    [
      "更新没装上：下载的文件与签名不符",
      {
        banner: ["更新没装上，点这里重试", "更新没装上：下载的文件与签名不符", false],
        reason: "更新没装上：下载的文件与签名不符",
      },
    ],
    ["已经是最新版", { banner: null, reason: "已经是最新版" }],
    [
      "更新没装上：另一个更新正在安装",
      {
        banner: ["正在更新…", "装好会自动重启", true],
        reason: "另一个更新正在安装",
      },
    ],
  ];
  for (const [answer, want] of cases) {
    const page = await openSettings(browser.context, {
      replies: { update_supported: true, update_status: { version: "0.2.0", notes: "说明" } },
      rejects: { install_update: answer },
    });
    const shown = () =>
      page.evaluate(() => {
        const banner = document.getElementById("updateBanner");
        const reason = document.getElementById("updateReason");
        return {
          banner: banner.hidden ? null : [banner.textContent, banner.title, banner.disabled],
          reason: reason && !reason.hidden ? reason.textContent : null,
        };
      });
    await until(shown, (s) => s.banner !== null);
    await page.click("#updateBanner");
    assert.deepEqual(await until(shown, (s) => s.reason !== null), want, answer);
    await page.close();
  }
});

test("screenshots of every pane, light and dark", async () => {
  const page = await openSettings(browser.context);
  for (const scheme of ["light", "dark"]) {
    await page.emulateMedia({ colorScheme: scheme });
    for (const pane of [
      "shortcutSection",
      "skinSection",
      "dialMenuSection",
      "dialSection",
      "gestureSection",
      "permissionSection",
    ]) {
      await page.click(`.nav-item[data-pane="${pane}"]`);
      await settle(60);
      await page.screenshot({ path: shotPath(`settings/${pane}-${scheme}.png`) });
    }
  }
  await page.setViewportSize({ width: 780, height: 900 });
  await page.click('.nav-item[data-pane="skinSection"]');
  await settle(60);
  await page.screenshot({
    path: shotPath("settings/skin-gallery-narrow-dark.png"),
    fullPage: true,
  });
  assert.deepEqual(await page.errors(), []);
  await page.close();
});
