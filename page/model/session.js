// What the desktop session allows, as the `session_facts` reply tells it, and the words each pane
// uses for it: the permission rows, the gesture texts, the summon shortcut's status line and the
// dial editor's note on per-app dials. An X11 session keeps the X server's words; until the reply
// comes (null facts) the permission rows name what they are about and claim nothing of either.

import { deepFreeze, isText, own } from "./values.js";

const ROUTES = ["grab", "xwayland", "portal", "command"];
const KEY_ROUTES = ["xtest", "virtual-keyboard", "remote-desktop", "none"];

/** A `session_facts` reply made safe: anything missing or malformed reads as an X11 session. */
export function sessionFacts(reply) {
  const route = own(reply, "shortcutRoute");
  const keys = own(reply, "keys");
  const trigger = own(reply, "shortcutTrigger");
  return {
    wayland: own(reply, "wayland") === true,
    keys: KEY_ROUTES.includes(keys) ? keys : "xtest",
    frontApp: own(reply, "frontApp") !== false,
    shortcutRoute: ROUTES.includes(route) ? route : "grab",
    shortcutTrigger: isText(trigger) ? trigger : "",
    // Only the core's own false counts as a taken shortcut: a reply without it keeps the keys.
    shortcutRegistered: own(reply, "shortcutRegistered") !== false,
    // Likewise only its false says the dial's glass is drawn opaque.
    dialGlass: own(reply, "dialGlass") !== false,
  };
}

/**
 * Whether another program holds the stored shortcut on a route where GyroLune takes the key itself
 * (an X11 grab, or one over XWayland): its keys summon nothing then.
 */
export const shortcutTaken = (facts) =>
  ["grab", "xwayland"].includes(facts?.shortcutRoute ?? "grab") &&
  facts?.shortcutRegistered === false;

const X11_ROWS = deepFreeze({
  title: "X 服务器提供的功能",
  keys: { name: "模拟按键（XTEST）", missing: "没有 XTEST 扩展" },
  input: { name: "全局输入（XInput 2）", missing: "没有 XInput 2 扩展" },
  note: "这两项由 X 服务器提供，不用在哪里授权；Wayland 会话里没有，要在登录界面换成 X11 会话。",
});

const WAYLAND_NOTE =
  "这是 Wayland 会话：它不让任何应用读取全局输入，所以在其他窗口上按住修饰键画手势用不了；" +
  "设置窗口和教程里的练习板照常可用。要在任何地方画手势，在登录界面换成 X11 会话。";

const KEY_NAMES = {
  "virtual-keyboard": "模拟按键（虚拟键盘协议）",
  "remote-desktop": "模拟按键（远程桌面门户）",
};

// Before the session is known: the rows' plain names, and a verdict that blames nothing if the
// permission answer comes first.
const UNKNOWN_ROWS = deepFreeze({
  title: "桌面会话提供的功能",
  keys: { name: "模拟按键", missing: "不可用" },
  input: { name: "全局输入", missing: "不可用" },
  note: "这两项能不能用，取决于登录时选的桌面会话（X11 或 Wayland）。",
});

/**
 * The texts of the two permission rows, their group title and the note under them: `facts` as
 * sessionFacts made them, or null while the session is not known.
 */
export function permissionRowTexts(facts) {
  if (facts === null || facts === undefined) return UNKNOWN_ROWS;
  if (!facts.wayland) return X11_ROWS;
  return {
    title: "Wayland 会话允许的功能",
    keys: {
      name: KEY_NAMES[facts.keys] ?? "模拟按键",
      missing: "这个桌面不让应用模拟按键",
    },
    input: { name: "全局输入（在其他窗口上画手势）", missing: "Wayland 会话不提供" },
    note: WAYLAND_NOTE,
  };
}

const SKETCH_SOURCES = { unknown: "桌面会话", x11: "X 服务器", wayland: "Wayland 会话" };

/**
 * The heads of the tutorial sketch's two panels, [where it comes from, the row's name] each: the X
 * server's extensions in an X11 session, what the Wayland session allows in one, the desktop
 * session and the rows' plain names before it is known.
 */
export function sketchPanelHeads(facts) {
  const rows = permissionRowTexts(facts);
  const source = SKETCH_SOURCES[facts ? (facts.wayland ? "wayland" : "x11") : "unknown"];
  return [
    [source, rows.keys.name],
    [source, rows.input.name],
  ];
}

