// The save status line and the toast that shows whatever is written to it.

import { byId } from "../core/dom.js";
import { settingsWindow } from "./state.js";

const TOAST_MS = 2200;
const TOAST_ERROR_MS = 5200;

/** The save outcomes' texts. */
export const SAVE_TEXTS = Object.freeze({
  saving: "正在保存…",
  saved: "已保存，重启后仍会保留",
  unread: "没读到已保存的设置，这次改动没有保存，免得盖掉原来的设置：",
  reread: "刚读到已保存的设置并已换上；这次改动做在默认值上，没有保存，请再改一次",
});

/** What the window says when a settings file a save replaced was kept beside it, by its reason. */
const KEPT_ASIDE = Object.freeze({
  "outside-edit": "另一个程序刚改过设置文件，那次改动没来得及读进来，原文件已另存为 ",
  invalid: "原设置文件用不了，已另存为 ",
  "unknown-keys": "原设置文件里有这个版本不认识的设置，已另存为 ",
  "too-large": "原设置文件太大，用不了，已移到 ",
  unreadable: "原设置文件读不出来，已移到 ",
});

/** The sentence for a "settings-kept-aside" payload ({copy, kind}); empty for anything else. */
export function keptAsideText(payload) {
  const copy = payload?.copy;
  if (typeof copy !== "string" || copy === "") return "";
  const head = Object.hasOwn(KEPT_ASIDE, payload.kind)
    ? KEPT_ASIDE[payload.kind]
    : KEPT_ASIDE.invalid;
  return `${head}${copy}`;
}

/** Writes the save status; the toast watches it and shows whatever is written. */
export function setSaveStatus(text, tone = "") {
  const status = byId("saveStatus");
  if (!status) return;
  status.className = tone;
  status.textContent = text;
}

/** Shows the toast whenever the save status changes, for longer when it is an error or a notice. */
export function bindSaveToast() {
  const status = byId("saveStatus");
  const toast = byId("saveToast");
  if (!status || !toast) return;
  const show = () => {
    if (status.textContent === "") return;
    toast.classList.add("is-visible");
    clearTimeout(settingsWindow.toastTimer);
    const long = status.classList.contains("error") || status.classList.contains("notice");
    const ms = long ? TOAST_ERROR_MS : TOAST_MS;
    settingsWindow.toastTimer = setTimeout(() => toast.classList.remove("is-visible"), ms);
  };
  new MutationObserver(show).observe(status, {
    childList: true,
    characterData: true,
    subtree: true,
    attributes: true,
    attributeFilter: ["class"],
  });
}
