// The update row: whether updates are supported, the banner of a known update, a check on demand
// and the install.

import { errorText, updateBannerView, updateCheckNote, updateInfo } from "../model.js";
import { invoke, listen } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { settingsWindow } from "./state.js";

const UPDATE_NOTE_MS = 6000;
const UPDATE_CHECKING = "正在检查…";

function showUpdate(info) {
  const view = updateBannerView(info);
  const banner = byId("updateBanner");
  if (!view || !banner) return;
  banner.hidden = false;
  banner.disabled = false;
  banner.textContent = view.text;
  banner.title = view.title;
}

/** Shows the update row when the core supports updates and wires its check and install. */
export async function bindUpdates() {
  const row = byId("updateRow");
  let supported;
  try {
    supported = (await invoke("update_supported", {})) === true;
  } catch {
    supported = false;
  }
  if (row) row.hidden = !supported;
  if (!supported) return;
  const note = byId("updateNote");
  settingsWindow.updateIdle = note?.textContent ?? "";
  try {
    showUpdate(await invoke("update_status", {}));
  } catch {
    // No known update.
  }
  listen("update-available", ({ payload }) => showUpdate(payload));
  const button = byId("checkUpdateNow");
  button?.addEventListener("click", async () => {
    button.disabled = true;
    clearTimeout(settingsWindow.updateTimer);
    if (note) {
      note.classList.remove("error");
      note.textContent = UPDATE_CHECKING;
    }
    let outcome;
    try {
      const update = await invoke("check_update", {});
      let version = null;
      if (!updateInfo(update)) version = await invoke("app_version", {}).catch(() => null);
      else showUpdate(update);
      outcome = updateCheckNote({ update, version });
    } catch (error) {
      outcome = updateCheckNote({ error: errorText(error) });
    }
    if (note) {
      note.textContent = outcome.text;
      note.classList.toggle("error", outcome.error);
    }
    button.disabled = false;
    settingsWindow.updateTimer = setTimeout(() => {
      if (!note || note.textContent === UPDATE_CHECKING) return;
      note.textContent = settingsWindow.updateIdle;
      note.classList.remove("error");
    }, UPDATE_NOTE_MS);
  });
  const banner = byId("updateBanner");
  banner?.addEventListener("click", async () => {
    banner.disabled = true;
    banner.textContent = "正在更新…";
    banner.title = "装好会自动重启";
    try {
      await invoke("install_update", {});
    } catch (error) {
      banner.disabled = false;
      banner.textContent = "更新没装上，点这里重试";
      banner.title = errorText(error);
    }
  });
}
