// The launch notice: the pill with the summon shortcut and the brand mark, shown once at start.

import { LAUNCH_HUD_MS, launchHudHold, reducedMotion, tweenTo, wait } from "../motion.js";
import { mountMark, playMark } from "../brand-mark.js";
import { invoke, uiLog } from "../core/bridge.js";
import { glass } from "../core/glass-state.js";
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
  const epoch = modes.showLaunchHud();
  uiLog("launch hud: playing");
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
    await wait(launchHudHold(reducedMotion(), copy.long));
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
