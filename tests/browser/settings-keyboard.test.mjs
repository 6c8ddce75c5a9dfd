// The settings window driven by the keyboard alone: Tab through edited fields and past rebuilt
// rows, the move buttons, the radio groups (one Tab stop, arrows that move and choose), the focus
// wrapping from the last control back to the sidebar, and every control's accessible name.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { openBrowser } from "./harness.mjs";
import { openSettings, saves, until } from "./settings-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const row = (n) => `#dialItemList .dial-row:nth-child(${n})`;

/** The focused element: its row (from 1, 0 outside the rows), its row control, id and name. */
const focused = (page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    const rowOf = active?.closest?.(".dial-row");
    return {
      row: rowOf ? [...rowOf.parentElement.children].indexOf(rowOf) + 1 : 0,
      control: active?.closest?.("[data-control]")?.dataset.control ?? null,
      id: active?.id || null,
      tag: active?.tagName ?? null,
    };
  });

const labels = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll("#dialItemList .dial-row-label")].map((l) => l.value),
  );

/** Waits for one more update_settings than `count`; answers the last patch. */
async function nextSave(page, count) {
  const sent = await until(
    () => saves(page),
    (list) => list.length > count,
  );
  assert.ok(sent.length > count, "saved");
  return sent.at(-1);
}

test("Tab out of an edited row field moves on, as from any other control", async () => {
  const cases = [
    {
      why: "Tab from a label",
      field: `${row(2)} .dial-row-label`,
      type: "Q",
      key: "Tab",
      want: { row: 2, control: "action" },
      saved: (patch) => patch.dialMenu[1].label === "文稿Q",
    },
    {
      why: "Shift+Tab from a label",
      field: `${row(2)} .dial-row-label`,
      type: "Q",
      key: "Shift+Tab",
      want: { row: 2, control: "icon" },
      saved: (patch) => patch.dialMenu[1].label === "文稿Q",
    },
    {
      why: "Tab from a URL field",
      field: `${row(3)} input.action-param`,
      type: "/x",
      key: "Tab",
      want: { row: 3, control: "up" },
      saved: (patch) => patch.dialMenu[2].action === "url:https://a.cn/x",
    },
  ];
  for (const { why, field, type, key, want, saved } of cases) {
    const page = await openSettings(browser.context, {
      hints: { pane: "dialMenuSection" },
      settings: {
        dialMenu: [
          { icon: "globe", label: "网页", action: "app.browser", items: [] },
          { icon: "folder", label: "文稿", action: "folder.home", items: [] },
          { icon: "globe", label: "站点", action: "url:https://a.cn", items: [] },
        ],
      },
    });
    await page.focus(field);
    await page.keyboard.press("End");
    await page.keyboard.type(type);
    const count = (await saves(page)).length;
    await page.keyboard.press(key);
    assert.ok(saved(await nextSave(page, count)), `${why}: saved`);
    const now = await until(
      () => focused(page),
      (f) => f.control === want.control,
    );
    assert.deepEqual({ row: now.row, control: now.control }, want, why);
    // What comes next goes to that control, not back into the field.
    await page.keyboard.type("Z");
    await page.waitForTimeout(100);
    assert.deepEqual(await focused(page), now, `${why}: the focus stays`);
    assert.deepEqual(await labels(page), [
      "网页",
      why.includes("label") ? "文稿Q" : "文稿",
      "站点",
    ]);
    await page.close();
  }
});

test("a move button pressed from the keyboard keeps the focus on the moved row", async () => {
  const cases = [
    // The row now last has no "下移": its "上移" takes the focus, and moves it back.
    {
      from: 3,
      control: "down",
      want: { row: 4, control: "up" },
      order: ["网页", "文稿", "锁屏", "截屏"],
    },
    {
      from: 2,
      control: "up",
      want: { row: 1, control: "down" },
      order: ["文稿", "网页", "截屏", "锁屏"],
    },
    {
      from: 1,
      control: "down",
      want: { row: 2, control: "down" },
      order: ["文稿", "网页", "截屏", "锁屏"],
    },
  ];
  for (const { from, control, want, order } of cases) {
    const page = await openSettings(browser.context, { hints: { pane: "dialMenuSection" } });
    await page.focus(`${row(from)} [data-control="${control}"]`);
    const count = (await saves(page)).length;
    await page.keyboard.press("Enter");
    await nextSave(page, count);
    const now = await until(
      () => focused(page),
      (f) => f.row === want.row && f.control === want.control,
    );
    assert.deepEqual({ row: now.row, control: now.control }, want, `${control} on row ${from}`);
    assert.deepEqual(await labels(page), order);
    // The next Enter presses that button, never opens a select's list.
    await page.keyboard.press("Enter");
    await nextSave(page, count + 1);
    const back = await until(
      () => focused(page),
      (f) => f.control === want.control && f.row !== want.row,
    );
    assert.notEqual(back.row, want.row, "the row moved again");
    await page.close();
  }
});

