// Update texts: an update reply made safe, the sidebar banner (and what it shows after a failed
// install) and the note after a manual check.

import { isText, own } from "./values.js";

/** An `UpdateInfo` made safe: {version, notes} with a non-empty version, else null. */
export function updateInfo(value) {
  const version = own(value, "version");
  if (!isText(version) || version.trim() === "") return null;
  const notes = own(value, "notes");
  return { version, notes: isText(notes) ? notes : "" };
}

/**
 * What `update_status` says when this start put the previous program back after a new version
 * could not start: the core's sentence, shown once in the update row; null otherwise.
 * @param {unknown} value the `update_status` answer
 * @returns {string | null}
 */
export function rolledBackNotice(value) {
  const text = own(value, "rolledBack");
  return isText(text) && text.trim() !== "" ? text : null;
}

/**
 * What `update_status` says when this program cannot replace itself where it lives (installed by
 * the package manager, run from its build folder): the core's reason; null otherwise.
 * @param {unknown} value the `update_status` answer
 * @returns {string | null}
 */
export function installRefusal(value) {
  const text = own(value, "installRefused");
  return isText(text) && text.trim() !== "" ? text : null;
}

/** The update row's note while this program cannot replace itself. */
export function refusedNote(refusal) {
  return `这份 GyroLune 不会自己更新：${refusal}`;
}

/** The sidebar banner for an update: its text and its tooltip (the notes after a blank line). */
export function updateBannerView(info) {
  const update = updateInfo(info);
  if (!update) return null;
  const title = `下载 ${update.version}、安装并重启`;
  return {
    text: `更新到 ${update.version}`,
    title: update.notes.trim() === "" ? title : `${title}\n\n${update.notes}`,
  };
}

/**
 * The note after "现在检查": an update (with where it comes from when this program cannot install
 * it itself), none (with the running version) or the error text.
 */
export function updateCheckNote({
  update = null,
  version = null,
  error = null,
  refusal = null,
} = {}) {
  if (error !== null) return { text: String(error), error: true };
  const info = updateInfo(update);
  if (info && refusal) return { text: `有新版本 ${info.version}：${refusal}`, error: false };
  if (info) return { text: `有新版本 ${info.version}，点左下角安装`, error: false };
  const current = isText(version) && version.trim() !== "" ? version : "当前版本";
  return { text: `已经是最新版（${current}）`, error: false };
}

/** The core's answers to an install that has nothing to do, or that waits for another. */
export const INSTALL_REPLIES = Object.freeze({
  upToDate: "已经是最新版",
  busy: "更新没装上：另一个更新正在安装",
});

/**
 * The sidebar banner after `install_update` answered `error`: "current" (nothing to install: the
 * banner goes), "busy" (another install runs: no retry offered) or "failed" (the retry, with the
 * reason beside it and as the tooltip).
 * @returns {{ state: "current" | "busy" | "failed", text: string, reason: string, title: string }}
 */
export function installFailureView(error) {
  const reason = isText(error) && error.trim() !== "" ? error : "没有说明原因";
  if (reason === INSTALL_REPLIES.upToDate) return { state: "current", text: "", reason, title: "" };
  if (reason === INSTALL_REPLIES.busy)
    return {
      state: "busy",
      text: "正在更新…",
      reason: "另一个更新正在安装",
      title: "装好会自动重启",
    };
  return { state: "failed", text: "更新没装上，点这里重试", reason, title: reason };
}
