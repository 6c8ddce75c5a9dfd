import { test } from "node:test";
import assert from "node:assert/strict";

import {
  FALLBACK_DIAL_MENU,
  NEW_APP_DIAL,
  SUBMENU_VALUE,
  addAppDial,
  adoptRowKeys,
  appIdentityReply,
  appPickerOptions,
  carryRowKeys,
  commitRing,
  defaultDialReply,
  dialBreadcrumb,
  dialDraftsFrom,
  dialLabel,
  dialMenuNote,
  dialPatch,
  dialTargetOptions,
  editorRing,
  enterSubmenu,
  itemWithAction,
  removeAppDial,
  resetShownDial,
  ringWithAdded,
  ringWithItem,
  ringWithout,
  switchDialTarget,
} from "../../page/model.js";

const item = (label, action = "", items = []) => ({ icon: "note", label, action, items });
const ring = (...labels) => labels.map((l) => item(l, `act.${l}`));
const labels = (menu) => menu.map((i) => i.label);

const settings = () => ({
  dialMenu: [item("A", "a"), item("B", "b"), item("S", "", ring("s1", "s2", "s3"))],
  appDials: [{ bundleId: "org.Example.Notes.desktop", name: "便笺", menu: ring("n1", "n2") }],
});

test("ring limits: 2 to 10 items", () => {
  const two = ring("a", "b");
  assert.equal(ringWithout(two, 0), null, "a ring of 2 cannot lose another");
  assert.deepEqual(labels(ringWithout(ring("a", "b", "c"), 1)), ["a", "c"]);
  assert.equal(ringWithout(ring("a", "b", "c"), 3), null);
  const ten = ring(..."0123456789");
  assert.equal(ringWithAdded(ten), null, "a ring of 10 cannot gain one");
  assert.deepEqual(ringWithAdded(two)[2], item("新建"));
  assert.equal(dialMenuNote(10), "一圈最多 10 格——再多扇区会窄到难点中。");
  assert.equal(dialMenuNote(3), "3 / 10 格。最少保留 2 格。");
});

test("labels: trimmed, cut to six characters, 未命名 when empty", () => {
  const cases = [
    ["  邮件 ", "邮件"],
    ["", "未命名"],
    ["\u3000 ", "未命名"],
    ["一二三四五六七", "一二三四五六"],
    ["😀😀😀😀😀😀😀", "😀😀😀😀😀😀"], // code points: never half a pair
  ];
  for (const [typed, stored] of cases) assert.equal(dialLabel(typed), stored, typed);
});

test("submenu in and out", () => {
  const plain = item("P", "dial.open");
  const made = itemWithAction(plain, SUBMENU_VALUE, () => assert.fail("nothing to lose"));
  assert.deepEqual(made, { ...plain, action: "", items: [item("新建"), item("新建")] });
  const sub = item("S", "", ring("s1", "s2", "s3"));
  assert.equal(itemWithAction(sub, SUBMENU_VALUE).items, sub.items, "a submenu keeps its items");

  let asked = null;
  const declined = itemWithAction(sub, "dial.open", (text) => ((asked = text), false));
  assert.equal(declined, null, "declining changes nothing");
  assert.equal(asked, "「S」里的 3 项会被删除，继续吗？");
  assert.deepEqual(sub.items, ring("s1", "s2", "s3"));
  assert.deepEqual(
    itemWithAction(sub, "dial.open", () => true),
    item("S", "dial.open"),
  );

  const drafts = dialDraftsFrom(settings());
  assert.equal(enterSubmenu(drafts, 0), drafts, "a plain item has no ring to enter");
  const inside = enterSubmenu(drafts, 2);
  assert.deepEqual(labels(editorRing(inside)), ["s1", "s2", "s3"]);
  assert.equal(dialBreadcrumb(inside), "默认 · 子菜单 · S");
  assert.equal(dialBreadcrumb(drafts), "默认 · 主转盘");
  const edited = commitRing(inside, ringWithout(editorRing(inside), 0));
  assert.deepEqual(labels(edited.dial[2].items), ["s2", "s3"]);
  assert.deepEqual(labels(edited.dial), ["A", "B", "S"]);
});

