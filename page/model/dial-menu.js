// The dial menu as the settings hold it: the item limits, the page's safety dial, the normalisers
// that make any dial item, menu or list of per-app dials safe to render, and the rings of a dial
// tree (one level of submenus) with the edits of their rows.

import { trimCore } from "./actions.js";
import { isDialIcon } from "./dial-icons.js";
import { cutCodePoints, deepFreeze, isBlank, isObject, isText, own } from "./values.js";

/**
 * One item of a dial: a plain action, or a submenu whose items open as a ring of their own.
 * @typedef {object} DialItem
 * @property {string} icon one of the twelve icon names
 * @property {string} label at most six characters
 * @property {string} action an action id; "" for none and for a submenu
 * @property {DialItem[]} items the submenu's items, [] for a plain item (one level deep only)
 */

/**
 * The dial of one application, shown in its place of the default dial while it is frontmost.
 * @typedef {object} AppDial
 * @property {string} bundleId the application's id
 * @property {string} name the application's name as shown
 * @property {DialItem[]} menu the dial's top ring
 */

/** The fewest items a ring may hold. */
export const DIAL_MIN_ITEMS = 2;
/** The most items a ring may hold. */
export const DIAL_MAX_ITEMS = 10;

/** The page's safety dial: shown, and edited, while the settings hold no dial menu. */
export const FALLBACK_DIAL_MENU = deepFreeze([
  { icon: "globe", label: "浏览器", action: "app.browser", items: [] },
  { icon: "camera", label: "截图", action: "sys.screenshot", items: [] },
  { icon: "settings", label: "设置", action: "dial.settings", items: [] },
]);

const LABEL_MAX = 6;

/**
 * A dial item safe to render: a known icon ("note" otherwise), a label cut to six characters, an
 * action text and, at depth 0 only, at most ten submenu items, each without a submenu of its own.
 * @param {unknown} item
 * @param {number} [depth] 0 for an item of the top ring, 1 for one of a submenu
 * @returns {DialItem}
 */
export function normalizeDialItem(item, depth = 0) {
  const source = isObject(item) ? item : {};
  const icon = own(source, "icon");
  const label = own(source, "label");
  const action = own(source, "action");
  const items = own(source, "items");
  return {
    icon: isDialIcon(icon) ? icon : "note",
    label: isText(label) ? cutCodePoints(label, LABEL_MAX) : "",
    action: isText(action) ? action : "",
    items:
      depth === 0 && Array.isArray(items)
        ? items.slice(0, DIAL_MAX_ITEMS).map((child) => normalizeDialItem(child, 1))
        : [],
  };
}

/**
 * A menu of safe items, cut to ten; null for anything that is not a list of at least two.
 * @param {unknown} input
 * @returns {DialItem[] | null}
 */
export function normalizeDialMenu(input) {
  if (!Array.isArray(input) || input.length < DIAL_MIN_ITEMS) return null;
  return input.slice(0, DIAL_MAX_ITEMS).map((item) => normalizeDialItem(item, 0));
}

/**
 * The usable per-app dials: each with a bundle id, a name (the bundle id when it has none) and a
 * menu that normalises; any other entry is dropped.
 * @param {unknown} input
 * @returns {AppDial[]}
 */
export function normalizeAppDials(input) {
  if (!Array.isArray(input)) return [];
  const out = [];
  for (const entry of input) {
    if (!isObject(entry)) continue;
    const bundleId = own(entry, "bundleId");
    if (isBlank(bundleId)) continue;
    const menu = normalizeDialMenu(own(entry, "menu"));
    if (menu === null) continue;
    const name = own(entry, "name");
    out.push({ bundleId, name: isText(name) && name !== "" ? name : bundleId, menu });
  }
  return out;
}

// ---- rings of a dial tree

/** True for an item that opens a submenu: it holds at least one item of its own. */
export const isSubmenu = (item) =>
  isObject(item) && Array.isArray(item.items) && item.items.length > 0;

/**
 * The ring at `path`: the top ring for [], the items of submenu i for [i]; where the path leads to
 * no submenu, the ring reached so far.
 * @param {DialItem[]} menu
 * @param {number[]} [path]
 * @returns {DialItem[]}
 */
