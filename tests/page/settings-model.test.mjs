import { test } from "node:test";
import assert from "node:assert/strict";

import {
  DEFAULT_SETTINGS,
  DIAL_ICONS,
  DIAL_ICON_NAMES,
  FALLBACK_DIAL_MENU,
  dialIconDrawing,
  dialRingAt,
  formPatch,
  interactionModeCopy,
  isSubmenu,
  moveInRing,
  normalizeSettings,
  withRing,
} from "../../page/model.js";

const KEY_ORDER = [
  "shortcut",
  "interactionMode",
  "deadZone",
  "dragThreshold",
  "releaseToExecute",
  "gestureEnabled",
  "gestureModifier",
  "gestureBindings",
  "customGestures",
  "skin",
  "launchHud",
  "checkUpdates",
  "dialMenu",
  "appDials",
  "tutorialCompleted",
];

const item = (label, extra = {}) => ({ icon: "globe", label, action: "app.browser", ...extra });
const sample = [
  [0, 0],
  [10, 5],
  [20, 0],
];
const gesture = (id, name = "手势", samples = [sample]) => ({ id, name, samples });

test("normalizeSettings of anything that is not a settings object gives the defaults", () => {
  for (const input of [undefined, null, 5, "text", [], [1, 2]]) {
    const out = normalizeSettings(input);
    assert.deepEqual(Object.keys(out), KEY_ORDER);
    assert.deepEqual(out, { ...DEFAULT_SETTINGS, dialMenu: null });
    assert.equal(out.dialMenu, null);
    assert.deepEqual(Object.keys(out.gestureBindings), [
      "circle",
      "c",
      "s",
      "bolt",
      "caret",
      "v",
      "m",
      "w",
      "l",
      "triangle",
      "square",
    ]);
    assert.equal(Object.isFrozen(out), false, "answers a fresh, changeable object");
  }
});

test("normalizeSettings keeps good keys and replaces only the bad ones", () => {
  const cases = [
    [{ shortcut: "  Control+Option+D  " }, "shortcut", "Control+Option+D"],
    [{ shortcut: "   " }, "shortcut", "CommandOrControl+Shift+D"],
    [{ shortcut: 12 }, "shortcut", "CommandOrControl+Shift+D"],
    [{ interactionMode: "turbo" }, "interactionMode", "turbo"],
    [{ interactionMode: "Turbo" }, "interactionMode", "point-and-click"],
    [{ deadZone: 38.5 }, "deadZone", 38.5],
    [{ deadZone: 24 }, "deadZone", 24],
    [{ deadZone: 80 }, "deadZone", 80],
    [{ deadZone: 100 }, "deadZone", 38],
    [{ deadZone: "40" }, "deadZone", 38],
    [{ deadZone: Number.NaN }, "deadZone", 38],
    [{ dragThreshold: 6 }, "dragThreshold", 6],
    [{ dragThreshold: 41 }, "dragThreshold", 14],
    [{ releaseToExecute: false }, "releaseToExecute", false],
    [{ releaseToExecute: "false" }, "releaseToExecute", true],
    [{ gestureModifier: "command+option" }, "gestureModifier", "command+option"],
    [{ gestureModifier: "command+shift" }, "gestureModifier", "control+option"],
    [{ skin: "arena" }, "skin", "arena"],
    [{ skin: "neon" }, "skin", "liquid"],
    [{ skin: "constructor" }, "skin", "liquid"],
    [{ tutorialCompleted: true }, "tutorialCompleted", true],
  ];
  for (const [input, key, expected] of cases) {
    const out = normalizeSettings({ ...input, launchHud: false });
    assert.deepEqual(out[key], expected, `${JSON.stringify(input)} → ${key}`);
    assert.equal(out.launchHud, false, "a neighbouring key keeps its value");
  }
});

