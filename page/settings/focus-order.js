// The settings window's keyboard focus order: which controls Tab reaches, in order, and the
// control one step before or after another. Rebuilding controls under a moving focus (a row
// redrawn by the change that Tab's leaving fired) uses this to put the focus where Tab was going.

const FOCUSABLE = "button, input, select, textarea, a[href], [tabindex]";

/** Whether Tab stops at `element`: enabled, in the tab order and drawn (no hidden ancestor). */
export function isTabStop(element) {
  if (element.disabled || element.tabIndex < 0) return false;
  if (element.closest("[hidden], [inert]")) return false;
  if (element.getClientRects().length === 0) return false;
  return element.type === "radio" && element.name ? isRadioGroupStop(element) : true;
}

/** Tab stops once in a group of radio buttons: at its checked radio, else at its first. */
function isRadioGroupStop(radio) {
  const group = [...document.getElementsByName(radio.name)].filter(
    (other) => other.type === "radio" && other.form === radio.form && !other.disabled,
  );
  return radio === (group.find((other) => other.checked) ?? group[0]);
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

/**
 * Keeps Tab and Shift+Tab going round the controls of `root`: past the last one the focus goes to
 * the first, and back. Left to the engine, the focus would leave the page for the window around
 * it, which holds nothing else to focus: one press with no focus seen anywhere.
 */
export function bindFocusWrap(root) {
  if (!root) return;
  root.addEventListener("keydown", (event) => {
    if (!isTabKey(event) || event.defaultPrevented) return;
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const stops = tabStops(root);
    if (stops.length === 0) return;
    // From the last stop to the first, or with Shift from the first to the last.
    const [from, target] = event.shiftKey ? [stops[0], stops.at(-1)] : [stops.at(-1), stops[0]];
    if (document.activeElement !== from) return;
    event.preventDefault();
    target.focus();
  });
}

/**
 * Styles the selects of `root` anew whenever the page gets the focus back. While a select's popup
 * list holds the grab the page has no focus, and WebKitGTK does not restyle an element whose focus
 * changes meanwhile: a select whose choice moved the focus on (to a parameter editor) keeps its
 * focus ring beside the one of the control now focused.
 */
export function bindFocusRestyle(root) {
  if (!root) return;
  window.addEventListener("focus", () => {
    const selects = [...root.querySelectorAll("select")];
    for (const select of selects) select.style.setProperty("--restyled", "1");
    requestAnimationFrame(() => {
      for (const select of selects) select.style.removeProperty("--restyled");
    });
  });
}
