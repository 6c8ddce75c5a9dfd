// Drawing and skins in a real browser: the drawn structure and its order, the state classes, the
// skins' looks in light and dark, reduced motion, and screenshots of every skin for people to look at
// (test-results/<engine>/dial-skins/<skin>-<scheme>.png).

import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { shotPath } from "./driver/index.mjs";
import { callApp, openBrowser, openWithHost } from "./harness.mjs";
import { TEN, summon } from "./dial-support.mjs";

const SKIN_IDS = ["liquid", "liquid-ring", "liquid-arc", "paper", "arena"];
const SIX = TEN.slice(0, 6);

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const stageOrder = (page) =>
  page.evaluate(() =>
    [...document.getElementById("stage").children].map(
      (el) => `${el.tagName}.${el.getAttribute("class")}`,
    ),
  );

test("drawn structure, in order, for every skin", async () => {
  for (const skin of SKIN_IDS) {
    const page = await openWithHost(browser.context, { settings: { skin, dialMenu: SIX } });
    await summon(page);
    const order = await stageOrder(page);
    const expected = ["circle.dial-halo", "circle.dial-wave"];
    if (skin.startsWith("liquid")) expected.push("g.dial-beads");
    for (let i = 0; i < 6; i += 1) expected.push("g.sector-group");
    expected.push("circle.dial-hub", "path.dial-marker");
    if (skin === "liquid-arc") expected.push("rect.dial-pill");
    expected.push("text.dial-hub-label");
    assert.deepEqual(order, expected, skin);

    const first = await page.evaluate(() => {
      const group = document.querySelector("#stage .sector-group");
      const icon = group.querySelector(".sector-icon-wrap > svg.sector-icon");
      return {
        children: [...group.children].map((el) => `${el.tagName}.${el.getAttribute("class")}`),
        index: group.dataset.index,
        accent: group.style.getPropertyValue("--accent"),
        i: group.style.getPropertyValue("--i"),
        icon: [
          icon.getAttribute("width"),
          icon.getAttribute("height"),
          icon.getAttribute("viewBox"),
        ],
        beads: document.querySelectorAll("#stage .dial-beads circle").length,
        stage: document.getElementById("stage").getAttribute("class"),
        body: document.body.dataset.skin,
        hub: document.querySelector("#stage .dial-hub-label").textContent,
        hubAt: [
          document.querySelector("#stage .dial-hub-label").getAttribute("x"),
          document.querySelector("#stage .dial-hub-label").getAttribute("y"),
        ],
      };
    });
    assert.deepEqual(
      first.children,
      ["path.sector", "g.sector-icon-wrap", "text.sector-label", "text.sector-key"],
      skin,
    );
    assert.deepEqual([first.index, first.i, first.icon], ["0", "0", ["24", "24", "0 0 24 24"]]);
    assert.equal(
      first.accent,
      skin === "arena" ? "#f4c430" : skin === "paper" ? "#1c1c1e" : "#ff5a36",
    );
    assert.equal(first.beads, { liquid: 6, "liquid-ring": 96, "liquid-arc": 47 }[skin] ?? 0, skin);
    assert.equal(first.stage, "dial-stage is-blooming");
    assert.deepEqual([first.body, first.hub, first.hubAt], [skin, "ESC", ["0", "1"]]);
    await page.close();
  }
});

test("selection and confirmation: lift, dimming, ripple; glass skins never move an item", async () => {
  for (const [skin, lifted, confirmed] of [
    ["paper", "translate(0px, -9px)", "translate(0px, -16px)"],
    ["liquid", "", ""],
  ]) {
    const page = await openWithHost(browser.context, { settings: { skin, dialMenu: SIX } });
    await summon(page);
    await callApp(page, "applySelection", 0);
    const selected = await page.evaluate(() =>
      [...document.querySelectorAll("#stage .sector-group")].map((g) => [
        g.getAttribute("class"),
        g.style.transform,
      ]),
    );
    assert.deepEqual(selected[0], ["sector-group is-active", lifted], skin);
    assert.deepEqual(selected[1], ["sector-group is-dimmed", ""], skin);

    const ripple = await page.evaluate(async () => {
      const render = await import(new URL("dial-render.js", location.href).href);
      const stage = document.getElementById("stage");
      const groups = [...stage.querySelectorAll(".sector-group")].map((group, i) => ({
        group,
        center: -Math.PI / 2 + (i * Math.PI) / 3,
        accent: "#123456",
        lift: document.body.dataset.skin === "paper" ? 9 : 0,
        radius: 80,
      }));
      render.confirmRing(stage, groups, 0);
      const circle = stage.querySelector(".sector-ripple");
      const seen = {
        stage: stage.classList.contains("is-confirming"),
        chosen: groups[0].group.getAttribute("class"),
        chosenMove: groups[0].group.style.transform,
        other: groups[3].group.getAttribute("class"),
        ripple: [
          circle.getAttribute("cx"),
          circle.getAttribute("cy"),
          circle.getAttribute("r"),
          circle.style.getPropertyValue("--accent"),
        ],
        still: getComputedStyle(circle).animationName,
      };
      await new Promise((r) => setTimeout(r, 600));
      seen.removed = stage.querySelector(".sector-ripple") === null;
      return seen;
    });
    assert.deepEqual(
      ripple,
      {
        stage: true,
        chosen: "sector-group is-active is-confirmed",
        chosenMove: confirmed,
        other: "sector-group is-dimmed",
        ripple: ["0.00", "-80.00", "18", "#123456"],
        still: "none",
        removed: true,
      },
      skin,
    );
    await page.close();
  }
});