test("dial menus: size limits, icons, labels cut by code points, one level of submenus", () => {
  assert.equal(normalizeSettings({ dialMenu: [item("一")] }).dialMenu, null, "one item is no dial");
  assert.equal(normalizeSettings({ dialMenu: "x" }).dialMenu, null);
  const twelve = Array.from({ length: 12 }, (_, i) => item(`项${i}`));
  const ten = normalizeSettings({ dialMenu: twelve }).dialMenu;
  assert.equal(ten.length, 10);
  assert.deepEqual(
    ten.map((i) => i.label),
    twelve.slice(0, 10).map((i) => i.label),
  );

  const menu = normalizeSettings({
    dialMenu: [
      { icon: "rocket", label: "八个字的长标签啊", action: 5 },
      { icon: "constructor", label: "😀😀😀😀😀😀😀😀" },
      { icon: "__proto__", label: "ab👍🏽cdef" },
      "not an item",
    ],
  }).dialMenu;
  assert.deepEqual(menu[0], { icon: "note", label: "八个字的长标", action: "", items: [] });
  assert.equal(menu[1].icon, "note", "inherited names are no icons");
  assert.equal(menu[1].label, "😀😀😀😀😀😀", "six whole emoji, no lone surrogate");
  assert.equal([...menu[1].label].length, 6);
  assert.equal(menu[2].label, "ab👍🏽cd", "six code points (the skin tone is one of them)");
  assert.equal(menu[2].icon, "note");
  assert.deepEqual(menu[3], { icon: "note", label: "", action: "", items: [] });

  const nested = normalizeSettings({
    dialMenu: [
      item("父", { items: [item("子", { items: [item("孙"), item("孙2")] })] }),
      item("叶", { items: "no list" }),
    ],
  }).dialMenu;
  assert.equal(nested[0].items.length, 1, "a submenu of one child keeps it");
  assert.equal(nested[0].items[0].label, "子");
  assert.deepEqual(nested[0].items[0].items, [], "a grandchild's items are dropped");
  assert.deepEqual(nested[1].items, []);
});

test("app dials: blank ids and unusable menus are dropped, a missing name takes the id", () => {
  const menu = [item("一"), item("二")];
  const out = normalizeSettings({
    appDials: [
      { bundleId: "  ", name: "空", menu },
      { bundleId: " com.example.Editor ", name: "", menu },
      { bundleId: "com.example.One", name: "单", menu: [item("一")] },
      { bundleId: "com.example.Named", name: "编辑器", menu, extra: 1 },
      { bundleId: "com.example.Named", name: "又一个", menu },
      null,
    ],
  }).appDials;
  assert.deepEqual(
    out.map((d) => [d.bundleId, d.name]),
    [
      [" com.example.Editor ", " com.example.Editor "],
      ["com.example.Named", "编辑器"],
      ["com.example.Named", "又一个"],
    ],
  );
  assert.deepEqual(Object.keys(out[1]), ["bundleId", "name", "menu"]);
  assert.equal(out[1].menu.length, 2);
});

test("custom gestures: id form, first id wins, names trimmed, bad samples dropped, ten at most", () => {
  const input = [
    gesture("CUSTOM-Ab1", "  大写  "),
    gesture("CUSTOM-Ab1", "重复"),
    gesture("custom-x", "   "),
    gesture("custom-y", "一点", [[[1, 2]]]),
    gesture("custom-z", "坏点", [[[1, 2], [3]]]),
    gesture("custom-inf", "无穷", [
      [
        [0, 0],
        [Infinity, 1],
      ],
    ]),
    gesture("custom-", "空号"),
    gesture("custom-a_b", "下划线"),
    gesture("custom-y", "接着用 y"),
    { ...gesture("custom-extra", "多键"), extra: true },
    gesture("custom-nosamples", "无样本", []),
  ];
  const out = normalizeSettings({ customGestures: input }).customGestures;
  assert.deepEqual(
    out.map((g) => [g.id, g.name]),
    [
      ["CUSTOM-Ab1", "大写"],
      ["custom-y", "接着用 y"],
      ["custom-extra", "多键"],
    ],
  );
  assert.deepEqual(Object.keys(out[2]), ["id", "name", "samples"]);
  assert.equal(out[0].samples, input[0].samples, "samples pass unchanged");

  const twelve = Array.from({ length: 12 }, (_, i) => gesture(`custom-g${i}`, `第${i}`));
  assert.deepEqual(
    normalizeSettings({ customGestures: twelve }).customGestures.map((g) => g.id),
    twelve.slice(0, 10).map((g) => g.id),
  );
});

