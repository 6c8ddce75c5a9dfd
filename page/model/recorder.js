// The gesture recorder: how many samples it takes, the texts of its refusals, the check of the
// core's answer, and what the recorder shows while samples and a name are gathered.

import { CUSTOM_GESTURE_MAX, CUSTOM_ID, gestureLibrary, isSampleList } from "./gestures.js";
import { cutCodePoints, isObject, isText } from "./values.js";

/** How many times a new gesture is drawn before the core checks it. */
export const RECORD_SAMPLES = 3;
/** The longest name of a recorded gesture, in code points. */
export const CUSTOM_NAME_MAX = 6;
/** The shortest stroke the recorder takes as a sample, in px of its length. */
export const RECORD_MIN_LENGTH = 60;
/** Follows every refusal in the recorder's note. */
export const RECORD_REDO_HINT = "。点「重画」再来一次。";

/** The user's text for a refusal of `check_custom_gesture`; `nameOf` names a gesture id. */
export function recordIssueText({ reason, sample, gesture } = {}, nameOf = (id) => id) {
  const which = Number.isInteger(sample) ? `第 ${sample + 1} 遍` : "有一遍";
  const name = () => nameOf(isText(gesture) ? gesture : "");
  switch (reason) {
    case "too-few":
      return `需要画满 ${RECORD_SAMPLES} 遍`;
    case "too-short":
      return `${which}画得太短了，画大一点再来`;
    case "too-straight":
      return `${which}基本是条直线——手势至少要有一个明显的拐弯`;
    case "inconsistent":
      return "这几遍彼此不太像。以后很难稳定画中，试着每遍都用同样的起笔和方向";
    case "looks-like":
      return `这和「${name()}」太像了。想用这个形状的话，直接给「${name()}」绑动作就行`;
    case "steals":
      return `加进来以后，「${name()}」的标准画法会被它抢走。换一个更不一样的形状吧`;
    case "full":
      return `最多只能录 ${CUSTOM_GESTURE_MAX} 个手势，先删掉一个不用的`;
    default:
      return "没能录下来，再试一次";
  }
}

/**
 * A `check_custom_gesture` answer made safe: {status "ok", id, samples} when it is a usable
 * acceptance, else {status "rejected", reason, sample, gesture}; anything else is a refusal
 * with no known reason.
 */
export function readGestureCheck(reply) {
  if (isObject(reply) && reply.status === "ok") {
    if (isText(reply.id) && CUSTOM_ID.test(reply.id) && isSampleList(reply.samples))
      return { status: "ok", id: reply.id, samples: reply.samples };
  } else if (isObject(reply) && reply.status === "rejected" && isText(reply.reason)) {
    return {
      status: "rejected",
      reason: reply.reason,
      sample: Number.isInteger(reply.sample) ? reply.sample : null,
      gesture: isText(reply.gesture) ? reply.gesture : null,
    };
  }
  return { status: "rejected", reason: "", sample: null, gesture: null };
}

/** The recorder's intro, and whether the limit of recorded gestures is reached. */
export function recorderIntro(customCount) {
  const full = customCount >= CUSTOM_GESTURE_MAX;
  return {
    full,
    text: full
      ? `已经录了 ${CUSTOM_GESTURE_MAX} 个，删掉一个不用的才能再录`
      : `同一个形状画 ${RECORD_SAMPLES} 遍。会检查它稳不稳、会不会和已有手势打架。`,
  };
}

/** A name as it is saved: trimmed and cut to the code points the core allows. */
export const recordedName = (text) =>
  cutCodePoints(isText(text) ? text.trim() : "", CUSTOM_NAME_MAX).trim();

/**
 * The recorder's look: per slot whether it is filled or next, the pad's hint, whether the pad is
 * full, and whether Save may be pressed (a vetted result, a name, and no save under way).
 */
export function recorderView({ count = 0, pending = false, name = "", saving = false } = {}) {
  return {
    slots: Array.from({ length: RECORD_SAMPLES }, (_, i) => ({
      filled: i < count,
      next: i === count && !pending,
    })),
    hint: count < RECORD_SAMPLES ? `第 ${count + 1} / ${RECORD_SAMPLES} 遍：在这里按住画` : "",
    done: count >= RECORD_SAMPLES,
    canSave: pending && recordedName(name) !== "" && !saving,
  };
}

/** Whether a gesture, built-in or recorded, already has exactly this name. */
export const gestureNameTaken = (name, customGestures = []) =>
  gestureLibrary(customGestures).some((g) => g.name === name);
