// The login item's switch and note ("open at login"), in the settings and the tutorial windows.

import { errorText, loginItemView, sessionFacts } from "../model.js";
import { invoke } from "../core/bridge.js";

// What the session allows, as last told (null: not yet, X11's words).
let facts = null;

function renderLoginItem(state) {
  const view = loginItemView(state, facts);
  for (const input of document.querySelectorAll("[data-login-item]")) {
    input.checked = view.checked;
    input.disabled = view.disabled;
  }
  for (const note of document.querySelectorAll("[data-login-item-note]")) {
    note.textContent = view.note;
    note.classList.remove("error", "success", "warn");
    if (view.tone) note.classList.add(view.tone);
  }
  for (const fix of document.querySelectorAll("[data-login-item-fix]")) fix.hidden = !view.fixable;
}

/**
 * Asks the core for the login item's state, and the session's facts its note is worded for (a
 * failed ask keeps the last), and shows it on every switch.
 */
export async function refreshLoginItem() {
  const [state, reply] = await Promise.all([
    invoke("login_item_state", {}).catch(() => "unsupported"),
    invoke("session_facts", {}).catch(() => null),
  ]);
  if (reply !== null) facts = sessionFacts(reply);
  renderLoginItem(state);
}

/** Wires every login-item switch: a change asks the core, a refusal shows in the note. */
export function bindLoginItem() {
  for (const input of document.querySelectorAll("[data-login-item]")) {
    input.addEventListener("change", async () => {
      const wanted = input.checked;
      input.disabled = true;
      try {
        renderLoginItem(await invoke("set_login_item", { enabled: wanted }));
      } catch (error) {
        await refreshLoginItem();
        for (const note of document.querySelectorAll("[data-login-item-note]")) {
          note.textContent = `${wanted ? "没能开启" : "没能关闭"}：${errorText(error)}`;
          note.classList.remove("success", "warn");
          note.classList.add("error");
        }
      }
    });
  }
}
