// The feel pane's live preview: the sliders' filled track and the drawing of the dead zone, the
// drag threshold and the press.

import { feelPreviewPlan, short2, svgElement } from "../dial-render.js";
import { byId } from "../core/dom.js";
import { getSettings } from "../core/settings-store.js";

/** Fills every range slider of the window up to its value. */
export function syncRangeFill() {
  for (const input of document.querySelectorAll('#settingsSurface input[type="range"]')) {
    const min = Number(input.min);
    const max = Number(input.max);
    const share = max > min ? ((Number(input.value) - min) / (max - min)) * 100 : 0;
    input.style.setProperty("--fill-to", `${short2(share)}%`);
  }
}

/** Draws the feel preview from the sliders (the settings where a slider is missing). */
export function renderFeelPreview() {
  const svg = byId("feelPreview");
  if (!svg) return;
  const plan = feelPreviewPlan(
    byId("deadZoneInput")?.value ?? getSettings().deadZone,
    byId("dragThresholdInput")?.value ?? getSettings().dragThreshold,
  );
  svg.replaceChildren(
    ...plan.sectors.map((d) => svgElement("path", { class: "feel-sector", d })),
    svgElement("circle", { class: "feel-dead", cx: 0, cy: 0, r: plan.dead }),
    svgElement("circle", { class: "feel-drag", cx: 0, cy: 0, r: plan.drag }),
    svgElement("circle", { class: "feel-press", cx: 0, cy: 0, r: plan.press }),
  );
}
