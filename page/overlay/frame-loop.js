// The frame loop: the ink and the selection marker, once per animation frame while the overlay
// shows.

import { shortestAngleDelta } from "../model.js";
import { reducedMotion } from "../motion.js";
import { drawInk, setChanged } from "./ink.js";
import { dial } from "./state.js";

/** Makes sure exactly one frame loop runs (the web view drops it while the window is hidden). */
export function startFrameLoop() {
  if (dial.frameHandle) cancelAnimationFrame(dial.frameHandle);
  dial.frameHandle = requestAnimationFrame(frame);
}

function frame(now) {
  drawInk(now);
  turnMarker();
  dial.frameHandle = requestAnimationFrame(frame);
}

/** The marker turns the short way towards the selection and settles; with reduced motion it jumps. */
function turnMarker() {
  const marker = dial.nodes?.marker;
  if (!marker) return;
  const delta = shortestAngleDelta(dial.markerAngle, dial.markerTarget);
  dial.markerAngle = reducedMotion() ? dial.markerTarget : dial.markerAngle + delta * 0.28;
  // Written only when it changes: an attribute set again, even to the same text, counts as a
  // change of the element, and this runs on every frame while the overlay shows.
  setChanged(
    marker,
    "transform",
    `rotate(${((dial.markerAngle * 180) / Math.PI + 90).toFixed(2)})`,
  );
  marker.classList.toggle("is-visible", dial.markerVisible);
}
