import { test } from "node:test";
import assert from "node:assert/strict";

import { createPerfMarks, inkLines, perfHintOn } from "../../page/app.js";

/** Marks over a clock that reads the given times in turn, with the lines they logged. */
function marksAt(times, enabled = true) {
  const lines = [];
  let i = 0;
  const marks = createPerfMarks({
    enabled,
    log: (line) => lines.push(line),
    now: () => times[Math.min(i++, times.length - 1)],
  });
  return { marks, lines };
}

test("the perf hint counts when set to anything but empty or 0", () => {
  for (const [value, on] of [
    ["1", true],
    ["yes", true],
    ["0", false],
    ["", false],
    [undefined, false],
    [1, false],
  ]) {
    assert.equal(perfHintOn(value), on, String(value));
  }
});

test("each stroke point is logged with the time its payload reached the page, once the stroke ends", () => {
  const { marks, lines } = marksAt([1000.04, 1008.5, 1016.25]);
  marks.stroke({
    phase: "begin",
    points: [
      [960, 540],
      [966.4, 544],
    ],
  });
  marks.stroke({ phase: "move", points: [[972, 548]] });
  assert.deepEqual(lines, [], "nothing is logged between two points");
  marks.stroke({ phase: "end", points: [] });
  assert.deepEqual(lines, ["perf: ink 1000.0:960,540 1000.0:966,544 1008.5:972,548"]);
});

test("a stroke that never ended is logged when the next begins; bad points are skipped", () => {
  const { marks, lines } = marksAt([5, 6, 7]);
  marks.stroke({ phase: "begin", points: [[1, 2], ["x", 3], null, [Infinity, 1]] });
  marks.stroke({ phase: "begin", points: [[4, 5]] });
  marks.stroke({ phase: "end", points: "none" });
  assert.deepEqual(lines, ["perf: ink 5.0:1,2", "perf: ink 6.0:4,5"]);
});

test("long strokes are split into lines the log keeps whole", () => {
  const entries = Array.from({ length: 60 }, (_, i) => [1765000000000.5 + i, 1000 + i, 2000 + i]);
  const lines = inkLines(entries);
  assert.ok(lines.length > 1);
  for (const line of lines) {
    assert.ok(line.length <= 280, `${line.length} characters`);
    assert.match(line, /^perf: ink( \d+\.\d:\d+,\d+)+$/);
  }
  const back = lines.flatMap((line) => line.split(" ").slice(2));
  assert.equal(back.length, 60);
  assert.equal(back[59], "1765000000059.5:1059,2059");
});

test("without the hint nothing is logged at all", () => {
  const lines = [];
  const off = createPerfMarks({ log: (line) => lines.push(line) });
  off.stroke({ phase: "begin", points: [[1, 1]] });
  off.stroke({ phase: "end", points: [] });
  off.mark("dial rendered");
  assert.deepEqual(lines, []);
  const { marks, lines: on } = marksAt([1]);
  marks.mark("dial rendered");
  assert.deepEqual(on, ["perf: dial rendered at 1.0"]);
});
