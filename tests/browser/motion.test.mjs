// The animation helpers in a real browser: the brand mark plays with real motion and ends in the
// stylesheet's end state; with reduced motion everything lands at once.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { booted, openBrowser, pageUrl } from "./harness.mjs";

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

async function playMarkIn(page, options) {
  return page.evaluate(async (opts) => {
    const { mountMark, playMark } = await import(new URL("brand-mark.js", location.href).href);
    const svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
    svg.classList.add("mark");
    svg.style.cssText = "position:fixed;left:0;top:0;width:120px;height:120px";
    document.body.append(svg);
    const mark = mountMark(svg);
    const { animations, flickAt } = playMark(mark, opts);
    const timings = animations.map((a) => a.effect.getTiming());
    await Promise.all(animations.map((a) => a.finished));
    const opacity = (el) => getComputedStyle(el).opacity;
    return {
      count: animations.length,
      flickAt,
      delays: timings.map((t) => Math.round(t.delay)),
      durations: timings.map((t) => Math.round(t.duration)),
      classes: [...svg.children].map((c) => c.getAttribute("class")),
      end: {
        home: opacity(mark.home),
        pop: opacity(mark.pop),
        ring: opacity(mark.ring),
        lit: opacity(mark.hubLit),
      },
    };
  }, options);
}

test("the brand mark plays with real motion and ends flicked out", async () => {
  const page = await browser.context.newPage();
  await page.emulateMedia({ reducedMotion: "no-preference" });
  await page.goto(pageUrl("?surface=tutorial"));
  await booted(page);
  const result = await playMarkIn(page, { delay: 120, pace: 0.55 });
  assert.equal(
    result.count,
    14,
    "six wedges, hub, flick and fade of both wedges, lit hub, ring, whole mark",
  );
  assert.equal(result.flickAt, 120 + 860 * 0.55);
  assert.deepEqual(
    result.delays.slice(0, 6),
    [120, 153, 186, 219, 252, 285],
    "the wedges turn in one after another",
  );
  assert.equal(result.durations[0], 461, "pace below 1 uses the settle spring");
  assert.deepEqual(result.classes, [
    "mark-ring",
    "mark-wedge",
    "mark-wedge is-home",
    "mark-wedge",
    "mark-wedge",
    "mark-wedge",
    "mark-wedge",
    "mark-pop",
    "mark-hub",
    "mark-hub is-lit",
  ]);
  assert.deepEqual(result.end, { home: "0", pop: "1", ring: "0", lit: "1" });
  await page.close();
});

test("with reduced motion the mark lands at once", async () => {
  const page = await browser.context.newPage();
  await page.goto(pageUrl("?surface=tutorial"));
  await booted(page);
  const result = await playMarkIn(page, {});
  assert.ok(
    result.durations.every((d) => d <= 140 || d === 1),
    JSON.stringify(result.durations),
  );
  assert.ok(result.durations.filter((d) => d === 1).length >= 10, "the springs take 1 ms");
  assert.deepEqual(result.end, { home: "0", pop: "1", ring: "0", lit: "1" });
  await page.close();
});
