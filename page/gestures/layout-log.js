// The practice hint's log lines (GYROLUNE_DEBUG_PRACTICE=1): where the gesture pane's controls are.

import { uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { bindingPickerRoots, practiceLogOn } from "./state.js";

const LAYOUT_SETTLE_MS = 200;
let layoutTimer = 0;

/**
 * With the practice hint: where the pads, the recorder's controls and the recorded gestures' rows
 * are in the window (CSS pixels from its top-left, "x,y,w,h"), for a test that drives them with
 * the real pointer. Logged once the pane has settled after a scroll or a change.
 */
export function logGestureLayout() {
  if (!practiceLogOn()) return;
  clearTimeout(layoutTimer);
  layoutTimer = setTimeout(() => {
    const parts = [];
    const add = (name, element) => {
      const box = element?.getBoundingClientRect();
      if (!box || box.width === 0) return;
      parts.push(`${name}=${[box.left, box.top, box.width, box.height].map(Math.round).join(",")}`);
    };
    for (const id of ["practicePad", "recordStart", "recordPad", "recordName", "recordSave"])
      add(id, byId(id));
    for (const picker of bindingPickerRoots()) {
      const row = picker.closest(".binding-row");
      if (!row.classList.contains("is-custom")) continue;
      add(`${picker.dataset.gesture}.picker`, picker);
      add(`${picker.dataset.gesture}.delete`, row.querySelector("button.danger"));
    }
    uiLog(`practice layout: ${parts.join(" ")}`);
  }, LAYOUT_SETTLE_MS);
}
