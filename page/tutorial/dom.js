// The tutorial's small DOM builders: elements, glyphs, check marks, key caps, and pointer points
// in an SVG element's own units.

import { svgElement } from "../dial-render.js";

/** An HTML element; strings among the children become text, never markup. */
export function h(tag, props = {}, ...children) {
  const element = document.createElement(tag);
  for (const [name, value] of Object.entries(props)) {
    if (value === undefined || value === null || value === false) continue;
    if (name === "class") element.className = value;
    else if (name === "text") element.textContent = value;
    else element.setAttribute(name, value === true ? "" : String(value));
  }
  for (const child of children.flat())
    if (child !== null && child !== undefined) element.append(child);
  return element;
}

/** A 48 × 48 glyph drawn by one path `path`, with class `className`. */
export const glyphSvg = (className, path) => {
  const svg = svgElement("svg", { class: className, viewBox: "0 0 48 48", "aria-hidden": "true" });
  svg.append(svgElement("path", { d: path }));
  return svg;
};

/** The round check mark of a task, ticked by an `is-done` parent. */
export const checkMark = () => {
  const svg = svgElement("svg", { class: "ob-check", viewBox: "0 0 20 20", "aria-hidden": "true" });
  svg.append(svgElement("circle", { cx: 10, cy: 10, r: 9 }));
  svg.append(svgElement("path", { d: "M6 10.4 8.8 13 14 7.4", pathLength: 1 }));
  return svg;
};

/** Replaces `container`'s children by one key cap per text of `caps`, after a `lead` word if any. */
export const renderKeyCaps = (container, caps, lead = null) => {
  container.replaceChildren(
    ...(lead ? [h("span", { class: "ob-keys-lead", text: lead })] : []),
    ...caps.map((cap, i) => {
      const key = h("kbd", { class: "ob-cap", text: cap });
      key.style.setProperty("--i", String(i));
      return key;
    }),
  );
};

/** A point of a pointer event in the units of an SVG element's own coordinates ((0, 0) without). */
export function toUnits(element, event) {
  const matrix = element?.getScreenCTM?.();
  if (!matrix) return { x: 0, y: 0 };
  const p = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
  return { x: p.x, y: p.y };
}
