// Values that cross from the page to the test as Playwright carries them, the same in every engine:
// undefined stays undefined (in objects and arrays too), NaN, ±Infinity and -0 stay themselves and
// a Date stays a Date. WebDriver alone would turn undefined into null and drop the rest.

const TAG = "~gl";

/**
 * The expression the engine evaluates: calls the function whose source is `source` with `arg`,
 * awaits it and answers its result as tagged JSON text.
 */
export function evaluationExpression(source, arg) {
  const argument = arg === undefined ? "undefined" : JSON.stringify(arg);
  return `(async () => {
  const fn = (${source});
  const result = await (typeof fn === "function" ? fn(${argument}) : fn);
  return JSON.stringify({ v: result }, function (key, value) {
    const raw = this[key];
    if (raw === undefined) return { "${TAG}": "u" };
    if (typeof raw === "number" && (!Number.isFinite(raw) || Object.is(raw, -0)))
      return { "${TAG}": "n", n: Object.is(raw, -0) ? "-0" : String(raw) };
    if (raw instanceof Date) return { "${TAG}": "d", t: raw.getTime() };
    if (typeof raw === "bigint") return { "${TAG}": "n", n: String(raw) };
    if (typeof Node !== "undefined" && raw instanceof Node) return { "${TAG}": "node", name: raw.nodeName };
    return value;
  });
})()`;
}

function restore(value) {
  if (value === null || typeof value !== "object") return value;
  if (Object.prototype.hasOwnProperty.call(value, TAG)) {
    switch (value[TAG]) {
      case "u":
        return undefined;
      case "n":
        return value.n === "-0" ? -0 : Number(value.n);
      case "d":
        return new Date(value.t);
      default:
        return {};
    }
  }
  if (Array.isArray(value)) {
    for (let i = 0; i < value.length; i += 1) value[i] = restore(value[i]);
    return value;
  }
  for (const key of Object.keys(value)) value[key] = restore(value[key]);
  return value;
}

/** The value an evaluation answered, from its tagged JSON text. */
export function decodeValue(text) {
  if (typeof text !== "string") return text;
  return restore(JSON.parse(text)).v;
}
