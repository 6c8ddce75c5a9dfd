// Shared durations, easings and springs, and the animation helpers every surface uses.
// Entrances take at most 320 ms, exits are faster, nothing blocks input, and under the
// reduced-motion preference every animation jumps to its end.

export const DUR = Object.freeze({ micro: 120, state: 200, enter: 320, scene: 520, hero: 900 });

export const EASE = Object.freeze({
  out: "cubic-bezier(.16, 1, .3, 1)",
  in: "cubic-bezier(.55, 0, .8, .2)",
  inOut: "cubic-bezier(.65, 0, .35, 1)",
  spring: "cubic-bezier(.2, .9, .28, 1)",
  bounce: "cubic-bezier(.3, 1.22, .5, 1)",
});

export const SPRING = Object.freeze({
  settle: Object.freeze({ stiffness: 320, damping: 30 }),
  pop: Object.freeze({ stiffness: 380, damping: 20 }),
  flick: Object.freeze({ stiffness: 520, damping: 18 }),
  gentle: Object.freeze({ stiffness: 140, damping: 20 }),
});

const REST = Object.freeze({ x: 0, y: 0, scale: 1, rotate: 0, opacity: 1 });
const TRANSFORM_KEYS = Object.freeze(["x", "y", "scale", "rotate"]);

/** True when the system asks for reduced motion; false where media queries are unavailable. */
export function reducedMotion() {
  try {
    const mm = globalThis.matchMedia;
    return (
      typeof mm === "function" &&
      mm.call(globalThis, "(prefers-reduced-motion: reduce)").matches === true
    );
  } catch {
    return false;
  }
}

export const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const curveCache = new Map();

/** A damped spring's progress samples from 0 to 1 (closed form) and its duration in whole ms. */
export function springCurve({ stiffness = 320, damping = 30, mass = 1 } = {}) {
  const cacheKey = `${stiffness}/${damping}/${mass}`;
  const cached = curveCache.get(cacheKey);
  if (cached) return cached;
  const omega = Math.sqrt(stiffness / mass);
  const zeta = damping / (2 * Math.sqrt(stiffness * mass));
  const settle = Math.log(1000) / (Math.min(zeta, 1) * omega);
  const seconds = Math.min(Math.max(settle, 0.18), 2.4);
  const position =
    zeta < 1
      ? (t) => {
          const wd = omega * Math.sqrt(1 - zeta * zeta);
          return (
            1 -
            Math.exp(-zeta * omega * t) *
              (Math.cos(wd * t) + ((zeta * omega) / wd) * Math.sin(wd * t))
          );
        }
      : (t) => 1 - Math.exp(-omega * t) * (1 + omega * t);
  const n = Math.max(12, Math.round(seconds * 60));
  const values = [];
  for (let i = 0; i <= n; i += 1) values.push(position((i * seconds) / n));
  values[n] = 1;
  const curve = Object.freeze({
    values: Object.freeze(values),
    duration: Math.round(seconds * 1000),
  });
  curveCache.set(cacheKey, curve);
  return curve;
}

const pick = (key, first, second) => {
  const a = first?.[key];
  if (typeof a === "number") return a;
  const b = second?.[key];
  return typeof b === "number" ? b : REST[key];
};

/** The keyframe at progress p between `from` and `to` (p may pass 1 on a spring). */
export function frameAt(from, to, p) {
  const value = (key) => {
    const start = pick(key, from, to);
    const end = pick(key, to, from);
    return start + (end - start) * p;
  };
  const holds = (key) => typeof from?.[key] === "number" || typeof to?.[key] === "number";
  const frame = {};
  if (TRANSFORM_KEYS.some(holds)) {
    frame.transform = transformText(value("x"), value("y"), value("rotate"), value("scale"));
  }
  if (holds("opacity")) frame.opacity = Math.min(1, Math.max(0, value("opacity"))).toFixed(3);
  return frame;
}

export const transformText = (x, y, rotate, scale) =>
  `translate(${x.toFixed(2)}px, ${y.toFixed(2)}px) rotate(${rotate.toFixed(2)}deg) scale(${scale.toFixed(4)})`;

