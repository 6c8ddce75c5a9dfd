// The settings window's shared state and its scrolling main column.

import { createSuperKeyTracker } from "../model.js";
import { byId } from "../core/dom.js";

/**
 * The settings window's state: the pane shown, the permission poll's timer, the toast's timer,
 * the last permission answer, where a settings file the save under way replaced was kept (told
 * again with its outcome), the form as it was last filled (what the user has changed since),
 * the sliders' stored values, the update note's idle text and timer, the update the banner
 * offers and the banner's wait for another install, the skin category shown, and
 * the summon-shortcut recorder (its keycap, whether it records, whether modifiers are down, the
 * Super keys held meanwhile, the reason the last recording ended when the user must see it).
 */
export const settingsWindow = {
  pane: "shortcutSection",
  permissionWatch: 0,
  toastTimer: 0,
  status: null,
  facts: null,
  keptAside: "",
  shownForm: null,
  sliders: {},
  updateIdle: "",
  updateTimer: 0,
  updateOffer: null,
  updateBannerTimer: 0,
  skinCategory: "all",
  keyRecorder: {
    button: null,
    recording: false,
    held: false,
    notice: "",
    superKeys: createSuperKeyTracker(),
  },
};

/** The window's scrolling main column (the panes' container). */
export const settingsMain = () => byId("settingsMain");
