// The suggestions bar: the gestures that have no action yet and a suggested one, filled in with
// one click.

import { suggestBindings, suggestionLine } from "../model.js";
import { byId } from "../core/dom.js";
import { getActionCatalog } from "../picker/catalog.js";
import { applySettings } from "../settings/save.js";
import { setSaveStatus } from "../settings/toast.js";
import { bindingPickerRoots } from "./state.js";

/** Gesture id → the action its picker shows now. */
function currentBindings() {
  const out = {};
  for (const picker of bindingPickerRoots()) out[picker.dataset.gesture] = picker.value;
  return out;
}

const catalogIds = () => new Set(getActionCatalog().map((a) => a.id));

/** Shows the bar while some gesture has a suggestion, and lists them. */
export function refreshSuggestions() {
  const bar = byId("suggestionBar");
  if (!bar) return;
  const pending = suggestBindings(currentBindings(), catalogIds());
  bar.hidden = pending.length === 0;
  byId("suggestionList").textContent = suggestionLine(pending);
}

/** Wires the bar's button (fills the suggestions in and saves) and follows the bindings. */
export function bindSuggestions() {
  byId("applySuggestions")?.addEventListener("click", async () => {
    const pending = suggestBindings(currentBindings(), catalogIds());
    if (pending.length === 0) return;
    for (const { gesture, action } of pending) {
      const picker = bindingPickerRoots().find((p) => p.dataset.gesture === gesture);
      if (picker) picker.value = action;
    }
    refreshSuggestions();
    const saved = await applySettings();
    refreshSuggestions();
    if (saved) setSaveStatus(`已补上 ${pending.length} 个手势，随时可以改`, "success");
  });
  byId("gestureBindings")?.addEventListener("change", refreshSuggestions);
}
