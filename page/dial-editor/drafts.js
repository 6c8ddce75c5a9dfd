// The dial editor's drafts: their state, where they start, how saved dials replace them, and the
// preview of the ring on screen.

import { adoptRowKeys, dialDraftsFrom, editorRing } from "../model.js";
import { RING, drawRing, highlightRing, svgElement } from "../dial-render.js";
import { byId } from "../core/dom.js";
import { getSettings } from "../core/settings-store.js";
import { currentSkin } from "../core/surface.js";
import { getActionCatalog, loadActionCatalog } from "../picker/catalog.js";

/**
 * The dial editor's state: `drafts` (model.js: the default dial, the app dials, the dial on
 * screen, the app edited and the ring path), the row under the pointer and where the pointer is,
 * whether a pointer button is down over the rows (and a redraw waits for its end), and the rows'
 * keys.
 */
export const dialDrafts = {
  drafts: dialDraftsFrom(null),
  focusedRow: -1,
  pointer: null, // {x, y}: the pointer's last place over the list (client pixels), else null
  pressed: false,
  redrawAfterPress: false,
  focusAfter: null, // {index, control}: the control the next rebuild focuses
  tabbing: null, // {key, stop, step}: a Tab pressed in a row, for the key press it is in
  lastFocus: null, // the control of the list that had the focus last
  rowKeys: new WeakMap(),
  nextRowKey: 1,
};

/** The drafts (see `dialDrafts`). */
export const getDialDrafts = () => dialDrafts.drafts;

const PREVIEW_INNER = 38;

/** A stable key of a row's item, for the rows' animation and focus across rebuilds. */
export function rowKey(item) {
  if (!dialDrafts.rowKeys.has(item)) dialDrafts.rowKeys.set(item, dialDrafts.nextRowKey++);
  return String(dialDrafts.rowKeys.get(item));
}

/**
 * Seeds the drafts from the loaded settings (the safety ring when there is no saved dial), after
 * the catalogue the rows' pickers show has loaded.
 */
export async function startDialEditor() {
  if (getActionCatalog().length === 0) await loadActionCatalog();
  dialDrafts.drafts = dialDraftsFrom(getSettings());
  dialDrafts.focusedRow = -1;
}

/** Saved dials replace the drafts; the dial edited stays on screen while it exists. Not redrawn. */
export function adoptSavedDials() {
  const before = dialDrafts.drafts;
  dialDrafts.drafts = dialDraftsFrom(getSettings(), before);
  const after = dialDrafts.drafts;
  if (after.editingApp === before.editingApp && after.path.length === before.path.length) {
    adoptRowKeys(before.dial, after.dial, dialDrafts.rowKeys);
    adoptRowKeys(editorRing(before), editorRing(after), dialDrafts.rowKeys);
  }
  renderDialPreview(); // the skin may have changed
}

/** Draws the preview of a ring (the ring on screen by default) in the current skin. */
export function renderDialPreview(items = editorRing(dialDrafts.drafts)) {
  const svg = byId("dialPreview");
  if (!svg) return;
  const skin = currentSkin();
  const group = svgElement("g", { "data-skin": skin.id });
  svg.replaceChildren(group);
  const nodes = drawRing(group, items, {
    inner: PREVIEW_INNER,
    outer: PREVIEW_INNER + RING,
    skin,
    animate: false,
  });
  const focused = dialDrafts.focusedRow;
  highlightRing(nodes.groups, focused < items.length ? focused : -1);
  if (focused >= 0 && focused < items.length) nodes.setHubLabel(items[focused].label || "—", true);
  else nodes.setHubLabel("");
}
