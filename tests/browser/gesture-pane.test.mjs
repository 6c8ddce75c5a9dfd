// The gesture pane in the settings window: the practice pad and its verdicts, the recorder with
// its refusals, names and saving, the delete button, the limit of recorded gestures and the
// binding suggestions, each against a fake core whose answers the tests can hold back.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { openBrowser } from "./harness.mjs";
import {
  ACCEPTED,
  calls,
  draw,
  hold,
  heldCount,
  line,
  openGesturePane,
  recorded,
  release,
  star,
  text,
} from "./gesture-support.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const GATES = { scoreGate: 0.78, marginGate: 0.012, lengthGate: 60, straightGate: 1.18 };
const HIT = {
  gesture: "circle",
  actionLabel: "打开转盘",
  closest: "circle",
  score: 0.89,
  runnerUpGesture: "c",
  runnerUp: 0.7,
  length: 370,
  straightness: 6,
  ...GATES,
};
const MISS = { ...HIT, gesture: null, actionLabel: null, score: 0.7, runnerUp: 0.6 };
const CLICK = {
  ...HIT,
  gesture: null,
  actionLabel: null,
  closest: null,
  score: 0,
  runnerUpGesture: null,
  runnerUp: 0,
  length: 0,
  straightness: 0,
};
const REDO = "。点「重画」再来一次。";

function circle(cx = 170, cy = 95, r = 60) {
  return Array.from({ length: 41 }, (_, i) => {
    const a = -Math.PI / 2 + (2 * Math.PI * i) / 40;
    return [cx + r * Math.cos(a), cy + r * Math.sin(a)];
  });
}

const practice = (page) =>
  page.evaluate(() => {
    const result = document.getElementById("practiceResult");
    return {
      shown: !result.hidden,
      empty: !document.getElementById("practiceEmpty").hidden,
      state: result.dataset.state ?? null,
      name: document.getElementById("practiceName").textContent,
      action: document.getElementById("practiceAction").textContent,
      bars: [...document.querySelectorAll("#practiceBars .practice-bar")].map((bar) => ({
        name: bar.querySelector("span").textContent,
        width: bar.querySelector("i").style.getPropertyValue("--bar"),
        hit: bar.classList.contains("is-hit"),
      })),
      why: document.getElementById("practiceWhy").textContent,
      tone: document.getElementById("practiceInk").dataset.tone ?? null,
    };
  });

const recorder = (page) =>
  page.evaluate(() => {
    const slots = [...document.querySelectorAll("#recordSlots .record-slot")];
    return {
      slots: slots
        .map((s) =>
          s.classList.contains("is-filled") ? "F" : s.classList.contains("is-next") ? "N" : "-",
        )
        .join(""),
      hint: document.getElementById("recordHint").textContent,
      note: document.getElementById("recordNote").textContent,
      tone: document.getElementById("recordNote").className,
      saveDisabled: document.getElementById("recordSave").disabled,
      open: !document.getElementById("recorderBody").hidden,
    };
  });

const status = (page) =>
  page.evaluate(() => {
    const el = document.getElementById("saveStatus");
    return { text: el.textContent, tone: el.className };
  });

async function openRecorder(page) {
  await page.click("#recordStart");
  await page.waitForFunction(() => !document.getElementById("recorderBody").hidden);
}

async function drawThree(page) {
  for (let i = 0; i < 3; i += 1) await draw(page, "#recordPad", star(95 + i * 3, 95, 70 - i * 4));
}

test("the practice pad shows the verdict of its latest stroke only", async () => {
  const page = await openGesturePane(browser.context);
  await hold(page, "recognize_stroke");
  await draw(page, "#practicePad", circle());
  await draw(page, "#practicePad", circle(180, 90, 50));
  await heldCount(page, "recognize_stroke", 2);
  const sent = await calls(page, "recognize_stroke");
  const steps = sent[1].points
    .slice(1)
    .map((p, i) => Math.hypot(p[0] - sent[1].points[i][0], p[1] - sent[1].points[i][1]));
  assert.ok(Math.min(...steps) >= 2, "points closer than 2 px are dropped");
  assert.deepEqual(sent[1].points[0].map(Math.round), [180, 40], "points are the pad's own pixels");

  await release(page, "recognize_stroke", HIT);
  assert.equal((await practice(page)).shown, false, "the first stroke's verdict came too late");
  await release(page, "recognize_stroke", MISS);
  await page.waitForFunction(() => !document.getElementById("practiceResult").hidden);
  assert.deepEqual(await practice(page), {
    shown: true,
    empty: false,
    state: "miss",
    name: "没认出来",
    action: "最接近：圆",
    bars: [
      { name: "圆", width: "0%", hit: false },
      { name: "C 形", width: "0%", hit: false },
    ],
    why: "最高分 0.70，还差 0.08 到门槛 0.78",
    tone: "miss",
  });

  await page.close();
});

