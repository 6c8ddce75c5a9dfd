// Moving through the tutorial: the footer's back, next and skip buttons, the splash's start
// button, the keys (Escape, Enter, the arrows, the select step's digits), the text column's
// permission buttons, and the wiring of the stage's pointer input.

import { TUTORIAL_STEPS, selectDigitIndex } from "../model.js";
import { later } from "./state.js";

/** `next()`, `back()` and `bindControls()`, which wires the window's controls and keys once. */
export function createNavigation(ctx, { select, gesture, steps, splash, lifecycle }) {
  const { call, state, ui, stepShown } = ctx;
  const { touchSelect, chooseInSelect, escapeInSelect } = select;
  const { showStep } = steps;
  const { leaveSplash } = splash;
  const { finish, close, markLive, hidden } = lifecycle;

  function next() {
    if (state.scene === "splash") later(leaveSplash());
    else if (state.scene === TUTORIAL_STEPS.length - 1) later(finish());
    else later(showStep(state.scene + 1, 1));
  }

  function back() {
    if (state.scene === "splash" || state.leavingSplash || state.scene === 0) return;
    later(showStep(state.scene - 1, -1));
  }

  function onKey(event) {
    if (ui.surface.hidden) return;
    const key = event.key;
    if (key === "Escape") {
      event.preventDefault();
      if (stepShown("select") && escapeInSelect()) return;
      close();
    } else if (key === "Enter") {
      // A focused control acts on its own Enter; handling it here too would skip a step.
      if (event.target?.closest?.("button, input, select, textarea, a[href]")) return;
      event.preventDefault();
      next();
    } else if (key === "ArrowRight") next();
    else if (key === "ArrowLeft") back();
    else if (stepShown("select") && !event.metaKey && !event.ctrlKey && !event.altKey) {
      const sc = ui.select;
      const index = selectDigitIndex(key, sc.items?.length ?? 0);
      if (index === null) return;
      touchSelect();
      later(chooseInSelect(index));
    }
  }

  function bindControls() {
    ui.back.addEventListener("click", back);
    ui.next.addEventListener("click", next);
    ui.skip.addEventListener("click", () => later(finish()));
    ui.start.addEventListener("click", () => later(leaveSplash()));
    for (const button of ui.permissions?.querySelectorAll("[data-permission]") ?? [])
      button.addEventListener("click", () =>
        later(call("open_permission_settings", { kind: button.dataset.permission })),
      );
    select.bindSelect(ui.select);
    gesture.bindPad(ui.gesture);
    document.addEventListener("keydown", onKey);
    document.addEventListener("visibilitychange", () => {
      markLive();
      if (document.hidden) hidden();
    });
  }

  return { next, back, bindControls };
}