const canAnimate = (element) => Boolean(element) && typeof element.animate === "function";
const springOf = (spring) =>
  typeof spring === "string" ? (SPRING[spring] ?? SPRING.settle) : (spring ?? SPRING.settle);

/** Springs an element from `from` to `to`; the curve is baked into the frames. */
export function springTo(
  element,
  from,
  to,
  { spring = SPRING.settle, delay = 0, fill = "both" } = {},
) {
  if (!canAnimate(element)) return null;
  if (reducedMotion()) {
    const end = frameAt(from, to, 1);
    return element.animate([end, end], { duration: 1, fill });
  }
  const curve = springCurve(springOf(spring));
  const frames = curve.values.map((p) => frameAt(from, to, p));
  return element.animate(frames, { duration: curve.duration, delay, fill, easing: "linear" });
}

/** A two-frame tween with a CSS easing. */
export function tweenTo(
  element,
  from,
  to,
  { duration = DUR.enter, delay = 0, easing = EASE.out, fill = "both" } = {},
) {
  if (!canAnimate(element)) return null;
  const frames = [frameAt(from, to, 0), frameAt(from, to, 1)];
  if (reducedMotion()) return element.animate(frames, { duration: 1, delay: 0, easing, fill });
  return element.animate(frames, { duration, delay, easing, fill });
}

/** Elements rise into place one after another, handed back to the stylesheet when done. */
export function riseIn(elements, { distance = 14, stagger = 55, delay = 0, duration = 460 } = {}) {
  const present = Array.from(elements ?? []).filter(Boolean);
  return present
    .map((el, i) =>
      tweenTo(
        el,
        { y: distance, opacity: 0 },
        { y: 0, opacity: 1 },
        { duration, delay: delay + i * stagger, fill: "backwards" },
      ),
    )
    .filter(Boolean);
}

/**
 * Animates a re-render: boxes are recorded by key before `mutate`, then new elements fade in and
 * moved ones spring from their old place (re-rendering creates new nodes, hence the keys).
 */
export function flip(container, selector, keyOf, mutate) {
  const before = new Map();
  for (const el of container.querySelectorAll(selector))
    before.set(keyOf(el), el.getBoundingClientRect());
  mutate();
  if (reducedMotion()) return;
  for (const el of container.querySelectorAll(selector)) {
    const old = before.get(keyOf(el));
    if (!old) {
      tweenTo(
        el,
        { scale: 0.96, opacity: 0 },
        { scale: 1, opacity: 1 },
        { duration: 260, fill: "backwards" },
      );
      continue;
    }
    const now = el.getBoundingClientRect();
    const dx = old.left - now.left;
    const dy = old.top - now.top;
    if (Math.abs(dx) >= 0.5 || Math.abs(dy) >= 0.5) {
      springTo(el, { x: dx, y: dy }, { x: 0, y: 0 }, { spring: SPRING.settle, fill: "backwards" });
    }
  }
}

/** One cancellable timeline: starting again makes every older token dead. */
export function createRunner() {
  let counter = 0;
  const alive = (token) => token === counter;
  return {
    start: () => (counter += 1),
    stop: () => {
      counter += 1;
    },
    alive,
    pause: async (token, ms) => {
      await wait(ms);
      return alive(token);
    },
  };
}

/** Restarts a CSS animation carried by a class. */
export function replay(element, className) {
  if (!element) return;
  element.classList.remove(className);
  element.getBoundingClientRect();
  element.classList.add(className);
}

/** The launch notice's timings (ms). */
export const LAUNCH_HUD_MS = Object.freeze({
  fadeIn: 260,
  markDelay: 120,
  hold: 2400,
  reducedHold: 1800,
  // A notice that names commands to run is read, not glanced at.
  readHold: 6500,
  fadeOut: 200,
});

/** How long the launch notice holds before it fades out (`toRead`: it names commands). */
export const launchHudHold = (reduced, toRead = false) =>
  toRead ? LAUNCH_HUD_MS.readHold : reduced ? LAUNCH_HUD_MS.reducedHold : LAUNCH_HUD_MS.hold;
