// The login item: the look of its controls for each state the core reports.

import { deepFreeze, hasOwn, isText } from "./values.js";

const LOGIN_ITEM_OFF = Object.freeze({
  checked: false,
  disabled: false,
  tone: "",
  note: "关闭时，重启电脑后需要手动打开 GyroLune，手势才会生效",
  fixable: false,
});

const LOGIN_ITEM_VIEWS = deepFreeze({
  on: {
    checked: true,
    disabled: false,
    tone: "success",
    note: "登录 Mac 后 GyroLune 会自动在后台待命",
    fixable: false,
  },
  "needs-approval": {
    checked: false,
    disabled: false,
    tone: "warn",
    note: "已登记，但在「系统设置 › 登录项」里被关掉了，需要在那里打开",
    fixable: true,
  },
  unsupported: {
    checked: false,
    disabled: true,
    tone: "",
    note: "需要 macOS 13 或更高版本",
    fixable: false,
  },
});

/**
 * The look of the login-item controls for a state text from the core: {checked, disabled, tone,
 * note, fixable}. Any other value ("off" included) looks off; a page that cannot read the state
 * passes "unsupported".
 */
export function loginItemView(state) {
  const view =
    isText(state) && hasOwn(LOGIN_ITEM_VIEWS, state) ? LOGIN_ITEM_VIEWS[state] : LOGIN_ITEM_OFF;
  return { ...view };
}
