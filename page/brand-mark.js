// The brand mark: a six-item dial with one item flicked out, as static markup and as an animation.

import { svgElement } from "./dial-render.js";
import { SPRING, springTo, tweenTo } from "./motion.js";

export const LOGO = Object.freeze({
  cx: 486,
  cy: 538,
  inner: 192,
  outer: 384,
  hub: 79.4,
  wedges: 6,
  gap: 6,
  flicked: 1,
  flick: 38.4,
  grow: 17.92,
});

const rad = (deg) => (deg * Math.PI) / 180;
const round2 = (v) => Math.round(v * 100) / 100;

function pointAt(cx, cy, radius, deg) {
  return `${(cx + radius * Math.cos(rad(deg))).toFixed(1)} ${(cy + radius * Math.sin(rad(deg))).toFixed(1)}`;
}

/** An annulus sector about (cx, cy) from `from` to `to` degrees. */
export function sectorPathText(cx, cy, inner, outer, from, to) {
  return (
    `M${pointAt(cx, cy, outer, from)}A${outer} ${outer} 0 0 1 ${pointAt(cx, cy, outer, to)}` +
    `L${pointAt(cx, cy, inner, to)}A${inner} ${inner} 0 0 0 ${pointAt(cx, cy, inner, from)}Z`
  );
}

/** The six wedges; the flicked one also carries its shift and its popped-out path. */
export function logoWedges() {
  const { cx, cy, inner, outer, wedges, gap, flicked, flick, grow } = LOGO;
  const half = 360 / wedges / 2;
  const list = [];
  for (let index = 0; index < wedges; index += 1) {
    const center = -90 + index * (360 / wedges);
    const from = center - half + gap / 2;
    const to = center + half - gap / 2;
    const wedge = { index, center, home: sectorPathText(cx, cy, inner, outer, from, to) };
    if (index === flicked) {
      const shift = {
        x: round2(flick * Math.cos(rad(center))),
        y: round2(flick * Math.sin(rad(center))),
      };
      wedge.shift = shift;
      wedge.popped = sectorPathText(cx + shift.x, cy + shift.y, inner, outer + grow, from, to);
    }
    list.push(wedge);
  }
  return list;
}

const attr = (text) =>
  String(text)
    .replace(/&/g, "&amp;")
    .replace(/"/g, "&quot;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;");

/** The static mark's SVG content for a viewBox "0 0 1024 1024". */
export function logoMarkup({ restOpacity = 0.9, popFill = "url(#brandSunset)" } = {}) {
  const parts = [];
  let popped = "";
  for (const wedge of logoWedges()) {
    if (wedge.popped) popped = `<path d="${wedge.popped}" fill="${attr(popFill)}"/>`;
    else parts.push(`<path d="${wedge.home}" fill="currentColor" opacity="${attr(restOpacity)}"/>`);
  }
  parts.push(popped);
  parts.push(`<circle cx="${LOGO.cx}" cy="${LOGO.cy}" r="${LOGO.hub}" fill="${attr(popFill)}"/>`);
  return parts.join("");
}

/** Writes the animated mark's parts into an svg and answers them. */
export function mountMark(svg) {
  svg.replaceChildren();
  svg.setAttribute("viewBox", "0 0 1024 1024");
  const { cx, cy } = LOGO;
  const ring = svgElement("circle", { class: "mark-ring", cx, cy, r: LOGO.inner });
  svg.append(ring);
  const wedgeData = logoWedges();
  const wedges = wedgeData.map((w) =>
    svgElement("path", { class: w.popped ? "mark-wedge is-home" : "mark-wedge", d: w.home }),
  );
  svg.append(...wedges);
  const flicked = wedgeData[LOGO.flicked];
  const pop = svgElement("path", { class: "mark-pop", d: flicked.popped });
  const hub = svgElement("circle", { class: "mark-hub", cx, cy, r: LOGO.hub });
  const hubLit = svgElement("circle", { class: "mark-hub is-lit", cx, cy, r: LOGO.hub });
  svg.append(pop, hub, hubLit);
  return { svg, shift: flicked.shift, wedges, home: wedges[LOGO.flicked], pop, ring, hub, hubLit };
}

/**
 * Plays the mark: the wedges turn in like an aperture, the hub pops, then one wedge flicks out.
 * Every animation is scheduled at once with its own delay (timers slow down in hidden windows).
 */
export function playMark(mark, { delay = 0, pace = 1 } = {}) {
  const at = (t) => delay + t * pace;
  const animations = [];
  const add = (animation) => {
    if (animation) animations.push(animation);
  };
  const wedgeSpring = pace < 1 ? SPRING.settle : SPRING.gentle;
  mark.wedges.forEach((wedge, i) => {
    add(
      springTo(
        wedge,
        { rotate: -64, scale: 0.42, opacity: 0 },
        { rotate: 0, scale: 1, opacity: 1 },
        { spring: wedgeSpring, delay: at(i * 60) },
      ),
    );
  });
  add(
    springTo(
      mark.hub,
      { scale: 0, opacity: 0 },
      { scale: 1, opacity: 1 },
      { spring: SPRING.pop, delay: at(400) },
    ),
  );
  const flickAt = at(860);
  const { x, y } = mark.shift;
  add(
    springTo(
      mark.home,
      { x: 0, y: 0 },
      { x, y },
      { spring: SPRING.flick, delay: flickAt, fill: "forwards" },
    ),
  );
  add(
    tweenTo(
      mark.home,
      { opacity: 1 },
      { opacity: 0 },
      { duration: 140, delay: flickAt, easing: "linear", fill: "forwards" },
    ),
  );
  add(
    springTo(mark.pop, { x: -x, y: -y }, { x: 0, y: 0 }, { spring: SPRING.flick, delay: flickAt }),
  );
  add(
    tweenTo(
      mark.pop,
      { opacity: 0 },
      { opacity: 1 },
      { duration: 140, delay: flickAt, easing: "linear" },
    ),
  );
  add(
    springTo(
      mark.hubLit,
      { scale: 1.5, opacity: 0 },
      { scale: 1, opacity: 1 },
      { spring: SPRING.pop, delay: flickAt + 40 },
    ),
  );
  add(
    tweenTo(
      mark.ring,
      { scale: 0.7, opacity: 0.85 },
      { scale: 2.5, opacity: 0 },
      { duration: 900, delay: flickAt },
    ),
  );
  add(
    springTo(
      mark.svg,
      { scale: 1.06 },
      { scale: 1 },
      { spring: SPRING.pop, delay: flickAt, fill: "none" },
    ),
  );
  return { animations, flickAt };
}
