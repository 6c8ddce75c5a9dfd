// The tutorial's steps and their copy, with the shortcut and the gesture modifier written in, and
// the summon and gesture steps in the words of a Wayland session.

import { TOGGLE_DIAL_COMMAND } from "./reach-copy.js";
import { shortcutTaken } from "./session.js";
import { DEFAULT_SETTINGS } from "./settings.js";
import { formatShortcut, modifierRun } from "./shortcut.js";
import { deepFreeze, isObject, isText } from "./values.js";

/**
 * The tutorial's four steps: id, kind ("permission" for the step that waits for the system's
 * consent), eyebrow, title and body; tutorialCopy fills in {shortcut} and {modifier}.
 */
export const TUTORIAL_STEPS = deepFreeze([
  {
    id: "summon",
    kind: null,
    eyebrow: "召唤",
    title: "转盘跟着指针出现",
    body: "在任何应用里按 {shortcut}，转盘就在指针旁边打开。再按一次，或按 Esc，它就收起来。",
  },
  {
    id: "select",
    kind: null,
    eyebrow: "选择与取消",
    title: "先点选，再练习划选",
    body: "整个扇区都能点：移到哪格亮哪格，点一下执行。回到中心再点，或按 Esc，就是取消。",
  },
  {
    id: "gesture",
    kind: null,
    eyebrow: "手势",
    title: "画一笔，直达动作",
    body: "按住 {modifier} 在屏幕任意位置画一笔，松手就执行——连转盘都不用开。",
  },
  {
    id: "permission",
    kind: "permission",
    eyebrow: "权限",
    title: "让手势真正生效",
    body: "全局手势要用到 X 服务器的两项功能：模拟按键和全局输入。两项都就绪时这里会自己变绿。",
  },
]);

/** The index of each step by its id. */
export const STEP_INDEX = Object.freeze(
  Object.fromEntries(TUTORIAL_STEPS.map((step, index) => [step.id, index])),
);

/** The step at `index` (anything not a number is 0; truncated, clamped) with its place marks. */
export function tutorialStep(index) {
  const number = Number(index);
  const last = TUTORIAL_STEPS.length - 1;
  const at = Number.isFinite(number) ? Math.min(last, Math.max(0, Math.trunc(number))) : 0;
  return { ...TUTORIAL_STEPS[at], index: at, isFirst: at === 0, isLast: at === last };
}

/** Literal replacement: split and join, so "$&" or "$1" in a value stays exactly as typed. */
const replaceAll = (text, token, value) => text.split(token).join(value);

/** A step text with {shortcut} and {modifier} written as runs of key names ("Super+Shift+D"). */
export function tutorialCopy(text, settings = DEFAULT_SETTINGS) {
  const source = isObject(settings) ? settings : DEFAULT_SETTINGS;
  const shortcut = formatShortcut(
    isText(source.shortcut) ? source.shortcut : DEFAULT_SETTINGS.shortcut,
  );
  const modifier = modifierRun(source.gestureModifier);
  return replaceAll(replaceAll(String(text ?? ""), "{shortcut}", shortcut), "{modifier}", modifier);
}

const CLOSING = "再按一次，或按 Esc，它就收起来。";
const BIND_COMMAND = `在桌面的键盘快捷键设置里给命令 ${TOGGLE_DIAL_COMMAND} 绑一个按键`;

function waylandSummonBody(facts) {
  switch (facts.shortcutRoute) {
    case "portal":
      return isText(facts.shortcutTrigger) && facts.shortcutTrigger !== ""
        ? `在任何应用里按桌面为 GyroLune 设定的 ${facts.shortcutTrigger}，转盘就在指针旁边打开。${CLOSING}`
        : `在任何应用里按桌面为 GyroLune 设定的快捷键（桌面的快捷键设置里能看到是哪个键），转盘就在指针旁边打开。${CLOSING}`;
    case "command":
      return `这是 Wayland 会话，GyroLune 不能自己注册快捷键：${BIND_COMMAND}，之后在任何应用里按它，转盘就在指针旁边打开。${CLOSING}`;
    case "xwayland":
      return `按 {shortcut}，转盘就在指针旁边打开——这是 Wayland 会话，这组按键只在 X11 窗口有焦点时有效；要在任何应用里召唤，${BIND_COMMAND}。${CLOSING}`;
    default:
      return null;
  }
}

// Another program holds the stored keys: pressing them does nothing, and a first run has shown no
// launch notice that said so.
const TAKEN_SUMMON_BODY = `召唤快捷键 {shortcut} 被别的程序占用了，现在按它召唤不出转盘。到 设置 → 启动 换一组按键，或者${BIND_COMMAND}，之后按它，转盘就在指针旁边打开。${CLOSING}`;

const WAYLAND_GESTURE_BODY =
  "这是 Wayland 会话：它不让应用读取全局输入，手势只能在右边的练习板上画——按住画一笔，松手就看它认成了什么。在其他窗口上按住 {modifier} 画一笔用不了。";

/**
 * The summon or the gesture step's body in the words of the session (`facts`: sessionFacts'
 * reply), {shortcut} and {modifier} left for tutorialCopy: that the stored keys are taken where
 * another program holds them, how the summon reaches GyroLune on a Wayland session's route, and
 * that strokes there are drawn on the practice pad only. Null where the step keeps its own copy:
 * an X11 session whose shortcut was taken, and the other steps.
 */
export function sessionStepBody(step, facts) {
  if (step?.id === "summon" && shortcutTaken(facts)) return TAKEN_SUMMON_BODY;
  if (!facts?.wayland) return null;
  if (step?.id === "gesture") return WAYLAND_GESTURE_BODY;
  return step?.id === "summon" ? waylandSummonBody(facts) : null;
}

/**
 * The summon step's task card: { title, text } before and after a summon was tried, in the words
 * of the session's route (the bound command, a grab that reaches X11 windows only).
 */
export function summonCardCopy(done, facts) {
  const route = facts?.shortcutRoute;
  if (done)
    return {
      title: "召唤成功",
      text:
        route === "xwayland"
          ? "在 X11 窗口里都能这样把它叫出来；在其他窗口上，按桌面里给命令绑的键。"
          : "以后在任何应用里，都能这样把它叫出来。",
    };
  const title = shortcutTaken(facts)
    ? "换好按键后按一下"
    : route === "command"
      ? "绑好按键后按一下"
      : "现在就按一下";
  return {
    title,
    text: "真的转盘会在指针旁边打开。关掉它，就回到这里。",
  };
}
