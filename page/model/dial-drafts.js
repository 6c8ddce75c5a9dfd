// The dial editor's drafts: the default dial, the per-app dials and the dial on screen, edited as
// plain values and turned into the patch a save sends; and what the editor's pane shows of them,
// with the core's replies it reads (the action catalogue, app identities, the default dial).

import {
  DIAL_MAX_ITEMS,
  DIAL_MIN_ITEMS,
  FALLBACK_DIAL_MENU,
  dialRingAt,
  isSubmenu,
  normalizeDialMenu,
  withRing,
} from "./dial-menu.js";
import { isBlank, isObject, isText } from "./values.js";

/** Select value of the target option that starts a new per-app dial. */
export const NEW_APP_DIAL = "__new_app_dial__";
/** The most per-app dials the settings hold. */
export const APP_DIAL_MAX = 20;

const copyItem = (item) => ({ ...item, items: item.items.map(copyItem) });
/** A deep copy of a menu: every item, and every submenu's list of items, is a new object. */
export const copyMenu = (menu) => menu.map(copyItem);

/** ASCII-case-insensitive comparison of bundle ids, as the core compares them. */
const sameBundle = (a, b) =>
  isText(a) &&
  isText(b) &&
  a.replace(/[A-Z]/g, (c) => c.toLowerCase()) === b.replace(/[A-Z]/g, (c) => c.toLowerCase());

/** @typedef {import("./dial-menu.js").DialItem} DialItem */
/** @typedef {import("./dial-menu.js").AppDial} AppDial */

/**
 * What the dial editor edits; every edit answers new drafts and leaves the old ones as they are.
 * @typedef {object} DialDrafts
 * @property {DialItem[]} defaultMenu the default dial
 * @property {AppDial[]} appDials the per-app dials
 * @property {string} editingApp the bundle id of the per-app dial on screen; "" for the default
 * @property {number[]} path the ring on screen: [] for the top ring, [i] for item i's submenu
 * @property {DialItem[]} dial the dial on screen, the one being edited
 */

/**
 * Drafts from settings: `defaultMenu` (a copy of the page's safety dial when the settings hold
 * none), `appDials`, `editingApp` ("" for the default dial), `path` ([] or [i]) and `dial`, the
 * menu on screen, which is always the dial being edited.
 * @param {import("./settings.js").Settings | null} settings
 * @param {DialDrafts | null} [previous] the drafts shown before, whose dial and ring are kept when
 *   they still exist
 * @returns {DialDrafts}
 */
export function dialDraftsFrom(settings, previous = null) {
  const defaultMenu = Array.isArray(settings?.dialMenu)
    ? settings.dialMenu
    : copyMenu(FALLBACK_DIAL_MENU);
  const appDials = Array.isArray(settings?.appDials) ? settings.appDials : [];
  let editingApp = previous?.editingApp ?? "";
  const edited = editingApp === "" ? null : appDials.find((d) => d.bundleId === editingApp);
  if (!edited) editingApp = "";
  const dial = edited ? edited.menu : defaultMenu;
  let path = previous?.path ?? [];
  if (path.length > 0 && !isSubmenu(dial[path[0]])) path = [];
  return { defaultMenu, appDials, editingApp, path, dial };
}

/**
 * The drafts with the dial on screen written back to where it belongs.
 * @param {DialDrafts} drafts
 * @returns {DialDrafts}
 */
export function flushDialDraft(drafts) {
  if (drafts.editingApp === "") return { ...drafts, defaultMenu: drafts.dial };
  const appDials = drafts.appDials.map((d) =>
    d.bundleId === drafts.editingApp ? { ...d, menu: drafts.dial } : d,
  );
  return { ...drafts, appDials };
}

/** Flushes, then shows the top ring of the dial for `bundleId` ("" or unknown: the default). */
export function switchDialTarget(drafts, bundleId) {
  const flushed = flushDialDraft(drafts);
  const target = bundleId === "" ? null : flushed.appDials.find((d) => d.bundleId === bundleId);
  return {
    ...flushed,
    editingApp: target ? target.bundleId : "",
    path: [],
    dial: target ? target.menu : flushed.defaultMenu,
  };
}

/** The ring the editor shows: the top ring of the dial on screen, or the submenu `path` opens. */
export const editorRing = (drafts) => dialRingAt(drafts.dial, drafts.path);

/** The drafts with the ring the editor shows replaced by `ring`. */
export const commitRing = (drafts, ring) => ({
  ...drafts,
  dial: withRing(drafts.dial, drafts.path, ring),
});

/** The drafts showing the submenu of top-ring item `index`; unchanged for a plain item. */
export function enterSubmenu(drafts, index) {
  if (drafts.path.length > 0 || !isSubmenu(drafts.dial[index])) return drafts;
  return { ...drafts, path: [index] };
}

/** The drafts showing the top ring of the dial on screen again. */
export const backToRoot = (drafts) => ({ ...drafts, path: [] });

