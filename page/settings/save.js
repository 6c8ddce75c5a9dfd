// Saving the settings window's form (with the dial editor's drafts), and the guard that keeps a
// save from putting defaults in place of settings that could not be read.

import { FALLBACK_DIAL_MENU, dialPatch, errorText, formEdits, formPatch } from "../model.js";
import { uiLog } from "../core/bridge.js";
import {
  getSettings,
  rereadSettings,
  saveSettings,
  settingsLoaded,
} from "../core/settings-store.js";
import { adoptSavedDials, dialDrafts } from "../dial-editor/drafts.js";
import { collectSettings, fillSettingsForm, refreshSettingsLabels } from "./form.js";
import { refreshPermissions } from "./permissions.js";
import { settingsWindow } from "./state.js";
import { SAVE_TEXTS, setSaveStatus } from "./toast.js";

/**
 * What a save draws again once it has read the stored settings anew, drawn by modules that save
 * through this one and so handed in by the window's wiring: `showSaved(previousMenu)` shows the
 * settings in every pane, `dialRows()` draws the dial editor's rows again.
 */
const redraw = { showSaved: () => {}, dialRows: () => {} };

/** Sets the redraws a save uses (see `redraw`); the window's wiring calls it once, first. */
export function setSaveRedraws({ showSaved, dialRows }) {
  redraw.showSaved = showSaved;
  redraw.dialRows = dialRows;
}

/**
 * The dial editor's share of a form save: its drafts, flushed, except a safety ring that stands in
 * for a dial the settings did not bring and that nobody edited.
 */
function formDialPatch() {
  const patch = dialPatch(dialDrafts.drafts);
  const standIn =
    getSettings().dialMenu === null &&
    JSON.stringify(patch.dialMenu) === JSON.stringify(FALLBACK_DIAL_MENU);
  if (standIn) delete patch.dialMenu;
  return patch;
}

/** Reads the stored settings again after a failed load; answers null or the error text. */
async function reloadSettings() {
  try {
    await rereadSettings();
    return null;
  } catch (error) {
    return errorText(error);
  }
}

/**
 * Guards a save that replaces a whole list or dial with what the window shows (the dial editor's,
 * the recorded gestures'). While the settings have not been read, the window shows defaults, and
 * such a save would put them in place of the user's own: nothing is sent. The settings are read
 * again and, when that works, shown, so the change can be made again on them. Answers null when
 * the settings were read at boot, else the refusal, already shown in the status.
 */
export async function refuseUnreadSettings() {
  if (settingsLoaded()) return null;
  const previousMenu = JSON.stringify(getSettings().dialMenu);
  const failure = await reloadSettings();
  if (failure === null) {
    redraw.showSaved(previousMenu);
    redraw.dialRows();
  }
  const text = failure === null ? SAVE_TEXTS.reread : `${SAVE_TEXTS.unread}${failure}`;
  uiLog(`settings save refused: ${text}`);
  setSaveStatus(text, "error");
  return text;
}

/**
 * Saves the whole form (with the dial editor's drafts) and shows the outcome; answers whether the
 * save went through, so a caller writes its own success text only then. When the settings could
 * not be read at boot, they are read again first and only what the user changed is laid on them:
 * defaults and the safety ring never overwrite the user's file.
 */
export async function applySettings() {
  refreshSettingsLabels();
  setSaveStatus(SAVE_TEXTS.saving);
  let patch = collectSettings();
  const reread = !settingsLoaded();
  if (reread) {
    const edits = formEdits(patch, settingsWindow.shownForm);
    const failure = await reloadSettings();
    if (failure !== null) {
      uiLog(`settings save refused: ${SAVE_TEXTS.unread}${failure}`);
      setSaveStatus(`${SAVE_TEXTS.unread}${failure}`, "error");
      fillSettingsForm();
      return false;
    }
    // The rows are drawn again: an edit on them must start from the saved dials.
    adoptSavedDials();
    redraw.dialRows();
    patch = formPatch(edits, getSettings());
  }
  Object.assign(patch, formDialPatch());
  try {
    await saveSettings(patch);
  } catch (error) {
    const text = errorText(error);
    uiLog(`settings save refused: ${text}`);
    setSaveStatus(text, "error");
    fillSettingsForm();
    return false;
  }
  uiLog("settings save: ok");
  setSaveStatus(SAVE_TEXTS.saved, "success");
  if (reread) fillSettingsForm();
  refreshPermissions();
  return true;
}
