import { test } from "node:test";
import assert from "node:assert/strict";

import {
  FALLBACK_ACTIONS,
  PREVIEW_PERMISSION_KEY,
  PREVIEW_SETTINGS_KEY,
  PREVIEW_TRAY_KEY,
  createPreviewHost,
  errorLine,
  isPreview,
  previewRecognize,
  rejectionLine,
  uiLog,
} from "../../page/app.js";
import { DEFAULT_SETTINGS } from "../../page/model.js";

function memoryStorage(initial = {}) {
  const data = new Map(Object.entries(initial));
  return {
    data,
    getItem: (key) => (data.has(key) ? data.get(key) : null),
    setItem: (key, value) => data.set(key, String(value)),
  };
}

const circle = (n, r) =>
  Array.from({ length: n }, (_, i) => [
    r * Math.cos((2 * Math.PI * i) / n),
    r * Math.sin((2 * Math.PI * i) / n),
  ]);

test("previewRecognize tells a circle from anything else", () => {
  const round = previewRecognize(circle(40, 50));
  assert.equal(round.gesture, "circle");
  assert.equal(round.actionLabel, "打开转盘");
  assert.equal(round.closest, "circle");
  assert.equal(round.score, 0.93);

  const line = previewRecognize(Array.from({ length: 11 }, (_, i) => [i * 10, 0]));
  assert.deepEqual(
    {
      gesture: line.gesture,
      actionLabel: line.actionLabel,
      closest: line.closest,
      score: line.score,
      length: line.length,
      straightness: line.straightness,
    },
    { gesture: null, actionLabel: null, closest: "c", score: 0.61, length: 100, straightness: 1 },
  );
  assert.deepEqual(Object.keys(line), [
    "gesture",
    "actionLabel",
    "closest",
    "score",
    "runnerUpGesture",
    "runnerUp",
    "length",
    "straightness",
    "scoreGate",
    "marginGate",
    "lengthGate",
    "straightGate",
  ]);
  assert.deepEqual(
    [
      line.runnerUpGesture,
      line.runnerUp,
      line.scoreGate,
      line.marginGate,
      line.lengthGate,
      line.straightGate,
    ],
    ["c", 0.55, 0.78, 0.012, 60, 1.18],
  );

  for (const few of [[], [[5, 5]], undefined]) {
    const v = previewRecognize(few);
    assert.deepEqual([v.length, v.closest, v.straightness, v.gesture], [0, null, 9, null]);
  }
  const small = previewRecognize(circle(40, 5));
  assert.equal(small.gesture, null, "a circle shorter than 60 is no circle");
  assert.equal(small.closest, null);
  const half = previewRecognize(circle(40, 50).slice(0, 21));
  assert.equal(half.gesture, null, "half a turn is not enough");
});

test("preview update_settings merges the patch, normalises, stores and survives a new host", async () => {
  const storage = memoryStorage();
  const preview = createPreviewHost(() => storage);
  assert.deepEqual(await preview("get_settings"), DEFAULT_SETTINGS, "nothing stored: the defaults");

  const saved = await preview("update_settings", { patch: { gestureBindings: { v: "sys.lock" } } });
  assert.equal(saved.gestureBindings.v, "sys.lock");
  assert.equal(saved.gestureBindings.circle, "dial.open", "other bindings stay");
  assert.equal(saved.shortcut, DEFAULT_SETTINGS.shortcut, "other keys stay");
  assert.deepEqual(JSON.parse(storage.getItem(PREVIEW_SETTINGS_KEY)), saved);

  const next = await preview("update_settings", {
    patch: { skin: "paper", deadZone: 999, shortcut: null },
  });
  assert.equal(next.skin, "paper");
  assert.equal(next.deadZone, 38, "the stored result is normalised");
  assert.equal(next.gestureBindings.v, "sys.lock");
  assert.equal(next.shortcut, DEFAULT_SETTINGS.shortcut, "a null key keeps its value");

  const again = createPreviewHost(() => storage);
  assert.deepEqual(await again("get_settings"), next);
});

test("preview commands: fixed answers, stored permission overlay, and rejections for broken storage", async () => {
  const storage = memoryStorage({
    [PREVIEW_PERMISSION_KEY]: '{"accessibility":true,"gestureListening":true}',
  });
  const preview = createPreviewHost(() => storage);
  assert.deepEqual(await preview("permission_status"), {
    accessibility: true,
    inputMonitoring: false,
    shortcutRegistered: true,
    gestureListening: true,
  });
  assert.deepEqual(await preview("list_actions"), FALLBACK_ACTIONS);
  assert.deepEqual(await preview("summon_pos"), [-1, -1]);
  assert.deepEqual(await preview("active_dial"), { appName: null, menu: null });
  assert.equal(await preview("app_version"), "0.1.0（预览）");
  assert.equal(await preview("show_launch_hud"), false);
  assert.equal(await preview("login_item_state"), "off");
  assert.deepEqual(await preview("tray_status"), { tray: true, notified: false });
  storage.setItem(PREVIEW_TRAY_KEY, '{"tray":false}');
  assert.deepEqual(
    await preview("tray_status"),
    { tray: false, notified: false },
    "a stored answer previews a desktop without a tray",
  );
  assert.deepEqual(
    await preview("app_identity", { path: "/usr/share/applications/Text Edit.desktop" }),
    { name: "Text Edit", bundleId: "dev.gyrolune.preview.text edit" },
  );
  assert.equal(await preview("pick_path"), "/home/preview/文档/项目资料");
  const dial = await preview("default_dial");
  dial[0].label = "改了";
  assert.equal((await preview("default_dial"))[0].label, "浏览器", "fresh copies each time");
  assert.equal((await preview("recognize_stroke", {})).length, 0);
  for (const command of [
    "run_action",
    "log_frontend",
    "set_glass",
    "glass_support",
    "debug_hints",
    "whatever",
  ]) {
    assert.equal(await preview(command, {}), null, command);
  }

  const broken = createPreviewHost(() => memoryStorage({ [PREVIEW_SETTINGS_KEY]: "{not json" }));
  await assert.rejects(broken("get_settings"));
  await assert.rejects(broken("update_settings", { patch: {} }));
  const noStorage = createPreviewHost(() => null);
  assert.deepEqual(await noStorage("get_settings"), DEFAULT_SETTINGS);
});

test("log lines of the error hooks, and uiLog never throws", () => {
  assert.equal(isPreview, true, "no bridge under node");
  assert.equal(
    errorLine({
      error: new Error("boom"),
      message: "Uncaught Error: boom",
      filename: "gyrolune://localhost/app.js?v=1",
      lineno: 42,
    }),
    "error: boom @app.js:42",
  );
  assert.equal(
    errorLine({ message: "Script error.", filename: "", lineno: 0 }),
    "error: Script error. @:0",
  );
  assert.equal(rejectionLine({ reason: "不支持的按键：Esc" }), "rejection: 不支持的按键：Esc");
  assert.equal(rejectionLine({ reason: Object.create(null) }), "rejection: [object Object]");
  assert.doesNotThrow(() => uiLog(Object.create(null)));
  assert.doesNotThrow(() =>
    uiLog({
      toString: () => {
        throw new Error("no text");
      },
    }),
  );
});
