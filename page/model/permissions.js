// The gesture state in the settings window: the permission reply made safe, the state it means,
// and the texts of each state.

import { deepFreeze, own } from "./values.js";

/** The gesture status texts: the permission pane's hero, its detail line and the sidebar pill. */
export const GESTURE_STATE_TEXTS = deepFreeze({
  unknown: { runtime: "正在检查…", detail: "", pill: "正在检查手势…" },
  on: { runtime: "全局手势监听中", detail: "按住修饰键画一笔就行，随时可用。", pill: "手势监听中" },
  paused: {
    runtime: "全局手势已关闭",
    detail: "在「手势」里打开开关，就会重新开始监听。",
    pill: "手势已关闭",
  },
  off: {
    runtime: "全局手势未在工作",
    detail: "下面两项都就绪才能监听：X11 会话一般自带，Wayland 会话里没有。",
    pill: "手势未在工作",
  },
});

/** A `permission_status` reply made safe; anything missing or not true counts as false. */
export function permissionStatus(reply) {
  const flag = (key) => own(reply, key) === true;
  return {
    accessibility: flag("accessibility"),
    inputMonitoring: flag("inputMonitoring"),
    shortcutRegistered: flag("shortcutRegistered"),
    gestureListening: flag("gestureListening"),
  };
}

/**
 * The gesture state: "on" while the stroke listener runs, whatever the switch says; otherwise
 * "off" when gestures are wanted (the one state that is a problem) and "paused" when switched off.
 */
export function gestureState(status, gestureEnabled) {
  if (permissionStatus(status).gestureListening) return "on";
  return gestureEnabled === true ? "off" : "paused";
}