export function dialRingAt(menu, path = []) {
  let ring = Array.isArray(menu) ? menu : [];
  for (const index of path) {
    const item = ring[index];
    if (!isSubmenu(item)) return ring;
    ring = item.items;
  }
  return ring;
}

/**
 * The menu with the ring at `path` replaced: `ring` itself for [], else a copy of the menu whose
 * item path[0] holds `ring` as its items. The menu passed in is left as it is.
 * @param {DialItem[]} menu
 * @param {number[]} path
 * @param {DialItem[]} ring
 * @returns {DialItem[]}
 */
export function withRing(menu, path, ring) {
  if (!Array.isArray(path) || path.length === 0) return ring;
  const copy = (Array.isArray(menu) ? menu : []).map((item) =>
    isObject(item) ? { ...item, items: Array.isArray(item.items) ? [...item.items] : [] } : item,
  );
  const index = path[0];
  if (Number.isInteger(index) && isObject(copy[index])) copy[index].items = ring;
  return copy;
}

/** The ring with the item at `from` moved to `to`; the same ring for a bad index or no move. */
export function moveInRing(ring, from, to) {
  const n = ring.length;
  const valid = (i) => Number.isInteger(i) && i >= 0 && i < n;
  if (!valid(to) || !valid(from) || to === from) return ring;
  const next = [...ring];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}

// ---- rows of a ring

/** The action picker's value that makes an item a submenu. */
export const SUBMENU_VALUE = "__submenu__";
/** The label of an item whose label was left empty. */
export const UNNAMED_LABEL = "未命名";

/** A fresh item for a ring: the note icon, "新建", no action, no submenu. */
export const newDialItem = () => ({ icon: "note", label: "新建", action: "", items: [] });

/** The label to store for what was typed: trimmed, at most six characters, "未命名" when empty. */
export function dialLabel(input) {
  const label = cutCodePoints(trimCore(input), LABEL_MAX);
  return label === "" ? UNNAMED_LABEL : label;
}

/** The ring with a new item at its end, or null when it holds ten already. */
export const ringWithAdded = (ring) =>
  ring.length >= DIAL_MAX_ITEMS ? null : [...ring, newDialItem()];

/** The ring without item `index`, or null when two are left or the index lies outside it. */
export const ringWithout = (ring, index) =>
  ring.length <= DIAL_MIN_ITEMS || !(index >= 0 && index < ring.length)
    ? null
    : ring.filter((_, i) => i !== index);

/** The ring with item `index` replaced by `item`. */
export const ringWithItem = (ring, index, item) => ring.map((old, i) => (i === index ? item : old));

/** The text asked before a submenu loses its items, or null when it has none to lose. */
export const submenuLossText = (item) =>
  isSubmenu(item) ? `「${item.label}」里的 ${item.items.length} 项会被删除，继续吗？` : null;

/**
 * The item with the action chosen in its picker. SUBMENU_VALUE makes it a submenu (two new items
 * when it had none); any other value makes it a plain action, after `confirm` agreed to drop a
 * submenu's items. Null when the user declined: nothing changes.
 */
export function itemWithAction(item, value, confirm) {
  if (value === SUBMENU_VALUE) {
    const items = isSubmenu(item) ? item.items : [newDialItem(), newDialItem()];
    return { ...item, action: "", items };
  }
  const loss = submenuLossText(item);
  if (loss !== null && !confirm(loss)) return null;
  return { ...item, action: value, items: [] };
}

/**
 * Row identity across a commit: a new item without a key takes the key of the item at its index in
 * the current ring, when that one has a key and is not itself in the new ring (an edited item keeps
 * its row). `keys` is a WeakMap of item → key.
 */
export function carryRowKeys(current, next, keys) {
  const kept = new Set(next);
  next.forEach((item, index) => {
    if (keys.has(item)) return;
    const old = current[index];
    if (old !== undefined && keys.has(old) && !kept.has(old)) keys.set(item, keys.get(old));
  });
}

/**
 * Row identity across saved settings: the saved ring holds new objects for the same rows, so each
 * takes the key of the item at its index in the ring shown before, when it has none yet.
 */
export function adoptRowKeys(shown, saved, keys) {
  saved.forEach((item, index) => {
    const old = shown[index];
    if (!keys.has(item) && old !== undefined && keys.has(old)) keys.set(item, keys.get(old));
  });
}
