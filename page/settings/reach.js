// The ways back to GyroLune in the settings window: the start pane's note and the sidebar's
// "退出" follow whether this desktop has a tray, and where the summon shortcut does not reach every
// window the shortcut pane names the command to bind in the desktop's own settings, ready to copy.

import { TOGGLE_DIAL_COMMAND, shortcutBindHelp, startPaneNote, trayReach } from "../model.js";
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

/** How long the copy button says the command was copied. */
const COPIED_MS = 2000;

/** The binding sentence's words around its command, set as the summon's route changes. */
const bindWords = { before: null, after: null };

/** Fills the shortcut pane's binding sentence and binds its copy button and the quit (once). */
export function bindReach() {
  const help = byId("shortcutBindHelp");
  if (help) {
    const code = document.createElement("code");
    code.className = "command-text";
    code.textContent = TOGGLE_DIAL_COMMAND;
    const copy = document.createElement("button");
    copy.type = "button";
    copy.className = "button small copy-command";
    copy.textContent = "复制";
    copy.setAttribute("aria-label", `复制命令 ${TOGGLE_DIAL_COMMAND}`);
    let restore = 0;
    copy.addEventListener("click", async () => {
      const copied = await copyText(TOGGLE_DIAL_COMMAND, code);
      setSaveStatus(
        copied ? `已复制：${TOGGLE_DIAL_COMMAND}` : "没能复制，命令已选中，按 Ctrl+C 复制",
        copied ? "" : "error",
      );
      // The button itself says so, where the eye is, for a moment.
      clearTimeout(restore);
      copy.textContent = copied ? "已复制" : "复制";
      copy.classList.toggle("is-copied", copied);
      restore = setTimeout(() => {
        copy.textContent = "复制";
        copy.classList.remove("is-copied");
      }, COPIED_MS);
    });
    // The command and its button wrap together: the button never starts a line of its own.
    const run = document.createElement("span");
    run.className = "command-run";
    run.append(code, copy);
    const words = shortcutBindHelp();
    bindWords.before = document.createTextNode(words.before);
    bindWords.after = document.createTextNode(words.after);
    help.replaceChildren(bindWords.before, run, bindWords.after);
  }
  byId("quitApp")?.addEventListener("click", () => {
    uiLog("settings: quit");
    invoke("quit_app", {}).catch(() => {});
  });
}

/**
 * Shows the binding sentence only while the summon shortcut does not reach every window, in the
 * words of the summon's route (`session_facts`' `shortcutRoute`).
 */
export function paintBindHelp(reaches, route) {
  const help = byId("shortcutBindHelp");
  if (!help) return;
  help.hidden = reaches;
  const words = shortcutBindHelp(route);
  if (bindWords.before) bindWords.before.data = words.before;
  if (bindWords.after) bindWords.after.data = words.after;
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
  if (reach.tray) {
    uiLog("settings reach: a tray");
    return;
  }
  const box = quit.getBoundingClientRect();
  const at = [box.x, box.y, box.width, box.height].map(Math.round).join(",");
  uiLog(`settings reach: no tray, quit at ${at}`);
}
