// Dial drawing: builds the SVG structure of a ring; its looks and motion live in dial.css and skins.css.

export const SVG_NS = "http://www.w3.org/2000/svg";

/** An element of `tag` in the SVG namespace with each attribute set (values as text, never markup). */
export function svgElement(tag, attributes = {}) {
  const element = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value !== undefined && value !== null) element.setAttribute(name, String(value));
  }
  return element;
}