test("a click on the pad explains itself; a reply that is no verdict shows nothing", async () => {
  const page = await openGesturePane(browser.context, { replies: { recognize_stroke: CLICK } });
  const box = await page.locator("#practicePad").boundingBox();
  await page.mouse.click(box.x + 40, box.y + 40);
  await page.waitForFunction(() => !document.getElementById("practiceResult").hidden);
  assert.equal((await calls(page, "recognize_stroke"))[0].points.length, 1);
  const click = await practice(page);
  assert.deepEqual(
    [click.name, click.action, click.bars, click.why],
    ["没认出来", "跟任何手势都不像", [], "画得太短了（0px，至少要 60px）"],
  );

  await page.evaluate(() => (window.__host.replies.recognize_stroke = "circle"));
  await draw(page, "#practicePad", circle());
  await page.waitForFunction(
    () => window.__host.calls.filter((c) => c.cmd === "recognize_stroke").length === 2,
  );
  await page.waitForTimeout(100);
  const after = await practice(page);
  assert.deepEqual([after.shown, after.empty], [false, true]);
  assert.equal(await page.evaluate(() => window.__host.errors), 0);
  await page.close();
});

test("the recorder keeps short strokes out, waits for a name and saves once", async () => {
  const page = await openGesturePane(browser.context, {
    settings: { customGestures: [recorded(1, "波浪")] },
  });
  await openRecorder(page);
  await draw(page, "#recordPad", line(59));
  assert.deepEqual(await recorder(page), {
    slots: "N--",
    hint: "第 1 / 3 遍：在这里按住画",
    note: "这一笔太短，不算数，画大一点",
    tone: "inline-note warn",
    saveDisabled: true,
    open: true,
  });
  await draw(page, "#recordPad", line(61));
  assert.equal((await recorder(page)).slots, "FN-", "a 61 px stroke takes the first slot");
  await draw(page, "#recordPad", star());
  assert.equal((await calls(page, "check_custom_gesture")).length, 0);
  await draw(page, "#recordPad", star(100, 95, 60));
  await page.waitForFunction(() =>
    document.getElementById("recordNote").classList.contains("success"),
  );
  const checked = await calls(page, "check_custom_gesture");
  assert.equal(checked.length, 1);
  assert.equal(checked[0].samples.length, 3);
  assert.equal(checked[0].replacing, null);
  assert.deepEqual(await recorder(page), {
    slots: "FFF",
    hint: "",
    note: "很稳，也不和已有手势冲突。起个名字就能保存。",
    tone: "inline-note success",
    saveDisabled: true,
    open: true,
  });
  assert.equal(await page.evaluate(() => document.activeElement.id), "recordName");

  await page.fill("#recordName", "   ");
  assert.equal((await recorder(page)).saveDisabled, true, "a blank name is no name");
  for (const taken of ["圆", "波浪"]) {
    await page.fill("#recordName", taken);
    assert.equal((await recorder(page)).saveDisabled, false);
    await page.click("#recordSave");
    assert.deepEqual((await recorder(page)).note, `已经有叫「${taken}」的手势了，换个名字`);
  }
  assert.equal((await calls(page, "update_settings")).length, 0);

  await hold(page, "update_settings");
  // WebKit's maxlength counts what the eye sees, not code points: a longer value can get through.
  await page.evaluate(() => {
    const input = document.getElementById("recordName");
    input.value = " 星星星星星星星 ";
    input.dispatchEvent(new Event("input"));
  });
  // The Enter that ends an input method's composition picks the word and saves nothing.
  for (const composing of [{ isComposing: true }, { keyCode: 229 }]) {
    await page.evaluate((init) => {
      const event = new KeyboardEvent("keydown", { key: "Enter", bubbles: true, ...init });
      document.getElementById("recordName").dispatchEvent(event);
    }, composing);
  }
  await page.waitForTimeout(100);
  assert.equal((await calls(page, "update_settings")).length, 0, "no save while composing");
  await page.press("#recordName", "Enter");
  await page.click("#recordSave", { force: true });
  await heldCount(page, "update_settings", 1);
  await release(page, "update_settings");
  await page.waitForFunction(() => document.getElementById("recorderBody").hidden);
  const saves = await calls(page, "update_settings");
  assert.equal(saves.length, 1, "Enter and a click save once");
  assert.deepEqual(saves[0].patch.customGestures, [
    recorded(1, "波浪"),
    { id: "custom-2", name: "星星星星星星", samples: ACCEPTED.samples },
  ]);
  assert.deepEqual(await status(page), {
    text: "已录好「星星星星星星」——在列表里给它绑个动作，就能用了",
    tone: "success",
  });
  const row = await page.evaluate(() => {
    const picker = document.querySelector('#gestureBindings [data-gesture="custom-2"]');
    return {
      isNew: picker.closest(".binding-row").classList.contains("is-new"),
      focused: document.activeElement === picker || picker.contains(document.activeElement),
      name: picker.closest(".binding-row").querySelector("b").textContent,
    };
  });
  assert.deepEqual(row, { isNew: true, focused: true, name: "星星星星星星" });
  assert.equal(await page.inputValue("#recordName"), "");
  assert.equal(await page.isVisible("#recordStart"), true);
  await page.close();
});

