// The launch notice's words for this desktop: its line (the tray, the background, or the summon
// shortcut taken), the summon's keycaps while it is registered (the key the desktop chose, where
// its portal binds it), and the commands that lead back where nothing else does.

import { keysRun, launchNoticeCopy, sessionFacts, summonKeys } from "../model.js";
import { invoke, uiLog } from "../core/bridge.js";
import { byId } from "../core/dom.js";
import { getSettings } from "../core/settings-store.js";

/**
 * What the notice depends on: the tray's reach, whether the shortcut is registered and how the
 * session lets it reach GyroLune.
 */
async function noticeFacts() {
  const [status, reach, facts] = await Promise.all([
    invoke("permission_status", {}).catch(() => null),
    invoke("tray_status", {}).catch(() => null),
    invoke("session_facts", {}).catch(() => null),
  ]);
  // Only the core's own false counts as a taken shortcut; a failed call keeps the keycaps.
  const session = sessionFacts(facts);
  return {
    reach,
    shortcutRegistered: status?.shortcutRegistered,
    shortcutRoute: session.shortcutRoute,
    shortcutTrigger: session.shortcutTrigger,
    session,
  };
}

function fillKeys(shown, session) {
  const keys = byId("launchHudKeys");
  if (!keys) return;
  const names = shown ? summonKeys(session, getSettings().shortcut) : [];
  keys.hidden = names.length === 0;
  if (names.length === 0) {
    keys.replaceChildren();
    return;
  }
  const caps = names.map((key) => {
    const kbd = document.createElement("kbd");
    kbd.textContent = key;
    return kbd;
  });
  const word = document.createElement("span");
  word.textContent = "召唤";
  keys.replaceChildren(...caps, word);
  uiLog(`launch hud keys: ${keysRun(caps.map((kbd) => kbd.textContent))}`);
}

function fillHints(hints) {
  const box = byId("launchHudHints");
  if (!box) return;
  box.hidden = hints.length === 0;
  box.replaceChildren(
    ...hints.map(({ label, command }) => {
      const row = document.createElement("div");
      const code = document.createElement("code");
      code.textContent = command;
      row.append(label, " ", code);
      return row;
    }),
  );
  if (hints.length > 0) uiLog(`launch hud hints: ${hints.map((h) => h.command).join(", ")}`);
}

/** Fills the notice for this desktop; answers its copy (`long`: it names commands to read). */
export async function fillLaunchNotice() {
  const facts = await noticeFacts();
  const copy = launchNoticeCopy(facts);
  const line = byId("launchHudLine");
  if (line) line.textContent = copy.line;
  uiLog(`launch hud line: ${copy.line}`);
  fillKeys(copy.keys, facts.session);
  fillHints(copy.hints);
  return copy;
}
