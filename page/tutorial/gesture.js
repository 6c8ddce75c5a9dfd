// The gesture step: the practice pad (the user's stroke, judged by the core, its badge, the dial a
// "dial.open" gesture opens), the ghost that traces a gesture of the legend, the attraction that
// plays them in turn, and the legend in the text column.

import {
  GHOST_HIDDEN,
  GHOST_SCALE,
  badgeSpot,
  ghostEase,
  legendGestures,
  padVerdict,
  stageDialCenter,
} from "../model.js";
import { smoothPath, svgElement } from "../dial-render.js";
import { reducedMotion, replay, wait } from "../motion.js";
import { checkMark, glyphSvg, h, toUnits } from "./dom.js";
import { STAGE_VIEW, dialScene } from "./stage.js";
import { later } from "./state.js";

const PAD_GLOW_ID = "padInkGlow";
// How long a pointer leaving the pad waits for an enter that undoes it.
const LEAVE_SETTLE_MS = 50;

/**
 * The ink's glow: a blur under the stroke. Its region is the stage's whole view in user space (with
 * room for the blur at the edges): one relative to the stroke's box would be flat for a straight
 * stroke, and cut its glow and half its width (a level one would draw nothing).
 */
function padGlow() {
  const defs = svgElement("defs", {});
  const room = 40;
  const filter = svgElement("filter", {
    id: PAD_GLOW_ID,
    filterUnits: "userSpaceOnUse",
    x: STAGE_VIEW.x - room,
    y: STAGE_VIEW.y - room,
    width: STAGE_VIEW.width + 2 * room,
    height: STAGE_VIEW.height + 2 * room,
  });
  const merge = svgElement("feMerge", {});
  merge.append(
    svgElement("feMergeNode", { in: "blur" }),
    svgElement("feMergeNode", { in: "SourceGraphic" }),
  );
  filter.append(
    svgElement("feGaussianBlur", { in: "SourceGraphic", stdDeviation: 7, result: "blur" }),
    merge,
  );
  defs.append(filter);
  return defs;
}

/** The gesture step's stage scene: a dial scene with the pad's ink, the ghost trace and the badge. */
export function gestureScene() {
  const sc = dialScene("gesture", "轮到你了");
  sc.svg.classList.add("ob-pad");
  const ghostGroup = svgElement("g", {
    transform: `scale(${GHOST_SCALE}) translate(-24 -24)`,
  });
  sc.trace = svgElement("path", { class: "ob-ghost", pathLength: 1 });
  sc.trace.style.strokeDashoffset = String(GHOST_HIDDEN);
  ghostGroup.append(sc.trace);
  sc.ink = svgElement("path", { class: "ob-ink", filter: `url(#${PAD_GLOW_ID})` });
  sc.tip = svgElement("circle", { class: "ob-ink-tip", r: 0 });
  sc.svg.prepend(padGlow(), ghostGroup, sc.ink, sc.tip);
  sc.badge = h(
    "div",
    { class: "ob-badge glass-capsule", "aria-live": "polite" },
    glyphSvg("ob-badge-glyph", ""),
    h("div", { class: "ob-badge-copy" }, h("b"), h("span")),
  );
  sc.hint = h("div", { class: "ob-pad-hint", text: "在这里按住，画一笔" });
  sc.root.append(sc.badge, sc.hint);
  sc.points = [];
  sc.drawing = false;
  sc.serial = 0;
  sc.clearTimer = null;
  // What the core was last told: whether the pointer is over the pad; a leave waiting to count.
  sc.pointerOver = false;
  sc.leaveTimer = null;
  return sc;
}

/**
 * The gesture step's parts: `resetPad(sc)`, the pad's pointer wiring, `releasePad(sc)` (tells the
 * core the pointer is off the pad), `playGhost(token, gesture)` (false once the token dies), the
 * attraction, the legend and `tickGesture(id)`.
 */
