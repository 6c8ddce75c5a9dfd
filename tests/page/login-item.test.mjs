// The login row's look for every state the core answers, and for anything else.
import { test } from "node:test";
import assert from "node:assert/strict";

import { loginItemView } from "../../page/model.js";

const OFF = {
  checked: false,
  disabled: false,
  tone: "",
  note: "关闭时，重启电脑后需要手动打开 GyroLune，手势才会生效",
  fixable: false,
};

test("each state the core answers has its own look", () => {
  const cases = [
    [
      "on",
      {
        checked: true,
        disabled: false,
        tone: "success",
        note: "登录后 GyroLune 会自动在后台待命",
        fixable: false,
      },
    ],
    [
      "needs-approval",
      {
        checked: false,
        disabled: false,
        tone: "warn",
        note: "已登记，但自启动条目被关掉了，打开这个开关就会重新启用",
        fixable: false,
      },
    ],
    [
      "unsupported",
      {
        checked: false,
        disabled: true,
        tone: "",
        note: "读不到自启动设置（~/.config/autostart），这里开关不了",
        fixable: false,
      },
    ],
    ["off", OFF],
  ];
  for (const [state, view] of cases) assert.deepEqual(loginItemView(state), view, state);
});

test("anything else looks off, including names of the object prototype", () => {
  for (const state of [
    "On",
    "needs_approval",
    "",
    " on",
    null,
    undefined,
    1,
    true,
    {},
    ["on"],
    "constructor",
    "__proto__",
    "toString",
  ]) {
    assert.deepEqual(loginItemView(state), OFF, String(state));
  }
});

test("a view is the caller's own copy", () => {
  const view = loginItemView("on");
  view.checked = false;
  assert.equal(loginItemView("on").checked, true);
});
