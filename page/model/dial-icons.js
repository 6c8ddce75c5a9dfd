// The twelve dial icons: each one's drawing on a 24 × 24 grid and its name in the icon picker.

import { deepFreeze, hasOwn, isText } from "./values.js";

/** Each drawing: outlines on a 24 × 24 grid as [tag, attributes] pairs, stroked without fill. */
export const DIAL_ICONS = deepFreeze({
  globe: [
    ["circle", { cx: 12, cy: 12, r: 8.5 }],
    ["path", { d: "M3.5 12H20.5" }],
    ["path", { d: "M12 3.5A13.5 13.5 0 0 1 12 20.5A13.5 13.5 0 0 1 12 3.5Z" }],
  ],
  folder: [
    ["path", { d: "M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2Z" }],
  ],
  gear: [
    ["circle", { cx: 12, cy: 12, r: 3.4 }],
    ["path", { d: cogPath() }],
  ],
  camera: [
    ["rect", { x: 3, y: 7, width: 18, height: 13, rx: 2.5 }],
    ["circle", { cx: 12, cy: 13.5, r: 3.4 }],
    ["polyline", { points: "8.5 7 9.9 4.6 14.1 4.6 15.5 7" }],
  ],
  music: [
    ["circle", { cx: 6, cy: 18, r: 3 }],
    ["circle", { cx: 16, cy: 16, r: 3 }],
    ["polyline", { points: "9 18 9 6 19 4 19 16" }],
  ],
  note: [
    ["polygon", { points: "5 3 16 3 19 6 19 21 5 21" }],
    ["path", { d: "M8 9H16M8 13H16M8 17H13" }],
  ],
  settings: [
    ["path", { d: "M5 21V15M5 11V3M12 21V12M12 8V3M19 21V17M19 13V3" }],
    ["path", { d: "M2 15H8M9 8H15M16 17H22" }],
  ],
  sun: [
    ["circle", { cx: 12, cy: 12, r: 4 }],
    ["path", { d: "M12 2V5M12 19V22M2 12H5M19 12H22M5 5L7 7M17 17L19 19M19 5L17 7M7 17L5 19" }],
  ],
  moon: [["path", { d: "M20 14.5A8.5 8.5 0 1 1 9.5 4A8.5 8.5 0 0 0 20 14.5Z" }]],
  lock: [
    ["rect", { x: 4.5, y: 10, width: 15, height: 10, rx: 2.5 }],
    ["path", { d: "M8 10V7A4 4 0 0 1 16 7V10" }],
  ],
  terminal: [
    ["rect", { x: 3, y: 4, width: 18, height: 16, rx: 2.5 }],
    ["polyline", { points: "7 9 10 12 7 15" }],
    ["path", { d: "M13 15H17" }],
  ],
  volume: [
    ["polygon", { points: "4 9.5 7.5 9.5 12 5.5 12 18.5 7.5 14.5 4 14.5" }],
    ["path", { d: "M16 9A4.5 4.5 0 0 1 16 15" }],
  ],
});

/** A cog of eight rounded teeth about the grid's centre: tips at 11, gaps at 7.5. */
function cogPath() {
  const tip = 11;
  const root = 7.5;
  const at = (deg, r) => {
    const a = (deg * Math.PI) / 180;
    return `${(12 + r * Math.cos(a)).toFixed(2)} ${(12 + r * Math.sin(a)).toFixed(2)}`;
  };
  const base = 12;
  const top = 7;
  let d = `M${at(-90 - base, root)}`;
  for (let k = 0; k < 8; k += 1) {
    const c = k * 45 - 90;
    d += `L${at(c - top, tip)}A${tip} ${tip} 0 0 1 ${at(c + top, tip)}L${at(c + base, root)}`;
    d += `A${root} ${root} 0 0 1 ${at(c + 45 - base, root)}`;
  }
  return `${d}Z`;
}

/** The name of each icon in the icon picker. */
export const DIAL_ICON_NAMES = Object.freeze({
  globe: "地球",
  folder: "文件夹",
  gear: "齿轮",
  camera: "相机",
  music: "音符",
  note: "便签",
  settings: "滑块",
  sun: "太阳",
  moon: "月亮",
  lock: "锁",
  terminal: "终端",
  volume: "音量",
});

/** True when `name` is one of the twelve icon names (own keys only: "constructor" is no icon). */
export const isDialIcon = (name) => isText(name) && hasOwn(DIAL_ICONS, name);

/** The drawing of an icon name, the "note" drawing for anything else. */
export const dialIconDrawing = (name) => (isDialIcon(name) ? DIAL_ICONS[name] : DIAL_ICONS.note);
