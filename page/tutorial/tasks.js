// The text column's task marks: ticking a task's check mark and nudging the next button once a
// step's practice is done.

import { SPRING, replay, springTo } from "../motion.js";

/**
 * `markDone(element, animate)` ticks a task (its check mark springs unless `animate` is false);
 * `nudge()` bounces the next button.
 */
export function createTasks(ctx) {
  const { ui } = ctx;

  function markDone(element, animate = true) {
    if (!element) return;
    element.classList.add("is-done");
    if (animate)
      springTo(
        element.querySelector(".ob-check"),
        { scale: 0.5 },
        { scale: 1 },
        { spring: SPRING.pop, fill: "none" },
      );
  }

  function nudge() {
    springTo(ui.next, { scale: 1.08 }, { scale: 1 }, { spring: SPRING.pop, fill: "none" });
    replay(ui.next, "is-nudged");
  }

  return { markDone, nudge };
}