test("targets: switching flushes the dial on screen and a new app dial copies the default", () => {
  let d = dialDraftsFrom(settings());
  d = commitRing(d, ringWithItem(editorRing(d), 0, item("A2", "a")));
  d = switchDialTarget(d, "org.Example.Notes.desktop");
  assert.equal(d.defaultMenu[0].label, "A2", "the default dial kept its edit");
  assert.deepEqual(labels(d.dial), ["n1", "n2"]);
  assert.equal(dialBreadcrumb(d), "便笺 专属 · 主转盘");
  d = commitRing(d, ringWithAdded(editorRing(d)));

  // A new app dial while another is shown: both the shown one and the default stay as they were.
  const added = addAppDial(d, { bundleId: "firefox.desktop", name: "Firefox" });
  assert.ok(added.created);
  const after = added.drafts;
  assert.equal(after.editingApp, "firefox.desktop");
  assert.deepEqual(labels(after.appDials[0].menu), ["n1", "n2", "新建"]);
  assert.deepEqual(labels(after.defaultMenu), ["A2", "B", "S"]);
  assert.deepEqual(after.dial, after.defaultMenu, "a copy of the default");
  assert.notEqual(after.dial, after.defaultMenu);
  assert.notEqual(after.dial[2].items, after.defaultMenu[2].items, "copied deeply");

  // Editing the copy leaves the default alone.
  const edited = commitRing(after, ringWithout(editorRing(after), 0));
  const patch = dialPatch(edited);
  assert.deepEqual(labels(patch.dialMenu), ["A2", "B", "S"]);
  assert.deepEqual(
    patch.appDials.map((a) => [a.bundleId, labels(a.menu)]),
    [
      ["org.Example.Notes.desktop", ["n1", "n2", "新建"]],
      ["firefox.desktop", ["B", "S"]],
    ],
  );

  // The same application again, its id cased otherwise: switch to it, never a second dial.
  const again = addAppDial(edited, { bundleId: "ORG.example.notes.desktop", name: "x" });
  assert.equal(again.existing.name, "便笺");
  assert.equal(again.drafts.appDials.length, 2);
  assert.equal(again.drafts.editingApp, "org.Example.Notes.desktop");
  assert.deepEqual(labels(again.drafts.appDials[1].menu), ["B", "S"], "the dial left was flushed");
});

test("at most 20 app dials", () => {
  const many = Array.from({ length: 20 }, (_, i) => ({
    bundleId: `app${i}.desktop`,
    name: `App ${i}`,
    menu: ring("a", "b"),
  }));
  const d = dialDraftsFrom({ dialMenu: ring("a", "b"), appDials: many });
  assert.equal(addAppDial(d, { bundleId: "new.desktop", name: "New" }), null);
  assert.ok(
    addAppDial(d, { bundleId: "APP3.desktop", name: "" }).existing,
    "switching still works",
  );
});

test("reset and remove act on the dial on screen only", () => {
  const core = ring("c1", "c2", "c3", "c4");
  let d = switchDialTarget(dialDraftsFrom(settings()), "org.Example.Notes.desktop");
  d = resetShownDial(d, core);
  assert.deepEqual(labels(dialPatch(d).appDials[0].menu), ["c1", "c2", "c3", "c4"]);
  assert.deepEqual(labels(dialPatch(d).dialMenu), ["A", "B", "S"]);
  assert.notEqual(d.dial, core, "the core's answer is copied");

  const inSub = enterSubmenu(dialDraftsFrom(settings()), 2);
  const reset = resetShownDial(inSub, core);
  assert.deepEqual(reset.path, [], "back to the top ring");
  assert.deepEqual(labels(dialPatch(reset).dialMenu), ["c1", "c2", "c3", "c4"]);

  const removed = removeAppDial(d);
  assert.equal(removed.editingApp, "");
  assert.deepEqual(removed.appDials, []);
  assert.deepEqual(labels(removed.dial), ["A", "B", "S"]);
  const onDefault = dialDraftsFrom(settings());
  assert.equal(removeAppDial(onDefault), onDefault);
});

