/*
 * Builds the script that gives a page its way to call the program and to hear events, and makes
 * the random token that its requests begin with. The token and the system name are set into a
 * fixed text as JavaScript literals.
 */
#include "src/platform/bridge_script.hpp"

#include <random>

#include <fmt/format.h>

#include "src/platform/ipc_protocol.hpp"

namespace brinvex_configurator::platform {

namespace {

// Does nothing without the message handler or when the bridge is already there. Each listen call
// wraps its callback in a new function, so one callback registered twice is called twice and
// removed separately. An event goes to a copy of the set, so listeners may come and go meanwhile,
// and an exception is thrown again from a timer so that the remaining listeners still run.
constexpr const char* kScript = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc;
  if (!handler || window.__BRINVEX_IPC__) return;
  const token = @TOKEN@;
  const listeners = new Map();
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  // A request is the token, the name as a JSON string and the arguments' JSON text; the answer is
  // '+' or '-' and the JSON text of the result or of the failure.
  const invoke = (cmd, args) =>
    handler.postMessage(token + stringify(String(cmd)) + (stringify(args) ?? '{}')).then((text) => {
      const value = parse(text.slice(1));
      if (text[0] === '+') return value;
      throw value;
    });
  const listen = (name, callback) => {
    if (typeof callback !== 'function') throw new TypeError('listen needs a callback');
    let set = listeners.get(name);
    if (!set) { set = new Set(); listeners.set(name, set); }
    const entry = (payload) => callback(payload);
    set.add(entry);
    return () => { set.delete(entry); };
  };
  const emit = (name, payloadText) => {
    const set = listeners.get(name);
    if (!set) return;
    const payload = parse(payloadText);
    for (const entry of [...set]) {
      try { entry(payload); } catch (e) { setTimeout(() => { throw e; }); }
    }
  };
  Object.defineProperty(window, '__BRINVEX_IPC__', {
    value: Object.freeze({ invoke, listen, osType: @OS@, __emit: emit }),
    writable: false, configurable: false, enumerable: false,
  });
})();
)JS";

// Replaces the first match only; the mark must be present, or std::string::replace throws
// std::out_of_range.
void replace(std::string& text, std::string_view what, const std::string& with) {
    text.replace(text.find(what), what.size(), with);
}

} // namespace

std::string bridge_script(const std::string& token, const std::string& os_type) {
    std::string script = kScript;
    replace(script, "@TOKEN@", js_string_literal(token));
    replace(script, "@OS@", js_string_literal(os_type));
    return script;
}

std::string random_token() {
    std::random_device device;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        // Padding keeps the length fixed: 0x2a becomes "0000002a", and four such pieces make 32
        // digits.
        token += fmt::format("{:08x}", device());
    }
    return token;
}

} // namespace brinvex_configurator::platform
