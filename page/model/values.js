// Small helpers every model module shares: type checks, own-key reads, deep freezing of the tables,
// and cutting a text by code points; and the one text the whole page shows for an error.

/** True when `object` (any value) has its own property `key`. */
export const hasOwn = (object, key) =>
  object !== null && object !== undefined && Object.prototype.hasOwnProperty.call(object, key);
/** True for a plain record: an object that is neither null nor an array. */
export const isObject = (value) =>
  value !== null && typeof value === "object" && !Array.isArray(value);
/** True for a string. */
export const isText = (value) => typeof value === "string";
/** True for anything that is not a string with a character other than white space. */
export const isBlank = (value) => !isText(value) || value.trim() === "";
/** True for a number that is neither NaN nor infinite. */
export const isFiniteNumber = (value) => typeof value === "number" && Number.isFinite(value);
/** The own property `key` of a record; undefined for anything else. */
export const own = (object, key) =>
  isObject(object) && hasOwn(object, key) ? object[key] : undefined;

/** Freezes a table and everything in it, and answers it. */
export function deepFreeze(value) {
  if (value && typeof value === "object" && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const key of Object.keys(value)) deepFreeze(value[key]);
  }
  return value;
}

/** First `count` code points of a text (never splits a surrogate pair). */
export function cutCodePoints(text, count) {
  let out = "";
  let taken = 0;
  for (const ch of text) {
    if (taken === count) break;
    out += ch;
    taken += 1;
  }
  return out;
}

/**
 * The text shown for a failed command or anything thrown: a text as it is, else its `message`, else
 * the value as text; "未知错误" when there is no value at all.
 * @param {unknown} error
 * @returns {string}
 */
export const errorText = (error) =>
  typeof error === "string" ? error : String(error?.message ?? error ?? "未知错误");
