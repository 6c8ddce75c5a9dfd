// The overlay's frame loop: painters run once per frame in the order they joined, and a start while
// a loop runs (every showing of the overlay starts it) leaves exactly one loop.

import { test } from "node:test";
import assert from "node:assert/strict";

import { createFrameLoop } from "../../page/overlay/frame-loop.js";

// Animation frames by hand: `tick(now)` runs the steps pending now, as one frame does.
function fakeFrames() {
  const pending = new Map();
  let next = 1;
  return {
    schedule(step) {
      pending.set(next, step);
      return next++;
    },
    cancel: (handle) => pending.delete(handle),
    pending: () => pending.size,
    tick(now) {
      const steps = [...pending.values()];
      pending.clear();
      for (const step of steps) step(now);
    },
  };
}

test("the frame loop runs its painters in join order, one loop however often it is started", () => {
  const frames = fakeFrames();
  const loop = createFrameLoop(frames);
  const calls = [];
  loop.join((now) => calls.push(`ink ${now}`));
  loop.join((now) => calls.push(`marker ${now}`));
  assert.equal(frames.pending(), 0, "nothing runs before the first start");

  loop.start();
  loop.start();
  frames.tick(16);
  assert.deepEqual(calls, ["ink 16", "marker 16"]);
  assert.equal(frames.pending(), 1, "the loop asks for its next frame");

  // A start between frames (the overlay shown again) replaces the pending frame, not adds one.
  loop.start();
  frames.tick(32);
  frames.tick(48);
  assert.deepEqual(calls.slice(2), ["ink 32", "marker 32", "ink 48", "marker 48"]);
  assert.equal(frames.pending(), 1);
});
