// The update row: whether updates are supported, the banner of a known update, a check on demand
// and the install.

import {
  errorText,
  installFailureView,
  installRefusal,
  refusedNote,
  rolledBackNotice,
  updateBannerView,
  updateCheckNote,
  updateInfo,
} from "../model.js";
import { invoke, listen } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { settingsWindow } from "./state.js";

const UPDATE_NOTE_MS = 6000;
const UPDATE_CHECKING = "正在检查…";
// How long the banner waits for another install to restart the program before it offers its own.
const OTHER_INSTALL_MS = 30000;
// Why this program cannot replace itself (a package manager's, a build folder's), or null: then no
// update is offered for install, and the row says where updates come from instead.
let refusal = null;

/** The line under the banner that says why the last install did not go through. */
function reasonLine() {
  const banner = byId("updateBanner");
  if (!banner) return null;
  let line = byId("updateReason");
  if (!line) {
    line = document.createElement("p");
    line.id = "updateReason";
    line.className = "update-reason";
    line.setAttribute("role", "status");
    line.hidden = true;
    banner.after(line);
  }
  return line;
}

function showReason(text) {
  const line = reasonLine();
  if (!line) return;
  line.textContent = text;
  line.hidden = text === "";
}

// The tooltip goes first: WebKitGTK shows a changed title only once the pointer moves, so the
// text that matters is also in the banner or the line under it.
function paintBanner(banner, { text, title, disabled = false }) {
  banner.title = title;
  banner.textContent = text;
  banner.disabled = disabled;
}

function showUpdate(info) {
  const view = updateBannerView(info);
  const banner = byId("updateBanner");
  if (!view || !banner || refusal) return;
  settingsWindow.updateOffer = info;
  clearTimeout(settingsWindow.updateBannerTimer);
  banner.hidden = false;
  paintBanner(banner, view);
  showReason("");
}

/** The banner after a failed install: the reason beside it, and the state its answer means. */
function showInstallFailure(banner, error) {
  const view = installFailureView(error);
  if (view.state === "current") {
    banner.hidden = true;
    showReason(view.reason);
    return;
  }
  paintBanner(banner, { text: view.text, title: view.title, disabled: view.state === "busy" });
  showReason(view.reason);
  if (view.state === "busy") {
    settingsWindow.updateBannerTimer = setTimeout(
      () => showUpdate(settingsWindow.updateOffer),
      OTHER_INSTALL_MS,
    );
  }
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
    const status = await invoke("update_status", {});
    refusal = installRefusal(status);
    if (note && refusal) {
      settingsWindow.updateIdle = refusedNote(refusal);
      note.textContent = settingsWindow.updateIdle;
    }
    showUpdate(status);
    const notice = rolledBackNotice(status);
    if (note && notice) {
      // Told for this whole run: the row's idle note is the notice until the program starts again.
      settingsWindow.updateIdle = notice;
      note.textContent = notice;
      note.classList.add("error");
    }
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
      outcome = updateCheckNote({ update, version, refusal });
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
    paintBanner(banner, { text: "正在更新…", title: "装好会自动重启", disabled: true });
    showReason("");
    try {
      await invoke("install_update", {});
    } catch (error) {
      showInstallFailure(banner, errorText(error));
    }
  });
}
