// The permission step: the stage's sketch of the desktop (its panel and tray) with the two panels
// of what the session provides (the X server's extensions, or what a Wayland session allows), and
// the poll that paints the core's permission answer into the sketch, the text column's rows and
// the next button. The step's words follow the session as soon as it is known.

import {
  TUTORIAL_STEPS,
  permissionRowTexts,
  permissionStepBody,
  permissionStepTitle,
  permissionView,
  sessionFacts,
  sessionStepBody,
  sketchPanelFacts,
  sketchPanelHeads,
  trayCallout,
  trayReach,
} from "../model.js";
import { svgElement } from "../dial-render.js";
import { SPRING, springTo } from "../motion.js";
import { logoMarkup } from "../brand-mark.js";
import { h } from "./dom.js";
import { later } from "./state.js";

/** How often the shown permission step asks for the permission status. */
export const POLL_MS = 1200;

/** The permission step's stage scene: the sketch, its two switches and the ready line. */
export function permissionScene() {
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
  // A desktop panel of no desktop in particular: the launcher, two window buttons, the tray (its
  // icon only where this desktop has a tray, `paintTray`).
  const callout = h("span", { class: "ob-callout glass-capsule", text: trayCallout(null) });
  const tray = h("span", { class: "ob-tray" }, icon("ob-tray-icon"), callout);
  const deskPanel = h(
    "div",
    { class: "ob-desk-panel" },
    h("i", { class: "ob-launcher" }),
    h("span", { class: "ob-task is-active" }),
    h("span", { class: "ob-task" }),
    h("span", { class: "ob-spacer" }),
    tray,
    h("span", { class: "ob-clock", text: time }),
  );
  const panel = ([from, title], delay) => {
    const sw = h("span", { class: "ob-sw" });
    sw.style.setProperty("--delay", `${delay}s`);
    const source = h("span", { text: from });
    const name = h("b", { text: title });
    // In a Wayland session: what it allows, where an X11 desktop's page has a switch.
    const fact = h("span", { class: "ob-fact" });
    return {
      sw,
      fact,
      head: [source, name],
      node: h(
        "div",
        { class: "ob-panel" },
        h("div", { class: "ob-panel-head" }, source, h("span", { text: "›" }), name),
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
          fact,
        ),
      ),
    };
  };
  const [keysHead, inputHead] = sketchPanelHeads(null);
  const first = panel(keysHead, 0);
  const second = panel(inputHead, 0.5);
  const ready = h("div", { class: "ob-ready", text: "正在检查…" });
  root.append(deskPanel, h("div", { class: "ob-panels" }, first.node, second.node), ready);
  return {
    id: "permission",
    root,
    switches: [first.sw, second.sw],
    heads: [first.head, second.head],
    facts: [first.fact, second.fact],
    ready,
    lastReady: null,
    tray,
    callout,
  };
}

/** The sketch's tray as this desktop has it: the icon and "以后在这里找我", or what to run. */
function paintTray(scene, reply) {
  const reach = trayReach(reply);
  scene.tray.dataset.tray = String(reach.tray);
  scene.callout.textContent = trayCallout(reach);
}

/**
 * The sketch's panels in the words of this session: the X server's extensions with their switches,
 * or what the Wayland session allows, said beside GyroLune (it has no switches to turn).
 */
function paintSketchHeads(scene, facts) {
  sketchPanelHeads(facts).forEach((words, i) => {
    scene.heads?.[i]?.forEach((node, j) => {
      node.textContent = words[j];
    });
  });
  const shown = sketchPanelFacts(facts);
  scene.root.dataset.session = shown ? "wayland" : "x11";
  scene.facts?.forEach((node, i) => {
    node.textContent = shown?.[i].text ?? "";
    node.dataset.tone = shown?.[i].tone ?? "";
  });
}

/**
 * The permission poll: `refreshPermissions()` asks once, `stopPoll()` ends the interval;
 * `learnSession()` asks what the session allows ahead of the steps, at each showing that starts
 * afresh (`ctx.session` keeps it: another program may have taken the shortcut meanwhile);
 * `stepBody(step)` and `stepTitle(step)` are a step's copy and title in the words of the session
 * last known; `paintSession()` puts
 * those words into the sketch and, through `ctx.paintStepWords()`, the shown step.
 */
export function createPermission(ctx, { tasks }) {
  const { call, refreshLoginItem, state, ui, stepShown } = ctx;
  const { nudge } = tasks;
  // What the session allows, once the core said; till then the rows claim nothing of either.
  let facts = null;
  // Each ask of the session's facts takes a turn; an answer older than the one shown is dropped.
  let asks = 0;
  let shownTurn = 0;
  const newer = (turn) => {
    if (turn < shownTurn) return false;
    shownTurn = turn;
    return true;
  };

  const stepBody = (step) =>
    (step.kind === "permission" ? permissionStepBody(facts) : sessionStepBody(step, facts)) ??
    step.body;
  const stepTitle = (step) =>
    (step.kind === "permission" ? permissionStepTitle(facts) : null) ?? step.title;

  function paintSession() {
    if (!ui.permission) return;
    ctx.session = facts;
    paintSketchHeads(ui.permission, facts);
    paintRowWords();
    ctx.paintStepWords?.();
  }

  /** The rows' names, what each misses and the note under them, in the session's words. */
  function paintRowWords() {
    const rows = permissionRowTexts(facts);
    for (const [row, words] of [
      [ui.accessibilityRow, rows.keys],
      [ui.inputRow, rows.input],
    ]) {
      if (!row) continue;
      row.querySelector(".ob-perm-name").textContent = words.name;
      row.querySelector(".ob-perm-missing").textContent = words.missing;
    }
    // While the listener runs the note says so instead.
    const note = ui.permissionNote;
    if (note && !note.classList.contains("is-ready")) note.textContent = rows.note;
  }

  async function learnSession() {
    const turn = (asks += 1);
    let reply;
    try {
      reply = await call("session_facts", {});
    } catch {
      return;
    }
    if (!newer(turn)) return; // a later poll answered first
    facts = sessionFacts(reply);
    paintSession();
  }

  function stopPoll() {
    clearInterval(state.permissionPoll);
    state.permissionPoll = null;
  }

  // The scene whose permission answer is awaited: a poll never overlaps one of its own scene.
  let pollInFlight = -1;
  async function refreshPermissions() {
    const gen = ctx.sceneGen;
    if (document.hidden || pollInFlight === gen) return;
    pollInFlight = gen;
    try {
      later(typeof refreshLoginItem === "function" ? refreshLoginItem() : null);
      // Each answer as { value }, a failed ask as null.
      const settle = (command) =>
        call(command, {}).then(
          (value) => ({ value }),
          () => null,
        );
      const turn = (asks += 1);
      const [status, reach, reply] = await Promise.all(
        ["permission_status", "tray_status", "session_facts"].map(settle),
      );
      if (gen !== ctx.sceneGen || !stepShown("permission")) return;
      // A failed ask keeps the session's words known so far: the session did not change. They
      // follow its answer whether or not the permission answer came.
      if (reply !== null && newer(turn)) facts = sessionFacts(reply.value);
      paintSession();
      if (status === null) return;
      paintTray(ui.permission, reach?.value ?? null);
      paintPermissions(permissionView(status.value, facts));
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

  return { stopPoll, refreshPermissions, learnSession, stepBody, stepTitle, paintSession };
}
