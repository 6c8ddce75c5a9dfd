// Small helpers every controller uses. Under node (no document) `hasDom` is false and nothing here
// touches the DOM.

/** True when the page runs in a window with a document (false under node). */
export const hasDom = typeof document !== "undefined" && typeof window !== "undefined";

/** The element with this id, or null. */
export const byId = (id) => document.getElementById(id);

/** True for an object that is neither null nor an array (a payload or a stored record). */
export const plainObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
