// The settings form: putting the settings into its controls, reading them back as a patch, and
// everything drawn from the controls' current values.

import { formPatch, interactionModeCopy, sliderSetting } from "../model.js";
import { byId } from "../core/dom.js";
import { getSettings } from "../core/settings-store.js";
import { renderFeelPreview, syncRangeFill } from "./feel-preview.js";
import { paintBindingModifiers } from "./binding-modifiers.js";
import { ensureShortcutOption, syncKeycapPickers } from "./keycaps.js";
import { settingsWindow } from "./state.js";

/**
 * The bindings list's pickers, keyed by their gesture id. The control is the picker itself: its
 * `value` is the committed action id (a parameterised one included) and its `disabled` reaches every
 * control inside, where its inner select would only show "kind:…" for a parameterised id.
 */
function bindingPickers() {
  return [...document.querySelectorAll("#gestureBindings .binding-row .action-picker")]
    .map((picker) => ({ id: picker.dataset.gesture, control: picker }))
    .filter((entry) => typeof entry.id === "string" && entry.control);
}

function fillSlider(id, key) {
  const input = byId(id);
  if (!input) return;
  const settings = getSettings();
  input.value = String(settings[key]);
  settingsWindow.sliders[key] = { shown: input.value, stored: settings[key] };
}

/** A slider's setting: the stored value while the slider has not moved from where it put it. */
function sliderValue(id, key) {
  const input = byId(id);
  if (!input) return undefined;
  const slider = settingsWindow.sliders[key];
  return sliderSetting(input.value, slider?.shown, slider?.stored);
}

/** Puts `settings` into every control. */
export function fillSettingsForm() {
  const settings = getSettings();
  ensureShortcutOption(settings.shortcut);
  const shortcut = byId("shortcutInput");
  if (shortcut) shortcut.value = settings.shortcut;
  for (const [id, key] of [
    ["launchHudInput", "launchHud"],
    ["checkUpdatesInput", "checkUpdates"],
    ["releaseInput", "releaseToExecute"],
    ["gestureEnabledInput", "gestureEnabled"],
  ]) {
    const input = byId(id);
    if (input) input.checked = settings[key] === true;
  }
  fillSlider("deadZoneInput", "deadZone");
  fillSlider("dragThresholdInput", "dragThreshold");
  const modifier = byId("gestureModifierInput");
  if (modifier) modifier.value = settings.gestureModifier;
  for (const { id, control } of bindingPickers()) {
    control.value = settings.gestureBindings[id] ?? "";
  }
  for (const radio of document.querySelectorAll('input[name="interactionMode"]')) {
    radio.checked = radio.value === settings.interactionMode;
  }
  settingsWindow.shownForm = collectSettings();
  refreshSettingsLabels();
}

/** The form's values, each control read directly (disabled ones included). */
function formValues() {
  const switchValue = (id) => {
    const input = byId(id);
    return input ? input.checked : undefined;
  };
  const mode = document.querySelector('input[name="interactionMode"]:checked');
  const pickers = bindingPickers();
  return {
    shortcut: byId("shortcutInput")?.value,
    interactionMode: mode?.value,
    deadZone: sliderValue("deadZoneInput", "deadZone"),
    dragThreshold: sliderValue("dragThresholdInput", "dragThreshold"),
    releaseToExecute: switchValue("releaseInput"),
    gestureEnabled: switchValue("gestureEnabledInput"),
    gestureModifier: byId("gestureModifierInput")?.value,
    gestureBindings:
      pickers.length === 0
        ? undefined
        : Object.fromEntries(pickers.map(({ id, control }) => [id, control.value])),
    launchHud: switchValue("launchHudInput"),
    checkUpdates: switchValue("checkUpdatesInput"),
  };
}

/** The form as a patch of its ten keys. */
export function collectSettings() {
  return formPatch(formValues(), getSettings());
}

/** Refreshes everything drawn from the controls' current values. */
export function refreshSettingsLabels() {
  for (const [id, key] of [
    ["deadZoneValue", "deadZone"],
    ["dragThresholdValue", "dragThreshold"],
  ]) {
    const output = byId(id);
    const value = sliderValue(`${key}Input`, key);
    if (output && value !== undefined) output.textContent = `${value} px`;
  }
  const mode =
    document.querySelector('input[name="interactionMode"]:checked')?.value ?? "point-and-click";
  const description = byId("modeDescription");
  if (description) description.textContent = interactionModeCopy(mode);
  const release = byId("releaseInput");
  if (release) release.disabled = mode === "point-and-click";
  const enabled = byId("gestureEnabledInput")?.checked !== false;
  byId("gestureSection")?.classList.toggle("is-off", !enabled);
  const modifier = byId("gestureModifierInput");
  if (modifier) modifier.disabled = !enabled;
  for (const { control } of bindingPickers()) control.disabled = !enabled;
  paintBindingModifiers();
  syncKeycapPickers();
  syncRangeFill();
  renderFeelPreview();
}
