// The settings store: the one place that holds and writes the page's settings. Every window reads
// them here; a load, a save, the core's "settings-updated" and the debug hints replace them here,
// and whoever needs to follow a change subscribes with onSettingsChange.

import { defaultSettings, normalizeSettings } from "../model.js";
import { invoke } from "./bridge.js";

let settings = defaultSettings();
/** Whether `get_settings` answered; until it does, `settings` holds defaults that must not be saved. */
let loaded = false;
const listeners = new Set();

function replace(next) {
  const previous = settings;
  settings = next;
  for (const listener of [...listeners]) listener(settings, previous);
  return settings;
}

/** The current normalised settings (defaults until they were read). */
export const getSettings = () => settings;

/** True once `get_settings` answered (at boot or on a later read). */
export const settingsLoaded = () => loaded;

/** Reads the stored settings at boot; when the core cannot answer, the defaults stay. Never rejects. */
export async function loadSettings() {
  try {
    const next = normalizeSettings(await invoke("get_settings", {}));
    loaded = true;
    replace(next);
  } catch {
    replace(defaultSettings());
  }
  return settings;
}

/**
 * Reads the stored settings again (after a failed load). Resolves with them; rejects with the
 * core's error and leaves the settings as they were.
 */
export async function rereadSettings() {
  const next = normalizeSettings(await invoke("get_settings", {}));
  loaded = true;
  return replace(next);
}

/**
 * Saves `patch` (only the keys it names change) and keeps what the core answers, normalised.
 * Resolves with the saved settings; rejects with the core's error, the settings unchanged.
 */
export async function saveSettings(patch) {
  return replace(normalizeSettings(await invoke("update_settings", { patch })));
}

/**
 * Keeps settings the core sent (the "settings-updated" payload, or another command's answer that
 * carries the whole settings), normalised, and returns them.
 */
export function adoptSettings(payload) {
  return replace(normalizeSettings(payload));
}

/** Replaces the settings as given, without saving them (for the debug hints: the skin). */
export function overrideSettings(next) {
  return replace(next);
}

/**
 * Calls fn(settings, previous) after every change of the settings. Returns the function that
 * stops it.
 */
export function onSettingsChange(fn) {
  listeners.add(fn);
  return () => listeners.delete(fn);
}

/** The store as the tutorial gets it: read, save a patch, keep settings the core sent. */
export const settingsStore = Object.freeze({
  get: getSettings,
  save: saveSettings,
  adopt: adoptSettings,
});
