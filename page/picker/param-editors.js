// The action picker's parameter editors: a shortcut's name (a list, else a typed name), a web
// address and a file or folder to open, with the key-combination editor, by action kind.

import { SHORTCUT_NAME_MAX, normalizeUrl, pathName, shortcutName, trimCore } from "../model.js";
import { invoke, toText, uiLog } from "../core/bridge.js";
import { loadShortcutNames } from "./catalog.js";
import { keysEditor } from "./keys-editor.js";

/** Enter outside an input-method composition leaves the field. */
const isPlainEnter = (event) => event.key === "Enter" && !event.isComposing;

/**
 * A text field of a parameter editor: no spell checking or autocomplete, Enter (outside an
 * input-method composition) leaves it, Escape restores `current` and reverts (the window's own
 * Escape does not run as well), typing clears an invalid mark; focused when `fresh`.
 */
function paramInput({ current, fresh, revert, placeholder, title = "" }) {
  const input = document.createElement("input");
  input.type = "text";
  input.className = "action-param";
  input.placeholder = placeholder;
  input.title = title;
  input.value = current;
  input.spellcheck = false;
  input.autocomplete = "off";
  input.addEventListener("input", () => input.removeAttribute("aria-invalid"));
  input.addEventListener("keydown", (event) => {
    if (isPlainEnter(event)) {
      event.preventDefault();
      input.blur();
    } else if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      input.value = current;
      revert();
    }
  });
  if (fresh) queueMicrotask(() => input.isConnected && input.focus());
  return input;
}

function shortcutNameInput({ current, fresh, commit, revert }) {
  const input = paramInput({
    current,
    fresh,
    revert,
    placeholder: "快捷指令的名字",
    title: "和「快捷指令」App 里的名字一字不差",
  });
  input.maxLength = SHORTCUT_NAME_MAX * 2;
  input.addEventListener("change", () => {
    if (!input.isConnected) return;
    const name = shortcutName(input.value);
    if (name !== "") commit(name);
    else if (trimCore(input.value) === "") revert();
    else input.setAttribute("aria-invalid", "true");
  });
  return input;
}

function shortcutsEditor(options) {
  const { current, fresh, commit, revert, isDisabled } = options;
  const wrap = document.createElement("div");
  wrap.className = "action-param";
  const select = document.createElement("select");
  select.setAttribute("aria-label", "快捷指令");
  select.disabled = true;
  select.dataset.busy = "";
  const placeholder = new Option("正在读取快捷指令…", "");
  placeholder.disabled = true;
  select.append(placeholder);
  select.value = "";
  wrap.append(select);

  loadShortcutNames(fresh).then((names) => {
    if (!wrap.isConnected) return;
    if (names === null) {
      // No shortcuts tool here: the name is typed instead, in the same place.
      wrap.classList.remove("action-param");
      wrap.replaceChildren(shortcutNameInput(options));
      return;
    }
    delete select.dataset.busy;
    select.disabled = isDisabled();
    placeholder.textContent =
      names.length === 0 ? "还没有快捷指令，先去「快捷指令」App 里建一个" : "选一个快捷指令";
    select.append(...names.map((name) => new Option(name, name)));
    if (current && !names.includes(current)) {
      select.append(new Option(`${current}（找不到了）`, current));
    }
    select.value = current || "";
    if (fresh) select.focus();
  });
  select.addEventListener("change", () => {
    if (select.value !== "") commit(select.value);
  });
  // A fresh list left without a choice falls back to the old action. WebKitGTK blurs the select
  // and the page as the select's popup menu takes the grab: that is no leaving, the popup is the
  // choice being made, so a blur that takes the page's focus with it keeps the list.
  select.addEventListener("blur", () => {
    if (!fresh) return;
    let pageLeft = !document.hasFocus();
    const onPageBlur = () => {
      pageLeft = true;
    };
    window.addEventListener("blur", onPageBlur);
    setTimeout(() => {
      window.removeEventListener("blur", onPageBlur);
      if (!pageLeft && select.value === "" && select.isConnected) revert();
    }, 0);
  });
  return wrap;
}

// The example domain is a short one: the placeholder has to read whole in a dial row's narrow
// action column.
function urlEditor({ current, fresh, commit, revert }) {
  const input = paramInput({ current, fresh, revert, placeholder: "a.cn 或 https://…" });
  input.setAttribute("aria-label", "网址");
  input.addEventListener("change", () => {
    if (!input.isConnected) return;
    if (trimCore(input.value) === "") {
      revert();
      return;
    }
    const url = normalizeUrl(input.value);
    if (url !== null) {
      commit(url);
      return;
    }
    input.setAttribute("aria-invalid", "true");
    input.title = "要像 a.cn 或 https://… 这样";
  });
  input.addEventListener("blur", () => {
    if (input.isConnected && trimCore(input.value) === "") revert();
  });
  return input;
}

function openEditor({ current, fresh, commit, revert }) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "action-param path-field";
  button.textContent = current ? pathName(current) : "选择…";
  button.title = current;
  let choosing = false;
  const choose = async () => {
    // While a chooser is open the core only brings it forward; its answer comes to the first call.
    if (choosing) {
      invoke("pick_path", {}).catch(() => {});
      return;
    }
    choosing = true;
    let path = null;
    try {
      const reply = await invoke("pick_path", {});
      path = typeof reply === "string" && reply !== "" ? reply : null;
    } catch (error) {
      uiLog(`pick_path failed: ${toText(error)}`);
    }
    choosing = false;
    if (!button.isConnected) return;
    if (path !== null) commit(path);
    else if (!current) revert();
  };
  button.addEventListener("click", choose);
  if (fresh) queueMicrotask(() => button.isConnected && choose());
  return button;
}

/** The editor of each parameterised action kind: make({ current, fresh, commit, revert, isDisabled }). */
export const PARAM_EDITORS = Object.freeze({
  keys: keysEditor,
  shortcuts: shortcutsEditor,
  url: urlEditor,
  open: openEditor,
});