/** The dial on screen (default or per-app) replaced by a copy of the core's default dial. */
export const resetShownDial = (drafts, defaultDial) => ({
  ...drafts,
  path: [],
  dial: copyMenu(defaultDial),
});

/**
 * A per-app dial for an application identity. When one exists for it (bundle ids compared without
 * ASCII case) the drafts switch to it: {drafts, existing}. Otherwise a new dial, a deep copy of the
 * default dial, is appended and shown: {drafts, created}. Null at the limit of 20 dials.
 * @param {DialDrafts} drafts
 * @param {{ bundleId: string, name: string }} identity
 * @returns {{ drafts: DialDrafts, existing?: AppDial, created?: AppDial } | null}
 */
export function addAppDial(drafts, identity) {
  const existing = drafts.appDials.find((d) => sameBundle(d.bundleId, identity.bundleId));
  if (existing) return { drafts: switchDialTarget(drafts, existing.bundleId), existing };
  if (drafts.appDials.length >= APP_DIAL_MAX) return null;
  const flushed = flushDialDraft(drafts);
  const created = {
    bundleId: identity.bundleId,
    name: identity.name,
    menu: copyMenu(flushed.defaultMenu),
  };
  const withNew = { ...flushed, appDials: [...flushed.appDials, created] };
  return { drafts: switchDialTarget(withNew, created.bundleId), created };
}

/** Without the per-app dial on screen, back on the default dial's top ring. */
export function removeAppDial(drafts) {
  if (drafts.editingApp === "") return drafts;
  const appDials = drafts.appDials.filter((d) => d.bundleId !== drafts.editingApp);
  return { ...drafts, appDials, editingApp: "", path: [], dial: drafts.defaultMenu };
}

/**
 * The patch a save sends: the flushed drafts as `dialMenu` and `appDials`.
 * @param {DialDrafts} drafts
 * @returns {{ dialMenu: DialItem[], appDials: AppDial[] }}
 */
export function dialPatch(drafts) {
  const flushed = flushDialDraft(drafts);
  return { dialMenu: flushed.defaultMenu, appDials: flushed.appDials };
}

// ---- what the pane shows

/** The line above the ring: which dial (default or an app's) and which of its rings is shown. */
export function dialBreadcrumb(drafts) {
  const app = drafts.appDials.find((d) => d.bundleId === drafts.editingApp);
  const scope = app ? `${app.name} 专属` : "默认";
  if (drafts.path.length === 0) return `${scope} · 主转盘`;
  const parent = drafts.dial[drafts.path[0]];
  return `${scope} · 子菜单 · ${parent?.label ?? ""}`;
}

/** The note under the ring for `count` items: how many of the ten are used, or that it is full. */
export const dialMenuNote = (count) =>
  count >= DIAL_MAX_ITEMS
    ? `一圈最多 ${DIAL_MAX_ITEMS} 格——再多扇区会窄到难点中。`
    : `${count} / ${DIAL_MAX_ITEMS} 格。最少保留 ${DIAL_MIN_ITEMS} 格。`;

/** The target select's options: the default dial, each per-app dial, then "new app dial". */
export const dialTargetOptions = (appDials) => [
  { value: "", label: "默认转盘（所有应用）" },
  ...appDials.map((d) => ({ value: d.bundleId, label: `${d.name} 专属` })),
  { value: NEW_APP_DIAL, label: "＋ 给某个应用单独定制…" },
];

/** A `list_actions` reply: its entries with text id, label and group; null when it is no list. */
export const catalogReply = (reply) =>
  Array.isArray(reply)
    ? reply
        .filter((a) => isObject(a) && isText(a.id) && isText(a.label) && isText(a.group))
        .map(({ id, label, group }) => ({ id, label, group }))
    : null;

/** The app picker's options: installed applications of the catalogue, by path. */
export const appPickerOptions = (catalog) =>
  (Array.isArray(catalog) ? catalog : [])
    .filter((a) => isObject(a) && isText(a.id) && a.id.startsWith("app:/"))
    .map((a) => ({ value: a.id.slice("app:".length), label: isText(a.label) ? a.label : a.id }));

/** An `app_identity` reply, or null when it is not {bundleId, name} with texts. */
export function appIdentityReply(reply) {
  if (!isObject(reply) || isBlank(reply.bundleId) || !isText(reply.name)) return null;
  return { bundleId: reply.bundleId, name: reply.name === "" ? reply.bundleId : reply.name };
}

/** A `default_dial` reply as a ring list, or null when it is not a list of 2 to 10 items. */
export function defaultDialReply(reply) {
  const wellFormed =
    Array.isArray(reply) &&
    reply.length >= DIAL_MIN_ITEMS &&
    reply.length <= DIAL_MAX_ITEMS &&
    reply.every((item) => isObject(item) && isText(item.label) && isText(item.action));
  return wellFormed ? normalizeDialMenu(reply) : null;
}
