// The launch notice: the pill with the summon shortcut and the brand mark, shown once at start;
// the same pill tells a failure that came after the overlay had left the screen.

import { LAUNCH_HUD_MS, launchHudHold, reducedMotion, tweenTo, wait } from "../motion.js";
import { mountMark, playMark } from "../brand-mark.js";
import { invoke, uiLog } from "../core/bridge.js";
import { glass } from "../core/glass-state.js";
import { byId } from "../core/dom.js";
import { getSettings } from "../core/settings-store.js";
import { fillLaunchNotice } from "./launch-copy.js";
import {
  followLaunchHud,
  followsLaunchHud,
  getModeEpoch,
  overlayMode,
  stopLaunchHudFollow,
} from "./state.js";

/** Scales the brand mark's timings inside the launch notice (below 1: a quicker drawing). */
export const LAUNCH_MARK_PACE = 0.55;

/**
 * Plays the launch notice when the settings allow it and the core agrees (once, at boot); `modes`
 * (createModes) shows it and closes the overlay after.
 */
export async function maybeShowLaunchHud(modes) {
  if (!getSettings().launchHud) return;
  let allowed;
  try {
    allowed = (await invoke("show_launch_hud", {})) === true;
  } catch {
    allowed = false;
  }
  if (!allowed || overlayMode() !== "blank") return;
  await playLaunchHud(modes);
}

/** The launch notice: the pill fades in with the brand mark, holds, fades out and the overlay closes. */
export async function playLaunchHud(modes) {
  const asked = getModeEpoch();
  const copy = await fillLaunchNotice();
  // A dial or a stroke that came while the notice asked for its words owns the overlay; a notice
  // played again meanwhile starts over.
  if (getModeEpoch() !== asked && !["blank", "hud"].includes(overlayMode())) return;
  setText("launchHudHead", copy.title);
  await playPill(modes, "launch hud: playing", launchHudHold(reducedMotion(), copy.long));
}

/**
 * A failure the core could show nowhere else ("overlay-notice": the overlay had already left the
 * screen when it came), played in the launch notice's place: its title and line, no keys.
 */
export async function playOverlayNotice(modes, payload) {
  const text = (key) => (typeof payload?.[key] === "string" ? payload[key] : "");
  if (text("title") === "") return;
  setText("launchHudHead", text("title"));
  setText("launchHudLine", text("line"));
  for (const id of ["launchHudKeys", "launchHudHints"]) {
    const row = byId(id);
    if (row) {
      row.hidden = true;
      row.replaceChildren();
    }
  }
  await playPill(
    modes,
    `overlay notice: playing: ${text("title")}`,
    launchHudHold(reducedMotion()),
  );
}

function setText(id, value) {
  const node = byId(id);
  if (node) node.textContent = value;
}

// The pill fades in with the brand mark, holds for `hold` ms, fades out and the overlay closes;
// a dial or a stroke that comes meanwhile takes the overlay over.
async function playPill(modes, line, hold) {
  const epoch = modes.showLaunchHud();
  uiLog(line);
  const pill = document.querySelector("#launchHud .launch-hud-pill");
  for (const animation of pill?.getAnimations?.() ?? []) animation.cancel();
  stopLaunchHudFollow();
  // Followed, not measured once: the window was fitted to the screen just now.
  const following = pill ? glass.follow("hud", pill, { radius: 999 }) : null;
  followLaunchHud(following);
  try {
    tweenTo(pill, { opacity: 0 }, { opacity: 1 }, { duration: LAUNCH_HUD_MS.fadeIn });
    const markSvg = pill?.querySelector(".launch-hud-mark .mark");
    if (markSvg)
      playMark(mountMark(markSvg), { delay: LAUNCH_HUD_MS.markDelay, pace: LAUNCH_MARK_PACE });
    await wait(hold);
    // A summoned dial or a stroke owns the overlay now.
    if (getModeEpoch() !== epoch) return;
    const fadeOut = tweenTo(
      pill,
      { opacity: 1 },
      { opacity: 0 },
      { duration: LAUNCH_HUD_MS.fadeOut },
    );
    try {
      await fadeOut?.finished;
    } catch {
      // An interrupted fade ends the notice all the same.
    }
    if (getModeEpoch() !== epoch) return;
    modes.dismiss();
  } finally {
    if (followsLaunchHud(following)) stopLaunchHudFollow();
  }
}
