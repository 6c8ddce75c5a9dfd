// The keycap pickers (the summon shortcut's and the gesture modifier's, each a row of keycaps over
// its select) and the summon-shortcut recorder, the shortcut picker's last keycap.

import {
  GESTURE_MODIFIERS,
  SHORTCUT_PRESETS,
  SHORTCUT_RECORDING_NOTE,
  formatModifier,
  formatShortcut,
  recorderKeyStep,
  shortcutKeys,
} from "../model.js";
import { invoke, toText, uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { getSettings } from "../core/settings-store.js";
import { refreshPermissions } from "./permissions.js";
import { bindRadioGroup, syncRadioStops } from "./radio-group.js";
import { settingsWindow } from "./state.js";

/** The two keycap pickers: the select each one sets, and the keys of a value. */
const KEYCAP_PICKERS = Object.freeze([
  { picker: "shortcutPicker", select: "shortcutInput", keys: (value) => shortcutKeys(value) },
  {
    picker: "modifierPicker",
    select: "gestureModifierInput",
    keys: (value) => formatModifier(value).split(" "),
  },
]);

const RECORDER_TEXTS = Object.freeze({
  start: SHORTCUT_RECORDING_NOTE,
  recordingHint: "按下新的快捷键…",
  recordingName: "正在录快捷键，按 esc 取消",
  idleHint: "录一组…",
  idleName: "自己录一组快捷键",
  grabbed: "这组按键被别的程序占着，换一组",
});

/** Fills the gesture modifier's select with one option per modifier. */
export function renderModifierOptions() {
  const select = byId("gestureModifierInput");
  if (!select) return;
  select.replaceChildren(
    ...GESTURE_MODIFIERS.map((pair) => new Option(`按住 ${pair.label}`, pair.id)),
  );
}

function keycapSpans(keys) {
  return keys.map((key) => {
    const cap = document.createElement("span");
    cap.className = "keycap";
    cap.textContent = key;
    return cap;
  });
}

const isCustomOption = (option) => option.dataset.custom !== undefined;

/** Keeps at most one custom option on the shortcut select: the one for `value`, when needed. */
export function ensureShortcutOption(value) {
  const select = byId("shortcutInput");
  if (!select) return;
  for (const option of [...select.options]) {
    if (isCustomOption(option) && option.value !== value) option.remove();
  }
  if (typeof value !== "string" || value === "") return;
  if ([...select.options].some((option) => option.value === value)) return;
  const option = new Option(formatShortcut(value), value);
  option.dataset.custom = "";
  select.append(option);
}

function pickSelectValue(select, value) {
  if (!select || select.value === value) return;
  select.value = value;
  select.dispatchEvent(new Event("change", { bubbles: true }));
}

/** Builds both keycap pickers from their selects' options (the shortcut's with the recorder). */
export function renderKeycapPickers() {
  const settings = getSettings();
  ensureShortcutOption(settings.shortcut);
  const shortcut = byId("shortcutInput");
  if (shortcut) shortcut.value = settings.shortcut;
  const modifier = byId("gestureModifierInput");
  if (modifier) modifier.value = settings.gestureModifier;
  for (const { picker, select, keys } of KEYCAP_PICKERS) {
    const host = byId(picker);
    const selectElement = byId(select);
    if (!host || !selectElement) continue;
    const options = [...selectElement.options]
      .filter((option) => !isCustomOption(option))
      .map((option) => {
        const caps = keys(option.value);
        const button = document.createElement("button");
        button.type = "button";
        button.className = "keycap-option";
        button.setAttribute("role", "radio");
        button.dataset.value = option.value;
        button.setAttribute("aria-label", caps.join(" "));
        button.append(...keycapSpans(caps));
        button.addEventListener("click", () => pickSelectValue(selectElement, option.value));
        return button;
      });
    host.replaceChildren(...options);
    if (picker === "shortcutPicker") host.append(shortcutRecorder());
    // An arrow onto the recorder only focuses it: a press of its own starts a recording.
    bindRadioGroup(host, { focusOnly: (radio) => radio.classList.contains("keycap-record") });
  }
  syncKeycapPickers();
}

/** Marks the keycap of each select's value, disables the keycaps with it, repaints the recorder. */
export function syncKeycapPickers() {
  for (const { picker, select } of KEYCAP_PICKERS) {
    const selectElement = byId(select);
    if (!selectElement) continue;
    for (const option of document.querySelectorAll(
      `#${picker} .keycap-option:not(.keycap-record)`,
    )) {
      option.setAttribute("aria-checked", String(option.dataset.value === selectElement.value));
      option.disabled = selectElement.disabled;
    }
  }
  repaintRecorder();
  for (const { picker } of KEYCAP_PICKERS) syncRadioStops(byId(picker));
}

const shortcutIsCustom = (value) => !SHORTCUT_PRESETS.includes(value);

function recordHint(text) {
  const hint = document.createElement("span");
  hint.className = "keycap-record-hint";
  hint.textContent = text;
  return hint;
}

/** Draws the recorder keycap; `pending` are the glyphs of the modifiers held while recording. */
function repaintRecorder(pending = []) {
  const button = settingsWindow.keyRecorder.button;
  const select = byId("shortcutInput");
  if (!button || !select) return;
  const custom = shortcutIsCustom(select.value);
  button.classList.toggle("is-recording", settingsWindow.keyRecorder.recording);
  button.setAttribute("aria-checked", String(!settingsWindow.keyRecorder.recording && custom));
  button.disabled = select.disabled;
  if (settingsWindow.keyRecorder.recording) {
    button.replaceChildren(
      ...(pending.length > 0 ? keycapSpans(pending) : [recordHint(RECORDER_TEXTS.recordingHint)]),
    );
    button.setAttribute("aria-label", RECORDER_TEXTS.recordingName);
  } else if (custom) {
    const caps = shortcutKeys(select.value);
    button.replaceChildren(...keycapSpans(caps));
    button.setAttribute("aria-label", `自己录的：${caps.join(" ")}，点一下重新录`);
  } else {
    button.replaceChildren(recordHint(RECORDER_TEXTS.idleHint));
    button.setAttribute("aria-label", RECORDER_TEXTS.idleName);
  }
}

function shortcutNote(text, error = false) {
  const note = byId("shortcutRuntime");
  if (!note) return;
  note.textContent = text;
  note.classList.toggle("error", error);
}

function onRecorderKey(event) {
  event.preventDefault();
  event.stopPropagation();
  settingsWindow.keyRecorder.superKeys.observe(event);
  const step = recorderKeyStep(event, { superHeld: settingsWindow.keyRecorder.superKeys.held() });
  if (step.kind === "pending") {
    settingsWindow.keyRecorder.held = step.glyphs.length > 0;
    repaintRecorder(step.glyphs);
  } else if (step.kind === "cancel") {
    stopRecording();
  } else if (step.kind === "error") {
    shortcutNote(step.text, true);
    repaintRecorder();
  } else if (step.kind === "value") {
    stopRecording();
    ensureShortcutOption(step.value);
    pickSelectValue(byId("shortcutInput"), step.value);
    syncKeycapPickers();
  }
}

// Another program's grab of a combination takes the keyboard's focus from the window while the
// combination's modifiers are down here: the key itself never arrives, only that focus-out.
function onRecorderBlur() {
  stopRecording(settingsWindow.keyRecorder.held ? RECORDER_TEXTS.grabbed : "");
}

// The keycap losing the focus (a click on another control or pane) ends the recording; the
// window's own focus-out is the window's blur above.
function onRecorderFocusOut() {
  if (document.hasFocus()) stopRecording();
}

function onRecorderHidden() {
  if (document.visibilityState !== "visible") stopRecording();
}

function startRecording() {
  if (settingsWindow.keyRecorder.recording) return;
  settingsWindow.keyRecorder.recording = true;
  settingsWindow.keyRecorder.held = false;
  settingsWindow.keyRecorder.notice = "";
  settingsWindow.keyRecorder.superKeys.reset();
  shortcutNote(RECORDER_TEXTS.start);
  uiLog("shortcut recorder: recording");
  pauseSummonShortcut(true);
  settingsWindow.keyRecorder.button?.focus({ preventScroll: true });
  settingsWindow.keyRecorder.button?.addEventListener("blur", onRecorderFocusOut);
  window.addEventListener("keydown", onRecorderKey, true);
  window.addEventListener("keyup", onRecorderKey, true);
  window.addEventListener("blur", onRecorderBlur);
  document.addEventListener("visibilitychange", onRecorderHidden);
  repaintRecorder();
}

// While recording, the summon shortcut's own grab is let go so that its keys reach the recorder
// (the core takes it back when the window hides or the page goes away, too).
function pauseSummonShortcut(paused) {
  invoke("pause_shortcut", { paused }).catch((error) =>
    uiLog(`pause_shortcut ${paused} failed: ${toText(error)}`),
  );
}

/**
 * Ends a recording, if one runs (a pane change, say). The note shows the real status again, or
 * `notice` (in red) when the recording ended for a reason the user must know.
 */
export function stopRecording(notice = "") {
  if (!settingsWindow.keyRecorder.recording) return;
  settingsWindow.keyRecorder.recording = false;
  settingsWindow.keyRecorder.notice = notice;
  if (notice) {
    shortcutNote(notice, true);
    uiLog(`shortcut recorder: stopped: ${notice}`);
  }
  settingsWindow.keyRecorder.held = false;
  settingsWindow.keyRecorder.superKeys.reset();
  settingsWindow.keyRecorder.button?.removeEventListener("blur", onRecorderFocusOut);
  pauseSummonShortcut(false);
  window.removeEventListener("keydown", onRecorderKey, true);
  window.removeEventListener("keyup", onRecorderKey, true);
  window.removeEventListener("blur", onRecorderBlur);
  document.removeEventListener("visibilitychange", onRecorderHidden);
  repaintRecorder();
  refreshPermissions();
}

function shortcutRecorder() {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "keycap-option keycap-record";
  button.setAttribute("role", "radio");
  // A click on the keycap itself starts or stops; the key that ends a recording is no click.
  button.addEventListener("click", (event) => {
    if (event.detail === 0 && settingsWindow.keyRecorder.recording) return;
    if (settingsWindow.keyRecorder.recording) stopRecording();
    else startRecording();
  });
  settingsWindow.keyRecorder.button = button;
  // The page going away ends a recording; a page that starts (after a reload, or a web process
  // that went down mid-recording) takes back a grab that its predecessor left let go.
  window.addEventListener("pagehide", () => stopRecording());
  pauseSummonShortcut(false);
  repaintRecorder();
  return button;
}
