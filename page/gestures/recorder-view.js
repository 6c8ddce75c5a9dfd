// The gesture recorder's view: its intro, its note, the three sample slots and its buttons, and
// putting it back to empty.

import { recorderIntro, recorderView, samplePath } from "../model.js";
import { byId } from "../core/dom.js";
import { getSettings } from "../core/settings-store.js";
import { gesturePane } from "./state.js";

/** The intro's text, and the start button while there is room for another gesture. */
export function refreshRecorderIntro() {
  const intro = recorderIntro(getSettings().customGestures.length);
  const start = byId("recordStart");
  if (start) start.disabled = intro.full;
  const text = byId("recorderIntro");
  if (text) text.textContent = intro.text;
}

/** Writes the recorder's note in a tone ("", "warn", "error", "success"). */
export function setRecordNote(text, tone = "") {
  const note = byId("recordNote");
  note.textContent = text;
  note.className = tone ? `inline-note ${tone}` : "inline-note";
}

/** Draws the slots, the hint and the save button from the samples, the name and the save. */
export function renderRecorder() {
  const pad = byId("recordPad");
  if (!pad) return;
  const samples = gesturePane.recordSamples;
  const view = recorderView({
    count: samples.length,
    pending: gesturePane.recordPending !== null,
    name: byId("recordName").value,
    saving: gesturePane.recordSaving,
  });
  byId("recordSlots")
    .querySelectorAll(".record-slot")
    .forEach((slot, i) => {
      slot.querySelector("path").setAttribute("d", samplePath(samples[i]));
      slot.classList.toggle("is-filled", view.slots[i].filled);
      slot.classList.toggle("is-next", view.slots[i].next);
    });
  byId("recordHint").textContent = view.hint;
  pad.classList.toggle("is-done", view.done);
  byId("recordSave").disabled = !view.canSave;
}

/** Throws the samples away (an answer still on its way is then dropped) and clears the pad. */
export function resetRecorder() {
  gesturePane.recordEpoch += 1;
  gesturePane.recordSamples = [];
  gesturePane.recordPad.stroke = [];
  gesturePane.recordPad.drawing = false;
  gesturePane.recordPending = null;
  byId("recordStroke").setAttribute("d", "");
  byId("recordPad").classList.remove("has-stroke", "is-drawing");
  setRecordNote("");
  renderRecorder();
}

/** Folds the recorder away behind its start button. */
export function closeRecorder() {
  byId("recorderBody").hidden = true;
  byId("recordStart").hidden = false;
}
