// The stage's practice dials: one scene's dial drawn from the settings, opened, closed and
// highlighted; the ghost pointer that glides over it, the key caps it presses and the result chip.

import { CURSOR_PATH, glidePoint, shortestAngleDelta, stageDialPlan } from "../model.js";
import {
  dialSelectionAt,
  drawRing,
  highlightRing,
  sectorAngles,
  short2,
  skinById,
  svgElement,
  tickHubLabel,
} from "../dial-render.js";
import { reducedMotion, replay, wait } from "../motion.js";
import { h } from "./dom.js";
import { noop } from "./state.js";

/** The stage scenes' view in their own units: every scene's drawing lies inside it. */
export const STAGE_VIEW = Object.freeze({ x: -258, y: -288, width: 516, height: 576 });
const VIEW_BOX = `${STAGE_VIEW.x} ${STAGE_VIEW.y} ${STAGE_VIEW.width} ${STAGE_VIEW.height}`;

/**
 * A stage scene `id` with an empty dial, the ghost pointer, the chip, the key caps and the mode line
 * reading `mode`; the returned record is the scene's state that the stage functions work on.
 */
export function dialScene(id, mode) {
  const root = h("div", { class: "ob-scene", "data-scene": id });
  const veil = h("div", { class: "ob-veil" });
  const svg = svgElement("svg", { class: "ob-canvas", viewBox: VIEW_BOX, "aria-hidden": "true" });
  const layer = svgElement("g", { class: "ob-dial-layer" });
  const stage = svgElement("g", { class: "ob-dial" });
  layer.append(stage);
  const pointer = svgElement("g", { class: "ob-pointer" });
  pointer.append(svgElement("path", { d: CURSOR_PATH }));
  svg.append(layer, pointer);
  const chip = h("div", { class: "ob-chip glass-capsule", role: "status" }, h("b"), h("span"));
  const keys = h("div", { class: "ob-keys" });
  const modeLine = h("div", { class: "ob-mode" }, h("i"), h("span", { text: mode }));
  root.append(veil, svg, chip, keys, modeLine);
  return {
    id,
    root,
    svg,
    layer,
    stage,
    pointer,
    chip,
    keys,
    drawn: null,
    selected: -1,
    markerAngle: -Math.PI / 2,
    at: { x: 0, y: 0 },
    center: { x: 0, y: 0 },
    scale: 1,
    dialGen: 0,
    touched: false,
    busy: false,
  };
}

/**
 * The functions on a dial scene `sc` (from dialScene) for the tutorial context `ctx`: the dial
 * follows the current settings' menu and skin, the ghost pointer's glides stop with the runner's
 * token.
 */
