// The welcome tutorial's controller, made once by the tutorial window's boot with the page's
// command call, its window object, the settings store and the login item's refresh. It builds the
// splash and one stage scene per step, moves between the steps, and runs the stage's demos and
// practice tasks. Every wait re-checks a counter afterwards, so that a restart, a close or a newer
// step is never undone.

import { logoMarkup } from "../brand-mark.js";
import { createGesture } from "./gesture.js";
import { createLifecycle } from "./lifecycle.js";
import { mountUi } from "./mount.js";
import { createNavigation } from "./navigation.js";
import { createPermission } from "./permission.js";
import { createSelect } from "./select.js";
import { createSplash } from "./splash.js";
import { createStage } from "./stage.js";
import { createTutorialContext, later } from "./state.js";
import { createSteps } from "./steps.js";
import { createSummon } from "./summon.js";
import { createTasks } from "./tasks.js";

/**
 * The tutorial of one window. Options: `invoke(command, args)`, `currentWindow` (hidden on close),
 * `store` ({ get, save(patch), adopt(payload) }: the page's settings store; finishing saves
 * through it) and `refreshLoginItem()` (called with every permission poll).
 */
export function createOnboarding(options = {}) {
  const ctx = createTutorialContext(options);
  const { call, state } = ctx;
  const stage = createStage(ctx);
  const tasks = createTasks(ctx);
  const summon = createSummon(ctx, { stage, tasks });
  const select = createSelect(ctx, { stage, tasks });
  const gesture = createGesture(ctx, { stage, tasks });
  const permission = createPermission(ctx, { tasks });
  const steps = createSteps(ctx, { stage, summon, select, gesture, permission });
  const splash = createSplash(ctx, { steps });
  const lifecycle = createLifecycle(ctx, { tasks, summon, permission, steps, splash });
  const navigation = createNavigation(ctx, { select, gesture, steps, splash, lifecycle });

  return {
    /** Builds the tutorial into #tutorialSurface and starts it. */
    async mount() {
      const ui = mountUi();
      if (!ui) return;
      Object.assign(ctx.ui, ui);
      ctx.mounted = true;
      const markup = logoMarkup();
      for (const element of ui.surface.querySelectorAll("[data-brand-mark]"))
        element.innerHTML = markup;
      navigation.bindControls();
      lifecycle.restart();
      try {
        const actions = await call("list_actions", {});
        for (const action of Array.isArray(actions) ? actions : [])
          if (typeof action?.id === "string" && typeof action.label === "string")
            state.actionLabels.set(action.id, action.label);
      } catch {
        // without labels every gesture reads as not bound
      }
    },
    /** Shows step `index` (0-based) at once, without the splash. */
    jumpTo(index) {
      if (!ctx.mounted) return;
      ctx.epoch += 1;
      state.leavingSplash = false;
      splash.stopSplash();
      ctx.ui.surface.dataset.layout = "steps";
      lifecycle.markLive();
      later(steps.showStep(index, 1, true));
    },
    /** Reacts to "surface-opened" and "surface-restoring" naming this surface. */
    handleSurfaceEvent: lifecycle.handleSurfaceEvent,
    /** Chooses item `index` on the select step's dial (−1: the centre). */
    chooseInSelect: (index) => later(select.chooseInSelect(index)),
  };
}
