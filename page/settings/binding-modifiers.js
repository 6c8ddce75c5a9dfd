// The modifier pair before each gesture row's hint, in the words of the session.

import { bindingModifierText, modifierRun } from "../model.js";
import { byId } from "../core/dom.js";
import { settingsWindow } from "./state.js";

/**
 * Writes before each gesture row's hint the modifier pair to hold, as the form has it; none in a
 * Wayland session, where the practice pad takes strokes without one.
 */
export function paintBindingModifiers() {
  const text = bindingModifierText(
    modifierRun(byId("gestureModifierInput")?.value),
    settingsWindow.facts,
  );
  for (const element of document.querySelectorAll(".binding-modifier")) element.textContent = text;
}
