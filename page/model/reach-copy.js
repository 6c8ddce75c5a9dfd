// How the page tells the way back to GyroLune on this desktop: the texts that point at the tray
// where there is one and at the command line where there is none, the keys that summon the dial
// on this session's route, and, where the summon shortcut could not be taken, the command a key in
// the desktop's own shortcut settings can run instead.

import { keysRun } from "./keys.js";
import { shortcutTaken } from "./session.js";
import { shortcutKeys } from "./shortcut.js";
import { deepFreeze, isText, own } from "./values.js";

/** The command that opens or closes the dial, as a desktop's own shortcut settings take it. */
export const TOGGLE_DIAL_COMMAND = "gyrolune --toggle-dial";
/** The command that shows the settings window. */
export const SETTINGS_COMMAND = "gyrolune --settings";

/** The desktop's own words for the key it bound ("Meta+Shift+D") as keycaps; a "+" key stays. */
const triggerKeys = (trigger) =>
  isText(trigger)
    ? trigger
        .split(/\+(?!$)/u)
        .map((part) => part.trim())
        .filter((part) => part !== "")
    : [];

/**
 * The keys that summon the dial, as keycaps (`facts`: sessionFacts' reply, `shortcut`: the stored
 * one): the stored shortcut where GyroLune takes it itself and holds it (none while another
 * program does), the key the desktop chose through its portal (none until it answered), none
 * where a binding in the desktop's own settings runs the toggle command (GyroLune cannot know its
 * key).
 */
export function summonKeys(facts, shortcut) {
  if (facts?.shortcutRoute === "portal") return triggerKeys(facts.shortcutTrigger);
  if (facts?.shortcutRoute === "command" || shortcutTaken(facts)) return [];
  return shortcutKeys(shortcut);
}

/** The settings window's line after a new skin was saved: how to see it on the real dial. */
export function skinSavedLine(name, facts, shortcut) {
  const keys = summonKeys(facts, shortcut);
  return keys.length > 0
    ? `已换成「${name}」——按 ${keysRun(keys)} 看看实际效果`
    : `已换成「${name}」——召唤转盘看看实际效果`;
}

/**
 * A `tray_status` reply made safe: a tray unless the core says there is none (a failed call keeps
 * the texts that point at the tray), and no notification unless it says one was shown.
 */
export function trayReach(reply) {
  return { tray: own(reply, "tray") !== false, notified: own(reply, "notified") === true };
}

const BIND_HELP = deepFreeze({
  // X11, the shortcut taken by another program: the command is a second way.
  grab: {
    before: "也可以在桌面自己的键盘快捷键设置里，把一个键绑定到命令",
    command: TOGGLE_DIAL_COMMAND,
    after: "，按它就能召唤转盘。",
  },
  // Wayland through XWayland: the keys work over X11 windows only.
  xwayland: {
    before: "要在任何窗口上都能召唤转盘，请在桌面自己的键盘快捷键设置里，把一个键绑定到命令",
    command: TOGGLE_DIAL_COMMAND,
    after: "。",
  },
  // Wayland with no way to take a key: the command is the only summon.
  command: {
    before: "请在桌面自己的键盘快捷键设置里，把一个键绑定到命令",
    command: TOGGLE_DIAL_COMMAND,
    after: "，按它就能召唤转盘。",
  },
});

/**
 * The shortcut pane's sentence around the command, for the summon's route as `session_facts`
 * names it: the one place the pane names the command (the status line above only says why).
 */
export const shortcutBindHelp = (route) => BIND_HELP[route] ?? BIND_HELP.grab;

/** The start pane's note beside the launch notice's switch. */
export function startPaneNote(reach) {
  return trayReach(reach).tray
    ? "GyroLune 没有窗口，只在系统托盘里有个图标，启动后在屏幕上方亮一下。"
    : `GyroLune 没有窗口，这个桌面也没有系统托盘：运行 ${SETTINGS_COMMAND} 回到这里。启动后在屏幕上方亮一下。`;
}

/** The tutorial sketch's callout: beside the tray icon, or, with no tray, what to run instead. */
export function trayCallout(reach) {
  return trayReach(reach).tray ? "以后在这里找我" : `没有托盘：运行 ${SETTINGS_COMMAND} 找我`;
}

/**
 * The launch notice: `line` under "GyroLune 已就绪", whether the summon shortcut's keys show
 * (`keys`, only while it is registered), and the commands it names (`hints`, each {label,
 * command}): the toggle where the shortcut is taken or does not reach every window, the settings
 * where no tray and no notification lead back. `long` when there is something to read: the
 * notice stays longer. `shortcutRoute` is `session_facts`' word: "command" where the desktop
 * takes no key for an application (nothing is taken: the toggle is the summon), "xwayland" where
 * the keys reach X11 windows only (the line says so), "portal" where the desktop binds the key it
 * chose (`shortcutTrigger`, "" until it said): no keys show till then, only that the desktop
 * decides.
 */
export function launchNoticeCopy({
  reach,
  shortcutRegistered,
  shortcutRoute,
  shortcutTrigger = "",
} = {}) {
  const { tray, notified } = trayReach(reach);
  const commandOnly = shortcutRoute === "command";
  const registered = shortcutRegistered !== false && !commandOnly;
  const undecided = shortcutRoute === "portal" && !shortcutTrigger;
  const hints = [];
  if (!registered || shortcutRoute === "xwayland")
    hints.push({ label: "在桌面的快捷键设置里绑定", command: TOGGLE_DIAL_COMMAND });
  if (!tray && !notified) hints.push({ label: "打开设置请运行", command: SETTINGS_COMMAND });
  const waiting = tray ? "在系统托盘待命" : "在后台待命";
  // A taken shortcut: where to choose another (the start pane), beside the hint to bind the command.
  const line = commandOnly
    ? `${waiting} · 召唤转盘要在桌面里绑定命令`
    : !registered
      ? "召唤快捷键被占用 · 到 设置 → 启动 换一组"
      : undecided
        ? `${waiting} · 召唤按键由桌面决定`
        : shortcutRoute === "xwayland"
          ? `${waiting} · 按键只在 X11 窗口有焦点时有效`
          : waiting;
  return {
    title: "GyroLune 已就绪",
    line,
    keys: registered && !undecided,
    hints,
    long: hints.length > 0,
  };
}
