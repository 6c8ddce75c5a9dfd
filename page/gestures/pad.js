// The gesture pane's drawing pads (the practice pad and the recorder's): a stroke drawn with the
// pointer, its points and its path.

import { smoothPath } from "../dial-render.js";

/** Points closer than this to the previous one are dropped while drawing on a pad. */
const PAD_STEP = 2;

const padPoint = (event, ink) => {
  const box = ink.getBoundingClientRect();
  return { x: event.clientX - box.left, y: event.clientY - box.top };
};

/** Appends `point` unless it lies within PAD_STEP of the last one; answers whether it did. */
function addPadPoint(stroke, point) {
  const last = stroke[stroke.length - 1];
  if (last && Math.hypot(point.x - last.x, point.y - last.y) < PAD_STEP) return false;
  stroke.push(point);
  return true;
}

/** The stroke as [x, y] pairs, as the core takes it. */
export const pointPairs = (stroke) => stroke.map((p) => [p.x, p.y]);

function capturePointer(element, event) {
  try {
    element.setPointerCapture(event.pointerId);
  } catch {
    // A pointer that is already gone cannot be captured; the stroke still ends on its up.
  }
}

function releasePointer(element, event) {
  if (element.hasPointerCapture?.(event.pointerId)) element.releasePointerCapture(event.pointerId);
}

/**
 * Wires a drawing pad: a press of the main button (when `canStart` allows it) starts a stroke under
 * pointer capture, moves add the points that lie PAD_STEP or more from the last, drawn with
 * `smoothPath` into `path`, and a release or a cancel ends it with `onEnd`. The points are CSS
 * pixels from the top-left of `ink`, kept in `state.stroke`.
 */
export function wirePad({
  pad,
  ink,
  path,
  state,
  canStart = () => true,
  onStart = () => {},
  onEnd,
}) {
  const draw = () => path.setAttribute("d", smoothPath(state.stroke));
  pad.addEventListener("pointerdown", (event) => {
    if (event.button !== 0 || !canStart()) return;
    capturePointer(pad, event);
    state.drawing = true;
    state.stroke = [padPoint(event, ink)];
    pad.classList.add("is-drawing");
    onStart();
    draw();
  });
  pad.addEventListener("pointermove", (event) => {
    if (state.drawing && addPadPoint(state.stroke, padPoint(event, ink))) draw();
  });
  const finish = (event) => {
    if (!state.drawing) return;
    state.drawing = false;
    pad.classList.remove("is-drawing");
    releasePointer(pad, event);
    onEnd(state.stroke);
  };
  pad.addEventListener("pointerup", finish);
  pad.addEventListener("pointercancel", finish);
}