export function createGesture(ctx, { stage, tasks }) {
  const { call, log, run, state, ui, labelOf, library, bindings, stepShown } = ctx;
  const {
    openDial,
    closeDial,
    removeDial,
    placePointer,
    showPointer,
    hidePointer,
    pressKeys,
    releaseKeys,
  } = stage;
  const { markDone, nudge } = tasks;

  function showBadge(sc, view, point) {
    const spot = badgeSpot(point);
    sc.badge.style.left = `${(spot.left * 100).toFixed(2)}%`;
    sc.badge.style.top = `${(spot.top * 100).toFixed(2)}%`;
    sc.badge.querySelector("path").setAttribute("d", view.glyph);
    sc.badge.querySelector("b").textContent = view.headline;
    sc.badge.querySelector("span").textContent = view.detail;
    sc.badge.dataset.tone = view.tone;
    sc.badge.classList.add("is-shown");
    if (view.tone === "miss") replay(sc.badge, "is-shaking");
  }
  const hideBadge = (sc) => sc.badge.classList.remove("is-shown", "is-shaking");

  function resetPad(sc) {
    clearTimeout(sc.clearTimer);
    sc.clearTimer = null;
    sc.points = [];
    sc.ink.setAttribute("d", "");
    sc.tip.setAttribute("r", "0");
    delete sc.ink.dataset.tone;
    sc.ink.classList.remove("is-fading");
    hideBadge(sc);
    sc.trace.style.strokeDashoffset = String(GHOST_HIDDEN);
    sc.trace.classList.remove("is-hit");
    hidePointer(sc);
    sc.root.classList.add("has-ink");
    releaseKeys(sc);
  }

  function drawInk(sc) {
    sc.ink.setAttribute("d", smoothPath(sc.points));
    const last = sc.points[sc.points.length - 1];
    sc.tip.setAttribute("cx", last.x.toFixed(1));
    sc.tip.setAttribute("cy", last.y.toFixed(1));
    sc.tip.setAttribute("r", "5");
  }

  function fadePadAfter(sc, ms) {
    clearTimeout(sc.clearTimer);
    sc.clearTimer = setTimeout(async () => {
      sc.clearTimer = null;
      const serial = sc.serial;
      sc.ink.classList.add("is-fading");
      hideBadge(sc);
      later(closeDial(sc));
      await wait(260);
      if (serial !== sc.serial || sc.drawing) return;
      sc.ink.setAttribute("d", "");
      sc.tip.setAttribute("r", "0");
      sc.ink.classList.remove("is-fading");
      sc.root.classList.remove("has-ink");
    }, ms);
  }

  async function judgeStroke(sc) {
    const points = sc.points;
    if (points.length < 2) {
      resetPad(sc);
      sc.root.classList.remove("has-ink");
      return;
    }
    const serial = sc.serial;
    const gen = ctx.sceneGen;
    let verdict;
    try {
      verdict = await call("recognize_stroke", { points: points.map((p) => [p.x, p.y]) });
    } catch {
      verdict = null;
    }
    // A newer stroke, another step or a restart makes this verdict stale.
    if (serial !== sc.serial || gen !== ctx.sceneGen || sc.drawing) return;
    const centroid = {
      x: points.reduce((sum, p) => sum + p.x, 0) / points.length,
      y: points.reduce((sum, p) => sum + p.y, 0) / points.length,
    };
    sc.tip.setAttribute("r", "0");
    const view = padVerdict(verdict, { library: library(), bindings: bindings(), labelOf });
    sc.ink.dataset.tone = view.tone === "miss" ? "miss" : "hit";
    showBadge(sc, view, centroid);
    log(`tutorial: pad ${view.gesture ?? "not recognised"}`);
    if (view.gesture === null) {
      fadePadAfter(sc, 1700);
      return;
    }
    tickGesture(view.gesture);
    if (view.binding !== "dial.open") {
      fadePadAfter(sc, 1500);
      return;
    }
    await wait(360);
    if (serial !== sc.serial || gen !== ctx.sceneGen || sc.drawing || !stepShown("gesture")) return;
    hideBadge(sc);
    sc.ink.classList.add("is-fading");
    const at = stageDialCenter(centroid);
    openDial(sc, at);
    log(`tutorial: stage dial at ${Math.round(at.x)},${Math.round(at.y)}`);
    fadePadAfter(sc, 1900);
  }

  // While the step shows, the core hears whether the pointer is over the pad: a stroke drawn there
  // with the gesture modifier held is then the pad's alone, and runs no action for real.
  function tellPointer(sc, over) {
    clearTimeout(sc.leaveTimer);
    sc.leaveTimer = null;
    if (sc.pointerOver === over) return;
    sc.pointerOver = over;
    later(call("tutorial_pad", { pointerOver: over }));
  }
  const releasePad = (sc) => tellPointer(sc, false);

  function bindPad(sc) {
    const point = (event) => toUnits(sc.svg, event);
    // A move counts as entering too: the step may have come up under a pointer already there.
    const over = () => {
      if (stepShown("gesture")) tellPointer(sc, true);
    };
    sc.svg.addEventListener("pointerenter", over);
    // Letting the capture go after a stroke, WebKit leaves the pad and enters it again at once:
    // a leave counts only when no enter follows it straight away.
    sc.svg.addEventListener("pointerleave", () => {
      clearTimeout(sc.leaveTimer);
      sc.leaveTimer = setTimeout(() => releasePad(sc), LEAVE_SETTLE_MS);
    });
    const end = (event) => {
      if (!sc.drawing) return;
      sc.drawing = false;
      sc.root.classList.remove("is-drawing");
      try {
        if (sc.svg.hasPointerCapture?.(event.pointerId))
          sc.svg.releasePointerCapture(event.pointerId);
      } catch {
        // the capture is already gone
      }
      later(judgeStroke(sc));
    };
    sc.svg.addEventListener("pointerdown", (event) => {
      over();
      if (event.button !== 0) return;
      try {
        sc.svg.setPointerCapture(event.pointerId);
      } catch {
        // a synthetic pointer cannot be captured; the stroke still draws
      }
      sc.touched = true;
      run.stop();
      resetPad(sc);
      removeDial(sc);
      sc.serial += 1;
      sc.drawing = true;
      sc.points = [point(event)];
      sc.root.classList.add("is-drawing");
      event.preventDefault();
    });
    sc.svg.addEventListener("pointermove", (event) => {
      over();
      if (!sc.drawing) return;
      const p = point(event);
      const last = sc.points[sc.points.length - 1];
      if (Math.hypot(p.x - last.x, p.y - last.y) < 2) return;
      sc.points.push(p);
      drawInk(sc);
    });
    sc.svg.addEventListener("pointerup", end);
    sc.svg.addEventListener("pointercancel", end);
  }

  async function playGhost(token, gesture) {
    const sc = ui.gesture;
    if (reducedMotion() || !gesture?.path) return run.alive(token);
    resetPad(sc);
    sc.root.classList.remove("has-ink");
    sc.trace.setAttribute("d", gesture.path);
    const length = sc.trace.getTotalLength?.() ?? 0;
    const at = (distance) => {
      const p = sc.trace.getPointAtLength(distance);
      return { x: (p.x - 24) * GHOST_SCALE, y: (p.y - 24) * GHOST_SCALE };
    };
    showPointer(sc, at(0));
    if (!(await run.pause(token, 380))) return false;
    later(pressKeys(sc, token));
    const traced = await new Promise((resolve) => {
      const began = performance.now();
      const frame = (now) => {
        if (!run.alive(token)) return resolve(false);
        const t = Math.min(1, (now - began) / 1250);
        const e = ghostEase(t);
        sc.trace.style.strokeDashoffset = (GHOST_HIDDEN * (1 - e)).toFixed(4);
        placePointer(sc, at(e * length));
        if (t >= 1) resolve(true);
        else requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    if (!traced) return false;
    releaseKeys(sc);
    sc.trace.classList.add("is-hit");
    const binding = bindings()[gesture.id] ?? "";
    const label = binding ? labelOf(binding) : "";
    showBadge(
      sc,
      {
        tone: label ? "run" : "unbound",
        glyph: gesture.path,
        headline: gesture.name ?? "认出来了",
        detail: label ? `会执行：${label}` : "认出来了，还没绑动作",
      },
      { x: 0, y: 128 },
    );
    if (!(await run.pause(token, 1500))) return false;
    hideBadge(sc);
    sc.trace.style.strokeDashoffset = String(GHOST_HIDDEN);
    sc.trace.classList.remove("is-hit");
    hidePointer(sc);
    return true;
  }

  async function gestureAttraction(token) {
    if (ui.gesture.touched || reducedMotion()) return;
    const legend = legendGestures(library(), bindings());
    if (legend.length === 0 || !(await run.pause(token, 500))) return;
    for (let i = 0; run.alive(token); i = (i + 1) % legend.length) {
      if (!(await playGhost(token, legend[i])) || !(await run.pause(token, 900))) return;
    }
  }

  function gestureExtra() {
    const buttons = legendGestures(library(), bindings()).map((gesture) => {
      const binding = bindings()[gesture.id] ?? "";
      const button = h(
        "button",
        {
          type: "button",
          class: "ob-legend-item",
          "data-gesture": gesture.id,
          title: "看一遍怎么画",
        },
        glyphSvg("ob-legend-glyph", gesture.path),
        h(
          "span",
          { class: "ob-legend-copy" },
          h("b", { text: gesture.name }),
          h("span", { text: (binding && labelOf(binding)) || "还没绑动作" }),
        ),
        checkMark(),
      );
      if (state.progress.gestures.has(gesture.id)) markDone(button, false);
      button.addEventListener("click", () => {
        if (!stepShown("gesture")) return;
        later(playGhost(run.start(), gesture));
      });
      return button;
    });
    return [
      h("div", { class: "ob-legend" }, buttons),
      h("p", {
        class: "ob-footnote",
        text: "在右边练习不用按修饰键。点上面任意一行，可以看一遍怎么画。",
      }),
    ];
  }

  function tickGesture(id) {
    const practised = state.progress.gestures;
    if (practised.has(id)) return;
    practised.add(id);
    const button = [...ui.extra.querySelectorAll(".ob-legend-item")].find(
      (b) => b.dataset.gesture === id,
    );
    markDone(button);
    if (practised.size === 1) nudge();
  }

  return {
    resetPad,
    bindPad,
    releasePad,
    playGhost,
    gestureAttraction,
    gestureExtra,
    tickGesture,
  };
}
