// Opening and drawing the dial: where and which dial a summon asks for, the ring drawn at a path
// and the hub's label.

import {
  FALLBACK_DIAL_MENU,
  activeDialReply,
  atHint,
  formatShortcut,
  itemsHint,
  itemsInTurn,
  summonReply,
} from "../model.js";
import {
  GLASS_BUD,
  HINT_BOTTOM,
  dialCenterFor,
  drawRing,
  hintBottomFor,
  short2,
  tickHubLabel,
} from "../dial-render.js";
import { invoke, uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { getDebugHints } from "../core/hints.js";
import { perf } from "../core/perf-marks.js";
import { getSettings } from "../core/settings-store.js";
import { currentSkin } from "../core/surface.js";
import { glassPill, playDialGlass } from "./dial-glass.js";
import { applySelection } from "./dial-pick.js";
import { startFrameLoop } from "./frame-loop.js";
import { cancelInkDismissal, hideGestureBadge, inkReset } from "./ink.js";
import { currentRing, dial, dialRadii, flowBusy, overlayMode, setDialMode } from "./state.js";

// The hint's keys as last logged: each new text is logged once, so a run can read what was shown.
let loggedHint = "";

function showShortcutHint() {
  const hint = byId("shortcutHint");
  if (!hint) return;
  hint.textContent = formatShortcut(getSettings().shortcut);
  if (hint.textContent === loggedHint) return;
  loggedHint = hint.textContent;
  uiLog(`dial hint: ${loggedHint}`);
}

// The hint stays clear of a dial pushed to the bottom edge: it moves above the ring.
function placeHint(viewport) {
  const hint = byId("dialHint");
  if (!hint) return;
  const bottom = hintBottomFor(dial.center, dialRadii().outer, viewport);
  hint.style.bottom = bottom === HINT_BOTTOM ? "" : `${bottom}px`;
}

async function summonPosition() {
  const hinted = atHint(getDebugHints().at);
  if (hinted) return hinted;
  try {
    return summonReply(await invoke("summon_pos", {}));
  } catch {
    return [-1, -1];
  }
}

async function summonedDial() {
  const count = itemsHint(getDebugHints().items);
  if (count !== null)
    return {
      appName: null,
      menu: itemsInTurn(getSettings().dialMenu ?? FALLBACK_DIAL_MENU, count),
    };
  try {
    return activeDialReply(await invoke("active_dial", {}));
  } catch {
    return { appName: null, menu: null };
  }
}

/** Opens the dial for the current summon (a second opening while one runs is dropped). */
export async function openDialAtCursor() {
  if (dial.openingDial) return;
  dial.openingDial = true;
  try {
    if (overlayMode() === "ink") return;
    const openedIn = overlayMode();
    // Both answers are asked for at once; the dial is laid out while the second is on its way.
    const asked = summonPosition();
    const activeAsked = summonedDial();
    const position = await asked;
    // Ink took over meanwhile, or the dial this opening is for closed or began to close (Escape
    // pressed while a resize lays it out again): drawn now, it would come back.
    const closed = openedIn === "dial" && overlayMode() !== "dial";
    if (overlayMode() === "ink" || closed || flowBusy()) return;
    const viewport = { width: window.innerWidth, height: window.innerHeight };
    dial.center = dialCenterFor(position, viewport, dialRadii().outer);
    dial.markerAngle = -Math.PI / 2;
    dial.markerTarget = -Math.PI / 2;
    dial.markerVisible = false;
    startFrameLoop();
    cancelInkDismissal();
    hideGestureBadge();
    inkReset({ fade: true, live: false });
    setDialMode("dial");
    const epoch = dial.epoch;
    dial.renderedViewport = viewport;
    placeHint(viewport);
    showShortcutHint();
    const active = await activeAsked;
    if (dial.epoch !== epoch) return;
    dial.activeDial = active;
    const tag = byId("dialAppTag");
    if (tag) {
      tag.hidden = active.appName === null;
      tag.textContent = active.appName === null ? "" : `${active.appName} 专属`;
    }
    renderDial([]);
    glassPill("hint", byId("dialHint"));
    const select = getDebugHints().select === undefined ? NaN : Number(getDebugHints().select);
    if (Number.isInteger(select) && select >= 0 && select < currentRing().length)
      applySelection(select);
    const app = active.appName === null ? "" : ` (${active.appName})`;
    uiLog(
      `dial rendered: ${currentRing().length} items${app} at ${Math.round(dial.center.x)},${Math.round(dial.center.y)}`,
    );
    perf().mark("dial rendered");
  } finally {
    dial.openingDial = false;
  }
}

/** Draws the ring at `path`, with no selection. */
export function renderDial(path = []) {
  const stage = byId("stage");
  if (!stage) return;
  dial.menuPath = [...path];
  dial.selected = -1;
  dial.markerVisible = false;
  stage.replaceChildren();
  byId("dialAnchor")?.setAttribute(
    "transform",
    `translate(${short2(dial.center.x)} ${short2(dial.center.y)})`,
  );
  const { inner, outer } = dialRadii();
  dial.nodes = drawRing(stage, currentRing(), { inner, outer, skin: currentSkin() });
  updateHubLabel(false);
  playDialGlass(GLASS_BUD, 1, 300);
}

/** The hub names the selected item, else "↩" in a submenu and "ESC" on the top ring. */
export function updateHubLabel(tick) {
  const nodes = dial.nodes;
  if (!nodes) return;
  const item = dial.selected >= 0 ? currentRing()[dial.selected] : null;
  if (item) nodes.setHubLabel(item.label, true);
  else nodes.setHubLabel(dial.menuPath.length > 0 ? "↩" : "ESC");
  if (tick) tickHubLabel(nodes.hubLabel);
}
