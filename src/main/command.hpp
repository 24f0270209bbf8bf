#pragma once
// One row of the command table, and the machinery that turns a request into a call of the row's body.
//
// A body is a plain function. Its parameters say where their values come from:
//   - a reference parameter (`cmd::SlotKb& slot`, `platform::FileDialogs& files`) is supplied by the
//     core, looked up by its type (services.hpp); it is never sent;
//   - a value parameter (`tamsel::config::Device config`) is a sent argument, read from the request's
//     argument object under the key the row names, in the order of the parameters.
// The supplied parameters come first. The body answers a value with a JSON form (brinvex::json::Codec),
// nothing (null), or a cmd::Result of either, whose error is the command error.
//
// Obtaining the parameters stops at the first that fails; that failure is the answer, and the body
// does not run. Bodies take their locks themselves, so a refused request never holds a lock or
// touches a device.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "brinvex/src/json/json.hpp"
#include "src/cmd/error.hpp"
#include "src/main/services.hpp"
#include "src/platform/request.hpp"

namespace brinvex_configurator::main {

enum class Run {
    sync,  // on the thread that delivers the request
    async, // as a task of its own
};

struct Command;

// Runs a row's body for a request, on the calling thread, and answers the request.
using Execute = void (*)(Services&, platform::Request&, const Command&);
// The shared object whose lock a task of this row would wait for first, or null.
using LaneKey = const void* (*)(Services&);

struct Command {
    static constexpr std::size_t kMaxArguments = 4;

    std::string_view name;
    Run run = Run::sync;
    // A synchronous body that takes nothing from the core cannot wait for anything: it is answered on
    // the thread that receives the request.
    bool in_place = false;
    std::array<std::string_view, kMaxArguments> keys{};
    std::size_t key_count = 0;
    Execute execute = nullptr;
    LaneKey lane_key = nullptr;
};

// The reader text for an argument of a request whose body is not an object of named arguments.
inline std::string bytes_payload_text(std::string_view command, std::string_view key) {
    return fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command, key);
}

namespace detail {

template <class F>
struct Signature;
template <class R, class... Ps>
struct Signature<R (*)(Ps...)> {
    using result = R;
    using params = std::tuple<Ps...>;
};
template <class R, class... Ps>
struct Signature<R (*)(Ps...) noexcept> : Signature<R (*)(Ps...)> {};

template <auto Body>
using Params = typename Signature<decltype(Body)>::params;

template <class P>
inline constexpr bool is_supplied = std::is_lvalue_reference_v<P>;

template <auto Body>
constexpr std::size_t supplied_count() {
    return []<class... Ps>(std::tuple<Ps...>*) { return (std::size_t{0} + ... + (is_supplied<Ps> ? 1 : 0)); }(
        static_cast<Params<Body>*>(nullptr));
}

template <auto Body>
constexpr bool supplied_first() {
    return []<class... Ps>(std::tuple<Ps...>*) {
        bool sent_seen = false;
        bool ordered = true;
        ((is_supplied<Ps> ? (ordered = ordered && !sent_seen) : (sent_seen = true)), ...);
        return ordered;
    }(static_cast<Params<Body>*>(nullptr));
}

// A parameter on its way to the body: the supplied object, or the argument once read.
template <class P>
struct Held {
    std::remove_reference_t<P>* object = nullptr;
    P get() { return *object; }
};
template <class P>
    requires(!is_supplied<P>)
struct Held<P> {
    std::optional<P> value;
    P get() { return std::move(*value); }
};

template <class P, std::size_t ArgIndex>
bool obtain(Held<P>& held, Services& services, platform::Request& request, const Command& command,
            std::string& failure) {
    if constexpr (is_supplied<P>) {
        held.object = &supply<std::remove_reference_t<P>>(services, request);
        return true;
    } else {
        const std::string_view key = command.keys[ArgIndex];
        if (!request.args.is_object()) {
            failure = brinvex::json::invalid_argument(key, command.name, bytes_payload_text(command.name, key));
            return false;
        }
        auto value = brinvex::json::read_argument<P>(request.args, key, command.name);
        if (!value) {
            failure = std::move(value.error());
            return false;
        }
        held.value.emplace(std::move(*value));
        return true;
    }
}

template <class T>
struct is_command_result : std::false_type {};
template <class T>
struct is_command_result<cmd::Result<T>> : std::true_type {};

template <class T>
void resolve_value(const platform::Reply& reply, const T& value) {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        reply.resolve(value);
    } else {
        reply.resolve_json(brinvex::json::write(value));
    }
}