test("a gesture recorded while the settings could not be read never replaces the stored ones", async () => {
  const page = await openGesturePane(browser.context, {
    settings: { customGestures: [recorded(1, "波浪")] },
    rejects: { get_settings: "设置文件读不出来" },
  });
  const rowNames = () =>
    page.evaluate(() =>
      [...document.querySelectorAll('#gestureBindings [data-gesture^="custom-"]')].map(
        (picker) => picker.dataset.gesture,
      ),
    );
  assert.deepEqual(await rowNames(), [], "the defaults hold no recorded gesture");
  await openRecorder(page);
  await drawThree(page);
  await page.waitForFunction(() =>
    document.getElementById("recordNote").classList.contains("success"),
  );
  await page.fill("#recordName", "星星");
  await page.evaluate(() => delete window.__host.rejects.get_settings);
  // The list to save was built on the defaults: nothing is sent, the stored gestures show, and
  // the recording waits to be saved again.
  await page.click("#recordSave");
  await page.waitForFunction(() => document.querySelector('[data-gesture="custom-1"]'));
  assert.equal((await calls(page, "update_settings")).length, 0);
  assert.equal((await recorder(page)).open, true);
  assert.equal(await page.inputValue("#recordName"), "星星");
  assert.equal((await status(page)).tone, "error");

  await page.click("#recordSave");
  await page.waitForFunction(() => document.getElementById("recorderBody").hidden);
  const saves = await calls(page, "update_settings");
  assert.equal(saves.length, 1);
  assert.deepEqual(saves[0].patch.customGestures, [
    recorded(1, "波浪"),
    { id: "custom-2", name: "星星", samples: ACCEPTED.samples },
  ]);
  await page.close();
});

test("Redo or Cancel during the check: its late answer is dropped", async () => {
  for (const button of ["#recordRedo", "#recordCancel"]) {
    const page = await openGesturePane(browser.context);
    await openRecorder(page);
    await hold(page, "check_custom_gesture");
    await drawThree(page);
    await heldCount(page, "check_custom_gesture", 1);
    await page.click(button);
    await release(page, "check_custom_gesture", ACCEPTED);
    if (button === "#recordCancel") await openRecorder(page);
    await page.fill("#recordName", "星");
    await page.waitForTimeout(50);
    assert.deepEqual(
      await recorder(page),
      {
        slots: "N--",
        hint: "第 1 / 3 遍：在这里按住画",
        note: "",
        tone: "inline-note",
        saveDisabled: true,
        open: true,
      },
      button,
    );
    await page.close();
  }
});

test("a refusal names the pass it is about and asks for a redraw", async () => {
  const cases = [
    [
      { status: "rejected", reason: "too-short", sample: 2, gesture: null },
      "第 3 遍画得太短了，画大一点再来",
    ],
    [
      { status: "rejected", reason: "looks-like", sample: null, gesture: "circle" },
      "这和「圆」太像了。想用这个形状的话，直接给「圆」绑动作就行",
    ],
    [{ status: "ok", id: "custom-1" }, "没能录下来，再试一次"],
    [null, "没能录下来，再试一次"],
  ];
  const page = await openGesturePane(browser.context);
  await openRecorder(page);
  for (const [reply, reason] of cases) {
    await page.evaluate((r) => (window.__host.replies.check_custom_gesture = r), reply);
    await drawThree(page);
    await page.waitForFunction(() =>
      document.getElementById("recordNote").classList.contains("error"),
    );
    const shown = await recorder(page);
    assert.deepEqual(
      [shown.note, shown.saveDisabled],
      [reason + REDO, true],
      JSON.stringify(reply),
    );
    await draw(page, "#recordPad", star());
    assert.equal(
      (await calls(page, "check_custom_gesture")).length,
      cases.indexOf(cases.find((c) => c[0] === reply)) + 1,
      "a full pad takes no fourth stroke",
    );
    await page.click("#recordRedo");
  }
  await page.evaluate(() => (window.__host.rejects.check_custom_gesture = "命令没有应答"));
  await drawThree(page);
  await page.waitForFunction(() =>
    document.getElementById("recordNote").classList.contains("error"),
  );
  assert.equal((await recorder(page)).note, "没能录下来，再试一次" + REDO);
  await page.close();
});

