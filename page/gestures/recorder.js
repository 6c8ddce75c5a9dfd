// The gesture recorder: three samples drawn on its pad, vetted by the core, named and saved as a
// recorded gesture, whose new row is then shown.

import {
  RECORD_REDO_HINT,
  RECORD_MIN_LENGTH,
  RECORD_SAMPLES,
  errorText,
  gestureNameTaken,
  readGestureCheck,
  recordIssueText,
  recordedName,
  strokeLength,
} from "../model.js";
import { reducedMotion } from "../motion.js";
import { invoke, uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { getSettings } from "../core/settings-store.js";
import { settingsMain } from "../settings/state.js";
import { saveCustomGestures } from "./bindings.js";
import { logGestureLayout } from "./layout-log.js";
import { pointPairs, wirePad } from "./pad.js";
import { closeRecorder, renderRecorder, resetRecorder, setRecordNote } from "./recorder-view.js";
import { bindingPickerRoots, gesturePane, nameOfGesture, practiceLogOn } from "./state.js";

/** Takes the stroke just drawn as a sample; the third one has the core vet all three. */
async function finishRecordStroke(stroke) {
  if (strokeLength(stroke) < RECORD_MIN_LENGTH) {
    setRecordNote("这一笔太短，不算数，画大一点", "warn");
    return;
  }
  gesturePane.recordSamples = [...gesturePane.recordSamples, pointPairs(stroke)];
  setRecordNote("");
  renderRecorder();
  if (gesturePane.recordSamples.length < RECORD_SAMPLES) return;
  setRecordNote("正在检查…");
  const epoch = gesturePane.recordEpoch;
  let answer;
  try {
    answer = readGestureCheck(
      await invoke("check_custom_gesture", {
        samples: gesturePane.recordSamples,
        replacing: null,
      }),
    );
  } catch (error) {
    answer = { status: "rejected", reason: errorText(error), sample: null, gesture: null };
  }
  // Redo or Cancel threw these samples away while the core looked at them.
  if (epoch !== gesturePane.recordEpoch) return;
  if (practiceLogOn())
    uiLog(`practice recorder check status=${answer.status} reason=${answer.reason ?? ""}`);
  if (answer.status === "ok") {
    gesturePane.recordPending = { id: answer.id, samples: answer.samples };
    setRecordNote("很稳，也不和已有手势冲突。起个名字就能保存。", "success");
    byId("recordName").focus();
  } else {
    setRecordNote(recordIssueText(answer, nameOfGesture) + RECORD_REDO_HINT, "error");
  }
  renderRecorder();
}

/** Marks the new gesture's row, brings it to the middle of the view and focuses its picker. */
function showNewBinding(id) {
  const picker = bindingPickerRoots().find((p) => p.dataset.gesture === id);
  const row = picker?.closest(".binding-row");
  if (!row) return;
  row.classList.add("is-new");
  row.scrollIntoView({ block: "center", behavior: reducedMotion() ? "auto" : "smooth" });
  picker.focusSelect({ preventScroll: true });
}

async function saveRecordedGesture() {
  const input = byId("recordName");
  const name = recordedName(input.value);
  const pending = gesturePane.recordPending;
  if (pending === null || name === "" || gesturePane.recordSaving) return;
  if (gestureNameTaken(name, getSettings().customGestures)) {
    setRecordNote(`已经有叫「${name}」的手势了，换个名字`, "error");
    return;
  }
  gesturePane.recordSaving = true;
  renderRecorder();
  const next = [
    ...getSettings().customGestures,
    { id: pending.id, name, samples: pending.samples },
  ];
  const saved = await saveCustomGestures(next, `已录好「${name}」——在列表里给它绑个动作，就能用了`);
  gesturePane.recordSaving = false;
  if (!saved) {
    // The vetted samples and the name stay, so the user can try again.
    setRecordNote(byId("saveStatus").textContent, "error");
    renderRecorder();
    return;
  }
  input.value = "";
  resetRecorder();
  closeRecorder();
  showNewBinding(pending.id);
  logGestureLayout();
}

function bindRecorderPad() {
  const pad = byId("recordPad");
  const path = byId("recordStroke");
  wirePad({
    pad,
    ink: byId("recordInk"),
    path,
    state: gesturePane.recordPad,
    canStart: () => gesturePane.recordSamples.length < RECORD_SAMPLES,
    onStart: () => pad.classList.add("has-stroke"),
    async onEnd(stroke) {
      await finishRecordStroke(stroke);
      // The third stroke stays on the pad to compare with the verdict.
      if (gesturePane.recordSamples.length < RECORD_SAMPLES) {
        path.setAttribute("d", "");
        pad.classList.remove("has-stroke");
      }
    },
  });
}

/** Wires the recorder: start, cancel, redo, the name field, save and the pad. */
export function bindRecorder() {
  if (!byId("recorder")) return;
  const input = byId("recordName");
  byId("recordStart").addEventListener("click", () => {
    resetRecorder();
    byId("recorderBody").hidden = false;
    byId("recordStart").hidden = true;
    byId("recorder").scrollIntoView({
      block: "nearest",
      behavior: reducedMotion() ? "auto" : "smooth",
    });
    logGestureLayout();
  });
  byId("recordCancel").addEventListener("click", () => {
    resetRecorder();
    input.value = "";
    closeRecorder();
  });
  byId("recordRedo").addEventListener("click", resetRecorder);
  input.addEventListener("input", renderRecorder);
  input.addEventListener("keydown", (event) => {
    // An Enter that ends an input method's composition picks the word; it does not save.
    if (event.key === "Enter" && !event.isComposing && event.keyCode !== 229) {
      event.preventDefault();
      saveRecordedGesture();
    } else if (event.key === "Escape") {
      // The window's own Escape would hide it while a name is being typed.
      event.stopPropagation();
    }
  });
  byId("recordSave").addEventListener("click", saveRecordedGesture);
  bindRecorderPad();
  if (practiceLogOn()) {
    settingsMain()?.addEventListener("scroll", logGestureLayout, { passive: true });
    logGestureLayout();
  }
}
