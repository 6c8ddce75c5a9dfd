import { test, afterEach } from "node:test";
import assert from "node:assert/strict";

import {
  SPRING,
  createRunner,
  flip,
  frameAt,
  reducedMotion,
  springCurve,
  springTo,
  tweenTo,
  riseIn,
} from "../../page/motion.js";

/** An element stand-in that records its animations and reports a settable box. */
function fakeElement(box = { left: 0, top: 0 }, key = "") {
  return {
    key,
    box,
    animations: [],
    animate(frames, timing) {
      const animation = { frames, timing };
      this.animations.push(animation);
      return animation;
    },
    getBoundingClientRect() {
      return { left: this.box.left, top: this.box.top, width: 10, height: 10 };
    },
  };
}

const setReducedMotion = (on) => {
  globalThis.matchMedia = (query) => ({
    matches: on && query === "(prefers-reduced-motion: reduce)",
  });
};

afterEach(() => {
  delete globalThis.matchMedia;
});

test("spring curves: durations and overshoot of the four springs", () => {
  const table = [
    ["settle", 461, 1.008],
    ["pop", 691, 1.153],
    ["flick", 768, 1.259],
    ["gentle", 691, 1.007],
  ];
  for (const [name, duration, peak] of table) {
    const curve = springCurve(SPRING[name]);
    assert.equal(curve.duration, duration, name);
    assert.equal(curve.values[0], 0);
    assert.equal(curve.values.at(-1), 1, "the last sample is exactly 1");
    assert.equal(curve.values.length, Math.max(12, Math.round((duration / 1000) * 60)) + 1);
    assert.ok(
      Math.abs(Math.max(...curve.values) - peak) < 0.0015,
      `${name} peaks at ${Math.max(...curve.values)}`,
    );
  }
  const overdamped = springCurve({ stiffness: 100, damping: 40 });
  assert.ok(Math.max(...overdamped.values) <= 1, "an overdamped spring never overshoots");
  assert.equal(
    springCurve({ stiffness: 10000, damping: 200 }).duration,
    180,
    "clamped to 0.18 s at least",
  );
  assert.equal(springCurve({ stiffness: 1, damping: 0.5 }).duration, 2400, "and 2.4 s at most");
  assert.equal(springCurve().duration, 461, "the defaults are the settle spring");
});

test("frames: transform text, rest values, opacity clamped", () => {
  assert.deepEqual(frameAt({ x: 10, scale: 1 }, { x: 0, scale: 1.2 }, 0.5), {
    transform: "translate(5.00px, 0.00px) rotate(0.00deg) scale(1.1000)",
  });
  assert.deepEqual(
    frameAt({ x: 10 }, { x: 0, scale: 1.2 }, 0.5),
    {
      transform: "translate(5.00px, 0.00px) rotate(0.00deg) scale(1.2000)",
    },
    "a key on one side only holds that value",
  );
  assert.deepEqual(frameAt({ rotate: -64, scale: 0.42, opacity: 0 }, {}, 0), {
    transform: "translate(0.00px, 0.00px) rotate(-64.00deg) scale(0.4200)",
    opacity: "0.000",
  });
  assert.deepEqual(
    frameAt({}, { rotate: -64 }, 1),
    { transform: "translate(0.00px, 0.00px) rotate(-64.00deg) scale(1.0000)" },
    "a key in one side only holds still",
  );
  assert.deepEqual(
    frameAt({ opacity: 0 }, { opacity: 1 }, 1.26),
    { opacity: "1.000" },
    "opacity never overshoots",
  );
  assert.deepEqual(frameAt({ opacity: 1 }, { opacity: 0 }, 1.2), { opacity: "0.000" });
  assert.deepEqual(frameAt({ x: 33.255 }, { x: 0 }, 0), {
    transform: "translate(33.26px, 0.00px) rotate(0.00deg) scale(1.0000)",
  });
});