const SKETCH_KEYS_FACTS = {
  "virtual-keyboard": { text: "可用", tone: "ok" },
  "remote-desktop": { text: "第一次发送按键时确认", tone: "ask" },
  none: { text: "不提供", tone: "no" },
};

/**
 * What the tutorial sketch's two panels show beside GyroLune, { text, tone } each: null in an X11
 * session (the switches of a permission page), what the Wayland session allows in one, which has
 * no page of switches to show.
 */
export function sketchPanelFacts(facts) {
  if (!facts?.wayland) return null;
  return [SKETCH_KEYS_FACTS[facts.keys] ?? SKETCH_KEYS_FACTS.none, SKETCH_KEYS_FACTS.none];
}

const WAYLAND_STEP_INPUT = "全局输入它不提供，所以手势只能在设置窗口和教程的练习板上画。";
const WAYLAND_STEP_KEYS = {
  "virtual-keyboard": "这是 Wayland 会话：按键动作通过虚拟键盘协议照常可用；",
  "remote-desktop":
    "这是 Wayland 会话：按键动作通过远程桌面门户发送，第一次会请你在桌面的弹窗里同意；",
  none: "这是 Wayland 会话：这个桌面不让应用模拟按键，按键动作用不了；",
};

// Before the session is known the step names the two functions and no session.
const UNKNOWN_STEP_BODY =
  "全局手势要用到桌面会话的两项功能：模拟按键和全局输入。下面列出这个会话能不能提供。";

/**
 * The tutorial's permission step in the words of a Wayland session (what it allows, and that no
 * grant will turn the input row green); null in an X11 session, whose step keeps its own copy;
 * words of neither while the session is not known (null facts).
 */
export function permissionStepBody(facts) {
  if (facts === null || facts === undefined) return UNKNOWN_STEP_BODY;
  if (!facts.wayland) return null;
  return (WAYLAND_STEP_KEYS[facts.keys] ?? WAYLAND_STEP_KEYS.none) + WAYLAND_STEP_INPUT;
}

/**
 * The tutorial's permission step's title in the words of the session: null where it keeps its own
 * (an X11 session, or one not known yet); a Wayland session's grants nothing to turn strokes on.
 */
export const permissionStepTitle = (facts) => (facts?.wayland ? "看看这个会话允许什么" : null);

/**
 * What a gesture row shows before the gesture's hint: the modifier pair to hold (`run`, "Ctrl+Alt")
 * and " + "; nothing in a Wayland session, where strokes are drawn on the practice pad alone,
 * with no modifier held.
 */
export const bindingModifierText = (run, facts) => (facts?.wayland ? "" : `${run} + `);

/** The gesture hero, detail and pill of a Wayland session where no listener can run. */
export const WAYLAND_GESTURE_TEXTS = deepFreeze({
  runtime: "Wayland 会话里用不了全局手势",
  detail: WAYLAND_NOTE,
  pill: "Wayland：只能在练习板上画",
});

/** The line under the gesture switch: where a stroke can be drawn. */
export const gestureSwitchNote = (facts) =>
  facts?.wayland
    ? "Wayland 会话里只能在下面的练习板和教程里画；在其他窗口上画用不了。"
    : "按住修饰键，在屏幕任意位置画一笔。";

/**
 * The summon shortcut's status line: { text, error }. X11 says whether the key was taken; a
 * Wayland session says who decides the key, or why the key does not summon everywhere (the
 * binding sentence under the line names the command).
 */
export function shortcutStatusLine(registered, facts, x11Texts) {
  switch (facts?.shortcutRoute) {
    case "portal":
      return facts.shortcutTrigger
        ? { text: `按键由桌面决定，现在是 ${facts.shortcutTrigger}`, error: false }
        : { text: "已交给桌面的全局快捷键，按键由桌面决定（它可能会弹窗请你确认）", error: false };
    case "xwayland":
      return {
        text: "Wayland 会话：这组按键只在 X11 窗口有焦点时有效，在其他窗口上按它召唤不出转盘。",
        error: true,
      };
    case "command":
      return {
        text: "Wayland 会话里应用不能自己注册全局快捷键，这组按键不会生效。",
        error: true,
      };
    default:
      return registered
        ? { text: x11Texts.registered, error: false }
        : { text: x11Texts.missing, error: true };
  }
}

/** The dial editor's note where the application in front cannot be known; "" where it can. */
export const frontAppNote = (facts) =>
  facts?.frontApp === false
    ? "这个桌面不告诉应用哪个窗口在前面：各应用专属的转盘不会出现，总是显示默认转盘。"
    : "";
