// The core's "gesture-stroke" events: the ink of a stroke as it is drawn, and how it ended (the
// gesture badge, the ink's tone, the overlay's dismissal after a while).

import { strokeOutcome } from "../model.js";
import { plainObject } from "../core/dom.js";
import { perf } from "../core/perf-marks.js";
import { showGestureBadge } from "./gesture-badge.js";
import { overlayMode } from "./state.js";

const hasText = (value) => typeof value === "string" && value !== "";

/**
 * The strokes of one overlay over its `ink` (createInk) and `modes` (createModes: the ink takes the
 * overlay over, and leaves it after a while).
 */
export function createStrokes({ ink, modes }) {
  // The current stroke's end, { gesture, label }, once it came.
  let ended = null;

  /** Tones the ink, shows the badge and schedules the dismissal for how a stroke ended. */
  function showStrokeEnd(result) {
    const outcome = strokeOutcome(result);
    ink.toneTo(outcome.tone);
    showGestureBadge(result, ink.points());
    modes.dismissInkAfter(outcome.delay);
  }

  /**
   * The "gesture-stroke" handler: "begin" takes the overlay over, "move" and "end" count only in
   * ink; "failed" (the bound action of the stroke just ended failed) turns its badge into the error
   * while it still shows, and lingers as a miss does.
   */
  function handleStroke(payload) {
    if (!plainObject(payload)) return;
    perf().stroke(payload);
    if (payload.phase === "begin") {
      ink.strokeFrom(payload.origin);
      ended = null;
      modes.beginInk();
      ink.pushStroke(payload.points);
      return;
    }
    // A "move" can overtake its "begin", and the core shows no ink over an open dial.
    if (overlayMode() !== "ink") return;
    if (payload.phase === "move") {
      ink.pushStroke(payload.points);
    } else if (payload.phase === "end") {
      const gesture = hasText(payload.gesture) ? payload.gesture : null;
      const label = hasText(payload.label) ? payload.label : null;
      ended = { gesture, label };
      showStrokeEnd(ended);
    } else if (payload.phase === "failed") {
      // Only for the stroke whose badge shows: a new "begin" drops `ended`.
      if (!ended || ended.gesture !== payload.gesture || !hasText(payload.error)) return;
      showStrokeEnd({ ...ended, error: payload.error });
    }
  }

  return { handleStroke };
}
