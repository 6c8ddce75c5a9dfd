// Parameterised actions (keys, shortcuts, URLs, files): their ids, and the URL, path and name texts
// checked exactly as the core checks them.

import { deepFreeze, isText } from "./values.js";

/** The four kinds of parameterised action: each one's id prefix and its action picker entry. */
export const CUSTOM_ACTION_KINDS = deepFreeze([
  { kind: "keys", prefix: "keys:", label: "发送快捷键…" },
  { kind: "shortcuts", prefix: "shortcuts:", label: "运行快捷指令…" },
  { kind: "url", prefix: "url:", label: "打开网址…" },
  { kind: "open", prefix: "open:", label: "打开文件或文件夹…" },
]);

/** Select value of a kind whose argument is not given yet: "kind:" followed by the kind. */
export const KIND_OPTION = "kind:";

/** The longest shortcut name the core stores, in characters. */
export const SHORTCUT_NAME_MAX = 200;
/** The longest URL the core stores, in UTF-8 bytes. */
export const URL_MAX_BYTES = 2000;

const kindEntry = (kind) => CUSTOM_ACTION_KINDS.find((k) => k.kind === kind) ?? null;

/** {kind, value} of an id with one of the four prefixes and a non-empty argument, else null. */
export function parseCustomAction(id) {
  if (!isText(id)) return null;
  for (const { kind, prefix } of CUSTOM_ACTION_KINDS) {
    if (id.startsWith(prefix) && id.length > prefix.length) {
      return { kind, value: id.slice(prefix.length) };
    }
  }
  return null;
}

/** The action id of a kind and its argument ("url:…"); "" for an unknown kind or no argument. */
export function customActionId(kind, value) {
  const entry = kindEntry(kind);
  return entry && isText(value) && value !== "" ? entry.prefix + value : "";
}

/** The last non-empty "/"-separated segment of a path, or the whole text when there is none. */
export function pathName(path) {
  if (!isText(path)) return "";
  const parts = path.split("/").filter((part) => part !== "");
  return parts.length > 0 ? parts[parts.length - 1] : path;
}

/**
 * The short name of an action id that is kept although nothing answers to it any more: an
 * application's desktop entry by its file name ("app:/…/gone.desktop" → "gone"), anything else as
 * it is stored.
 */
export function staleActionName(id) {
  if (!isText(id)) return "";
  if (!id.startsWith("app:")) return id;
  return pathName(id.slice("app:".length)).replace(/\.desktop$/, "") || id;
}

// The core's white space (Unicode White_Space) and control characters, so the page refuses
// exactly what the core would.
const CORE_SPACE =
  "\\t-\\r \\u0085\\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000";
const HAS_SPACE = new RegExp(`[${CORE_SPACE}]`, "u");
const EDGE_SPACE = new RegExp(`^[${CORE_SPACE}]+|[${CORE_SPACE}]+$`, "gu");
// eslint-disable-next-line no-control-regex -- control characters are exactly what it finds
const HAS_CONTROL = /[\u0000-\u001f\u007f-\u009f]/u;

/** A text without the core's white space at either end. */
export const trimCore = (text) => (isText(text) ? text.replace(EDGE_SPACE, "") : "");

const utf8Bytes = (text) => new TextEncoder().encode(text).length;
const SCHEME_URL = /^[a-z][a-z0-9+.-]*:\/\//i;
const SHORT_SCHEME = /^(mailto|tel|sms|facetime):./i;
const BARE_DOMAIN = /^[^./:]+(\.[^./:]+)+(:\d+)?([/?#].*)?$/su;

/** The URL to store for what the user typed, or null (also for one the core would refuse). */
export function normalizeUrl(input) {
  const text = trimCore(input);
  if (text === "" || HAS_SPACE.test(text) || HAS_CONTROL.test(text)) return null;
  let url = null;
  const scheme = SCHEME_URL.exec(text);
  if (scheme) url = text.length > scheme[0].length ? text : null;
  else if (SHORT_SCHEME.test(text)) url = text;
  else if (BARE_DOMAIN.test(text)) url = `https://${text}`;
  return url !== null && utf8Bytes(url) <= URL_MAX_BYTES ? url : null;
}

/** A shortcut name as the core takes it (trimmed, at most 200 characters, no controls), or "". */
export function shortcutName(input) {
  const name = trimCore(input);
  if (name === "" || HAS_CONTROL.test(name)) return "";
  return [...name].length <= SHORTCUT_NAME_MAX ? name : "";
}
