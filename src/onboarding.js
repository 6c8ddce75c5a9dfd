// The welcome tutorial's controller, made once by the tutorial window's boot with the page's
// command call, its window object and the settings accessors. It builds the splash and one stage
// scene per step, moves between the steps, and runs the stage's demos and practice tasks. Every wait
// re-checks a counter afterwards, so that a restart, a close or a newer step is never undone.

import {
  CURSOR_PATH,
  GHOST_HIDDEN,
  GHOST_SCALE,
  STEP_INDEX,
  TUTORIAL_STEPS,
  badgeSpot,
  formatModifier,
  gestureLibrary,
  ghostEase,
  glidePoint,
  legendGestures,
  normalizeSettings,
  padVerdict,
  permissionView,
  selectDigitIndex,
  selectFootnote,
  shortcutKeys,
  shortestAngleDelta,
  stageDialCenter,
  stageDialPlan,
  tutorialCopy,
  tutorialStep,
} from "./model.js";
import {
  confirmRing,
  dialSelectionAt,
  drawRing,
  highlightRing,
  sectorAngles,
  short2,
  skinById,
  smoothPath,
  svgElement,
  tickHubLabel,
} from "./dial-render.js";
import {
  EASE,
  SPRING,
  createRunner,
  reducedMotion,
  replay,
  riseIn,
  springTo,
  tweenTo,
  wait,
} from "./motion.js";
import { logoMarkup, mountMark, playMark } from "./brand-mark.js";

const VIEW_BOX = "-258 -288 516 576";
const POLL_MS = 1200;
const noop = () => {};
const later = (promise) => Promise.resolve(promise).catch(noop);
const errorText = (error) =>
  typeof error === "string" ? error : String(error?.message ?? error ?? "未知错误");

/** An HTML element; strings among the children become text, never markup. */
function h(tag, props = {}, ...children) {
  const element = document.createElement(tag);
  for (const [name, value] of Object.entries(props)) {
    if (value === undefined || value === null || value === false) continue;
    if (name === "class") element.className = value;
    else if (name === "text") element.textContent = value;
    else element.setAttribute(name, value === true ? "" : String(value));
  }
  for (const child of children.flat())
    if (child !== null && child !== undefined) element.append(child);
  return element;
}

const glyphSvg = (className, path) => {
  const svg = svgElement("svg", { class: className, viewBox: "0 0 48 48", "aria-hidden": "true" });
  svg.append(svgElement("path", { d: path }));
  return svg;
};

const checkMark = () => {
  const svg = svgElement("svg", { class: "ob-check", viewBox: "0 0 20 20", "aria-hidden": "true" });
  svg.append(svgElement("circle", { cx: 10, cy: 10, r: 9 }));
  svg.append(svgElement("path", { d: "M6 10.4 8.8 13 14 7.4", pathLength: 1 }));
  return svg;
};

const keyCaps = (container, caps, lead = null) => {
  container.replaceChildren(
    ...(lead ? [h("span", { class: "ob-keys-lead", text: lead })] : []),
    ...caps.map((cap, i) => {
      const key = h("kbd", { class: "ob-cap", text: cap });
      key.style.setProperty("--i", String(i));
      return key;
    }),
  );
};

/** A point of a pointer event in the units of an SVG element's own coordinates ((0, 0) without). */
function toUnits(element, event) {
  const matrix = element?.getScreenCTM?.();
  if (!matrix) return { x: 0, y: 0 };
  const p = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
  return { x: p.x, y: p.y };
}

