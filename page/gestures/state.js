// The gesture pane's shared state and the lookups its parts share.

import { gestureName } from "../model.js";
import { getDebugHints } from "../core/hints.js";
import { perfHintOn } from "../core/perf-marks.js";
import { getSettings } from "../core/settings-store.js";

/**
 * The gesture pane's state. `practicePad` and `recordPad` each hold the points of the stroke being
 * drawn on that pad and whether one is being drawn. Each flow has an epoch: a new stroke on the
 * practice pad, and Redo or Cancel in the recorder, move it on, so an answer that comes back for an
 * older stroke or older samples is dropped. `recordPending` holds the vetted {id, samples} waiting
 * for a name; `recordSaving` is set while its save is on its way. `bindings` is the latest build of
 * the list (each build awaits it).
 */
export const gesturePane = {
  practicePad: { stroke: [], drawing: false },
  practiceEpoch: 0,
  recordPad: { stroke: [], drawing: false },
  recordSamples: [],
  recordPending: null,
  recordEpoch: 0,
  recordSaving: false,
  bindingsRun: 0,
  bindings: Promise.resolve(),
};

/** The debug hint that logs each practice verdict (GYROLUNE_DEBUG_PRACTICE=1). */
export const practiceLogOn = () => perfHintOn(getDebugHints().practice);

/** A gesture's name, the recorded ones included. */
export const nameOfGesture = (id) => gestureName(id, getSettings().customGestures);

/** The bindings list's action pickers, in order. */
export const bindingPickerRoots = () => [
  ...document.querySelectorAll("#gestureBindings .binding-row .action-picker"),
];
