#include "platform/linux/page/bridge_script.h"

#include "json/write.h"

namespace gyrolune::platform::linux_host {

namespace {

// Replies come back as one text: "1" and the JSON reply, or "0" and the error text, so the page
// sees the error text exactly as the core wrote it.
constexpr std::string_view kScript = R"JS((() => {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__GYROLUNE__')) return;
  const channel = window.webkit && window.webkit.messageHandlers &&
      window.webkit.messageHandlers.@CHANNEL@;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const label = @LABEL@;

  const asText = (e) => (typeof e === 'string' ? e : String(e && e.message !== undefined ? e.message : e));
  const call = (message) => {
    let sent;
    try {
      sent = post(message);
    } catch (e) {
      return Promise.reject(asText(e));
    }
    return Promise.resolve(sent).then((reply) => {
      if (typeof reply !== 'string' || reply.length === 0) throw 'malformed reply from the host';
      if (reply[0] === '1') return JSON.parse(reply.slice(1));
      throw reply.slice(1);
    }, (e) => {
      throw asText(e);
    });
  };

  const listeners = new Map();
  const listen = (event, handler) => {
    if (typeof handler !== 'function') return Promise.reject('the event handler must be a function');
    const name = String(event);
    const entry = { handler };
    let set = listeners.get(name);
    if (!set) listeners.set(name, (set = new Set()));
    set.add(entry);
    return Promise.resolve(() => {
      const current = listeners.get(name);
      if (!current) return;
      current.delete(entry);
      if (current.size === 0) listeners.delete(name);
    });
  };
  const deliver = (event, payloadText) => {
    const set = listeners.get(event);
    if (!set) return;
    for (const entry of Array.from(set)) {
      if (!set.has(entry)) continue;
      let payload;
      try {
        payload = JSON.parse(payloadText);
      } catch (e) {
        return;
      }
      try {
        entry.handler({ event, payload });
      } catch (e) {
        setTimeout(() => { throw e; }, 0);
      }
    }
  };

  const invoke = (cmd, args) => {
    let text;
    try {
      text = args === undefined || args === null ? '{}' : JSON.stringify(args);
    } catch (e) {
      return Promise.reject(asText(e));
    }
    return call({ kind: 'invoke', cmd: String(cmd), args: text === undefined ? '{}' : text });
  };
  const currentWindow = Object.freeze({
    label,
    hide: () => call({ kind: 'hide' }).then(() => undefined),
  });
  const bridge = Object.freeze({ invoke, listen, window: currentWindow });
  Object.defineProperty(window, '__GYROLUNE__', { value: bridge, enumerable: false, configurable: false, writable: false });
  Object.defineProperty(window, '@DELIVER@', { value: deliver, enumerable: false, configurable: false, writable: false });

  // Drag regions: a primary press on an element marked data-drag-region (or inside one, but not on
  // a control within it) moves the window.
  const interactive = 'a[href], button, input, select, textarea, label, summary, [contenteditable=""], [contenteditable="true"], [role="button"], [role="link"], [role="slider"], [role="switch"], [role="tab"]';
  document.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || !e.isTrusted || e.detail > 1) return;
    const target = e.target instanceof Element ? e.target : e.target && e.target.parentElement;
    if (!target) return;
    const region = target.closest('[data-drag-region]');
    if (!region) return;
    const control = target.closest(interactive);
    if (control && control !== region && region.contains(control)) return;
    e.preventDefault();
    call({ kind: 'drag' }).catch(() => {});
  }, true);
})();
)JS";

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string bridge_script(std::string_view label) {
    std::string label_literal;
    json::append_string(label_literal, label);
    std::string script(kScript);
    replace_all(script, "@CHANNEL@", kBridgeChannel);
    replace_all(script, "@DELIVER@", kDeliverFunction);
    replace_all(script, "@LABEL@", label_literal);
    return script;
}

std::string_view deliver_event_body() {
    static const std::string body =
        "const deliver = window['" + std::string(kDeliverFunction) +
        "'];\nif (typeof deliver === 'function') deliver(event, payload);\nreturn null;";
    return body;
}

}  // namespace gyrolune::platform::linux_host
