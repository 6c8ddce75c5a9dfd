// The practice pad: a stroke drawn there is recognised by the core and its verdict shown, with a
// bar per candidate gesture.

import { practiceVerdictView } from "../model.js";
import { replay } from "../motion.js";
import { invoke, uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { getSettings } from "../core/settings-store.js";
import { pointPairs, wirePad } from "./pad.js";
import { gesturePane, practiceLogOn } from "./state.js";

function practiceBar({ name, width, score, hit }) {
  const bar = document.createElement("div");
  bar.className = hit ? "practice-bar is-hit" : "practice-bar";
  const label = document.createElement("span");
  label.textContent = name;
  const track = document.createElement("i");
  track.style.setProperty("--bar", `${width}%`);
  const value = document.createElement("b");
  value.textContent = score;
  bar.append(label, track, value);
  return bar;
}

/** Shows a `recognize_stroke` answer on the pad; answers false when it is no verdict. */
export function showPracticeVerdict(verdict) {
  const view = practiceVerdictView(verdict, getSettings().customGestures);
  const result = byId("practiceResult");
  if (view === null || !result) return false;
  result.dataset.state = view.state;
  result.hidden = false;
  byId("practiceEmpty").hidden = true;
  byId("practiceInk").dataset.tone = view.tone;
  const glyph = result.querySelector(".practice-glyph path");
  glyph.setAttribute("d", view.glyph);
  replay(glyph, "is-drawn");
  byId("practiceName").textContent = view.name;
  byId("practiceAction").textContent = view.action;
  byId("practiceBars").replaceChildren(...view.bars.map(practiceBar));
  byId("practiceWhy").textContent = view.why;
  if (practiceLogOn())
    uiLog(`practice verdict state=${view.state} gesture=${view.gesture ?? "none"}`);
  return true;
}

/** Wires the practice pad: each new stroke drops the last verdict, each finished one asks the core. */
export function bindPractice() {
  const pad = byId("practicePad");
  const ink = byId("practiceInk");
  const path = byId("practiceStroke");
  if (!pad || !ink || !path) return;
  wirePad({
    pad,
    ink,
    path,
    state: gesturePane.practicePad,
    onStart() {
      gesturePane.practiceEpoch += 1;
      pad.classList.remove("has-stroke");
      byId("practiceResult").hidden = true;
      byId("practiceEmpty").hidden = false;
      ink.dataset.tone = "";
    },
    async onEnd(stroke) {
      pad.classList.add("has-stroke");
      const epoch = gesturePane.practiceEpoch;
      let verdict;
      try {
        verdict = await invoke("recognize_stroke", { points: pointPairs(stroke) });
      } catch {
        return; // without the core there is no verdict; the stroke stays drawn
      }
      if (epoch === gesturePane.practiceEpoch) showPracticeVerdict(verdict);
    },
  });
}
