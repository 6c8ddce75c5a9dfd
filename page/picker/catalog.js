// The action picker's catalogue: the actions the core offers (`list_actions`) and the user's
// shortcut names (`list_shortcuts`), shared by every picker of the window.

import { catalogReply } from "../model.js";
import { invoke, toText, uiLog } from "../core/bridge.js";
import { FALLBACK_ACTIONS } from "../core/preview-host.js";

/** The picker's shared state: the action catalogue and the one pending-or-settled shortcut list. */
export const actionPicker = { catalog: [], shortcuts: null };

/** Loads the catalogue (`list_actions`); the page's small built-in list when the core fails. */
export async function loadActionCatalog() {
  try {
    const reply = await invoke("list_actions", {});
    actionPicker.catalog = catalogReply(reply) ?? [...FALLBACK_ACTIONS];
  } catch (error) {
    uiLog(`list_actions failed: ${toText(error)}`);
    actionPicker.catalog = [...FALLBACK_ACTIONS];
  }
  return actionPicker.catalog;
}

/** The catalogue loaded last ([] before the first load). */
export const getActionCatalog = () => actionPicker.catalog;

/**
 * The user's shortcut names: one answer of `list_shortcuts` kept for the window, asked again when
 * `refresh` is set. [] when the core lists none, null when the list cannot be read.
 */
export function loadShortcutNames(refresh) {
  if (refresh || actionPicker.shortcuts === null) {
    actionPicker.shortcuts = invoke("list_shortcuts", {}).then(
      (reply) => (Array.isArray(reply) ? reply.filter((n) => typeof n === "string") : []),
      () => null,
    );
  }
  return actionPicker.shortcuts;
}
