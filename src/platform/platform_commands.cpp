/*
 * Serves the page's platform commands by name. invoke first turns away names that are not served,
 * then unusable arguments, and only then acts on the window or on a store opened through the
 * registry. The argument helpers report through one shared error slot, which is tested after the
 * reads and sent by fail. Each branch answers the request and ends, so no path answers twice.
 */
#include "src/platform/platform_commands.hpp"

#include <cmath>
#include <optional>

#include "src/platform/json_depth.hpp"

namespace brinvex_configurator::platform {

namespace {

// Larger sizes than this are certainly a mistake; GTK would clamp them anyway.
constexpr double kMaxWindowSide = 32767.0;

struct ArgError {
    std::string text;
};

// Returns nothing exactly when it has filled `error`; on success `error` is left as it was, so one
// slot can serve several reads in a row.
std::optional<double> size_arg(const Request& r, const char* key, std::optional<ArgError>& error) {
    const auto it = r.args.find(key);
    if (it == r.args.end() || !it->is_number()) {
        error = ArgError{invalid_args_text(r.command, key, "a number is required")};
        return std::nullopt;
    }
    const double v = it->get<double>();
    // Both bounds are included: 1 and 32767 pass, 0.5 and 32768 do not. NaN needs the isfinite
    // test, since it compares false with either bound.
    if (!std::isfinite(v) || v < 1.0 || v > kMaxWindowSide) {
        error = ArgError{invalid_args_text(r.command, key, "the size must lie between 1 and 32767")};
        return std::nullopt;
    }
    return v;
}

std::optional<std::string> string_arg(const Request& r, const char* key, std::optional<ArgError>& error) {
    const auto it = r.args.find(key);
    if (it == r.args.end() || !it->is_string()) {
        error = ArgError{invalid_args_text(r.command, key, "a string is required")};
        return std::nullopt;
    }
    return it->get<std::string>();
}

} // namespace

std::optional<std::string> PlatformCommands::arguments_refusal(const Request& request) {
    // Tested first because `args` is then only the shallow part of what was sent and may still
    // look like a usable object.
    if (request.args_refusal) {
        return request.args_refusal;
    }
    if (!request.args.is_object()) {
        return invalid_args_text(request.command, "args", "the arguments must be a JSON object");
    }
    return std::nullopt;
}

void PlatformCommands::invoke(Request& request) {
    const std::string& name = request.command;
    // The prefix test must come first, as substr relies on it. The capability lists names without
    // the prefix: "platform:window.show" is looked up as "window.show".
    if (!is_platform_command(name) ||
        !capability_.platform_commands.contains(name.substr(kPlatformCommandPrefix.size())) ||
        request.window == nullptr) {
        request.reply.reject(command_not_found_text(name));
        return;
    }
    if (auto refusal = arguments_refusal(request)) {
        request.reply.reject(*refusal);
        return;
    }
    std::optional<ArgError> error;
    const auto fail = [&] { request.reply.reject(error->text); };

    if (name == "platform:window.set_size") {
        const auto width = size_arg(request, "width", error);
        // Height is read only after a good width, so the text sent names the first bad argument.
        // With no error, both values are present and may be dereferenced.
        const auto height = width ? size_arg(request, "height", error) : std::nullopt;
        if (error) {
            return fail();
        }
        request.window->set_size(*width, *height);
        request.reply.resolve(nullptr);
        return;
    }
    if (name == "platform:window.show") {
        request.window->show();
        request.reply.resolve(nullptr);
        return;
    }

    // The store commands.
    const auto file = string_arg(request, "name", error);
    if (error) {
        return fail();
    }
    // The registry hands out the same store for the same name, so a value set by one request is
    // seen by a later get.
    auto store = stores_.open(*file);
    if (!store) {
        request.reply.reject(store.error());
        return;
    }
    // Opening has already read the file if this was its first use, so nothing is left to do.
    if (name == "platform:store.load") {
        request.reply.resolve(nullptr);
    } else if (name == "platform:store.get") {
        const auto key = string_arg(request, "key", error);
        if (error) {
            return fail();
        }
        // A missing key and a stored null both answer null, so the page cannot tell them apart.
        request.reply.resolve((*store)->get(*key).value_or(nullptr));
    } else if (name == "platform:store.set") {
        const auto key = string_arg(request, "key", error);
        if (error) {
            return fail();
        }
        const auto value = request.args.find("value");
        // Only a missing "value" is refused; an explicit null is a value and is stored.
        if (value == request.args.end()) {
            error = ArgError{invalid_args_text(name, "value", "a value is required")};
            return fail();
        }
        if (json_value_depth(*value) > kMaxJsonDepth) {
            error = ArgError{invalid_args_text(name, "value", "the value is nested too deeply")};
            return fail();
        }
        (*store)->set(*key, *value);
        request.reply.resolve(nullptr);
    } else if (name == "platform:store.save") {
        // Earlier set commands changed memory only, so a disk failure reaches the page here.
        if (auto saved = (*store)->save(); !saved) {
            request.reply.reject(saved.error());
        } else {
            request.reply.resolve(nullptr);
        }
    } else {
        request.reply.reject(command_not_found_text(name));
    }
}

} // namespace brinvex_configurator::platform
