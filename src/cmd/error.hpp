#pragma once
// The command error: the one failure value of every IPC command. Its JSON form is an object with the
// kind under "type" and, for the kinds that carry an error, that error's display text under "data".
// The kinds without an error have no "data" member at all.

#include <string>
#include <string_view>
#include <variant>

#include "brinvex/src/device_error.hpp"
#include "brinvex/src/json/codec.hpp"
#include "common/result.hpp"
#include "hid-iap/src/iap_error.hpp"

namespace brinvex_configurator::cmd {

class Error {
public:
    struct Iap {
        hid_iap::IapError error;
    };
    struct Brinvex {
        brinvex::DeviceError error;
    };
    struct Network {
        std::string text;  // the HTTP client's error text
    };
    struct Io {
        std::string text;  // the operating system's text of the failure
    };
    struct DeviceNotFound {};
    struct DeviceDisconnected {};

    // Declaration order is the kinds' order.
    using Variant = std::variant<Iap, Brinvex, Network, Io, DeviceNotFound, DeviceDisconnected>;

    template <class T>
        requires std::is_constructible_v<Variant, T&&>
    Error(T&& v) : v_(std::forward<T>(v)) {}  // NOLINT(google-explicit-constructor): built from its kinds

    // A failed device operation and a failed boot-loader step become their kinds unchanged.
    Error(brinvex::DeviceError e) : v_(Brinvex{std::move(e)}) {}  // NOLINT(google-explicit-constructor)
    Error(hid_iap::IapError e) : v_(Iap{std::move(e)}) {}         // NOLINT(google-explicit-constructor)

    static Error device_disconnected() { return DeviceDisconnected{}; }
    static Error device_not_found() { return DeviceNotFound{}; }

    // "iap", "brinvex", "network", "io", "device_not_found", "device_disconnected".
    [[nodiscard]] std::string_view type() const;
    // Whether the kind carries a text, and the text (empty for the kinds without one).
    [[nodiscard]] bool has_data() const;
    [[nodiscard]] std::string data() const;

    template <class T>
    [[nodiscard]] bool is() const {
        return std::holds_alternative<T>(v_);
    }
    template <class T>
    [[nodiscard]] const T* get() const {
        return std::get_if<T>(&v_);
    }
    [[nodiscard]] const Variant& variant() const { return v_; }

private:
    Variant v_;
};

// What a command body answers: its value or the command error.
template <class T>
using Result = brinvex::Result<T, Error>;

}  // namespace brinvex_configurator::cmd

namespace brinvex::json {

// Written only: a command error never comes back from the page.
template <>
struct Codec<brinvex_configurator::cmd::Error> {
    static void write(std::string& out, const brinvex_configurator::cmd::Error& value);
};

}  // namespace brinvex::json
