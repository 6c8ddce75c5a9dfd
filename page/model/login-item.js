// The login item: the look of its controls for each state the core reports.

import { deepFreeze, hasOwn, isText } from "./values.js";

const LOGIN_ITEM_OFF = Object.freeze({
  checked: false,
  disabled: false,
  tone: "",
  note: "关闭时，重启电脑后需要手动打开 GyroLune，手势才会生效",
  fixable: false,
});

const WAYLAND_OFF_NOTE = "关闭时，重启电脑后需要手动打开 GyroLune，才能召唤转盘";

const LOGIN_ITEM_VIEWS = deepFreeze({
  on: {
    checked: true,
    disabled: false,
    tone: "success",
    note: "登录后 GyroLune 会自动在后台待命",
    fixable: false,
  },
  "needs-approval": {
    checked: false,
    disabled: false,
    tone: "warn",
    note: "已登记，但自启动条目被关掉了，打开这个开关就会重新启用",
    fixable: false,
  },
  unsupported: {
    checked: false,
    disabled: true,
    tone: "",
    note: "读不到自启动设置（~/.config/autostart），这里开关不了",
    fixable: false,
  },
});

/**
 * The look of the login-item controls for a state text from the core: {checked, disabled, tone,
 * note, fixable}, in the words of the session (`facts`, sessionFacts' reply; null: X11's). Any other value ("off" included) looks off; a page that cannot read the state
 * passes "unsupported".
 */
export function loginItemView(state, facts = null) {
  const view =
    isText(state) && hasOwn(LOGIN_ITEM_VIEWS, state) ? LOGIN_ITEM_VIEWS[state] : LOGIN_ITEM_OFF;
  // A Wayland session has no strokes outside GyroLune's own windows to lose: the summon is.
  if (view === LOGIN_ITEM_OFF && facts?.wayland) return { ...view, note: WAYLAND_OFF_NOTE };
  return { ...view };
}
