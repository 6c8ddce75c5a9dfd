// The dial editor's rows: one row per item of the ring on screen (icon, name, action, tools), the
// target select above them, and committing an edit, which saves with the rest of the form.

import {
  DIAL_ICONS,
  DIAL_ICON_NAMES,
  DIAL_MAX_ITEMS,
  DIAL_MIN_ITEMS,
  SUBMENU_VALUE,
  carryRowKeys,
  commitRing,
  cutCodePoints,
  dialBreadcrumb,
  dialDraftsFrom,
  dialIconDrawing,
  dialLabel,
  dialMenuNote,
  dialTargetOptions,
  editorRing,
  enterSubmenu,
  isDialIcon,
  isSubmenu,
  itemWithAction,
  moveInRing,
  ringWithItem,
  ringWithout,
} from "../model.js";
import { svgElement } from "../dial-render.js";
import { flip } from "../motion.js";
import { byId } from "../core/dom.js";
import { getSettings } from "../core/settings-store.js";
import { createActionPicker } from "../picker/action-picker.js";
import { isTabKey, tabStopFrom, tabStops } from "../settings/focus-order.js";
import { applySettings, refuseUnreadSettings } from "../settings/save.js";
import { dialDrafts, renderDialPreview, rowKey } from "./drafts.js";

/** Runs `task` once the next frame has been painted. */
const afterPaint = (task) => requestAnimationFrame(() => setTimeout(task, 0));

/** How many characters a label field takes (emoji count as one). */
const LABEL_INPUT_MAX = 6;

const TOOL_ICONS = Object.freeze({
  enter: "M6 3.5 10.5 8 6 12.5",
  up: "M8 12.5v-9M4 7l4-3.5L12 7",
  down: "M8 3.5v9M4 9l4 3.5L12 9",
  remove: "M4 4l8 8M12 4l-8 8",
});

/**
 * Saves the dials with the rest of the form. A refused save puts the drafts back to the stored
 * settings and redraws the rows, so one bad value is not sent again by every later save. Answers
 * whether it went through.
 */
export async function saveDialDrafts() {
  const ok = (await refuseUnreadSettings()) === null && (await applySettings());
  if (!ok) {
    dialDrafts.drafts = dialDraftsFrom(getSettings(), dialDrafts.drafts);
    renderDialEditor();
  }
  return ok;
}

function redrawRows() {
  dialDrafts.redrawAfterPress = false;
  const list = byId("dialItemList");
  if (list) flip(list, ".dial-row", (el) => el.dataset.key, renderDialEditor);
  else renderDialEditor();
}

/**
 * Puts `ring` in place of the ring on screen, draws the rows again (animated) and saves. While a
 * pointer button is down over the rows (a label's change as the press takes its focus) the rows
 * are drawn once the press has ended, so the click lands on the control it was pressed on.
 */
export function commitDialDraft(ring) {
  carryRowKeys(editorRing(dialDrafts.drafts), ring, dialDrafts.rowKeys);
  dialDrafts.drafts = commitRing(dialDrafts.drafts, ring);
  if (dialDrafts.pressed) dialDrafts.redrawAfterPress = true;
  else redrawRows();
  return saveDialDrafts();
}

/** The press over the rows has ended: rows left undrawn during it are drawn after its click. */
export function endRowPress() {
  dialDrafts.pressed = false;
  if (dialDrafts.redrawAfterPress) setTimeout(() => dialDrafts.redrawAfterPress && redrawRows(), 0);
}

/**
 * A label field stops taking input at six characters, an emoji counting as one: what was just put
 * in past the sixth goes again, as an edit of the user's (a value set from script would keep the
 * field's change from firing).
 */
function capLabelInput(label) {
  const excess = [...label.value].length - LABEL_INPUT_MAX;
  if (excess <= 0) return;
  const caret = label.selectionEnd ?? label.value.length;
  const before = [...label.value.slice(0, caret)];
  const from =
    before.length >= excess
      ? before.slice(0, before.length - excess).join("").length
      : cutCodePoints(label.value, LABEL_INPUT_MAX).length;
  const to = before.length >= excess ? caret : label.value.length;
  label.setSelectionRange(from, to);
  document.execCommand("delete");
}

function toolButton(icon, title, { danger = false, disabled = false } = {}) {
  const button = document.createElement("button");
  button.type = "button";
  button.dataset.control = icon;
  button.className = danger ? "icon-button danger" : "icon-button";
  button.title = title;
  button.setAttribute("aria-label", title);
  button.disabled = disabled;
  const svg = svgElement("svg", { viewBox: "0 0 16 16", "aria-hidden": "true" });
  svg.append(svgElement("path", { d: TOOL_ICONS[icon] }));
  button.append(svg);
  return button;
}

