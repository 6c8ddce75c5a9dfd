// The splash: the brand mark, the word mark's letters, the tagline and the start button, played in
// on every restart and faded out into the first step.

import { svgElement } from "../dial-render.js";
import { EASE, reducedMotion, tweenTo, wait } from "../motion.js";
import { mountMark, playMark } from "../brand-mark.js";
import { h } from "./dom.js";
import { noop } from "./state.js";

const TUTORIAL_NAME = "GyroLune";

/** The splash's stage scene and the parts its animation moves. */
export function splashScene() {
  const root = h("div", { class: "ob-scene ob-splash", "data-scene": "splash" });
  const markSvg = svgElement("svg", {
    class: "ob-mark mark",
    viewBox: "0 0 1024 1024",
    "aria-hidden": "true",
  });
  const mark = mountMark(markSvg);
  const letters = [...TUTORIAL_NAME].map((letter) =>
    h("span", { class: "ob-letter", text: letter }),
  );
  const word = h(
    "h1",
    { class: "ob-wordmark", "aria-label": TUTORIAL_NAME },
    letters.map((letter) => h("span", { class: "ob-letter-box", "aria-hidden": "true" }, letter)),
  );
  const tagline = h("p", { class: "ob-tagline", text: "画一笔，直达。" });
  const start = h(
    "button",
    { type: "button", id: "tutorialStart", class: "button primary ob-start" },
    "开始上手",
    h("kbd", { class: "ob-enter", text: "↵" }),
  );
  const actions = h(
    "div",
    { class: "ob-actions" },
    start,
    h("span", { class: "ob-note", text: "四步，大约一分钟" }),
  );
  root.append(markSvg, word, tagline, actions);
  return { root, mark, letters, tagline, actions, start };
}

/**
 * `playSplash({ held })` plays the splash in (idle and the start button focused once it has), or
 * holds it at its first frame;
 * `stopSplash()` cancels its animations; `leaveSplash()` fades it out into the first step.
 */
export function createSplash(ctx, { steps }) {
  const { state, ui } = ctx;
  const { showStep } = steps;

  function stopSplash() {
    for (const animation of state.splashAnimations) animation?.cancel();
    state.splashAnimations = [];
  }

  function playSplash({ held = false } = {}) {
    stopSplash();
    const splash = ui.splash;
    splash.root.classList.remove("is-idle");
    const { animations, flickAt } = playMark(splash.mark, { delay: 120 });
    const own = [
      ...splash.letters.map((letter, i) =>
        tweenTo(
          letter,
          { y: 62 },
          { y: 0 },
          { duration: 760, delay: flickAt + 190 + 30 * i, easing: EASE.out },
        ),
      ),
      tweenTo(
        splash.tagline,
        { y: 12, opacity: 0 },
        { y: 0, opacity: 1 },
        { duration: 600, delay: flickAt + 520 },
      ),
      tweenTo(
        splash.actions,
        { y: 10, opacity: 0 },
        { y: 0, opacity: 1 },
        { duration: 520, delay: flickAt + 820 },
      ),
    ];
    const all = [...animations, ...own].filter(Boolean);
    state.splashAnimations = all;
    // Held at its first frame, the splash waits to be played from the start.
    if (held) for (const animation of all) animation.pause();
    Promise.all(all.map((a) => a.finished)).then(() => {
      if (state.splashAnimations !== all || state.scene !== "splash" || state.leavingSplash) return;
      splash.root.classList.add("is-idle");
      ui.start.focus({ preventScroll: true });
    }, noop);
  }

  async function leaveSplash() {
    if (state.scene !== "splash" || state.leavingSplash) return;
    state.leavingSplash = true;
    const mine = (ctx.epoch += 1);
    ui.splash.root.classList.remove("is-idle");
    // A start button that keeps the focus once hidden would take every later Enter for itself.
    if (ui.splash.root.contains(document.activeElement)) document.activeElement.blur();
    const out = tweenTo(
      ui.splash.root,
      { scale: 1, opacity: 1 },
      { scale: 0.94, opacity: 0 },
      { duration: 260, easing: EASE.in, fill: "forwards" },
    );
    if (out) state.splashAnimations.push(out);
    // The text column appears as the splash goes, but its copy and footer are written only once
    // it has gone: until then they are held back, never shown unpainted.
    ui.surface.classList.add("is-entering");
    ui.surface.dataset.layout = "steps";
    await wait(reducedMotion() ? 0 : 240);
    // A restart, a close or a jump while the splash was leaving wins.
    if (mine !== ctx.epoch) return;
    state.leavingSplash = false;
    await showStep(0, 1, true);
  }

  return { stopSplash, playSplash, leaveSplash };
}
