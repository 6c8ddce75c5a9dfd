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

/** Writes the save status; the toast watches it and shows whatever is written. */
export function setSaveStatus(text, tone = "") {
  const status = byId("saveStatus");
  if (!status) return;
  status.className = tone;
  status.textContent = text;
}

/** Shows the toast whenever the save status changes, for longer when it is an error. */
export function bindSaveToast() {
  const status = byId("saveStatus");
  const toast = byId("saveToast");
  if (!status || !toast) return;
  const show = () => {
    if (status.textContent === "") return;
    toast.classList.add("is-visible");
    clearTimeout(settingsWindow.toastTimer);
    const ms = status.classList.contains("error") ? TOAST_ERROR_MS : TOAST_MS;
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
