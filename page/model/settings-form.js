// The settings form's reading rules: the patch its controls make, what the user changed, what a
// slider saves, and the interaction mode's explanation under its choice.

import { normalizeSettings } from "./settings.js";
import { hasOwn, isFiniteNumber, isObject, isText, own } from "./values.js";

const FORM_KEYS = Object.freeze([
  "shortcut",
  "interactionMode",
  "deadZone",
  "dragThreshold",
  "releaseToExecute",
  "gestureEnabled",
  "gestureModifier",
  "gestureBindings",
  "launchHud",
  "checkUpdates",
]);

/**
 * The settings form's values as a patch of its ten keys. A key the form does not supply keeps the
 * current value (a missing control must never overwrite the user's choice with a default); the
 * bindings the form supplies are laid over the current ones for the same reason.
 * @param {object} form the values read from the form's controls
 * @param {object} [current] the settings the form edits
 * @returns {object} the ten keys, normalised
 */
export function formPatch(form, current = {}) {
  const values = isObject(form) ? form : {};
  const now = isObject(current) ? current : {};
  const merged = { customGestures: own(now, "customGestures") };
  for (const key of FORM_KEYS) {
    const supplied = own(values, key);
    merged[key] = supplied === undefined ? own(now, key) : supplied;
  }
  const formBindings = own(values, "gestureBindings");
  const currentBindings = own(now, "gestureBindings");
  if (isObject(formBindings) && isObject(currentBindings)) {
    merged.gestureBindings = { ...currentBindings, ...formBindings };
  }
  const full = normalizeSettings(merged);
  const patch = {};
  for (const key of FORM_KEYS) patch[key] = full[key];
  return patch;
}

const MODE_COPY = Object.freeze({
  "point-and-click": "移动高亮，点击执行。最适合第一次使用。",
  marking: "按住并划向目标，松手执行；回到中心取消。",
  turbo: "熟练后缩短停顿与阈值，追求肌肉记忆速度。",
});

/** The explanation under the interaction mode's choice; point-and-click's for an unknown mode. */
export const interactionModeCopy = (mode) =>
  isText(mode) && hasOwn(MODE_COPY, mode) ? MODE_COPY[mode] : MODE_COPY["point-and-click"];

/**
 * What a slider saves: the stored value while the slider still shows where that value put it (a
 * stored value off the slider's step is not rewritten by an unrelated save), else the slider's.
 */
export function sliderSetting(sliderValue, shownValue, storedValue) {
  const value = Number(sliderValue);
  return String(sliderValue) === String(shownValue) && isFiniteNumber(storedValue)
    ? storedValue
    : value;
}

/**
 * The keys of a form patch whose values differ from the patch the form was filled with: what the
 * user changed. Bindings compare entry by entry, so the result holds only the changed entries.
 * @param {object} now the patch the form makes now (formPatch)
 * @param {object} shown the patch the form was filled with
 * @returns {object}
 */
export function formEdits(now, shown) {
  const edits = {};
  for (const key of FORM_KEYS) {
    const a = own(now, key);
    const b = own(shown, key);
    if (key === "gestureBindings") {
      const changed = {};
      for (const [id, value] of Object.entries(isObject(a) ? a : {})) {
        if (own(b, id) !== value) changed[id] = value;
      }
      if (Object.keys(changed).length > 0) edits.gestureBindings = changed;
    } else if (JSON.stringify(a) !== JSON.stringify(b)) {
      edits[key] = a;
    }
  }
  return edits;
}