function rowGlyph(icon) {
  const svg = svgElement("svg", { class: "dial-row-glyph", viewBox: "0 0 24 24" });
  svg.setAttribute("aria-hidden", "true");
  for (const [tag, attributes] of dialIconDrawing(icon)) svg.append(svgElement(tag, attributes));
  return svg;
}

function renderDialRow(item, index, ring) {
  const atTop = dialDrafts.drafts.path.length === 0;
  const row = document.createElement("div");
  row.className = "dial-row";
  row.dataset.key = rowKey(item);
  row.addEventListener("pointerenter", () => {
    dialDrafts.focusedRow = index;
    renderDialPreview();
  });
  // The ring as it is now: a press's deferred redraw may leave these rows showing an older one.
  const ringNow = () => editorRing(dialDrafts.drafts);
  const itemNow = () => ringNow()[index] ?? item;
  const commitItem = (next) => commitDialDraft(ringWithItem(ringNow(), index, next));

  const icon = document.createElement("select");
  icon.className = "dial-row-icon";
  icon.dataset.control = "icon";
  icon.setAttribute("aria-label", "图标");
  for (const name of Object.keys(DIAL_ICONS)) icon.append(new Option(DIAL_ICON_NAMES[name], name));
  icon.value = isDialIcon(item.icon) ? item.icon : "note";
  icon.addEventListener("change", (event) => {
    event.stopPropagation();
    commitItem({ ...itemNow(), icon: icon.value });
  });

  const label = document.createElement("input");
  label.type = "text";
  label.className = "dial-row-label";
  label.dataset.control = "label";
  label.maxLength = LABEL_INPUT_MAX * 2; // two code units per emoji; the input handler cuts
  label.placeholder = "名称";
  label.value = item.label;
  label.setAttribute("aria-label", "名称");
  label.addEventListener("input", (event) => {
    if (!event.isComposing) capLabelInput(label);
  });
  label.addEventListener("compositionend", () => capLabelInput(label));
  label.addEventListener("change", (event) => {
    event.stopPropagation();
    commitItem({ ...itemNow(), label: dialLabel(label.value) });
  });

  const picker = createActionPicker({
    value: isSubmenu(item) ? SUBMENU_VALUE : item.action,
    emptyLabel: "暂不绑定",
    leading: atTop ? [["▸ 子菜单", SUBMENU_VALUE]] : [],
  });
  picker.dataset.control = "param";
  picker.querySelector(".action-select").dataset.control = "action";
  picker.addEventListener("change", (event) => {
    event.stopPropagation();
    const value = picker.value;
    const settle = (ask) => {
      const next = itemWithAction(itemNow(), value, ask);
      if (next === null) renderDialEditor();
      else commitItem(next);
    };
    let asks = false;
    const unasked = itemWithAction(itemNow(), value, () => {
      asks = true;
      return false;
    });
    if (!asks) {
      if (unasked === null) renderDialEditor();
      else commitItem(unasked);
      return;
    }
    // The question (a submenu's items would go) waits for a painted frame: asked from inside the
    // select popup's answer, the page would stop painting behind the dialog.
    afterPaint(() => settle((text) => window.confirm(text)));
  });

  const tools = document.createElement("div");
  tools.className = "dial-row-tools";
  if (atTop && isSubmenu(item)) {
    const enter = toolButton("enter", "编辑子菜单");
    enter.addEventListener("click", () => {
      dialDrafts.drafts = enterSubmenu(dialDrafts.drafts, index);
      renderDialEditor();
    });
    tools.append(enter);
  }
  const up = toolButton("up", "上移", { disabled: index === 0 });
  up.addEventListener("click", () => commitDialDraft(moveInRing(ringNow(), index, index - 1)));
  const down = toolButton("down", "下移", { disabled: index === ring.length - 1 });
  down.addEventListener("click", () => commitDialDraft(moveInRing(ringNow(), index, index + 1)));
  const remove = toolButton("remove", "删除", {
    danger: true,
    disabled: ring.length <= DIAL_MIN_ITEMS,
  });
  remove.addEventListener("click", () => {
    const next = ringWithout(ringNow(), index);
    if (!next) return;
    dialDrafts.focusAfter = { index, control: "remove" };
    commitDialDraft(next);
  });
  tools.append(up, down, remove);

  row.append(rowGlyph(item.icon), icon, label, picker, tools);
  return row;
}

function renderDialTarget() {
  const select = byId("dialTarget");
  if (!select) return;
  const { appDials, editingApp } = dialDrafts.drafts;
  select.replaceChildren(
    ...dialTargetOptions(appDials).map(({ value, label: text }) => new Option(text, value)),
  );
  select.value = editingApp;
  const remove = byId("removeAppDial");
  if (remove) remove.hidden = editingApp === "";
}

