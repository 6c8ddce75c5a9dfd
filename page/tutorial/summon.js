// The summon step: the stage's demo loop (the ghost pointer comes, the keys go down, the dial opens
// and an item is chosen) and the text column's card that asks the user to press the shortcut.

import { summonCardCopy, summonKeys } from "../model.js";
import { confirmRing } from "../dial-render.js";
import { reducedMotion } from "../motion.js";
import { checkMark, h, renderKeyCaps } from "./dom.js";
import { later } from "./state.js";

/** The summon step's demo (`summonDemo(token)`), its card (`summonExtra()`) and the card's copy. */
export function createSummon(ctx, { stage, tasks }) {
  const { run, settings, state, ui } = ctx;
  const {
    openDial,
    closeDial,
    hoverUnder,
    sectorPoint,
    showPointer,
    glide,
    pressKeys,
    releaseKeys,
    clickPointer,
    showChip,
    hideChip,
  } = stage;
  const { markDone } = tasks;

  async function summonDemo(token) {
    const sc = ui.summon;
    if (reducedMotion()) {
      openDial(sc, { x: 30, y: -20 }, { animate: false });
      return;
    }
    const at = { x: 30, y: -20 };
    const pause = (ms) => run.pause(token, ms);
    while (run.alive(token)) {
      hideChip(sc);
      releaseKeys(sc);
      later(closeDial(sc));
      showPointer(sc, { x: -170, y: 170 });
      if (!(await pause(500)) || !(await glide(sc, token, at, 900)) || !(await pause(240))) return;
      later(pressKeys(sc, token));
      openDial(sc, at);
      if (!(await pause(520))) return;
      releaseKeys(sc);
      if (!(await pause(760))) return;
      const index = Math.min(1, sc.items.length - 1);
      if (!(await glide(sc, token, sectorPoint(sc, index), 720, hoverUnder(sc)))) return;
      if (!(await pause(420))) return;
      clickPointer(sc);
      if (sc.drawn) confirmRing(sc.stage, sc.drawn.groups, index);
      if (!(await pause(300))) return;
      showChip(sc, `已打开「${sc.items[index]?.label ?? ""}」`, "转盘自己收起");
      later(closeDial(sc));
      if (!(await pause(2100))) return;
    }
  }

  // The card's words and keycaps in the words of the session last known (ctx.session).
  function summonCopy(card) {
    const copy = summonCardCopy(state.progress.summonTried, ctx.session);
    card.querySelector("b").textContent = copy.title;
    card.querySelector("p").textContent = copy.text;
    const keys = card.querySelector(".ob-card-keys");
    if (keys) renderKeyCaps(keys, summonKeys(ctx.session, settings().shortcut));
  }

  function summonExtra() {
    const keys = h("div", { class: "ob-card-keys" });
    const card = h(
      "div",
      { class: "ob-task-card", "data-task": "summon" },
      checkMark(),
      h("div", { class: "ob-task-copy" }, h("b"), h("p")),
      keys,
    );
    summonCopy(card);
    if (state.progress.summonTried) markDone(card, false);
    return [card];
  }

  return { summonDemo, summonCopy, summonExtra };
}
