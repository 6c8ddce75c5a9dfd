// The settings window's pane navigation: the sidebar, the pane shown and its pill, and the
// permission pane's poll while it shows.

import { replay } from "../motion.js";
import { byId } from "../core/dom.js";
import { stopRecording } from "./keycaps.js";
import { refreshPermissions } from "./permissions.js";
import { settingsMain, settingsWindow } from "./state.js";

const PERMISSION_POLL_MS = 1500;

function movePanePill() {
  const pill = document.querySelector("#settingsSidebar .side-nav-pill");
  const item = document.querySelector(`.nav-item[data-pane="${settingsWindow.pane}"]`);
  if (!pill || !item) return;
  pill.style.setProperty("--y", `${item.offsetTop}px`);
}

function stopPermissionWatch() {
  clearInterval(settingsWindow.permissionWatch);
  settingsWindow.permissionWatch = 0;
}

function startPermissionWatch() {
  stopPermissionWatch();
  refreshPermissions();
  settingsWindow.permissionWatch = setInterval(() => {
    if (document.visibilityState === "visible") refreshPermissions();
  }, PERMISSION_POLL_MS);
}

/** Shows one pane (its body rises in unless `animate` is false); the permission pane polls. */
export function showPane(id, { animate = true } = {}) {
  const pane = typeof id === "string" ? byId(id) : null;
  if (!pane || !pane.classList.contains("pane")) return;
  const changed = settingsWindow.pane !== id;
  // The shortcut recorder lives on the first pane: leaving it ends a recording.
  if (changed) stopRecording();
  settingsWindow.pane = id;
  for (const section of document.querySelectorAll("#settingsForm .pane")) {
    section.hidden = section !== pane;
    section.classList.remove("is-entering");
  }
  for (const item of document.querySelectorAll(".nav-item[data-pane]")) {
    if (item.dataset.pane === id) item.setAttribute("aria-current", "page");
    else item.removeAttribute("aria-current");
  }
  movePanePill();
  if (changed) settingsMain()?.scrollTo({ top: 0 });
  if (animate) replay(pane, "is-entering");
  stopPermissionWatch();
  if (id === "permissionSection") startPermissionWatch();
}

/** Wires the sidebar and shows the first pane; the permission pane polls only while the window shows. */
export function bindPaneNav() {
  for (const item of document.querySelectorAll(".nav-item[data-pane]")) {
    item.addEventListener("click", () => showPane(item.dataset.pane));
  }
  byId("gestureStatusPill")?.addEventListener("click", () => showPane("permissionSection"));
  const pill = document.querySelector("#settingsSidebar .side-nav-pill");
  if (pill) pill.style.transition = "none";
  showPane(settingsWindow.pane, { animate: false });
  requestAnimationFrame(() => {
    movePanePill();
    requestAnimationFrame(() => pill?.style.removeProperty("transition"));
  });
  // The poll asks the system only while the window shows.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible" && settingsWindow.pane === "permissionSection")
      refreshPermissions();
  });
}
