// The action picker's key-combination editor: a field that records the shortcut an action sends.

import { createSuperKeyTracker, keyCaps, keysFromEvent, modifierKeyNames } from "../model.js";

/** An element with the class and text; text always goes in as text. */
function textSpan(className, text) {
  const span = document.createElement("span");
  span.className = className;
  span.textContent = text;
  return span;
}

/**
 * The editor of a "keys" action: a button that, clicked (or at once when `fresh`), records the
 * next complete key combination and commits it; Escape or a blur stops without one (and reverts
 * when nothing was set before).
 */
export function keysEditor({ current, fresh, commit, revert }) {
  const field = document.createElement("button");
  field.type = "button";
  field.className = "action-param keys-field";
  field.title = "点一下，然后按下要发送的快捷键；按 esc 取消";
  const superKeys = createSuperKeyTracker();
  let recording = false;

  const show = (caps, hint) =>
    field.replaceChildren(
      ...caps.map((cap) => textSpan("keycap", cap)),
      ...(hint ? [textSpan("keys-hint", hint)] : []),
    );
  const showCurrent = () => {
    const caps = keyCaps(current);
    if (caps) show(caps);
    else show([], "点这里录快捷键");
  };

  function listen(on) {
    const method = on ? "addEventListener" : "removeEventListener";
    window[method]("keydown", onKey, true);
    window[method]("keyup", onKey, true);
  }

  function stop(spec) {
    if (!recording) return;
    recording = false;
    listen(false);
    superKeys.reset();
    field.classList.remove("is-recording");
    if (!field.isConnected) return;
    if (spec) commit(spec);
    else if (!current) revert();
    else showCurrent();
  }

  function onKey(event) {
    // A row rebuilt while recording took the field away: stop, and let the keys through.
    if (!field.isConnected) {
      stop(null);
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    superKeys.observe(event);
    const result = keysFromEvent(event, { superHeld: superKeys.held() });
    if (result.pending) {
      const held = modifierKeyNames(result.pending);
      show(held, held.length === 0 ? "按下快捷键…" : "");
      return;
    }
    if (event.type === "keyup") return;
    if (result.unsupported) {
      show([], "这个键发不了，换一个");
      return;
    }
    if (event.code === "Escape" && result.spec === "escape") stop(null);
    else stop(result.spec);
  }

  function start() {
    if (recording || field.disabled) return;
    recording = true;
    field.classList.add("is-recording");
    show([], "按下快捷键…");
    listen(true);
  }

  showCurrent();
  field.addEventListener("click", () => (recording ? stop(null) : start()));
  field.addEventListener("blur", () => stop(null));
  if (fresh) {
    queueMicrotask(() => {
      if (!field.isConnected) return;
      field.focus();
      start();
    });
  }
  return field;
}
