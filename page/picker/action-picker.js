// The action picker: choosing what a dial item or a gesture runs.
//
// One composite control wherever an action is chosen. Mount it like this:
//   await loadActionCatalog();                       // once, before the first picker is built
//   const picker = createActionPicker({ value: id, emptyLabel: "暂不绑定", leading: [] });
//   picker.addEventListener("change", () => save(picker.value));
//   row.append(picker);
// "change" fires only when a new complete id is settled (never for the controls inside, never
// when `picker.value = id` is set); `picker.disabled = true` disables everything inside and
// `picker.focusSelect()` focuses its select. `leading` is a list of [label, value] options put
// before the empty one.

import {
  CUSTOM_ACTION_KINDS,
  KIND_OPTION,
  customActionId,
  parseCustomAction,
  staleActionName,
} from "../model.js";
import { uiLog } from "../core/bridge.js";
import { actionPicker } from "./catalog.js";
import { PARAM_EDITORS } from "./param-editors.js";

const pickerControls = (root) => root.querySelectorAll("select, input, button");

/** The select's options: `leading`, the empty option, the catalogue by group, then "更多". */
function actionOptions(select, { emptyLabel, leading }) {
  for (const [text, value] of leading) select.append(new Option(text, value));
  select.append(new Option(emptyLabel, ""));
  const groups = new Map();
  for (const action of actionPicker.catalog) {
    if (!groups.has(action.group)) {
      const group = document.createElement("optgroup");
      group.label = action.group;
      groups.set(action.group, group);
      select.append(group);
    }
    groups.get(action.group).append(new Option(action.label, action.id));
  }
  const more = document.createElement("optgroup");
  more.label = "更多";
  for (const { kind, label } of CUSTOM_ACTION_KINDS)
    more.append(new Option(label, KIND_OPTION + kind));
  select.append(more);
}

/** A new picker showing `value` (see the mount above). */
export function createActionPicker({ value = "", emptyLabel = "暂不绑定", leading = [] } = {}) {
  const root = document.createElement("div");
  root.className = "action-picker";
  // First of all listeners: the page hears the settled id only, never a control inside.
  root.addEventListener("change", (event) => {
    if (event.target !== root) event.stopImmediatePropagation();
  });
  const select = document.createElement("select");
  select.className = "action-select";
  select.setAttribute("aria-label", "动作");
  actionOptions(select, { emptyLabel, leading });
  root.append(select);

  let committed = typeof value === "string" ? value : "";
  let editor = null;
  let disabled = false;

  function showEditor(kind, current, fresh) {
    editor?.remove();
    editor = null;
    const make = kind ? PARAM_EDITORS[kind] : null;
    if (!make) return;
    if (fresh) uiLog(`action picker: ${kind} editor`);
    editor = make({
      current,
      fresh,
      commit: (argument) => commit(customActionId(kind, argument)),
      revert: sync,
      isDisabled: () => disabled,
    });
    root.append(editor);
    if (disabled)
      for (const control of [editor, ...pickerControls(editor)]) control.disabled = true;
  }

  function sync() {
    for (const orphan of select.querySelectorAll("option.orphan")) orphan.remove();
    const parsed = parseCustomAction(committed);
    if (parsed) {
      select.value = KIND_OPTION + parsed.kind;
    } else {
      select.value = committed;
      if (select.value !== committed || committed.startsWith(KIND_OPTION)) {
        // Kept and shown as it is stored: an application removed since, say.
        const orphan = new Option(`${staleActionName(committed)}（已失效）`, committed);
        orphan.className = "orphan";
        orphan.title = committed;
        select.insertBefore(orphan, select.querySelector("optgroup"));
        orphan.selected = true;
      }
    }
    showEditor(parsed?.kind, parsed?.value ?? "", false);
  }

  function commit(next) {
    const changed = next !== committed;
    committed = next;
    sync();
    if (changed) root.dispatchEvent(new Event("change", { bubbles: true }));
  }

  select.addEventListener("change", () => {
    const chosen = select.value;
    if (
      !chosen.startsWith(KIND_OPTION) ||
      select.selectedOptions[0]?.classList.contains("orphan")
    ) {
      commit(chosen);
      return;
    }
    const kind = chosen.slice(KIND_OPTION.length);
    const parsed = parseCustomAction(committed);
    showEditor(kind, parsed?.kind === kind ? parsed.value : "", true);
  });

  Object.defineProperties(root, {
    value: {
      get: () => committed,
      set: (next) => {
        committed = typeof next === "string" ? next : "";
        sync();
      },
    },
    disabled: {
      get: () => disabled,
      set: (next) => {
        disabled = Boolean(next);
        for (const control of pickerControls(root)) {
          if (!("busy" in control.dataset)) control.disabled = disabled;
        }
      },
    },
  });
  root.focusSelect = (options) => select.focus(options);
  sync();
  return root;
}