test("the delete button disarms after 3 s; two clicks in time delete the gesture", async () => {
  const page = await openGesturePane(browser.context, {
    settings: { customGestures: [recorded(1, "波浪"), recorded(2, "<b>粗</b>")] },
  });
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  const button = page.locator("#gestureBindings .binding-row.is-custom button").first();
  assert.equal(await button.getAttribute("title"), "删除「波浪」");
  await button.click();
  assert.deepEqual(
    [await button.textContent(), await button.evaluate((b) => b.classList.contains("is-armed"))],
    ["删除", true],
  );
  await page.clock.runFor(2990);
  assert.equal(await button.textContent(), "删除");
  await page.clock.runFor(20);
  assert.deepEqual(
    [await button.textContent(), await button.evaluate((b) => b.classList.contains("is-armed"))],
    ["✕", false],
  );
  assert.equal((await calls(page, "update_settings")).length, 0);

  await button.click();
  await button.click();
  await page.waitForFunction(
    () => document.querySelectorAll("#gestureBindings .binding-row.is-custom").length === 1,
  );
  assert.deepEqual(
    (await calls(page, "update_settings")).map((c) => c.patch),
    [{ customGestures: [recorded(2, "<b>粗</b>")] }],
  );
  assert.deepEqual(await status(page), { text: "已删除「波浪」", tone: "success" });
  const left = page.locator("#gestureBindings .binding-row.is-custom b");
  assert.equal(await left.textContent(), "<b>粗</b>", "a recorded name goes in as text");
  await page.close();
});

test("with 10 recorded gestures the recorder cannot start until one is deleted", async () => {
  const ten = Array.from({ length: 10 }, (_, i) => recorded(i + 1));
  const page = await openGesturePane(browser.context, { settings: { customGestures: ten } });
  assert.equal(await page.isDisabled("#recordStart"), true);
  assert.equal(
    (await text(page, "#recorderIntro")).trim(),
    "已经录了 10 个，删掉一个不用的才能再录",
  );
  const button = page.locator("#gestureBindings .binding-row.is-custom button").last();
  await button.click();
  await button.click();
  await page.waitForFunction(() => !document.getElementById("recordStart").disabled);
  assert.equal(
    (await text(page, "#recorderIntro")).trim(),
    "同一个形状画 3 遍。会检查它稳不稳、会不会和已有手势打架。",
  );
  await page.close();
});

test("a list rebuilt for the event of the same save keeps the new row marked and focused", async () => {
  const page = await openGesturePane(browser.context);
  await openRecorder(page);
  await drawThree(page);
  await page.waitForFunction(() =>
    document.getElementById("recordNote").classList.contains("success"),
  );
  await hold(page, "list_actions");
  await page.fill("#recordName", "星");
  await page.click("#recordSave");
  // The core announces the saved settings to every window (the fake core's "settings-updated")
  // while the save's own rebuild waits.
  await heldCount(page, "list_actions", 2);
  await release(page, "list_actions");
  await release(page, "list_actions");
  await page.waitForFunction(() => document.getElementById("recorderBody").hidden);
  const row = await page.evaluate(() => {
    const picker = document.querySelector('#gestureBindings [data-gesture="custom-2"]');
    return {
      rows: document.querySelectorAll('#gestureBindings [data-gesture="custom-2"]').length,
      isNew: picker.closest(".binding-row").classList.contains("is-new"),
      focused: document.activeElement === picker || picker.contains(document.activeElement),
    };
  });
  assert.deepEqual(row, { rows: 1, isNew: true, focused: true });
  await page.close();
});

