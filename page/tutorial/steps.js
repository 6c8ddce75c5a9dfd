// The steps: the text column's copy of a step, the stage scene a step starts (its demo, its dial
// or its poll), and the fade from one step to the next.

import { formatModifier, summonKeys, tutorialCopy, tutorialStep } from "../model.js";
import { skinById } from "../dial-render.js";
import { EASE, reducedMotion, riseIn, tweenTo } from "../motion.js";
import { renderKeyCaps } from "./dom.js";
import { POLL_MS } from "./permission.js";
import { later, noop } from "./state.js";

/**
 * `showStep(index, direction, first)` shows a step (the text fades unless `first`);
 * `startStepScene(step)` (re)starts its stage scene and `restStage()` puts every scene's dial,
 * pointer, chip, keys and pad back to rest; `syncSettings()` repaints the key caps and skins from
 * the settings; `setActiveScene(id)` shows one stage scene (any but the gesture scene lets go of the
 * pad).
 */
export function createSteps(ctx, { stage, summon, select, gesture, permission }) {
  const { log, run, settings, state, ui } = ctx;
  const { openDial, removeDial, hidePointer, hideChip, releaseKeys } = stage;
  const { stopPoll, refreshPermissions, stepBody, stepTitle, paintSession } = permission;

  const EXTRAS = {
    summon: summon.summonExtra,
    select: select.selectExtra,
    gesture: gesture.gestureExtra,
  };

  function syncSettings() {
    const current = settings();
    renderKeyCaps(ui.summon.keys, summonKeys(ctx.session, current.shortcut));
    renderKeyCaps(ui.gesture.keys, formatModifier(current.gestureModifier).split(/\s+/), "按住");
    for (const sc of [ui.summon, ui.select, ui.gesture])
      sc.root.dataset.skin = skinById(current.skin).id;
  }

  // The session became known (or was told again): the shown step's copy, the summon card and the
  // summon's keycaps in its words.
  ctx.paintStepWords = () => {
    syncSettings();
    if (typeof state.scene !== "number") return;
    const step = tutorialStep(state.scene);
    ui.title.textContent = stepTitle(step);
    ui.body.textContent = tutorialCopy(stepBody(step), settings());
    const card = ui.extra.querySelector('[data-task="summon"]');
    if (card) summon.summonCopy(card);
  };

  function setActiveScene(id) {
    for (const root of ui.stage.querySelectorAll(".ob-scene"))
      root.classList.toggle("is-active", root.dataset.scene === id);
    ui.stage.dataset.scene = id;
    // Another step, the splash or a hidden window: no pointer is over the pad any more.
    if (id !== "gesture") gesture.releasePad(ui.gesture);
  }

  function restStage() {
    for (const sc of [ui.summon, ui.select, ui.gesture]) {
      removeDial(sc);
      hidePointer(sc);
      hideChip(sc);
      releaseKeys(sc);
    }
    gesture.resetPad(ui.gesture);
    ui.gesture.root.classList.remove("has-ink");
  }

  function startStepScene(step) {
    const token = run.start();
    stopPoll();
    ctx.sceneGen += 1;
    restStage();
    if (step.id === "summon") later(summon.summonDemo(token));
    else if (step.id === "select") {
      ui.select.busy = false;
      ui.select.escaped = false;
      openDial(ui.select, { x: 0, y: -8 });
      later(select.selectAttraction(token));
    } else if (step.id === "gesture") later(gesture.gestureAttraction(token));
    else {
      ui.permission.lastReady = null;
      paintSession();
      later(refreshPermissions());
      state.permissionPoll = setInterval(() => later(refreshPermissions()), POLL_MS);
    }
  }

  function paintCopy(step) {
    ui.eyebrow.querySelector("b").textContent = String(step.index + 1).padStart(2, "0");
    ui.eyebrow.querySelector("span").textContent = step.eyebrow;
    ui.title.textContent = stepTitle(step);
    ui.body.textContent = tutorialCopy(stepBody(step), settings());
    const extra = EXTRAS[step.id]?.() ?? [];
    ui.extra.replaceChildren(...extra);
    ui.extra.hidden = extra.length === 0;
    if (ui.permissions) ui.permissions.hidden = step.kind !== "permission";
    ui.back.disabled = step.isFirst;
    ui.next.textContent = step.isLast ? "暂时跳过" : "下一步";
    ui.skip.hidden = step.isLast;
    ui.dots.forEach((dot, i) => {
      dot.classList.toggle("is-done", i < step.index);
      dot.classList.toggle("is-active", i === step.index);
    });
    ui.progress?.setAttribute("aria-valuenow", String(step.index + 1));
  }

  async function showStep(index, direction = 1, first = false) {
    const step = tutorialStep(index);
    state.scene = step.index;
    const mine = (ctx.epoch += 1);
    if (!first && !reducedMotion()) {
      const fade = tweenTo(
        ui.text,
        { x: 0, opacity: 1 },
        { x: -10 * direction, opacity: 0 },
        { duration: 110, easing: EASE.in, fill: "forwards" },
      );
      await fade?.finished.catch(noop);
      if (mine !== ctx.epoch) return;
    }
    paintCopy(step);
    for (const animation of ui.text.getAnimations?.() ?? []) animation.cancel();
    const children = [...ui.text.children].filter((child) => !child.hidden);
    riseIn(children, { stagger: 50, delay: first ? 300 : 0 });
    if (first) riseIn([ui.footer], { distance: 8, delay: 460 });
    // Held back while the splash left, the copy and the footer are the rise's from now on.
    ui.surface.classList.remove("is-entering");
    setActiveScene(step.id);
    startStepScene(step);
    log(`tutorial: step ${step.id}`);
  }

  return { syncSettings, setActiveScene, restStage, startStepScene, showStep };
}