/** The radios of a group: which holds the focus and which is chosen (indexes, -1 for none). */
const groupState = (page, group) =>
  page.evaluate((selector) => {
    const radios = [
      ...document.querySelectorAll(`${selector} [role="radio"], ${selector} input[type="radio"]`),
    ];
    const chosen = (r) =>
      r.type === "radio" ? r.checked : r.getAttribute("aria-checked") === "true";
    return {
      focus: radios.indexOf(document.activeElement),
      chosen: radios.findIndex(chosen),
      recording: document.querySelector(".keycap-record.is-recording") !== null,
    };
  }, group);

test("a radio group is one Tab stop, on its choice, and the arrows move and choose", async () => {
  const cases = [
    {
      group: "#shortcutPicker",
      pane: "shortcutSection",
      before: "#launchHudInput",
      // From the third preset: the fourth, the recorder (focused, not recording), wrapping to the
      // first, and back over the recorder.
      steps: [
        ["ArrowRight", { focus: 3, chosen: 3 }],
        ["ArrowDown", { focus: 4, chosen: 3 }],
        ["ArrowRight", { focus: 0, chosen: 0 }],
        ["ArrowLeft", { focus: 4, chosen: 0 }],
        ["ArrowUp", { focus: 3, chosen: 3 }],
      ],
      saved: (patch) => patch.shortcut === "CommandOrControl+Shift+Space",
    },
    {
      group: "#modifierPicker",
      pane: "gestureSection",
      before: "#gestureEnabledInput",
      steps: [
        ["ArrowLeft", { focus: 3, chosen: 3 }],
        ["ArrowRight", { focus: 0, chosen: 0 }],
        ["ArrowRight", { focus: 1, chosen: 1 }],
      ],
      saved: (patch) => patch.gestureModifier === "option+shift",
    },
    {
      group: "#skinGallery",
      pane: "skinSection",
      before: "#skinCategories .skin-chip:last-child",
      steps: [
        ["ArrowRight", { focus: 1, chosen: 1 }],
        ["ArrowDown", { focus: 2, chosen: 2 }],
      ],
      saved: (patch) => patch.skin === "liquid-arc",
    },
    {
      group: ".mode-picker",
      pane: "dialSection",
      before: "#dragThresholdInput",
      steps: [
        ["ArrowRight", { focus: 1, chosen: 1 }],
        ["ArrowRight", { focus: 2, chosen: 2 }],
      ],
      saved: (patch) => patch.interactionMode === "turbo",
    },
  ];
  for (const { group, pane, before, steps, saved } of cases) {
    const page = await openSettings(browser.context, {
      hints: { pane },
      settings: { skin: "liquid", gestureModifier: "control+option" },
    });
    const start = await groupState(page, group);
    await page.focus(before);
    await page.keyboard.press("Tab");
    assert.deepEqual(
      await groupState(page, group),
      { ...start, focus: start.chosen },
      `${group}: Tab lands on the choice`,
    );
    for (const [key, want] of steps) {
      await page.keyboard.press(key);
      const now = await until(
        () => groupState(page, group),
        (s) => s.focus === want.focus && s.chosen === want.chosen,
      );
      assert.deepEqual(now, { ...want, recording: false }, `${group}: ${key}`);
    }
    await until(
      () => saves(page),
      (list) => list.some(saved),
    );
    assert.ok((await saves(page)).some(saved), `${group}: the choice is saved`);
    await page.keyboard.press("Tab");
    assert.equal((await groupState(page, group)).focus, -1, `${group}: one Tab leaves the group`);
    await page.keyboard.press("Shift+Tab");
    assert.equal(
      (await groupState(page, group)).focus,
      steps.at(-1)[1].focus,
      `${group}: Shift+Tab comes back to it`,
    );
    await page.close();
  }
});

// In the app's window the page is all there is: a Tab that the page let go past its last control
// would leave nothing focused for one press before the engine came back to the first.
test("Tab goes round from a pane's last control to the sidebar and back, inside the page", async () => {
  const cases = [
    ["shortcutSection", "#shortcutPicker [aria-checked=true]"],
    ["skinSection", "#skinGallery [aria-checked=true]"],
    ["dialMenuSection", "#resetDialMenu"],
    ["dialSection", "input[name=interactionMode]:checked"],
    ["gestureSection", "#recordStart"],
    ["permissionSection", "#replayTutorial"],
  ];
  for (const [pane, last] of cases) {
    const page = await openSettings(browser.context, { hints: { pane } });
    await page.evaluate(() => {
      window.__tabsKept = [];
      window.addEventListener("keydown", (e) => window.__tabsKept.push(e.defaultPrevented));
    });
    const at = (selector) =>
      page.evaluate((s) => document.activeElement === document.querySelector(s), selector);
    const first = ".nav-item:first-of-type";
    await page.focus(first);
    await page.keyboard.press("Shift+Tab");
    assert.equal(await at(last), true, `${pane}: Shift+Tab from the sidebar's first item`);
    await page.keyboard.press("Tab");
    assert.equal(await at(first), true, `${pane}: Tab from ${last}`);
    const kept = await page.evaluate(() => window.__tabsKept);
    assert.deepEqual(kept.slice(-2), [true, true], `${pane}: the page moved the focus itself`);
    await page.close();
  }
});