test("suggestions fill empty bindings, and say so only after a save that went through", async () => {
  const page = await openGesturePane(browser.context, {
    settings: { gestureBindings: { m: "app.browser" } },
    refuseSettings: "设置文件写不进去",
  });
  const bar = () =>
    page.evaluate(() => ({
      shown: !document.getElementById("suggestionBar").hidden,
      list: document.getElementById("suggestionList").textContent,
    }));
  const bound = (id) =>
    page.evaluate(
      (g) => document.querySelector(`#gestureBindings [data-gesture="${g}"]`).value,
      id,
    );
  assert.deepEqual(await bar(), { shown: true, list: "W\u00a0·\u00a0Web\u3000L\u00a0·\u00a0Lock" });

  await page.click("#applySuggestions");
  await page.waitForFunction(() => document.getElementById("saveStatus").className === "error");
  assert.deepEqual(await status(page), { text: "设置文件写不进去", tone: "error" });
  assert.deepEqual([await bound("w"), await bound("l")], ["", ""], "the refused bindings go back");
  assert.equal((await bar()).shown, true);

  await page.evaluate(() => (window.__host.refuseSettings = null));
  await page.click("#applySuggestions");
  await page.waitForFunction(() =>
    document.getElementById("saveStatus").textContent.startsWith("已补上"),
  );
  assert.deepEqual(await status(page), { text: "已补上 2 个手势，随时可以改", tone: "success" });
  assert.deepEqual(
    [await bound("w"), await bound("l"), await bound("m")],
    ["app.browser", "sys.lock", "app.browser"],
  );
  assert.deepEqual(await bar(), { shown: false, list: "" });
  const saved = await page.evaluate(() => window.__host.stored().gestureBindings);
  assert.deepEqual([saved.w, saved.l, saved.m], ["app.browser", "sys.lock", "app.browser"]);
  await page.close();
});

test("Escape in the name field leaves the window open", async () => {
  const page = await openGesturePane(browser.context);
  await openRecorder(page);
  await page.focus("#recordName");
  await page.keyboard.press("Escape");
  await page.waitForTimeout(50);
  assert.equal(await page.evaluate(() => window.__host.hides), 0);
  await page.close();
});

test("a parameterised binding travels and comes back as it is stored", async () => {
  const page = await openGesturePane(browser.context, {
    settings: { gestureBindings: { w: "keys:command+c" } },
    refuseSettings: "设置文件写不进去",
  });
  const value = (id) =>
    page.evaluate(
      (g) => document.querySelector(`#gestureBindings [data-gesture="${g}"]`).value,
      id,
    );
  const select = '#gestureBindings [data-gesture="v"] select';
  await page.selectOption(select, "folder.home");
  await page.waitForFunction(() => document.getElementById("saveStatus").className === "error");
  assert.deepEqual([await value("w"), await value("v")], ["keys:command+c", ""]);
  await page.evaluate(() => (window.__host.refuseSettings = null));
  await page.selectOption(select, "folder.home");
  await page.waitForFunction(() => document.getElementById("saveStatus").className === "success");
  const sent = (await calls(page, "update_settings")).at(-1).patch.gestureBindings;
  assert.deepEqual(sent, { v: "folder.home" }, "only the change travels");
  const stored = await page.evaluate(() => window.__host.stored().gestureBindings);
  assert.deepEqual([stored.w, stored.v], ["keys:command+c", "folder.home"]);
  assert.deepEqual([await value("w"), await value("v")], ["keys:command+c", "folder.home"]);
  await page.close();
});

// A binding to a desktop entry removed since: its select names the entry by its file name, and the
// pane never grows sideways, however long the stored id.
test("a stale binding with a long id shows a short name and keeps the pane its width", async () => {
  const gone = `app:/home/u/.local/share/applications/${"org.example.".repeat(8)}gone.desktop`;
  const page = await openGesturePane(browser.context, {
    settings: { gestureBindings: { circle: gone, w: "app:/gone.desktop" } },
  });
  const shown = await page.evaluate(() => {
    const picked = (g) =>
      document.querySelector(`#gestureBindings [data-gesture="${g}"] select`).selectedOptions[0];
    const wide = (el) => el.scrollWidth - el.clientWidth;
    return {
      short: picked("w").textContent,
      long: picked("circle").textContent,
      overflow: [
        wide(document.documentElement),
        wide(document.getElementById("settingsMain")),
        wide(document.getElementById("gestureBindings")),
      ],
    };
  });
  assert.equal(shown.short, "gone（已失效）");
  assert.equal(shown.long, `${"org.example.".repeat(8)}gone（已失效）`);
  assert.deepEqual(shown.overflow, [0, 0, 0], "no sideways scrolling");
  await page.close();
});