/**
 * Where the keyboard focus goes once the rows are rebuilt: where Tab was taking it when its
 * leaving a field fired the change, the control asked for, or the same control of the same row
 * (a parameter editor's focus goes to its row's action select).
 */
function rowFocusTarget(list) {
  const asked = dialDrafts.focusAfter;
  dialDrafts.focusAfter = null;
  if (dialDrafts.tabbing) return dialDrafts.tabbing;
  if (asked) return asked;
  const active = document.activeElement;
  // A field that just let go of the focus (Enter in the URL field) leaves it on the body.
  if (active === null || active === document.body) return dialDrafts.lastFocus;
  return list.contains(active) ? rowControlOf(active) : null;
}

/**
 * Notes a Tab pressed in a row: the change its leaving a field fires rebuilds the rows and takes
 * away the control the focus was going to, so the rebuild moves the focus on itself. The note
 * lasts for this key press only.
 */
export function noteRowTab(event) {
  if (!isTabKey(event) || event.altKey || event.ctrlKey || event.metaKey) return;
  const row = event.target.closest?.(".dial-row");
  if (!row) return;
  dialDrafts.tabbing = {
    key: row.dataset.key,
    stop: Math.max(0, tabStops(row).indexOf(event.target)),
    step: event.shiftKey ? -1 : 1,
  };
  setTimeout(() => (dialDrafts.tabbing = null), 0);
}

/** {key, control} of a control in a row; a parameter editor counts as its row's action select. */
export function rowControlOf(element) {
  const row = element.closest(".dial-row");
  const control = element.closest("[data-control]")?.dataset.control;
  if (!row || !control) return null;
  return { key: row.dataset.key, control: control === "param" ? "action" : control };
}

/** A disabled move button hands the focus to the other one ("下移" on what is now the last row). */
const FOCUS_INSTEAD = Object.freeze({ down: "up", up: "down" });

/** The control of `row` that `target` names, or the next one Tab reaches after it. */
function rowControlFor(row, target) {
  if (target.step) {
    const stops = tabStops(row);
    const from = stops[Math.min(target.stop, stops.length - 1)] ?? row;
    return tabStopFrom(from, target.step);
  }
  const usable = (control) => {
    const element = row.querySelector(`[data-control="${control}"]`);
    return element && !element.disabled ? element : null;
  };
  const instead = FOCUS_INSTEAD[target.control];
  return (
    usable(target.control) ??
    (instead && usable(instead)) ??
    row.querySelector('[data-control="action"]')
  );
}

function focusRowControl(list, target) {
  if (!target) return;
  const rows = [...list.querySelectorAll(".dial-row")];
  const row =
    target.key !== undefined
      ? rows.find((r) => r.dataset.key === target.key)
      : rows[Math.min(target.index, rows.length - 1)];
  const control = row ? rowControlFor(row, target) : null;
  // On the next turn: while a field is still letting go of the focus (Enter leaves the URL field
  // and its change rebuilt the rows), WebKitGTK would drop a focus given now. A Tab that reached
  // a control outside the rows has put the focus where it belongs.
  if (!control) return;
  setTimeout(() => {
    const active = document.activeElement;
    const landed = target.step && active && active !== document.body && !list.contains(active);
    if (control.isConnected && !landed) control.focus();
  }, 0);
}

/**
 * The index of the row under the pointer, -1 when it is over none. New rows hear no pointerenter
 * until the pointer moves, and the old rows' index may now name another row or none.
 */
function rowUnderPointer(list) {
  const at = dialDrafts.pointer;
  if (at === null) return -1;
  const row = document.elementFromPoint(at.x, at.y)?.closest(".dial-row");
  return row && row.parentElement === list ? [...list.children].indexOf(row) : -1;
}

/** Draws the rows, the preview, the breadcrumb, the target select and the pane's buttons anew. */
export function renderDialEditor() {
  const list = byId("dialItemList");
  if (!list) return;
  const drafts = dialDrafts.drafts;
  const ring = editorRing(drafts);
  const focus = rowFocusTarget(list);
  list.replaceChildren(...ring.map((item, index) => renderDialRow(item, index, ring)));
  focusRowControl(list, focus);
  dialDrafts.focusedRow = rowUnderPointer(list);
  renderDialPreview(ring);
  const crumb = byId("dialBreadcrumb");
  if (crumb) crumb.textContent = dialBreadcrumb(drafts);
  renderDialTarget();
  const back = byId("backToRoot");
  if (back) back.hidden = drafts.path.length === 0;
  const add = byId("addDialItem");
  if (add) add.disabled = ring.length >= DIAL_MAX_ITEMS;
  const note = byId("dialMenuNote");
  if (note) note.textContent = dialMenuNote(ring.length);
}
