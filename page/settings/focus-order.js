// The settings window's keyboard focus order: which controls Tab reaches, in order, and the
// control one step before or after another. Rebuilding controls under a moving focus (a row
// redrawn by the change that Tab's leaving fired) uses this to put the focus where Tab was going.

const FOCUSABLE = "button, input, select, textarea, a[href], [tabindex]";

/** Whether Tab stops at `element`: enabled, in the tab order and drawn (no hidden ancestor). */
export function isTabStop(element) {
  if (element.disabled || element.tabIndex < 0) return false;
  if (element.closest("[hidden], [inert]")) return false;
  return element.getClientRects().length > 0;
}

/** The elements under `root` that Tab stops at, in the order it visits them (no positive tabindex). */
export function tabStops(root = document) {
  return [...root.querySelectorAll(FOCUSABLE)].filter(isTabStop);
}

/**
 * The tab stop `step` places after `element` (before it for a negative step) among `root`'s, or
 * null past either end. `element` need not be a tab stop itself: it counts from its place.
 */
export function tabStopFrom(element, step, root = document) {
  const stops = tabStops(root);
  const at = stops.indexOf(element);
  if (at >= 0) return stops[at + step] ?? null;
  const following = (stop) =>
    element.compareDocumentPosition(stop) & Node.DOCUMENT_POSITION_FOLLOWING;
  if (step > 0) return stops.filter(following)[step - 1] ?? null;
  return stops.filter((stop) => !following(stop)).at(step) ?? null;
}

/** Whether a key event is Tab (WebKitGTK sends Shift+Tab with the key "Unidentified"). */
export const isTabKey = (event) => event.key === "Tab" || event.code === "Tab";