test("drafts from settings: safety dial, vanished app dial, stale submenu path", () => {
  const empty = dialDraftsFrom({ dialMenu: null, appDials: null });
  assert.deepEqual(empty.defaultMenu, FALLBACK_DIAL_MENU);
  assert.ok(!Object.isFrozen(empty.defaultMenu[0]), "an editable copy");
  assert.deepEqual(empty.appDials, []);

  const shown = enterSubmenu(switchDialTarget(dialDraftsFrom(settings()), ""), 2);
  const refreshed = dialDraftsFrom({ ...settings(), dialMenu: ring("x", "y") }, shown);
  assert.deepEqual(refreshed.path, [], "the submenu is gone");
  const onApp = switchDialTarget(dialDraftsFrom(settings()), "org.Example.Notes.desktop");
  const gone = dialDraftsFrom({ ...settings(), appDials: [] }, onApp);
  assert.equal(gone.editingApp, "");
  assert.deepEqual(labels(gone.dial), ["A", "B", "S"]);
  const kept = dialDraftsFrom(settings(), onApp);
  assert.equal(kept.editingApp, "org.Example.Notes.desktop");
});

test("row keys carry over to the edited item only, and to saved copies of the rows", () => {
  const keys = new WeakMap();
  const current = ring("a", "b", "c");
  current.forEach((it, i) => keys.set(it, i + 1));
  const edited = { ...current[1], label: "B" };
  carryRowKeys(current, [current[0], edited, current[2]], keys);
  assert.equal(keys.get(edited), 2, "an edited item keeps its row");

  const moved = [current[2], current[0], current[1]];
  const fresh = item("n");
  carryRowKeys(current, [...moved, fresh], keys);
  assert.deepEqual(
    moved.map((it) => keys.get(it)),
    [3, 1, 2],
    "moved rows keep their own keys",
  );
  assert.equal(keys.has(fresh), false, "an added item gets a new row");

  // Saved settings bring new objects for the same rows.
  const saved = moved.map((it) => ({ ...it }));
  adoptRowKeys(moved, saved, keys);
  assert.deepEqual(
    saved.map((it) => keys.get(it)),
    [3, 1, 2],
  );

  const after = [current[0], current[2]];
  const replaced = item("r");
  carryRowKeys(after, [replaced, current[2]], keys);
  assert.equal(keys.get(replaced), 1);
});

test("replies, options and targets", () => {
  assert.deepEqual(appIdentityReply({ bundleId: "x.desktop", name: "X" }), {
    bundleId: "x.desktop",
    name: "X",
  });
  for (const bad of [
    null,
    "x",
    [],
    { bundleId: "", name: "X" },
    { bundleId: "x" },
    { name: "X" },
  ]) {
    assert.equal(appIdentityReply(bad), null, JSON.stringify(bad));
  }
  assert.deepEqual(labels(defaultDialReply(ring("a", "b"))), ["a", "b"]);
  for (const bad of [
    null,
    {},
    ring("a"),
    [...ring("a"), "b"],
    [{ label: 1, action: "" }, item("b")],
  ]) {
    assert.equal(defaultDialReply(bad), null, JSON.stringify(bad));
  }
  assert.equal(defaultDialReply(ring(..."abcdefghijk")), null, "more than 10");

  const catalog = [
    { id: "dial.open", label: "打开转盘", group: "转盘" },
    { id: "app:/usr/share/applications/firefox.desktop", label: "Firefox", group: "已安装应用" },
    { id: "app.browser", label: "浏览器", group: "应用" },
  ];
  assert.deepEqual(appPickerOptions(catalog), [
    { value: "/usr/share/applications/firefox.desktop", label: "Firefox" },
  ]);
  assert.deepEqual(appPickerOptions(null), []);
  assert.deepEqual(dialTargetOptions(settings().appDials), [
    { value: "", label: "默认转盘（所有应用）" },
    { value: "org.Example.Notes.desktop", label: "便笺 专属" },
    { value: NEW_APP_DIAL, label: "＋ 给某个应用单独定制…" },
  ]);
});
