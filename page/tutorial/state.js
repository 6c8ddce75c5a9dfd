// The tutorial's shared context: what the window's boot hands in (the command call, the window,
// the settings store, the login item's refresh), the step and progress state, the runner of the
// stage's demos and the two counters every wait re-checks. Each part of the tutorial is made from
// this one object, so that they all read and bump the same state.

import { STEP_INDEX, gestureLibrary } from "../model.js";
import { createRunner } from "../motion.js";

export const noop = () => {};

/** Settles with nothing once `promise` settles; a rejection is dropped. */
export const later = (promise) => Promise.resolve(promise).catch(noop);

/** The practice progress of a fresh showing: nothing tried, no select task, no gesture. */
export function freshProgress() {
  return {
    summonTried: false,
    select: { hover: false, click: false, cancel: false },
    gestures: new Set(),
  };
}

/**
 * The context of one tutorial window from createOnboarding's options. `call(command, args)` always
 * answers a promise (a throwing `invoke` rejects it); `settings()` is the store's current settings
 * ({} without a store); `ui` is filled in by mount and `mounted` set once it is.
 */
export function createTutorialContext({ invoke, currentWindow, store, refreshLoginItem } = {}) {
  const call = (command, args = {}) => {
    try {
      return Promise.resolve(invoke(command, args));
    } catch (error) {
      return Promise.reject(error);
    }
  };
  const log = (message) => later(call("log_frontend", { message }));
  const settings = () => (typeof store?.get === "function" ? store.get() : null) ?? {};

  const state = {
    scene: "splash",
    leavingSplash: false,
    restoring: false,
    progress: freshProgress(),
    actionLabels: new Map(),
    permissionPoll: null,
    splashAnimations: [],
  };

  return {
    call,
    log,
    settings,
    store,
    currentWindow,
    refreshLoginItem,
    state,
    run: createRunner(),
    // Bumped by every restart, close, jump and step: a wait of the splash or of a step's fade that
    // comes back to a newer value stops there.
    epoch: 0,
    // Bumped whenever a stage scene starts or the window closes: answers and timers of an older
    // scene (a verdict, a reopened select dial, a permission reply) are dropped.
    sceneGen: 0,
    ui: {},
    mounted: false,
    // What the session allows (sessionFacts), once the core said; null: an X11 session's words.
    session: null,
    // Set by the steps: repaints the shown step in the words of `session`.
    paintStepWords: null,
    labelOf: (id) => state.actionLabels.get(id) ?? "",
    library: () => gestureLibrary(settings().customGestures ?? []),
    bindings: () => settings().gestureBindings ?? {},
    stepShown: (id) => state.scene === STEP_INDEX[id],
  };
}