test("gesture bindings: defaults fill in, unknown keys drop, custom ids survive only with their gesture", () => {
  const out = normalizeSettings({
    customGestures: [gesture("custom-kept", "留")],
    gestureBindings: {
      v: "sys.lock",
      circle: 5,
      s: "",
      nonsense: "app.browser",
      "custom-kept": "app.music",
      "custom-gone": "app.browser",
    },
  }).gestureBindings;
  assert.equal(out.v, "sys.lock");
  assert.equal(out.circle, "dial.open", "a number falls back to the default");
  assert.equal(out.s, "", "the empty text is a binding");
  assert.equal(out.bolt, "folder.home");
  assert.equal(out["custom-kept"], "app.music");
  assert.equal("nonsense" in out, false);
  assert.equal("custom-gone" in out, false);
  assert.deepEqual(Object.keys(out).slice(-1), ["custom-kept"], "custom ids follow the built-ins");

  const unbound = normalizeSettings({
    customGestures: [gesture("custom-new", "新")],
  }).gestureBindings;
  assert.equal(unbound["custom-new"], "");
});

test("formPatch carries the ten form keys only, defaults for bad values, current values for absent ones", () => {
  const current = normalizeSettings({
    shortcut: "Control+Option+D",
    deadZone: 50,
    gestureModifier: "option+shift",
    gestureBindings: { v: "sys.lock", circle: "app.music", "custom-a": "app.browser" },
    customGestures: [gesture("custom-a", "甲")],
    skin: "arena",
    tutorialCompleted: true,
    dialMenu: [item("一"), item("二")],
  });
  const form = {
    shortcut: "   ",
    interactionMode: "marking",
    dragThreshold: 20,
    releaseToExecute: false,
    gestureBindings: { w: "app.browser" },
    skin: "paper",
    customGestures: [],
    tutorialCompleted: false,
    dialMenu: [item("x"), item("y")],
    appDials: [],
  };
  const patch = formPatch(form, current);
  assert.deepEqual(Object.keys(patch), [
    "shortcut",
    "interactionMode",
    "deadZone",
    "dragThreshold",
    "releaseToExecute",
    "gestureEnabled",
    "gestureModifier",
    "gestureBindings",
    "launchHud",
    "checkUpdates",
  ]);
  for (const key of ["skin", "customGestures", "tutorialCompleted", "dialMenu", "appDials"]) {
    assert.equal(key in patch, false, `${key} never travels in the form's patch`);
  }
  assert.equal(
    patch.shortcut,
    "CommandOrControl+Shift+D",
    "a blank shortcut travels as the default",
  );
  assert.equal(patch.interactionMode, "marking");
  assert.equal(patch.deadZone, 50, "absent from the form: the current value");
  assert.equal(
    patch.gestureModifier,
    "option+shift",
    "absent from the form: the current value, not the default",
  );
  assert.equal(patch.gestureBindings.w, "app.browser");
  assert.equal(
    patch.gestureBindings.v,
    "sys.lock",
    "a binding the form lacks keeps its current action",
  );
  assert.equal(patch.gestureBindings.circle, "app.music");
  assert.equal(
    patch.gestureBindings["custom-a"],
    "app.browser",
    "custom bindings survive through current.customGestures",
  );

  const bare = formPatch({ deadZone: 30 });
  assert.equal(bare.deadZone, 30);
  assert.equal(
    bare.shortcut,
    "CommandOrControl+Shift+D",
    "without current settings the defaults apply",
  );
});

