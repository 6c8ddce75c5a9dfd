// The ways back to GyroLune in the settings window: the start pane's note and the sidebar's
// "退出" follow whether this desktop has a tray, and where the summon shortcut is not registered
// the shortcut pane names the command to bind in the desktop's own settings, ready to copy.

import { SHORTCUT_BIND_HELP, startPaneNote, trayReach } from "../model.js";
import { invoke, uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { setSaveStatus } from "./toast.js";

/** Puts `text` on the clipboard; false when neither the clipboard nor the copy command took it. */
async function copyText(text, source) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    // Without the clipboard's permission: the selection and the copy command, as Ctrl+C would.
  }
  const range = document.createRange();
  range.selectNodeContents(source);
  const selection = window.getSelection();
  selection?.removeAllRanges();
  selection?.addRange(range);
  try {
    return document.execCommand("copy");
  } catch {
    return false;
  }
}

/** Fills the shortcut pane's binding sentence and binds its copy button and the quit (once). */
export function bindReach() {
  const help = byId("shortcutBindHelp");
  if (help) {
    const code = document.createElement("code");
    code.className = "command-text";
    code.textContent = SHORTCUT_BIND_HELP.command;
    const copy = document.createElement("button");
    copy.type = "button";
    copy.className = "button small copy-command";
    copy.textContent = "复制";
    copy.setAttribute("aria-label", `复制命令 ${SHORTCUT_BIND_HELP.command}`);
    copy.addEventListener("click", async () => {
      const copied = await copyText(SHORTCUT_BIND_HELP.command, code);
      setSaveStatus(
        copied ? `已复制：${SHORTCUT_BIND_HELP.command}` : "没能复制，命令已选中，按 Ctrl+C 复制",
        copied ? "" : "error",
      );
    });
    help.replaceChildren(SHORTCUT_BIND_HELP.before, code, copy, SHORTCUT_BIND_HELP.after);
  }
  byId("quitApp")?.addEventListener("click", () => {
    uiLog("settings: quit");
    invoke("quit_app", {}).catch(() => {});
  });
}

/** Shows the binding sentence only while the summon shortcut is not registered. */
export function paintBindHelp(registered) {
  const help = byId("shortcutBindHelp");
  if (help) help.hidden = registered;
}

/** Asks whether a tray shows GyroLune and repaints the start pane's note and the quit button. */
export async function refreshReach() {
  let reply;
  try {
    reply = await invoke("tray_status", {});
  } catch {
    reply = null;
  }
  const reach = trayReach(reply);
  const note = byId("launchHudNote");
  if (note) note.textContent = startPaneNote(reach);
  const quit = byId("quitApp");
  if (!quit) return;
  quit.hidden = reach.tray;
  if (reach.tray) return;
  const box = quit.getBoundingClientRect();
  const at = [box.x, box.y, box.width, box.height].map(Math.round).join(",");
  uiLog(`settings reach: no tray, quit at ${at}`);
}
