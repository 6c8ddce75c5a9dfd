// The tutorial's steps and their copy, with the shortcut and the gesture modifier written in.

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
