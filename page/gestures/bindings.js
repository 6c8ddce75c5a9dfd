// The bindings list: one row per gesture (built-in and recorded) with its action picker, deleting
// a recorded gesture, and saving the list of recorded gestures.

import { errorText, gestureLibrary } from "../model.js";
import { svgElement } from "../dial-render.js";
import { invoke } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { adoptSettings, getSettings } from "../core/settings-store.js";
import { createActionPicker } from "../picker/action-picker.js";
import { loadActionCatalog } from "../picker/catalog.js";
import { fillSettingsForm, refreshSettingsLabels } from "../settings/form.js";
import { refuseUnreadSettings } from "../settings/save.js";
import { setSaveStatus } from "../settings/toast.js";
import { logGestureLayout } from "./layout-log.js";
import { refreshRecorderIntro } from "./recorder-view.js";
import { gesturePane } from "./state.js";
import { refreshSuggestions } from "./suggestions.js";

/** Shown when a save answers something that is not the settings. */
const SAVE_FAILED_TEXT = "没能保存，再试一次";
const DELETE_ARMED_MS = 3000;

function bindingRow(entry) {
  const row = document.createElement("div");
  row.className = entry.custom ? "binding-row is-custom" : "binding-row";
  const glyph = svgElement("svg", {
    class: "binding-glyph",
    viewBox: "0 0 48 48",
    "aria-hidden": "true",
  });
  glyph.append(svgElement("path", { d: entry.path, pathLength: 1 }));
  const copy = document.createElement("div");
  copy.className = "binding-copy";
  const name = document.createElement("b");
  name.textContent = entry.name;
  const line = document.createElement("small");
  const modifier = document.createElement("i");
  modifier.className = "binding-modifier";
  line.append(modifier, entry.hint);
  copy.append(name, line);
  const picker = createActionPicker({
    value: getSettings().gestureBindings[entry.id] ?? "",
    emptyLabel: "不绑定",
  });
  picker.dataset.gesture = entry.id;
  row.append(glyph, copy, picker);
  if (entry.custom) row.append(deleteGestureButton(entry));
  return row;
}

/**
 * Builds the list anew. Runs may overlap (a save and a "settings-updated" event); an older run
 * gives way to the newest and settles only once that one has built, so whoever awaits a build
 * finds the final rows.
 */
export function renderBindings() {
  const run = ++gesturePane.bindingsRun;
  const build = (async () => {
    await loadActionCatalog();
    if (run !== gesturePane.bindingsRun) return gesturePane.bindings;
    byId("gestureBindings")?.replaceChildren(
      ...gestureLibrary(getSettings().customGestures).map(bindingRow),
    );
    refreshSettingsLabels();
    refreshRecorderIntro();
    logGestureLayout();
    return undefined;
  })();
  gesturePane.bindings = build;
  return build;
}

function deleteGestureButton(gesture) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "icon-button danger";
  button.textContent = "✕";
  button.title = `删除「${gesture.name}」`;
  let timer = 0;
  const disarm = () => {
    clearTimeout(timer);
    button.classList.remove("is-armed");
    button.textContent = "✕";
  };
  button.addEventListener("click", async () => {
    if (!button.classList.contains("is-armed")) {
      button.classList.add("is-armed");
      button.textContent = "删除";
      timer = setTimeout(disarm, DELETE_ARMED_MS);
      return;
    }
    clearTimeout(timer);
    button.disabled = true;
    const next = getSettings().customGestures.filter((g) => g.id !== gesture.id);
    const saved = await saveCustomGestures(next, `已删除「${gesture.name}」`);
    if (!saved) {
      button.disabled = false;
      disarm();
    }
  });
  return button;
}

/** Saves the list of recorded gestures; answers whether the core took it. */
export async function saveCustomGestures(next, message) {
  if ((await refuseUnreadSettings()) !== null) return false;
  try {
    const answer = await invoke("update_settings", { patch: { customGestures: next } });
    if (answer === null || typeof answer !== "object" || Array.isArray(answer))
      throw SAVE_FAILED_TEXT;
    adoptSettings(answer);
  } catch (error) {
    setSaveStatus(errorText(error), "error");
    return false;
  }
  await renderBindings();
  fillSettingsForm();
  refreshSuggestions();
  setSaveStatus(message, "success");
  return true;
}

/** Gesture ids of the rows the bindings list shows, in order. */
export function renderedBindingIds() {
  return [...document.querySelectorAll("#gestureBindings .binding-row [data-gesture]")].map(
    (el) => el.dataset.gesture,
  );
}
