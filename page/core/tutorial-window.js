// The tutorial window: the first-run tutorial's controller (onboarding.js), mounted and fed the
// core's surface events.

import { createOnboarding } from "../onboarding.js";
import { currentWindow, invoke, label, listen } from "./bridge.js";
import { hasDom } from "./dom.js";
import { glass } from "./glass-state.js";
import { getDebugHints } from "./hints.js";
import { settingsStore } from "./settings-store.js";
import { showOnly } from "./surface.js";
import { bindLoginItem, refreshLoginItem } from "../settings/login-item.js";

/** The tutorial controller, only in the tutorial window. */
export const onboarding =
  hasDom && label === "tutorial"
    ? createOnboarding({ invoke, currentWindow, store: settingsStore, refreshLoginItem })
    : null;

/** The tutorial window's state: the step the `step` debug hint pins (null: the tutorial leads). */
const tutorial = { step: null };

/** Sets the tutorial window up and mounts the tutorial (once, at boot). */
export async function wireTutorial() {
  showOnly("tutorialSurface");
  bindLoginItem();
  const surface = document.getElementById("tutorialSurface");
  if (surface) glass.follow("window", surface, { radius: 0 });
  await onboarding.mount();
  tutorial.step = getDebugHints().step === undefined ? null : Number(getDebugHints().step);
  if (tutorial.step !== null) onboarding.jumpTo(tutorial.step - 1);
  const onEvent = ({ event, payload }, name) => {
    if (tutorial.step !== null) onboarding.jumpTo(tutorial.step - 1);
    else onboarding.handleSurfaceEvent(event ?? name, payload);
  };
  await listen("surface-opened", (e) => onEvent(e, "surface-opened"));
  await listen("surface-restoring", (e) => onEvent(e, "surface-restoring"));
}
