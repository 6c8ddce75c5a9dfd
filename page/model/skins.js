// The skin catalogue: the dial's look presets and their categories (ids shared with the core's
// validation), with the geometry every skin starts from.

import { deepFreeze } from "./values.js";

/**
 * The geometry every skin starts from: the gap at each side of a sector (radians), the gap between
 * the hub and the sectors, the icon's and the label's distance from that gap, and how far the
 * selected item moves out (px).
 */
export const BASE_GEOMETRY = Object.freeze({
  sectorPad: 0.05,
  hubGap: 6,
  iconOffset: 42,
  labelOffset: 78,
  lift: 9,
});

/** The skin gallery's filters. */
export const SKIN_CATEGORIES = deepFreeze([
  { id: "all", name: "全部" },
  { id: "minimal", name: "极简" },
  { id: "dark", name: "暗色" },
]);

const glassGeometry = (shape) => ({ ...BASE_GEOMETRY, sectorPad: 0.03, hubGap: 7, lift: 0, shape });

/**
 * The skins in gallery order: id, name, tagline, gallery category and tags, the kind of glass under
 * the dial (glass skins only), the accents the items take in turn, the geometry (with the glass
 * shape, for glass skins) and whether the gallery marks it new.
 */
export const SKINS = deepFreeze([
  {
    id: "liquid",
    name: "液态玻璃",
    tagline: "默认。一圈会融在一起的玻璃珠，透出并折射你的桌面，不压暗屏幕。",
    // Where the desktop draws no glass beneath the dial, the beads are opaque.
    opaqueTagline: "默认。一圈会融在一起的玻璃珠，不压暗屏幕；这个桌面上玻璃画成不透明的。",
    category: "minimal",
    tags: ["玻璃", "系统风"],
    glass: "regular",
    accents: ["#ff5a36"],
    geometry: glassGeometry("bead"),
    isNew: false,
  },
  {
    id: "liquid-ring",
    name: "玻璃圆环",
    tagline: "一整圈玻璃带，图标排在带子上，指到哪一格，名字出现在中间的大圆里。",
    category: "minimal",
    tags: ["玻璃", "系统风"],
    glass: "regular",
    accents: ["#ff5a36"],
    geometry: glassGeometry("ring"),
    isNew: true,
  },
  {
    id: "liquid-arc",
    name: "玻璃弧带",
    tagline: "半圈玻璃带从指针左边绕过，开口朝右，名字在弧心的一颗胶囊里。",
    category: "minimal",
    tags: ["玻璃", "系统风"],
    glass: "regular",
    accents: ["#ff5a36"],
    geometry: glassGeometry("arc"),
    isNew: true,
  },
  {
    id: "paper",
    name: "素纸",
    tagline: "一张不透明的白色圆盘，细线分格，不虚化背景，最不打扰。",
    category: "minimal",
    tags: ["浅色", "不透明"],
    accents: ["#1c1c1e"],
    geometry: { ...BASE_GEOMETRY, sectorPad: 0, hubGap: 0 },
    isNew: false,
  },
  {
    id: "arena",
    name: "战术轮盘",
    tagline: "游戏武器轮盘的味道：厚重的深色楔形块，选中项整块反白。",
    category: "dark",
    tags: ["深色", "游戏", "高对比"],
    accents: ["#f4c430"],
    geometry: { ...BASE_GEOMETRY, sectorPad: 0.025, hubGap: 4 },
    isNew: false,
  },
]);

/** The skin of a fresh install, and of any unknown id. */
export const DEFAULT_SKIN = "liquid";
/** The skin ids in gallery order. */
export const SKIN_IDS = Object.freeze(SKINS.map((s) => s.id));

/**
 * A skin's tagline for the dial as this desktop draws it (`facts`, sessionFacts' reply): one that
 * promises the desktop through the glass gives way where the glass is opaque.
 */
export const skinTagline = (skin, facts) =>
  facts?.dialGlass === false && skin?.opaqueTagline ? skin.opaqueTagline : (skin?.tagline ?? "");
