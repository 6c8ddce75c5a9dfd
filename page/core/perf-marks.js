// Time marks for the whole-app measurements (tests/perf). Only with the "perf" debug hint
// (GYROLUNE_DEBUG_PERF=1) does the page log them: when it had each stroke point and when it drew the
// dial, in milliseconds on the wall clock, which the measuring side sets against its own. Without
// the hint every call does nothing, and the normal log stays as it is.

/** The log's lines stay under the core's 300 characters. */
const LINE_CHARS = 280;
/** Points kept for one stroke at most. */
const INK_ENTRIES = 4096;

/** Milliseconds since the epoch, finer than Date.now() where the page has a performance clock. */
function wallClockMs() {
  const perf = globalThis.performance;
  if (perf && typeof perf.now === "function" && typeof perf.timeOrigin === "number")
    return perf.timeOrigin + perf.now();
  return Date.now();
}

/** True for a hint that is set and not "0" or empty. */
export function perfHintOn(value) {
  return typeof value === "string" && value !== "" && value !== "0";
}

/**
 * The ink entries as log lines: "perf: ink T:x,y T:x,y …", T the time the page had the point, each
 * line short enough for the log.
 */
export function inkLines(entries) {
  const lines = [];
  let line = "perf: ink";
  for (const [at, x, y] of entries) {
    const entry = ` ${at.toFixed(1)}:${Math.round(x)},${Math.round(y)}`;
    if (line.length + entry.length > LINE_CHARS) {
      lines.push(line);
      line = "perf: ink";
    }
    line += entry;
  }
  if (line !== "perf: ink") lines.push(line);
  return lines;
}

/**
 * `log` takes one line; `now` gives wall-clock milliseconds. The stroke's points are kept as they
 * come and logged when the stroke ends, so the logging never sits between two points.
 */
export function createPerfMarks({ enabled = false, log = () => {}, now = wallClockMs } = {}) {
  let ink = [];
  const flush = () => {
    for (const line of inkLines(ink)) log(line);
    ink = [];
  };
  return {
    enabled,
    /** A "gesture-stroke" payload as it reaches the page. */
    stroke(payload) {
      if (!enabled || payload === null || typeof payload !== "object") return;
      const at = now();
      // What a stroke that never ended left behind goes out before the next one.
      if (payload.phase === "begin") flush();
      for (const point of Array.isArray(payload.points) ? payload.points : []) {
        if (ink.length >= INK_ENTRIES) break;
        if (Array.isArray(point) && Number.isFinite(point[0]) && Number.isFinite(point[1]))
          ink.push([at, point[0], point[1]]);
      }
      if (payload.phase === "end") flush();
    },
    /** "perf: <name> at T". */
    mark(name) {
      if (enabled) log(`perf: ${name} at ${now().toFixed(1)}`);
    },
  };
}

/** The marks in use; until boot has read the hints, ones that log nothing. */
let marks = createPerfMarks();

/** The page's time marks (see createPerfMarks). */
export const perf = () => marks;

/** Puts `next` (a createPerfMarks result) in use for the whole page; boot does this once. */
export function setPerfMarks(next) {
  marks = next;
}
