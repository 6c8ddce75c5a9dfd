// The select step: the ghost pointer's attraction until the user takes over, the user's pointer
// and digits on the practice dial, choosing (nothing runs) or cancelling (the centre or Escape),
// and the step's checklist.

import { selectFootnote, stageDialPlan } from "../model.js";
import { confirmRing } from "../dial-render.js";
import { reducedMotion, wait } from "../motion.js";
import { checkMark, h, toUnits } from "./dom.js";
import { later } from "./state.js";

const SELECT_TASKS = [
  ["hover", "把指针移到任意一格"],
  ["click", "点一下，执行它"],
  ["cancel", "回到中心再点一下，取消"],
];

/**
 * The select step's parts: its attraction, `touchSelect()` when the user takes over,
 * `chooseInSelect(index)` (−1: the centre), `escapeInSelect()`, the pointer wiring, the checklist
 * and its ticks.
 */
export function createSelect(ctx, { stage, tasks: marks }) {
  const { run, settings, state, ui, log, stepShown } = ctx;
  const {
    openDial,
    closeDial,
    selectIn,
    hitAt,
    sectorPoint,
    showPointer,
    hidePointer,
    hoverUnder,
    glide,
    showChip,
  } = stage;
  const { markDone, nudge } = marks;

  async function selectAttraction(token) {
    const sc = ui.select;
    if (reducedMotion() || sc.touched) return;
    showPointer(sc, { x: 150, y: 190 });
    if (!(await run.pause(token, 900))) return;
    let index = 0;
    while (run.alive(token) && sc.drawn) {
      if (!(await glide(sc, token, sectorPoint(sc, index), 760, hoverUnder(sc)))) return;
      if (!(await run.pause(token, 900))) return;
      index = (index + 2) % Math.max(1, sc.items.length);
    }
  }

  function touchSelect() {
    const sc = ui.select;
    sc.touched = true;
    run.stop();
    hidePointer(sc);
  }

  async function chooseInSelect(index) {
    const sc = ui.select;
    if (sc.busy || !sc.drawn) return;
    sc.busy = true;
    const gen = ctx.sceneGen;
    if (index >= 0) {
      selectIn(sc, index);
      confirmRing(sc.stage, sc.drawn.groups, index);
      showChip(sc, `会打开「${sc.items[index]?.label ?? ""}」`, "教程里只演示，不真的执行");
      tickSelect("hover");
      tickSelect("click");
      log(`tutorial: select chose ${index + 1}, nothing run`);
      await wait(320);
      if (gen !== ctx.sceneGen) return;
    } else {
      showChip(sc, "已取消", "什么都不会发生", "idle");
      tickSelect("cancel");
      log("tutorial: select cancelled");
    }
    later(closeDial(sc));
    await wait(index >= 0 ? 900 : 620);
    if (gen !== ctx.sceneGen) return;
    if (stepShown("select")) {
      openDial(sc, { x: 0, y: -8 });
      log("tutorial: select dial back");
    }
    sc.busy = false;
  }

  /**
   * Escape on the select step: the first one since the step was shown cancels the stage dial, as
   * the step's text teaches (nothing more while a choice is already closing it); answers false for
   * a later one, which closes the window.
   */
  function escapeInSelect() {
    const sc = ui.select;
    if (sc.escaped) return false;
    sc.escaped = true;
    if (!sc.busy && sc.drawn) {
      touchSelect();
      later(chooseInSelect(-1));
    }
    return true;
  }

  function bindSelect(sc) {
    const point = (event) => toUnits(sc.layer, event);
    sc.svg.addEventListener("pointerenter", () => {
      if (!sc.touched) {
        touchSelect();
        if (!sc.busy) selectIn(sc, -1);
      }
    });
    sc.svg.addEventListener("pointermove", (event) => {
      if (!sc.touched) touchSelect();
      if (sc.busy || !sc.drawn) return;
      const index = hitAt(sc, point(event));
      selectIn(sc, index);
      if (index >= 0) tickSelect("hover");
    });
    sc.svg.addEventListener("pointerleave", () => {
      if (!sc.busy) selectIn(sc, -1);
    });
    sc.svg.addEventListener("click", (event) => {
      if (sc.busy || !sc.drawn) return;
      later(chooseInSelect(hitAt(sc, point(event))));
    });
  }

  function selectExtra() {
    const list = h(
      "ul",
      { class: "ob-tasks" },
      SELECT_TASKS.map(([task, text]) => {
        const item = h("li", { "data-task": task }, checkMark(), h("span", { text }));
        if (state.progress.select[task]) markDone(item, false);
        return item;
      }),
    );
    const count = stageDialPlan(settings()).items.length;
    return [list, h("p", { class: "ob-footnote", text: selectFootnote(count) })];
  }

  function tickSelect(task) {
    const tasks = state.progress.select;
    if (tasks[task]) return;
    tasks[task] = true;
    markDone(ui.extra.querySelector(`li[data-task="${task}"]`));
    if (tasks.hover && tasks.click && tasks.cancel) nudge();
  }

  return {
    selectAttraction,
    touchSelect,
    chooseInSelect,
    escapeInSelect,
    bindSelect,
    selectExtra,
    tickSelect,
  };
}
