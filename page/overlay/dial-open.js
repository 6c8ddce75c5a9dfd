// Opening the dial for a summon: where and which dial it asks for, the hint below it (with the
// keys that summon it on this session's route), and the ring drawn once both answers came; a
// window moved to another monitor lays it out again.

import {
  FALLBACK_DIAL_MENU,
  activeDialReply,
  atHint,
  itemsHint,
  itemsInTurn,
  keysRun,
  sessionFacts,
  summonKeys,
  summonReply,
} from "../model.js";
import { HINT_BOTTOM, dialCenterFor, hintBottomFor } from "../dial-render.js";
import { invoke, uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { getDebugHints } from "../core/hints.js";
import { perf } from "../core/perf-marks.js";
import { getSettings } from "../core/settings-store.js";
import { glassPill } from "./dial-glass.js";
import { applySelection, renderDial } from "./ring.js";
import {
  currentRing,
  dialCenter,
  dialRadii,
  flowBusy,
  getModeEpoch,
  overlayMode,
  useDial,
} from "./state.js";

// The hint's keys as last logged: each new text is logged once, so a run can read what was shown.
let loggedHint = null;
// What the session allows, as last told (null: not yet, the stored shortcut's keys show).
let session = null;

/**
 * Writes the summon's keys into the dial's hint: the stored shortcut's, the key the desktop chose
 * through its portal, or none where the desktop's own binding summons or another program holds
 * the shortcut (the keycap and its "press again" hide: Escape closes). Answers the keys written
 * (null without the hint).
 */
export function writeShortcutHint() {
  const hint = byId("shortcutHint");
  if (!hint) return null;
  const keys = keysRun(summonKeys(session, getSettings().shortcut));
  hint.textContent = keys;
  hint.hidden = keys === "";
  const again = byId("shortcutHintAgain");
  if (again) again.hidden = keys === "";
  return keys;
}

// The hint of a dial on screen: written, and logged when it changed.
function showShortcutHint() {
  const keys = writeShortcutHint();
  if (keys === null || keys === loggedHint) return;
  loggedHint = keys;
  uiLog(`dial hint: ${keys === "" ? "no keys" : keys}`);
}

// Asked at every summon: the portal may bind, change or lose its key while GyroLune runs. A
// failed ask keeps what was known.
async function learnSession() {
  try {
    session = sessionFacts(await invoke("session_facts", {}));
  } catch {
    // the last answer stands
  }
}

// The hint stays clear of a dial pushed to the bottom edge: it moves above the ring.
function placeHint(viewport) {
  const hint = byId("dialHint");
  if (!hint) return;
  const bottom = hintBottomFor(dialCenter(), dialRadii().outer, viewport);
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

/**
 * The opening of the dial of one overlay; `modes` (createModes) makes the change to the dial's mode.
 * `openDialAtCursor()` opens the dial for the current summon (a second opening while one runs is
 * dropped); `relayout()` opens it again if the window's size changed since it was laid out.
 */
export function createOpening({ modes }) {
  let opening = false;
  // The viewport the dial was last laid out for (null before the first opening).
  let laidOut = null;

  async function openDialAtCursor() {
    if (opening) return;
    opening = true;
    try {
      if (overlayMode() === "ink") return;
      const openedIn = overlayMode();
      // The answers are asked for at once; the dial is laid out while the active dial is on its
      // way. What the session allows comes with the position: the hint's keys are right at once.
      const learned = learnSession();
      const asked = summonPosition();
      const activeAsked = summonedDial();
      const [position] = await Promise.all([asked, learned]);
      // Ink took over meanwhile, or the dial this opening is for closed or began to close (Escape
      // pressed while a resize lays it out again): drawn now, it would come back.
      const closed = openedIn === "dial" && overlayMode() !== "dial";
      if (overlayMode() === "ink" || closed || flowBusy()) return;
      const viewport = { width: window.innerWidth, height: window.innerHeight };
      const epoch = modes.openDial(dialCenterFor(position, viewport, dialRadii().outer));
      laidOut = viewport;
      placeHint(viewport);
      showShortcutHint();
      const active = await activeAsked;
      if (getModeEpoch() !== epoch) return;
      useDial(active);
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
      const center = dialCenter();
      uiLog(
        `dial rendered: ${currentRing().length} items${app} at ${Math.round(center.x)},${Math.round(center.y)}`,
      );
      perf().mark("dial rendered");
    } finally {
      opening = false;
    }
  }

  // Only a window moved to another monitor redraws the dial; the fitting at summon time does not.
  function relayout() {
    // A dial on its way out or confirming a pick keeps its place until it has gone.
    if (overlayMode() !== "dial" || !laidOut || flowBusy()) return;
    if (window.innerWidth === laidOut.width && window.innerHeight === laidOut.height) return;
    openDialAtCursor();
  }

  return { openDialAtCursor, relayout };
}
