// The tutorial stage's pure geometry and verdicts: the stage dial, the ghost pointer's glide, the
// legend, the select step's digits, where badges and the drawn dial go, the practice pad's verdict
// and the permission step's look.

import { GESTURE_LIBRARY } from "./gestures.js";
import { DEFAULT_SETTINGS } from "./settings.js";
import { CROSS_GLYPH } from "./overlay.js";
import { permissionRowTexts } from "./session.js";
import { deepFreeze, isObject, isText, own } from "./values.js";

/** Design size of the stage; its SVGs use the view box −258 −288 516 576. */
export const STAGE = Object.freeze({ width: 516, height: 576 });
/** Ring thickness of the real dial: outer radius = dead zone + this. */
export const STAGE_RING = 118;
/** Largest outer radius a stage dial may have; larger dials are drawn smaller. */
export const DIAL_MAX_OUTER = 176;
/** How much the ghost enlarges a gesture's 48 × 48 glyph to trace it on the stage. */
export const GHOST_SCALE = 4.4;
/** Dash offset at which the ghost trace is fully hidden (over 1: the round cap leaves no dot). */
export const GHOST_HIDDEN = 1.06;
/** The ghost pointer's arrow as path text. */
export const CURSOR_PATH = "M1 1v15.6l4.2-3.7 2.8 6.4 2.6-1.1-2.8-6.3h5.7z";

/** The stage dial's items while the settings hold no dial menu. */
export const DEMO_MENU = deepFreeze(
  [
    ["globe", "浏览器"],
    ["folder", "文件"],
    ["gear", "系统"],
    ["camera", "截图"],
    ["music", "音乐"],
    ["note", "灵感"],
    ["settings", "设置"],
  ].map(([icon, label]) => ({ icon, label, action: "", items: [] })),
);

/** The stage dial: radii from the dead zone, scaled down when the ring would not fit. */
export function stageDialPlan(settings = DEFAULT_SETTINGS) {
  const deadZone = Number(settings?.deadZone);
  const inner = Number.isFinite(deadZone) ? deadZone : DEFAULT_SETTINGS.deadZone;
  const outer = inner + STAGE_RING;
  const menu = settings?.dialMenu;
  return {
    inner,
    outer,
    scale: Math.min(1, DIAL_MAX_OUTER / outer),
    items: Array.isArray(menu) && menu.length > 0 ? menu : DEMO_MENU,
  };
}

/** The ghost pointer's easing: cubic in, cubic out, meeting at the middle. */
export function ghostEase(t) {
  const p = Math.min(1, Math.max(0, Number(t) || 0));
  return p < 0.5 ? 4 * p * p * p : 1 - (-2 * p + 2) ** 3 / 2;
}

/** Where a glide from `from` to `to` is at progress t: eased, bent sideways along the normal. */
export function glidePoint(from, to, t) {
  const e = ghostEase(t);
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  const d = Math.hypot(dx, dy) || 1;
  const bend = Math.sin(Math.PI * e) * Math.min(26, 0.14 * d);
  return { x: from.x + dx * e + (-dy / d) * bend, y: from.y + dy * e + (dx / d) * bend };
}

const hasBinding = (bindings, id) => isText(own(bindings, id)) && own(bindings, id) !== "";

/** The gestures the legend traces: bound ones in library order, else three well-known shapes. */
export function legendGestures(library, bindings) {
  const list = Array.isArray(library) ? library : [];
  const bound = list.filter((g) => hasBinding(bindings, g.id));
  const chosen =
    bound.length > 0
      ? bound
      : ["circle", "bolt", "caret"].map((id) => list.find((g) => g.id === id));
  return chosen.filter(Boolean).slice(0, 3);
}

/** The item a digit key chooses on the select step, or null ("1"–"9" items 0–8, "0" the tenth). */
export function selectDigitIndex(key, count) {
  if (!isText(key) || !/^[0-9]$/.test(key)) return null;
  const index = key === "0" ? 9 : Number(key) - 1;
  return index < count ? index : null;
}

