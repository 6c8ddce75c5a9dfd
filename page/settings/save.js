// Saving the settings window's form (with the dial editor's drafts), and the guard that keeps a
// save from putting defaults in place of settings that could not be read.

import { dialDraftsFrom, dialPatch, errorText, formEdits } from "../model.js";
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
 * The dial editor's share of a form save: its drafts, flushed, where they differ from the saved
 * dials (a safety ring standing in for a dial the settings did not bring included). Drafts nobody
 * edited are not sent: they would put back dials another program changed meanwhile.
 */
function formDialPatch() {
  const patch = dialPatch(dialDrafts.drafts);
  const saved = dialPatch(dialDraftsFrom(getSettings()));
  for (const key of ["dialMenu", "appDials"]) {
    if (JSON.stringify(patch[key]) === JSON.stringify(saved[key])) delete patch[key];
  }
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
 * Saves what the user changed in the form since it was last filled (with the dial editor's edited
 * drafts) and shows the outcome; answers whether the save went through, so a caller writes its own
 * success text only then. Only the changes are sent: a save built before the window showed settings
 * another program wrote must not put the older values back. When the settings could not be read at
 * boot, they are read again first: defaults and the safety ring never overwrite the user's file.
 */
export async function applySettings() {
  refreshSettingsLabels();
  setSaveStatus(SAVE_TEXTS.saving);
  settingsWindow.keptAside = ""; // one told before this save was shown then
  const patch = formEdits(collectSettings(), settingsWindow.shownForm);
  const reread = !settingsLoaded();
  if (reread) {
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
  // A file this save replaced and kept beside is told after the outcome, not hidden by it.
  const kept = settingsWindow.keptAside;
  settingsWindow.keptAside = "";
  if (kept === "") setSaveStatus(SAVE_TEXTS.saved, "success");
  else setSaveStatus(`${SAVE_TEXTS.saved}。${kept}`, "notice");
  if (reread) fillSettingsForm();
  refreshPermissions();
  return true;
}
