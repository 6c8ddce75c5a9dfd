// The tutorial window's life: restarting at the splash, resuming the step a hidden window was on,
// finishing (the settings remember it) and closing, the look a hidden window is left in for its
// next showing, and the surface events that lead to each.

import { STEP_INDEX, TUTORIAL_STEPS, errorText, tutorialStep } from "../model.js";
import { freshProgress, later } from "./state.js";

/**
 * `restart()`, `resume()`, `finish()` (saves `tutorialCompleted`, then closes), `close()`,
 * `markLive()`, `hidden()` (the window was hidden) and `handleSurfaceEvent(name, payload)` for
 * "surface-opened" and "surface-restoring".
 */
export function createLifecycle(ctx, { tasks, summon, permission, steps, splash }) {
  const { currentWindow, log, run, state, store, ui } = ctx;
  const { markDone, nudge } = tasks;
  const { stopPoll, learnSession } = permission;
  const { syncSettings, setActiveScene, restStage, startStepScene } = steps;
  const { stopSplash, playSplash } = splash;

  // Animations run only while the page is shown: a window that boots hidden (every start after
  // the first) keeps its splash and sketch still until it is shown.
  const markLive = () => ui.surface.classList.toggle("is-live", !document.hidden);

  async function finish() {
    try {
      await store.save({ tutorialCompleted: true });
    } catch (error) {
      ui.body.textContent = `无法保存教程进度：${errorText(error)}`;
      log("tutorial: finish failed");
      return;
    }
    log("tutorial: finished");
    close();
  }

  function close() {
    stopPoll();
    run.stop();
    ctx.epoch += 1;
    ctx.sceneGen += 1;
    ui.surface.classList.remove("is-live");
    log("tutorial: closed");
    try {
      later(currentWindow?.hide?.());
    } catch {
      // the window is gone already
    }
  }

  function restart() {
    stopPoll();
    run.stop();
    ctx.epoch += 1;
    ctx.sceneGen += 1;
    state.scene = "splash";
    state.leavingSplash = false;
    state.progress = freshProgress();
    ui.select.touched = false;
    ui.gesture.touched = false;
    syncSettings();
    ui.surface.dataset.layout = "splash";
    ui.surface.classList.remove("is-entering");
    // The splash can be skipped, whichever step the last showing ended on (the last has no skip).
    ui.skip.hidden = false;
    markLive();
    stopSplash();
    setActiveScene("splash");
    playSplash();
    later(learnSession());
    log("tutorial: splash");
  }

  // Hidden, the page draws nothing, and what changes meanwhile would play its transitions over
  // the first frames of the next showing: the look that showing starts from is set at once, with
  // the transitions held.
  function settle(change) {
    ui.surface.classList.add("is-settling");
    change();
    ui.surface.getBoundingClientRect();
    ui.surface.classList.remove("is-settling");
  }

  // The window was hidden: the demos stop and the stage comes to rest, and the splash waits at its
  // first frame, the look of a showing that restarts; one that resumes puts its step back when the
  // core says so ("surface-restoring"), still hidden.
  function hidden() {
    stopPoll();
    run.stop();
    ctx.epoch += 1;
    ctx.sceneGen += 1;
    state.leavingSplash = false;
    settle(() => {
      restStage();
      ui.surface.dataset.layout = "splash";
      ui.surface.classList.remove("is-entering");
      ui.skip.hidden = false;
      setActiveScene("splash");
      playSplash({ held: true });
    });
  }

  function restoring() {
    state.restoring = true;
    if (state.scene === "splash" || !document.hidden) return;
    const step = tutorialStep(state.scene);
    settle(() => {
      stopSplash();
      ui.surface.dataset.layout = "steps";
      ui.skip.hidden = step.isLast;
      setActiveScene(step.id);
    });
  }

  function resume() {
    markLive();
    if (state.scene === "splash") {
      restart();
      return;
    }
    if (state.scene === STEP_INDEX.summon && !state.progress.summonTried) {
      state.progress.summonTried = true;
      const card = ui.extra.querySelector('[data-task="summon"]');
      if (card) {
        summon.summonCopy(card);
        markDone(card);
      }
      nudge();
    }
    startStepScene(tutorialStep(state.scene));
    log(`tutorial: resumed ${TUTORIAL_STEPS[state.scene].id}`);
  }

  function handleSurfaceEvent(name, payload) {
    if (!ctx.mounted || payload !== "tutorial") return;
    if (name === "surface-restoring") restoring();
    else if (name === "surface-opened") {
      if (state.restoring) {
        state.restoring = false;
        resume();
      } else restart();
    }
  }

  return { markLive, hidden, finish, close, restart, handleSurfaceEvent };
}