test("springTo and tweenTo: curve frames, timing, reduced motion and elements that cannot animate", () => {
  assert.equal(reducedMotion(), false, "no matchMedia: motion on");
  const el = fakeElement();
  const spring = springTo(el, { scale: 0 }, { scale: 1 }, { spring: SPRING.pop, delay: 40 });
  const curve = springCurve(SPRING.pop);
  assert.equal(spring.frames.length, curve.values.length);
  assert.deepEqual(spring.timing, { duration: 691, delay: 40, fill: "both", easing: "linear" });
  const tween = tweenTo(
    el,
    { opacity: 0 },
    { opacity: 1 },
    { duration: 140, easing: "linear", fill: "forwards" },
  );
  assert.deepEqual(tween.frames, [{ opacity: "0.000" }, { opacity: "1.000" }]);
  assert.deepEqual(tween.timing, { duration: 140, delay: 0, easing: "linear", fill: "forwards" });

  assert.equal(springTo({}, { x: 1 }, { x: 0 }), null);
  assert.equal(tweenTo(null, { x: 1 }, { x: 0 }), null);

  setReducedMotion(true);
  assert.equal(reducedMotion(), true);
  const still = springTo(el, { x: 20, opacity: 0 }, { x: 0, opacity: 1 }, { delay: 300 });
  assert.equal(still.timing.duration, 1);
  assert.deepEqual(still.frames[0], still.frames[1]);
  assert.deepEqual(still.frames[1], {
    transform: "translate(0.00px, 0.00px) rotate(0.00deg) scale(1.0000)",
    opacity: "1.000",
  });
  const quick = tweenTo(el, { opacity: 0 }, { opacity: 1 }, { delay: 500 });
  assert.deepEqual([quick.timing.duration, quick.timing.delay], [1, 0]);
});

test("riseIn staggers the present elements and hands them back to the stylesheet", () => {
  const a = fakeElement();
  const b = fakeElement();
  const animations = riseIn([a, null, b], { delay: 10 });
  assert.equal(animations.length, 2);
  assert.deepEqual(
    animations.map((x) => [x.timing.delay, x.timing.duration, x.timing.fill]),
    [
      [10, 460, "backwards"],
      [65, 460, "backwards"],
    ],
  );
  assert.deepEqual(a.animations[0].frames[0], {
    transform: "translate(0.00px, 14.00px) rotate(0.00deg) scale(1.0000)",
    opacity: "0.000",
  });
});

test("flip springs elements that moved by half a pixel or more and grows new ones", () => {
  const rows = new Map([
    ["still", fakeElement({ left: 0, top: 0 }, "still")],
    ["nudged", fakeElement({ left: 0, top: 40 }, "nudged")],
    ["moved", fakeElement({ left: 0, top: 80 }, "moved")],
  ]);
  const container = { querySelectorAll: () => [...rows.values()] };
  flip(
    container,
    ".row",
    (el) => el.key,
    () => {
      rows.get("nudged").box = { left: 0, top: 40.4 };
      rows.get("moved").box = { left: 0.6, top: 80 };
      rows.set("new", fakeElement({ left: 0, top: 120 }, "new"));
    },
  );
  assert.equal(rows.get("still").animations.length, 0);
  assert.equal(rows.get("nudged").animations.length, 0, "0.4 px is left alone");
  const moved = rows.get("moved").animations;
  assert.equal(moved.length, 1, "0.6 px springs");
  assert.equal(
    moved[0].frames[0].transform,
    "translate(-0.60px, 0.00px) rotate(0.00deg) scale(1.0000)",
  );
  assert.equal(moved[0].timing.fill, "backwards");
  const grown = rows.get("new").animations;
  assert.deepEqual([grown[0].timing.duration, grown[0].frames[0].opacity], [260, "0.000"]);

  setReducedMotion(true);
  let mutated = false;
  const calm = fakeElement({ left: 0, top: 0 }, "calm");
  flip(
    { querySelectorAll: () => [calm] },
    ".row",
    (el) => el.key,
    () => {
      mutated = true;
      calm.box = { left: 50, top: 0 };
    },
  );
  assert.equal(mutated, true, "the change happens under reduced motion too");
  assert.equal(calm.animations.length, 0);
});

test("a runner's pause answers false once a newer run started", async () => {
  const runner = createRunner();
  const first = runner.start();
  assert.equal(runner.alive(first), true);
  const pausing = runner.pause(first, 5);
  const second = runner.start();
  assert.equal(await pausing, false);
  assert.equal(await runner.pause(second, 1), true);
  runner.stop();
  assert.equal(runner.alive(second), false);
});