export function createStage(ctx) {
  const { run, settings } = ctx;

  function openDial(sc, center, { animate = true } = {}) {
    const plan = stageDialPlan(settings());
    sc.dialGen += 1;
    sc.center = { ...center };
    sc.scale = plan.scale;
    sc.items = plan.items;
    sc.layer.setAttribute(
      "transform",
      `translate(${short2(center.x)} ${short2(center.y)}) scale(${short2(plan.scale)})`,
    );
    sc.stage.replaceChildren();
    sc.stage.classList.remove("is-collapsing");
    sc.drawn = drawRing(sc.stage, plan.items, {
      inner: plan.inner,
      outer: plan.outer,
      skin: skinById(settings().skin),
      animate: animate && !reducedMotion(),
    });
    sc.plan = plan;
    sc.selected = -1;
    sc.root.classList.add("is-dial-open");
  }

  async function closeDial(sc) {
    if (!sc.drawn) return;
    sc.drawn = null;
    sc.selected = -1;
    sc.root.classList.remove("is-dial-open");
    sc.stage.classList.add("is-collapsing");
    const gen = sc.dialGen;
    await wait(reducedMotion() ? 0 : 140);
    if (gen === sc.dialGen) {
      sc.stage.replaceChildren();
      sc.stage.classList.remove("is-collapsing");
    }
  }

  function removeDial(sc) {
    sc.dialGen += 1;
    sc.drawn = null;
    sc.selected = -1;
    sc.stage.replaceChildren();
    sc.stage.classList.remove("is-collapsing");
    sc.root.classList.remove("is-dial-open");
  }

  function selectIn(sc, index) {
    if (!sc.drawn || index === sc.selected) return;
    sc.selected = index;
    const { groups, marker, setHubLabel, hubLabel } = sc.drawn;
    highlightRing(groups, index);
    const item = index >= 0 ? sc.items[index] : null;
    if (item) setHubLabel(item.label, true);
    else setHubLabel("ESC");
    tickHubLabel(hubLabel);
    if (index >= 0 && groups[index]) {
      sc.markerAngle += shortestAngleDelta(sc.markerAngle, groups[index].center);
      marker.style.transform = `rotate(${(((sc.markerAngle + Math.PI / 2) * 180) / Math.PI).toFixed(2)}deg)`;
      marker.classList.add("is-visible");
    } else marker.classList.remove("is-visible");
  }

  /** The item under a point in the dial layer's units, −1 for none. */
  function hitAt(sc, point) {
    if (!sc.drawn || !sc.plan) return -1;
    const { inner, outer } = sc.plan;
    const shape = skinById(settings().skin).geometry?.shape;
    return dialSelectionAt(
      shape,
      point,
      { x: 0, y: 0 },
      sc.items.length,
      { inner, outer },
      {
        deadZone: inner,
        outerRadius: outer + 22,
      },
    );
  }

  /** Where the ghost pointer goes to point at item `index`, in stage units. */
  function sectorPoint(sc, index) {
    const group = sc.drawn?.groups[index];
    const angle = group
      ? group.center
      : sectorAngles(index, Math.max(1, sc.items?.length ?? 1)).center;
    const radius = ((group ? group.radius : 90) + 12) * sc.scale;
    return { x: sc.center.x + Math.cos(angle) * radius, y: sc.center.y + Math.sin(angle) * radius };
  }

  function placePointer(sc, point) {
    sc.at = { ...point };
    sc.pointer.setAttribute("transform", `translate(${point.x.toFixed(1)} ${point.y.toFixed(1)})`);
  }
  const showPointer = (sc, point) => {
    if (point) placePointer(sc, point);
    sc.pointer.classList.add("is-shown");
  };
  const hidePointer = (sc) => sc.pointer.classList.remove("is-shown");

  const hoverUnder = (sc) => (point) =>
    selectIn(
      sc,
      hitAt(sc, { x: (point.x - sc.center.x) / sc.scale, y: (point.y - sc.center.y) / sc.scale }),
    );

  /** Glides the ghost pointer; false as soon as the token dies. */
  function glide(sc, token, to, duration, onFrame = noop) {
    const from = { ...sc.at };
    return new Promise((resolve) => {
      const began = performance.now();
      const step = (now) => {
        if (!run.alive(token)) return resolve(false);
        const t = Math.min(1, (now - began) / duration);
        placePointer(sc, glidePoint(from, to, t));
        onFrame(sc.at);
        if (t >= 1) resolve(true);
        else requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    });
  }

  async function pressKeys(sc, token) {
    for (const cap of sc.keys.querySelectorAll(".ob-cap")) {
      if (!run.alive(token)) return;
      cap.classList.add("is-down");
      await wait(80);
    }
  }
  const releaseKeys = (sc) =>
    sc.keys.querySelectorAll(".ob-cap").forEach((c) => c.classList.remove("is-down"));
  const clickPointer = (sc) => replay(sc.pointer, "is-clicking");

  function showChip(sc, headline, detail, tone = "") {
    sc.chip.querySelector("b").textContent = headline;
    sc.chip.querySelector("span").textContent = detail;
    sc.chip.dataset.tone = tone;
    replay(sc.chip, "is-showing");
  }
  const hideChip = (sc) => sc.chip.classList.remove("is-showing");

  return {
    openDial,
    closeDial,
    removeDial,
    selectIn,
    hitAt,
    sectorPoint,
    placePointer,
    showPointer,
    hidePointer,
    hoverUnder,
    glide,
    pressKeys,
    releaseKeys,
    clickPointer,
    showChip,
    hideChip,
  };
}