/** The select step's footnote for `count` items: which digit keys pick one. */
export const selectFootnote = (count) =>
  `数字键 1–${Math.min(9, Math.max(1, count))} 可以直接选。用熟了，设置里还有按住划选的模式。`;

const clamp = (value, low, high) => Math.min(high, Math.max(low, value));

/** A badge's place on the stage, kept clear of its edges, as fractions of the stage's size. */
export function badgeSpot(point) {
  const x = clamp(point.x, -128, 128);
  const y = clamp(point.y, -218, 178);
  return { left: (x + STAGE.width / 2) / STAGE.width, top: (y + STAGE.height / 2) / STAGE.height };
}

/** Where a drawn circle opens the stage dial: its centroid, kept inside the stage. */
export const stageDialCenter = (point) => ({
  x: clamp(point.x, -70, 70),
  y: clamp(point.y, -80, 70),
});

/**
 * What the pad shows for a verdict of `recognize_stroke` (null when the call failed): the tone of
 * the ink and the badge, its glyph, headline and detail, and the gesture recognised (or null).
 * `labelOf(actionId)` names a binding from the action catalogue.
 */
export function padVerdict(
  verdict,
  { library = GESTURE_LIBRARY, bindings = {}, labelOf = () => "" } = {},
) {
  const gesture = isText(verdict?.gesture) ? verdict.gesture : null;
  const entry = (id) => library.find((g) => g.id === id) ?? null;
  if (gesture === null) {
    let detail = "再画大一点、慢一点";
    if (isObject(verdict)) {
      if (verdict.length < verdict.lengthGate) detail = "这一笔太短，画大一点";
      else if (verdict.straightness < verdict.straightGate) detail = "基本是条直线，手势得有个拐弯";
      else if (isText(verdict.closest) && verdict.closest !== "")
        detail = `有点像「${entry(verdict.closest)?.name ?? "某个手势"}」，再画标准些`;
    }
    return { gesture: null, tone: "miss", glyph: CROSS_GLYPH, headline: "没认出这一笔", detail };
  }
  const binding = isText(own(bindings, gesture)) ? own(bindings, gesture) : "";
  const label =
    (isText(verdict.actionLabel) && verdict.actionLabel) || (binding && labelOf(binding)) || "";
  return {
    gesture,
    binding,
    tone: label ? "run" : "unbound",
    glyph: entry(gesture)?.path ?? "",
    headline: entry(gesture)?.name ?? "认出来了",
    detail: label ? `会执行：${label}` : "认出来了，还没绑动作",
  };
}

/**
 * The ready line of a listener not running outside a Wayland session: an X11 session grants
 * nothing, so the line names what is missing (the X server's extensions) or that the listener is
 * off; while the session is not known, only that it is being checked.
 */
function x11Wait(status, facts) {
  if (!facts) return "正在检查…";
  return status?.accessibility === true && status?.inputMonitoring === true
    ? "手势监听没有在运行"
    : "X 服务器缺少所需的扩展";
}

/** The permission step's look for a `permission_status` reply: only a running listener is ready. */
export function permissionView(status, facts = null) {
  const ready = status?.gestureListening === true;
  const rows = permissionRowTexts(facts);
  // Nothing is awaited in a Wayland session: no grant can start the listener there.
  const wayland = facts?.wayland === true && !ready;
  return {
    accessibility: status?.accessibility === true,
    inputMonitoring: status?.inputMonitoring === true,
    ready,
    rows,
    note: ready ? "手势已经在工作了，随时可以画。" : rows.note,
    readyLine: ready
      ? "手势已就绪"
      : wayland
        ? "Wayland 会话：只能在练习板上画"
        : x11Wait(status, facts),
    next: ready ? "开始使用" : wayland ? "继续" : "暂时跳过",
  };
}
