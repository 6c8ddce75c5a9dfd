// Update texts: an update reply made safe, the sidebar banner and the note after a manual check.

import { isText, own } from "./values.js";

/** An `UpdateInfo` made safe: {version, notes} with a non-empty version, else null. */
export function updateInfo(value) {
  const version = own(value, "version");
  if (!isText(version) || version.trim() === "") return null;
  const notes = own(value, "notes");
  return { version, notes: isText(notes) ? notes : "" };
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

/** The note after "现在检查": an update, none (with the running version) or the error text. */
export function updateCheckNote({ update = null, version = null, error = null } = {}) {
  if (error !== null) return { text: String(error), error: true };
  const info = updateInfo(update);
  if (info) return { text: `有新版本 ${info.version}，点左下角安装`, error: false };
  const current = isText(version) && version.trim() !== "" ? version : "当前版本";
  return { text: `已经是最新版（${current}）`, error: false };
}
