// The dial-contents pane's controls around the rows: the target select and its app picker (a dial
// of an application's own), removing an app dial, adding an item, going back to the top ring,
// restoring the default dial, and the list's pointer and focus.

import {
  APP_DIAL_MAX,
  NEW_APP_DIAL,
  addAppDial,
  appIdentityReply,
  appPickerOptions,
  backToRoot,
  defaultDialReply,
  editorRing,
  removeAppDial,
  resetShownDial,
  ringWithAdded,
  switchDialTarget,
} from "../model.js";
import { invoke, toText, uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { getActionCatalog } from "../picker/catalog.js";
import { setSaveStatus } from "../settings/toast.js";
import { dialDrafts, renderDialPreview } from "./drafts.js";
import {
  commitDialDraft,
  endRowPress,
  noteRowTab,
  renderDialEditor,
  rowControlOf,
  saveDialDrafts,
} from "./rows.js";

/** The save status line, in its error style when `bad`. */
function dialStatus(text, bad = false) {
  setSaveStatus(text, bad ? "error" : "success");
}

function switchDialTargetTo(bundleId) {
  dialDrafts.drafts = switchDialTarget(dialDrafts.drafts, bundleId);
  renderDialEditor();
}

function openAppPicker() {
  const select = byId("appPickerSelect");
  const picker = byId("appPicker");
  if (!select || !picker) return;
  const options = appPickerOptions(getActionCatalog());
  select.replaceChildren(...options.map(({ value, label: text }) => new Option(text, value)));
  picker.hidden = false;
  const confirm = byId("appPickerConfirm");
  if (confirm) {
    confirm.disabled = options.length === 0 || dialDrafts.drafts.appDials.length >= APP_DIAL_MAX;
  }
}

/** Hides the app picker; the target select takes the focus back when it was inside. */
function hideAppPicker() {
  const picker = byId("appPicker");
  if (!picker || picker.hidden) return;
  const hadFocus = picker.contains(document.activeElement);
  picker.hidden = true;
  if (hadFocus) byId("dialTarget")?.focus();
}

async function confirmAppPicker() {
  const path = byId("appPickerSelect")?.value;
  if (!path) return;
  let identity;
  try {
    identity = appIdentityReply(await invoke("app_identity", { path }));
  } catch (error) {
    dialStatus(toText(error), true);
    return;
  }
  if (identity === null) {
    uiLog("app_identity: the reply is not an application identity");
    return;
  }
  const added = addAppDial(dialDrafts.drafts, identity);
  if (added === null) return;
  hideAppPicker();
  dialDrafts.drafts = added.drafts;
  renderDialEditor();
  if (added.existing) {
    dialStatus(`${added.existing.name} 已经有专属转盘了，已切过去`);
    return;
  }
  if (await saveDialDrafts()) {
    dialStatus(`已为 ${added.created.name} 创建专属转盘，在它里面召唤时会自动换上`);
  }
}

async function resetShownDialMenu() {
  if (!window.confirm("恢复默认转盘？当前的自定义内容会被覆盖。")) return;
  let ring;
  try {
    ring = defaultDialReply(await invoke("default_dial", {}));
  } catch (error) {
    uiLog(`default_dial failed: ${toText(error)}`);
    return;
  }
  if (ring === null) return;
  dialDrafts.drafts = resetShownDial(dialDrafts.drafts, ring);
  renderDialEditor();
  await saveDialDrafts();
}

/** Wires the pane's controls and the list's pointer and focus tracking. */
export function bindDialEditor() {
  const on = (id, event, handler) => byId(id)?.addEventListener(event, handler);
  on("dialTarget", "change", (event) => {
    event.stopPropagation();
    const select = event.currentTarget;
    if (select.value === NEW_APP_DIAL) {
      select.value = dialDrafts.drafts.editingApp;
      openAppPicker();
      return;
    }
    hideAppPicker();
    switchDialTargetTo(select.value);
  });
  on("appPickerSelect", "change", (event) => event.stopPropagation());
  on("appPickerCancel", "click", hideAppPicker);
  on("appPickerConfirm", "click", confirmAppPicker);
  on("removeAppDial", "click", async () => {
    const { appDials, editingApp } = dialDrafts.drafts;
    const shown = appDials.find((d) => d.bundleId === editingApp);
    if (!shown) return;
    if (!window.confirm(`删除「${shown.name}」的专属转盘？之后在它里面会用回默认转盘。`)) return;
    dialDrafts.drafts = removeAppDial(dialDrafts.drafts);
    renderDialEditor();
    await saveDialDrafts();
  });
  on("addDialItem", "click", () => {
    const next = ringWithAdded(editorRing(dialDrafts.drafts));
    if (next) commitDialDraft(next);
  });
  on("backToRoot", "click", () => {
    dialDrafts.drafts = backToRoot(dialDrafts.drafts);
    renderDialEditor();
  });
  on("resetDialMenu", "click", resetShownDialMenu);
  on("dialItemList", "focusin", (event) => (dialDrafts.lastFocus = rowControlOf(event.target)));
  on("dialItemList", "keydown", noteRowTab);
  on("dialItemList", "pointermove", (event) => {
    dialDrafts.pointer = { x: event.clientX, y: event.clientY };
  });
  on("dialItemList", "pointerdown", () => (dialDrafts.pressed = true));
  for (const type of ["pointerup", "pointercancel"]) {
    window.addEventListener(type, () => dialDrafts.pressed && endRowPress(), true);
  }
  on("dialItemList", "pointerleave", () => {
    dialDrafts.pointer = null;
    dialDrafts.focusedRow = -1;
    renderDialPreview();
  });
}