export function createOnboarding({
  invoke,
  currentWindow,
  getSettings,
  setSettings,
  refreshLoginItem,
} = {}) {
  const call = (command, args = {}) => {
    try {
      return Promise.resolve(invoke(command, args));
    } catch (error) {
      return Promise.reject(error);
    }
  };
  const log = (message) => later(call("log_frontend", { message }));
  const settings = () => (typeof getSettings === "function" ? getSettings() : null) ?? {};

  const state = {
    scene: "splash",
    leavingSplash: false,
    restoring: false,
    progress: freshProgress(),
    actionLabels: new Map(),
    permissionPoll: null,
    splashAnimations: [],
  };
  const run = createRunner();
  // Bumped by every restart, close, jump and step: a wait of the splash or of a step's fade that
  // comes back to a newer value stops there.
  let epoch = 0;
  // Bumped whenever a stage scene starts or the window closes: answers and timers of an older
  // scene (a verdict, a reopened select dial, a permission reply) are dropped.
  let sceneGen = 0;
  let ui = null;

  function freshProgress() {
    return {
      summonTried: false,
      select: { hover: false, click: false, cancel: false },
      gestures: new Set(),
    };
  }

  const labelOf = (id) => state.actionLabels.get(id) ?? "";
  const library = () => gestureLibrary(settings().customGestures ?? []);
  const bindings = () => settings().gestureBindings ?? {};
  const stepShown = (id) => state.scene === STEP_INDEX[id];

  // -------------------------------------------------------------------------------------------
  // Stage dials, the ghost pointer, key caps and the result chip

  function dialScene(id, mode) {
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

  // -------------------------------------------------------------------------------------------
  // Summon: the demo loop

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

  // -------------------------------------------------------------------------------------------
  // Select: the attraction, the user's pointer and digits, choosing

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
    const gen = sceneGen;
    if (index >= 0) {
      selectIn(sc, index);
      confirmRing(sc.stage, sc.drawn.groups, index);
      showChip(sc, `会打开「${sc.items[index]?.label ?? ""}」`, "教程里只演示，不真的执行");
      tickSelect("hover");
      tickSelect("click");
      log(`tutorial: select chose ${index + 1}, nothing run`);
      await wait(320);
      if (gen !== sceneGen) return;
    } else {
      showChip(sc, "已取消", "什么都不会发生", "idle");
      tickSelect("cancel");
      log("tutorial: select cancelled");
    }
    later(closeDial(sc));
    await wait(index >= 0 ? 900 : 620);
    if (gen !== sceneGen) return;
    if (stepShown("select")) {
      openDial(sc, { x: 0, y: -8 });
      log("tutorial: select dial back");
    }
    sc.busy = false;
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

  // -------------------------------------------------------------------------------------------
  // Gesture: the pad, judging, the ghost trace and the attraction

  function gestureScene() {
    const sc = dialScene("gesture", "轮到你了");
    sc.svg.classList.add("ob-pad");
    const ghostGroup = svgElement("g", {
      transform: `scale(${GHOST_SCALE}) translate(-24 -24)`,
    });
    sc.trace = svgElement("path", { class: "ob-ghost", pathLength: 1 });
    sc.trace.style.strokeDashoffset = String(GHOST_HIDDEN);
    ghostGroup.append(sc.trace);
    sc.ink = svgElement("path", { class: "ob-ink", filter: "url(#inkGlowShared)" });
    sc.tip = svgElement("circle", { class: "ob-ink-tip", r: 0 });
    sc.svg.prepend(ghostGroup, sc.ink, sc.tip);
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
    return sc;
  }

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
    const gen = sceneGen;
    let verdict = null;
    try {
      verdict = await call("recognize_stroke", { points: points.map((p) => [p.x, p.y]) });
    } catch {
      verdict = null;
    }
    // A newer stroke, another step or a restart makes this verdict stale.
    if (serial !== sc.serial || gen !== sceneGen || sc.drawing) return;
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
    if (serial !== sc.serial || gen !== sceneGen || sc.drawing || !stepShown("gesture")) return;
    hideBadge(sc);
    sc.ink.classList.add("is-fading");
    const at = stageDialCenter(centroid);
    openDial(sc, at);
    log(`tutorial: stage dial at ${Math.round(at.x)},${Math.round(at.y)}`);
    fadePadAfter(sc, 1900);
  }

  function bindPad(sc) {
    const point = (event) => toUnits(sc.svg, event);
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

  // -------------------------------------------------------------------------------------------
  // Permission: the sketch, the rows and the poll

  function permissionScene() {
    const root = h("div", { class: "ob-scene ob-perm-scene", "data-scene": "permission" });
    const icon = (className) => {
      const svg = svgElement("svg", {
        class: className,
        viewBox: "0 0 1024 1024",
        "aria-hidden": "true",
      });
      svg.innerHTML = logoMarkup({ restOpacity: 0.42, popFill: "currentColor" });
      return svg;
    };
    const time = new Date().toLocaleTimeString("zh-CN", {
      hour: "2-digit",
      minute: "2-digit",
      hour12: false,
    });
    const menuBar = h(
      "div",
      { class: "ob-menubar" },
      h("i", { class: "ob-apple" }),
      ...["访达", "文件", "编辑", "显示"].map((text, i) =>
        h("span", { class: i === 0 ? "is-app" : "", text }),
      ),
      h("span", { class: "ob-spacer" }),
      h(
        "span",
        { class: "ob-tray" },
        icon("ob-tray-icon"),
        h("span", { class: "ob-callout glass-capsule", text: "以后在这里找我" }),
      ),
      h("span", { class: "ob-clock", text: time }),
    );
    const panel = (title, delay) => {
      const sw = h("span", { class: "ob-sw" });
      sw.style.setProperty("--delay", `${delay}s`);
      return {
        sw,
        node: h(
          "div",
          { class: "ob-panel" },
          h(
            "div",
            { class: "ob-panel-head" },
            h("span", { text: "隐私与安全性" }),
            h("span", { text: "›" }),
            h("b", { text: title }),
          ),
          h(
            "div",
            { class: "ob-panel-row" },
            h(
              "span",
              { class: "ob-app-icon" },
              svgElement("svg", {
                viewBox: "0 0 1024 1024",
                "data-brand-mark": "",
                "aria-hidden": "true",
              }),
            ),
            h("span", { text: "GyroLune" }),
            sw,
          ),
        ),
      };
    };
    const first = panel("辅助功能", 0);
    const second = panel("输入监控", 0.5);
    const ready = h("div", { class: "ob-ready", text: "等待授权…" });
    root.append(menuBar, h("div", { class: "ob-panels" }, first.node, second.node), ready);
    return { id: "permission", root, switches: [first.sw, second.sw], ready, lastReady: null };
  }

  function stopPoll() {
    clearInterval(state.permissionPoll);
    state.permissionPoll = null;
  }

  // The scene whose permission answer is awaited: a poll never overlaps one of its own scene.
  let pollInFlight = -1;
  async function refreshPermissions() {
    const gen = sceneGen;
    if (document.hidden || pollInFlight === gen) return;
    pollInFlight = gen;
    try {
      later(typeof refreshLoginItem === "function" ? refreshLoginItem() : null);
      let status;
      try {
        status = await call("permission_status", {});
      } catch {
        return;
      }
      if (gen !== sceneGen || !stepShown("permission")) return;
      paintPermissions(permissionView(status));
    } finally {
      if (pollInFlight === gen) pollInFlight = -1;
    }
  }

  function paintPermissions(view) {
    const rows = [
      [ui.accessibilityRow, view.accessibility],
      [ui.inputRow, view.inputMonitoring],
    ];
    rows.forEach(([row, granted], i) => {
      if (!row) return;
      const was = row.dataset.granted === "true";
      row.dataset.granted = String(granted);
      if (granted && !was)
        springTo(
          row.querySelector(".ob-perm-state"),
          { scale: 0.7, opacity: 0 },
          { scale: 1, opacity: 1 },
          { spring: SPRING.pop, fill: "none" },
        );
      ui.permission.switches[i].classList.toggle("is-on", granted);
    });
    if (ui.permissionNote) {
      ui.permissionNote.textContent = view.note;
      ui.permissionNote.classList.toggle("is-ready", view.ready);
    }
    ui.permission.ready.textContent = view.readyLine;
    ui.permission.ready.classList.toggle("is-ready", view.ready);
    if (view.ready && ui.permission.lastReady === false) nudge();
    ui.permission.lastReady = view.ready;
    if (state.scene === TUTORIAL_STEPS.length - 1) ui.next.textContent = view.next;
  }

  // -------------------------------------------------------------------------------------------
  // Extra blocks and tasks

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

  function summonCopy(card) {
    const done = state.progress.summonTried;
    card.querySelector("b").textContent = done ? "召唤成功" : "现在就按一下";
    card.querySelector("p").textContent = done
      ? "以后在任何应用里，都能这样把它叫出来。"
      : "真的转盘会在指针旁边打开。关掉它，就回到这里。";
  }

  function summonExtra() {
    const keys = h("div", { class: "ob-card-keys" });
    keyCaps(keys, shortcutKeys(settings().shortcut));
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

  const SELECT_TASKS = [
    ["hover", "把指针移到任意一格"],
    ["click", "点一下，执行它"],
    ["cancel", "回到中心再点一下，取消"],
  ];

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

  const EXTRAS = { summon: summonExtra, select: selectExtra, gesture: gestureExtra };

  function tickSelect(task) {
    const tasks = state.progress.select;
    if (tasks[task]) return;
    tasks[task] = true;
    markDone(ui.extra.querySelector(`li[data-task="${task}"]`));
    if (tasks.hover && tasks.click && tasks.cancel) nudge();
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

  // -------------------------------------------------------------------------------------------
  // Scenes

  function syncSettings() {
    const current = settings();
    keyCaps(ui.summon.keys, shortcutKeys(current.shortcut));
    keyCaps(ui.gesture.keys, formatModifier(current.gestureModifier).split(/\s+/), "按住");
    for (const sc of [ui.summon, ui.select, ui.gesture])
      sc.root.dataset.skin = skinById(current.skin).id;
  }

  function setActiveScene(id) {
    for (const root of ui.stage.querySelectorAll(".ob-scene"))
      root.classList.toggle("is-active", root.dataset.scene === id);
    ui.stage.dataset.scene = id;
  }

  function startStepScene(step) {
    const token = run.start();
    stopPoll();
    sceneGen += 1;
    for (const sc of [ui.summon, ui.select, ui.gesture]) {
      removeDial(sc);
      hidePointer(sc);
      hideChip(sc);
      releaseKeys(sc);
    }
    resetPad(ui.gesture);
    ui.gesture.root.classList.remove("has-ink");
    if (step.id === "summon") later(summonDemo(token));
    else if (step.id === "select") {
      ui.select.busy = false;
      openDial(ui.select, { x: 0, y: -8 });
      later(selectAttraction(token));
    } else if (step.id === "gesture") later(gestureAttraction(token));
    else {
      ui.permission.lastReady = null;
      later(refreshPermissions());
      state.permissionPoll = setInterval(() => later(refreshPermissions()), POLL_MS);
    }
  }

  // -------------------------------------------------------------------------------------------
  // The text column and navigation

  function paintCopy(step) {
    ui.eyebrow.querySelector("b").textContent = String(step.index + 1).padStart(2, "0");
    ui.eyebrow.querySelector("span").textContent = step.eyebrow;
    ui.title.textContent = step.title;
    ui.body.textContent = tutorialCopy(step.body, settings());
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
    const mine = (epoch += 1);
    if (!first && !reducedMotion()) {
      const fade = tweenTo(
        ui.text,
        { x: 0, opacity: 1 },
        { x: -10 * direction, opacity: 0 },
        { duration: 110, easing: EASE.in, fill: "forwards" },
      );
      await fade?.finished.catch(noop);
      if (mine !== epoch) return;
    }
    paintCopy(step);
    for (const animation of ui.text.getAnimations?.() ?? []) animation.cancel();
    const children = [...ui.text.children].filter((child) => !child.hidden);
    riseIn(children, { stagger: 50, delay: first ? 300 : 0 });
    if (first) riseIn([ui.footer], { distance: 8, delay: 460 });
    setActiveScene(step.id);
    startStepScene(step);
    log(`tutorial: step ${step.id}`);
  }

  // Animations run only while the page is shown: a window that boots hidden (every start after
  // the first) keeps its splash and sketch still until it is shown.
  const markLive = () => ui.surface.classList.toggle("is-live", !document.hidden);

  function stopSplash() {
    for (const animation of state.splashAnimations) animation?.cancel();
    state.splashAnimations = [];
  }

  function playSplash() {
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
    Promise.all(all.map((a) => a.finished)).then(() => {
      if (state.splashAnimations !== all || state.scene !== "splash" || state.leavingSplash) return;
      splash.root.classList.add("is-idle");
      ui.start.focus({ preventScroll: true });
    }, noop);
  }

  async function leaveSplash() {
    if (state.scene !== "splash" || state.leavingSplash) return;
    state.leavingSplash = true;
    const mine = (epoch += 1);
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
    ui.surface.dataset.layout = "steps";
    await wait(reducedMotion() ? 0 : 240);
    // A restart, a close or a jump while the splash was leaving wins.
    if (mine !== epoch) return;
    state.leavingSplash = false;
    await showStep(0, 1, true);
  }

  function next() {
    if (state.scene === "splash") later(leaveSplash());
    else if (state.scene === TUTORIAL_STEPS.length - 1) later(finish());
    else later(showStep(state.scene + 1, 1));
  }

  function back() {
    if (state.scene === "splash" || state.leavingSplash || state.scene === 0) return;
    later(showStep(state.scene - 1, -1));
  }

  async function finish() {
    let saved;
    try {
      saved = await call("update_settings", { patch: { tutorialCompleted: true } });
    } catch (error) {
      ui.body.textContent = `无法保存教程进度：${errorText(error)}`;
      log("tutorial: finish failed");
      return;
    }
    if (typeof setSettings === "function") setSettings(normalizeSettings(saved));
    log("tutorial: finished");
    close();
  }

  function close() {
    stopPoll();
    run.stop();
    epoch += 1;
    sceneGen += 1;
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
    epoch += 1;
    sceneGen += 1;
    state.scene = "splash";
    state.leavingSplash = false;
    state.progress = freshProgress();
    ui.select.touched = false;
    ui.gesture.touched = false;
    syncSettings();
    ui.surface.dataset.layout = "splash";
    // The splash can be skipped, whichever step the last showing ended on (the last has no skip).
    ui.skip.hidden = false;
    markLive();
    stopSplash();
    setActiveScene("splash");
    playSplash();
    log("tutorial: splash");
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
        summonCopy(card);
        markDone(card);
      }
      nudge();
    }
    startStepScene(tutorialStep(state.scene));
    log(`tutorial: resumed ${TUTORIAL_STEPS[state.scene].id}`);
  }

  function onKey(event) {
    if (ui.surface.hidden) return;
    const key = event.key;
    if (key === "Escape") {
      event.preventDefault();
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

  // -------------------------------------------------------------------------------------------
  // Mounting

  function splashScene() {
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

  function mountUi() {
    const byId = (id) => document.getElementById(id);
    const surface = byId("tutorialSurface");
    const stage = byId("tutorialStage");
    if (!surface || !stage) return null;
    const splash = splashScene();
    const summon = dialScene("summon", "自动演示");
    const select = dialScene("select", "轮到你了");
    select.svg.classList.add("ob-interactive");
    const gesture = gestureScene();
    const permission = permissionScene();
    for (const sc of [summon, select, gesture])
      sc.root.querySelector(".ob-mode i").classList.toggle("is-play", sc.id !== "summon");
    stage.append(splash.root, summon.root, select.root, gesture.root, permission.root);
    return {
      surface,
      stage,
      splash,
      summon,
      select,
      gesture,
      permission,
      start: splash.start,
      text: byId("tutorialText"),
      eyebrow: byId("tutorialEyebrow"),
      title: byId("tutorialTitle"),
      body: byId("tutorialBody"),
      extra: byId("tutorialExtra"),
      permissions: byId("tutorialPermissions"),
      accessibilityRow: byId("tutorialAccessibilityRow"),
      inputRow: byId("tutorialInputRow"),
      permissionNote: byId("tutorialPermissionNote"),
      footer: surface.querySelector(".ob-footer"),
      progress: byId("tutorialProgress"),
      dots: [...(byId("tutorialProgress")?.children ?? [])],
      back: byId("tutorialBack"),
      next: byId("tutorialNext"),
      skip: byId("tutorialSkip"),
    };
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
    bindSelect(ui.select);
    bindPad(ui.gesture);
    document.addEventListener("keydown", onKey);
    document.addEventListener("visibilitychange", markLive);
  }

  return {
    /** Builds the tutorial into #tutorialSurface and starts it. */
    async mount() {
      ui = mountUi();
      if (!ui) return;
      const markup = logoMarkup();
      for (const element of ui.surface.querySelectorAll("[data-brand-mark]"))
        element.innerHTML = markup;
      bindControls();
      restart();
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
      if (!ui) return;
      epoch += 1;
      state.leavingSplash = false;
      stopSplash();
      ui.surface.dataset.layout = "steps";
      markLive();
      later(showStep(index, 1, true));
    },
    /** Reacts to "surface-opened" and "surface-restoring" naming this surface. */
    handleSurfaceEvent(name, payload) {
      if (!ui || payload !== "tutorial") return;
      if (name === "surface-restoring") state.restoring = true;
      else if (name === "surface-opened") {
        if (state.restoring) {
          state.restoring = false;
          resume();
        } else restart();
      }
    },
    /** Chooses item `index` on the select step's dial (−1: the centre). */
    chooseInSelect: (index) => later(chooseInSelect(index)),
  };
}

const TUTORIAL_NAME = "GyroLune";