template <class R>
void answer(const platform::Reply& reply, R&& result) {
    using T = std::remove_cvref_t<R>;
    if constexpr (is_command_result<T>::value) {
        if (!result) {
            reply.reject_json(brinvex::json::write(result.error()));
        } else if constexpr (std::is_void_v<typename T::value_type>) {
            reply.resolve_json("null");
        } else {
            resolve_value(reply, *result);
        }
    } else {
        resolve_value(reply, result);
    }
}

template <auto Body, std::size_t... I>
void execute(Services& services, platform::Request& request, const Command& command, std::index_sequence<I...>) {
    using Ps = Params<Body>;
    constexpr std::size_t supplied = supplied_count<Body>();
    std::tuple<Held<std::tuple_element_t<I, Ps>>...> held;
    std::string failure;
    // In parameter order, stopping at the first failure. The index of a sent argument among the keys
    // is its position after the supplied parameters.
    const bool obtained =
        (obtain<std::tuple_element_t<I, Ps>, (I < supplied ? 0 : I - supplied)>(std::get<I>(held), services, request,
                                                                                command, failure) &&
         ...);
    if (!obtained) {
        request.reply.reject(failure);
        return;
    }
    using R = typename Signature<decltype(Body)>::result;
    if constexpr (std::is_void_v<R>) {
        Body(std::get<I>(held).get()...);
        request.reply.resolve_json("null");
    } else {
        answer(request.reply, Body(std::get<I>(held).get()...));
    }
}

template <auto Body>
void execute_body(Services& services, platform::Request& request, const Command& command) {
    execute<Body>(services, request, command, std::make_index_sequence<std::tuple_size_v<Params<Body>>>{});
}

template <class P>
const void* lane_of(Services& services) {
    if constexpr (is_supplied<P> && locks_v<std::remove_reference_t<P>>) {
        return &shared<std::remove_reference_t<P>>(services);
    } else {
        return nullptr;
    }
}

template <auto Body>
const void* lane_key(Services& services) {
    return []<class... Ps>(Services& s, std::tuple<Ps...>*) {
        const void* key = nullptr;
        ((key = key != nullptr ? key : lane_of<Ps>(s)), ...);
        return key;
    }(services, static_cast<Params<Body>*>(nullptr));
}

} // namespace detail

// One row of the table: the command's name, how it runs, its body and the keys of its sent arguments
// in parameter order. What the core supplies is read off the body's parameter types.
template <auto Body, class... Keys>
consteval Command row(std::string_view name, Run run, Keys... keys) {
    constexpr std::size_t params = std::tuple_size_v<detail::Params<Body>>;
    constexpr std::size_t supplied = detail::supplied_count<Body>();
    static_assert(detail::supplied_first<Body>(), "a body takes what the core supplies before its arguments");
    static_assert(sizeof...(Keys) == params - supplied, "one key for each argument of the body, in order");
    static_assert(sizeof...(Keys) <= Command::kMaxArguments);
    Command command;
    command.name = name;
    command.run = run;
    command.in_place = run == Run::sync && supplied == 0;
    command.keys = {std::string_view(keys)...};
    command.key_count = sizeof...(Keys);
    command.execute = &detail::execute_body<Body>;
    command.lane_key = &detail::lane_key<Body>;
    return command;
}

} // namespace brinvex_configurator::main
