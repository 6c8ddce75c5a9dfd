// The frame loop: a registry of painters (the ink, the selection marker) that run once per
// animation frame, in the order they joined, while the overlay shows.

/**
 * A frame loop over `schedule` and `cancel` (the window's animation frames unless handed others).
 * `join(paint)` adds a painter, called with the frame's time; `start()` makes sure exactly one loop
 * runs (the web view drops it while the window is hidden, so every showing starts it again).
 */
export function createFrameLoop({
  schedule = (step) => requestAnimationFrame(step),
  cancel = (handle) => cancelAnimationFrame(handle),
} = {}) {
  const painters = [];
  let handle = 0;
  const frame = (now) => {
    for (const paint of painters) paint(now);
    handle = schedule(frame);
  };
  return {
    join(paint) {
      painters.push(paint);
    },
    start() {
      if (handle) cancel(handle);
      handle = schedule(frame);
    },
  };
}

// Writes an attribute only when its value changes: the web view repaints an SVG node on every
// write, even of the same value, and the painters run every frame while the overlay shows.
export function setChanged(node, name, value) {
  if (node && node.getAttribute(name) !== value) node.setAttribute(name, value);
}