test("previews draw without the entrance; the arc capsule fits its name", async () => {
  const page = await openWithHost(browser.context, {
    settings: { skin: "liquid-arc", dialMenu: SIX },
  });
  await summon(page);
  const drawn = await page.evaluate(async () => {
    const render = await import(new URL("dial-render.js", location.href).href);
    const detached = render.svgElement("g");
    detached.classList.add("is-collapsing");
    const nodes = render.drawRing(
      detached,
      [
        { icon: "moon", label: "夜", action: "", items: [] },
        { icon: "sun", label: "日", action: "", items: [] },
      ],
      {
        inner: 38,
        outer: 156,
        skin: render.skinById("liquid-arc"),
        animate: false,
      },
    );
    const pill = detached.querySelector(".dial-pill");
    const detachedPill = [pill.getAttribute("width"), pill.getAttribute("x")];
    nodes.setHubLabel("打开浏览器", true);
    const unmeasured = [
      pill.getAttribute("width"),
      pill.getAttribute("x"),
      nodes.hubLabel.classList.contains("is-item"),
    ];
    const live = document.querySelector("#stage .dial-pill");
    const label = document.querySelector("#stage .dial-hub-label");
    return {
      classes: detached.getAttribute("class"),
      wave: detached.querySelector(".dial-wave") !== null,
      detachedPill,
      unmeasured,
      live: Number(live.getAttribute("width")),
      measured: label.getComputedTextLength(),
      liveX: Number(live.getAttribute("x")),
    };
  });
  assert.equal(drawn.classes, "dial-stage", "no exit state survives, no bloom for previews");
  assert.equal(drawn.wave, false);
  assert.deepEqual(
    drawn.detachedPill,
    ["67", "-33.5"],
    '"ESC" unmeasured: 13 px per character + 28',
  );
  assert.deepEqual(drawn.unmeasured, ["93", "-46.5", true]);
  assert.equal(drawn.live, Math.max(56, Math.round((drawn.measured + 28) * 10) / 10));
  assert.equal(drawn.liveX, -drawn.live / 2);
  await page.close();
});

test("skin looks: colours, hidden parts, plate opacity, dark scheme, reduced motion", async () => {
  const look = async (skin, scheme) => {
    const page = await openWithHost(browser.context, { settings: { skin, dialMenu: SIX } });
    await page.emulateMedia({ colorScheme: scheme });
    await summon(page);
    await callApp(page, "applySelection", 2);
    // Reduced motion still runs 1 ms transitions: read the looks once they have landed.
    await page.waitForFunction(() =>
      document.getAnimations().every((a) => a.playState !== "running"),
    );
    const seen = await page.evaluate(() => {
      const q = (s) => document.querySelector(s);
      const style = (s) => getComputedStyle(q(s));
      return {
        activeFill: style("#stage .sector-group.is-active .sector").fill,
        label: style("#stage .sector-label").display,
        halo: style("#stage .dial-halo").display,
        veil: style("#dialVeil").display,
        beads: q("#stage .dial-beads")
          ? [
              style("#stage .dial-beads").opacity,
              getComputedStyle(q("#stage .dial-beads circle")).fill,
            ]
          : null,
        hubLabel: style("#stage .dial-hub-label").fill,
        animation: style("#stage .sector-group").animationName,
        dimmed: style("#stage .sector-group.is-dimmed").opacity,
      };
    });
    await page.close();
    return seen;
  };
  const paper = await look("paper", "light");
  assert.equal(paper.activeFill, "rgb(28, 28, 30)");
  for (const part of ["label", "halo", "veil"])
    assert.notEqual(paper[part], "none", `paper shows its ${part}`);
  assert.equal(paper.beads, null);
  assert.equal(paper.dimmed, "1", "paper keeps dimmed items opaque");
  assert.equal(paper.hubLabel, "rgb(28, 28, 30)", "the hub names the item in ink");

  const arena = await look("arena", "dark");
  assert.equal(arena.activeFill, "rgba(246, 245, 238, 0.96)");
  assert.equal(arena.dimmed, "0.62");

  const light = await look("liquid", "light");
  const dark = await look("liquid", "dark");
  for (const seen of [light, dark]) {
    assert.deepEqual(
      [seen.label, seen.halo, seen.veil],
      ["none", "none", "none"],
      "beads carry only icons",
    );
    assert.equal(seen.activeFill, "rgb(255, 90, 54)");
    assert.equal(seen.beads[0], "0.94", "without native glass the plate must carry the dial");
    assert.equal(seen.animation, "none", "reduced motion: nothing animates on the stage");
    assert.equal(seen.dimmed, "1");
  }
  assert.equal(light.beads[1], "rgb(255, 255, 255)");
  assert.equal(dark.beads[1], "rgb(58, 58, 64)");
});

test("screenshots of the five skins, light and dark, six items with one selected", async () => {
  for (const skin of SKIN_IDS) {
    for (const scheme of ["light", "dark"]) {
      const page = await openWithHost(browser.context, { settings: { skin, dialMenu: SIX } });
      await page.emulateMedia({ colorScheme: scheme });
      await summon(page);
      await callApp(page, "applySelection", 1);
      // The preview's painted desktop behind the dial, so that glass and veils have something to cover.
      await page.evaluate(() => document.body.setAttribute("data-dev", ""));
      await page.waitForFunction(() =>
        document.querySelector("#stage .dial-marker").classList.contains("is-visible"),
      );
      await page.waitForFunction(() =>
        document.getAnimations().every((a) => a.playState !== "running"),
      );
      await page.screenshot({ path: shotPath(`dial-skins/${skin}-${scheme}.png`) });
      await page.close();
    }
  }
});
