// Picking: acting on the selection (an action, a submenu, back or closing) and switching rings.

import { errorText, isSubmenu } from "../model.js";
import { GLASS_BUD, confirmRing, highlightRing } from "../dial-render.js";
import { wait } from "../motion.js";
import { invoke, uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { glassScale, playDialGlass } from "./dial-glass.js";
import { showDialToast } from "./dial-toast.js";
import { DIAL_EXIT_MS, renderDial } from "./ring.js";
import {
  beginFlow,
  currentRing,
  endFlow,
  flowAlive,
  flowBusy,
  getModeEpoch,
  menuPath,
  ringNodes,
  selectedIndex,
} from "./state.js";

const SUCCESS_WAIT_MS = 110;
const EMPTY_ACTION_TOAST_MS = 2200;
const ERROR_TOAST_MS = 2600;

/**
 * The picks of one overlay; `dismiss()` (the overlay's modes) closes it. `activateSelected()` acts
 * on the selection, single-flight: while one pick confirms and exits, another does nothing.
 * `switchMenu(path)` animates the ring out and draws the ring at `path` (into a submenu or back).
 */
export function createPick({ dismiss }) {
  async function activateSelected() {
    const nodes = ringNodes();
    if (!nodes || flowBusy()) return;
    const index = selectedIndex();
    if (index < 0) {
      if (menuPath().length === 0) dismiss();
      else switchMenu(menuPath().slice(0, -1));
      return;
    }
    const item = currentRing()[index];
    if (!item) return;
    if (isSubmenu(item)) {
      switchMenu([...menuPath(), index]);
      return;
    }
    const action = typeof item.action === "string" ? item.action : "";
    if (action.trim() === "") {
      showDialToast(
        `「${item.label}」还没绑定动作，去设置 → 转盘内容里选一个`,
        "warn",
        EMPTY_ACTION_TOAST_MS,
      );
      return;
    }
    const epoch = getModeEpoch();
    const flow = beginFlow();
    const stage = byId("stage");
    confirmRing(stage, nodes.groups, index);
    try {
      await invoke("run_action", { action });
    } catch (error) {
      const message = errorText(error);
      uiLog(`dial action failed: ${action} → ${message}`);
      if (!flowAlive(flow, epoch) || ringNodes() !== nodes) return;
      endFlow();
      showDialToast(message, "error", ERROR_TOAST_MS);
      stage.classList.remove("is-confirming");
      for (const entry of nodes.groups) entry.group.classList.remove("is-confirmed");
      highlightRing(nodes.groups, selectedIndex());
      return;
    }
    await wait(SUCCESS_WAIT_MS);
    if (flowAlive(flow, epoch)) dismiss();
  }

  async function switchMenu(path) {
    const stage = byId("stage");
    if (!stage || !ringNodes() || flowBusy()) return;
    const exit = path.length > menuPath().length ? "is-diving" : "is-surfacing";
    const epoch = getModeEpoch();
    const flow = beginFlow();
    stage.classList.add(exit);
    playDialGlass(glassScale(), GLASS_BUD, DIAL_EXIT_MS);
    await wait(DIAL_EXIT_MS);
    stage.classList.remove(exit);
    if (!flowAlive(flow, epoch)) return;
    endFlow();
    renderDial(path);
  }

  return { activateSelected, switchMenu };
}
