// The DOM writer: turns a ring plan into SVG nodes, highlights and confirms items, and makes the
// hub label jump. Called only once a document exists; nothing here runs at import time.

import { STAGE_STATES, fixed2, polar, short2 } from "./geometry.js";
import { liftTransform, pillBox, ringPlan } from "./ring-plan.js";

/** The SVG namespace. */
export const SVG_NS = "http://www.w3.org/2000/svg";

/** An element of `tag` in the SVG namespace with each attribute set (values as text, never markup). */
export function svgElement(tag, attributes = {}) {
  const element = document.createElementNS(SVG_NS, tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value !== undefined && value !== null) element.setAttribute(name, String(value));
  }
  return element;
}

const textElement = (className, point, text) => {
  const element = svgElement("text", { class: className, x: fixed2(point.x), y: fixed2(point.y) });
  element.textContent = text;
  return element;
};

function itemGroup(entry) {
  const group = svgElement("g", { class: "sector-group", "data-index": entry.index });
  group.style.setProperty("--accent", entry.accent);
  group.style.setProperty("--i", String(entry.index));
  group.append(svgElement("path", { class: "sector", d: entry.path }));
  const wrap = svgElement("g", { class: "sector-icon-wrap" });
  const icon = svgElement("svg", {
    class: "sector-icon",
    x: fixed2(entry.icon.x - 12),
    y: fixed2(entry.icon.y - 12),
    width: 24,
    height: 24,
    viewBox: "0 0 24 24",
  });
  for (const [tag, attributes] of entry.drawing) icon.append(svgElement(tag, attributes));
  wrap.append(icon);
  group.append(wrap, textElement("sector-label", entry.labelPoint, entry.label));
  if (entry.key) group.append(textElement("sector-key", entry.key, entry.key.text));
  return group;
}

/** The hub label's rendered width; 13 px per character while it is not in a document. */
export function hubLabelWidth(hubLabel) {
  let measured = 0;
  if (hubLabel.isConnected) {
    try {
      measured = hubLabel.getComputedTextLength();
    } catch {
      measured = 0;
    }
  }
  return measured > 0 ? measured : 13 * [...(hubLabel.textContent ?? "")].length;
}

/**
 * Draws a ring into an empty stage (an SVG group whose origin is the dial's centre) and answers the
 * nodes the caller drives: { groups, marker, hubLabel, setHubLabel }.
 * @param {SVGGElement} stage
 * @param {object[]} items the ring's dial items, normalised
 * @param {{ inner: number, outer: number, skin: object, animate?: boolean }} options
 */
export function drawRing(stage, items, { inner, outer, skin, animate = true }) {
  const plan = ringPlan(items, { inner, outer, skin, animate });
  stage.classList.add("dial-stage");
  stage.classList.remove(...STAGE_STATES);
  if (animate) stage.classList.add("is-blooming");

  stage.append(svgElement("circle", { class: "dial-halo", cx: 0, cy: 0, r: plan.halo.r }));
  if (plan.wave)
    stage.append(svgElement("circle", { class: "dial-wave", cx: 0, cy: 0, r: plan.wave.r }));
  if (plan.beads) {
    const beads = svgElement("g", { class: "dial-beads" });
    plan.beads.forEach((bead, k) => {
      const circle = svgElement("circle", {
        cx: fixed2(bead.x),
        cy: fixed2(bead.y),
        r: short2(bead.r),
      });
      circle.style.setProperty("--k", String(k));
      beads.append(circle);
    });
    stage.append(beads);
  }
  const groups = plan.items.map((entry) => {
    const group = itemGroup(entry);
    stage.append(group);
    return {
      group,
      center: entry.angle,
      accent: entry.accent,
      lift: plan.lift,
      radius: entry.iconRadius,
    };
  });
  stage.append(svgElement("circle", { class: "dial-hub", cx: 0, cy: 0, r: short2(plan.hub.r) }));
  const marker = svgElement("path", { class: "dial-marker", d: plan.marker });
  stage.append(marker);
  const pill = plan.pill
    ? svgElement("rect", { class: "dial-pill", y: -15, height: 30, rx: 15 })
    : null;
  if (pill) stage.append(pill);
  const hubLabel = svgElement("text", { class: "dial-hub-label", x: 0, y: 1 });
  stage.append(hubLabel);

  function setHubLabel(text, isItem = false) {
    const value = String(text ?? "");
    hubLabel.textContent = value;
    hubLabel.classList.toggle("is-item", isItem === true);
    if (!pill) return;
    const box = pillBox(hubLabelWidth(hubLabel));
    pill.setAttribute("width", box.width);
    pill.setAttribute("x", box.x);
  }
  setHubLabel("ESC");
  return { groups, marker, hubLabel, setHubLabel };
}

/** Shows item `index` as selected (−1: none); the selected group moves out by its lift. */
export function highlightRing(groups, index) {
  groups.forEach((entry, i) => {
    const active = i === index;
    entry.group.classList.toggle("is-active", active);
    entry.group.classList.toggle("is-dimmed", index >= 0 && !active);
    entry.group.style.transform = active ? liftTransform(entry.center, entry.lift) : "";
  });
}

/** Plays the confirmation of item `index`: the others dim, the chosen one flashes and sends a ripple. */
export function confirmRing(stage, groups, index, { radius } = {}) {
  const chosen = groups[index];
  if (!chosen) return;
  stage.classList.add("is-confirming");
  groups.forEach((entry, i) => {
    const isChosen = i === index;
    entry.group.classList.toggle("is-confirmed", isChosen);
    entry.group.classList.toggle("is-active", isChosen);
    entry.group.classList.toggle("is-dimmed", !isChosen);
    entry.group.style.transform =
      isChosen && entry.lift ? liftTransform(entry.center, entry.lift + 7) : "";
  });
  const at = polar(chosen.center, radius ?? chosen.radius);
  const ripple = svgElement("circle", {
    class: "sector-ripple",
    cx: fixed2(at.x),
    cy: fixed2(at.y),
    r: 18,
  });
  ripple.style.setProperty("--accent", chosen.accent);
  stage.append(ripple);
  setTimeout(() => ripple.remove(), 520);
}

/** Restarts the hub label's small jump. */
export function tickHubLabel(hubLabel) {
  if (!hubLabel) return;
  hubLabel.classList.remove("is-ticking");
  hubLabel.getBoundingClientRect();
  hubLabel.classList.add("is-ticking");
}