test("ring functions", () => {
  const ring = [item("一"), item("二"), item("三")];
  assert.equal(moveInRing(ring, 0, 3), ring, "to at the length: the very same list");
  assert.equal(moveInRing(ring, 0, -1), ring);
  assert.equal(moveInRing(ring, 1, 1), ring);
  assert.equal(moveInRing(ring, 7, 0), ring, "from outside the ring: unchanged");
  assert.deepEqual(
    moveInRing(ring, 0, 2).map((i) => i.label),
    ["二", "三", "一"],
  );
  assert.deepEqual(
    ring.map((i) => i.label),
    ["一", "二", "三"],
    "the input is never changed",
  );

  const sub = [item("子1"), item("子2")];
  const menu = [item("一"), item("二", { items: sub })];
  assert.equal(withRing(menu, [], sub), sub, "the empty path answers the given ring");
  const replaced = withRing(menu, [0, 5], sub);
  assert.notEqual(replaced, menu);
  assert.equal(replaced[0].items, sub);
  assert.deepEqual(menu[0].items, undefined, "the input menu is untouched");
  assert.notEqual(replaced[1].items, menu[1].items, "each item gets a new list of items");
  const missing = withRing(menu, [9], sub);
  assert.notEqual(missing, menu, "a missing item: a copy all the same");
  assert.deepEqual(
    missing.map((i) => [i.label, i.items.length]),
    [
      ["一", 0],
      ["二", 2],
    ],
  );

  assert.equal(isSubmenu(menu[1]), true);
  assert.equal(isSubmenu(item("x", { items: [] })), false);
  assert.equal(isSubmenu(null), false);
  assert.equal(dialRingAt(menu, []), menu);
  assert.equal(dialRingAt(menu, [1]), sub);
  assert.equal(dialRingAt(menu, [0]), menu, "a leaf stops the walk");
  assert.deepEqual(dialRingAt("no menu", [1]), []);
});

test("icon table, icon lookup by own names, fallback dial and mode texts", () => {
  const names = [
    "globe",
    "folder",
    "gear",
    "camera",
    "music",
    "note",
    "settings",
    "sun",
    "moon",
    "lock",
    "terminal",
    "volume",
  ];
  assert.deepEqual(Object.keys(DIAL_ICONS), names);
  assert.deepEqual(Object.keys(DIAL_ICON_NAMES), names);
  for (const name of names) {
    assert.ok(DIAL_ICONS[name].length > 0);
    for (const [tag, attrs] of DIAL_ICONS[name]) {
      assert.match(tag, /^(circle|path|rect|polyline|polygon)$/);
      assert.ok(Object.keys(attrs).length > 0);
    }
  }
  assert.equal(dialIconDrawing("moon"), DIAL_ICONS.moon);
  for (const name of ["toString", "constructor", "__proto__", "hasOwnProperty", "", null]) {
    assert.equal(dialIconDrawing(name), DIAL_ICONS.note, String(name));
  }
  assert.deepEqual(
    FALLBACK_DIAL_MENU.map((i) => [i.icon, i.label, i.action]),
    [
      ["globe", "浏览器", "app.browser"],
      ["camera", "截图", "sys.screenshot"],
      ["settings", "设置", "dial.settings"],
    ],
  );
  assert.ok(Object.isFrozen(FALLBACK_DIAL_MENU[0]));
  assert.equal(interactionModeCopy("marking"), "按住并划向目标，松手执行；回到中心取消。");
  assert.equal(interactionModeCopy("turbo"), "熟练后缩短停顿与阈值，追求肌肉记忆速度。");
  for (const other of ["toString", "", undefined, "fast"]) {
    assert.equal(interactionModeCopy(other), "移动高亮，点击执行。最适合第一次使用。");
  }
});
