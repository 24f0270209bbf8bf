/*
 * Reads the kind held in the error's variant to give its name and text, and builds the JSON object
 * from both.
 */
#include "src/cmd/error.hpp"

namespace brinvex_configurator::cmd {

namespace {

// Merges the lambdas into one visitor. std::visit needs an overload for each kind, so a kind added
// to the variant does not compile until type and data handle it.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};

}  // namespace

std::string_view Error::type() const {
    return std::visit(Overloaded{
                          [](const Iap&) { return std::string_view{"iap"}; },
                          [](const Brinvex&) { return std::string_view{"brinvex"}; },
                          [](const Network&) { return std::string_view{"network"}; },
                          [](const Io&) { return std::string_view{"io"}; },
                          [](const DeviceNotFound&) { return std::string_view{"device_not_found"}; },
                          [](const DeviceDisconnected&) { return std::string_view{"device_disconnected"}; },
                      },
                      v_);
}

// Goes by the kind, not the text: an Io error with an empty text still has data. A new kind
// without a text must be excluded here too.
bool Error::has_data() const { return !is<DeviceNotFound>() && !is<DeviceDisconnected>(); }

std::string Error::data() const {
    return std::visit(Overloaded{
                          [](const Iap& e) { return e.error.to_string(); },
                          [](const Brinvex& e) { return e.error.to_string(); },
                          [](const Network& e) { return e.text; },
                          [](const Io& e) { return e.text; },
                          [](const DeviceNotFound&) { return std::string{}; },
                          [](const DeviceDisconnected&) { return std::string{}; },
                      },
                      v_);
}

}  // namespace brinvex_configurator::cmd

namespace brinvex::json {

// A Network error with the text timeout becomes {"type":"network","data":"timeout"}, and
// DeviceNotFound becomes {"type":"device_not_found"}.
void Codec<brinvex_configurator::cmd::Error>::write(std::string& out, const brinvex_configurator::cmd::Error& value) {
    out += R"({"type":)";
    write_string(out, value.type());
    if (value.has_data()) {
        out += R"(,"data":)";
        write_string(out, value.data());
    }
    out.push_back('}');
}

}  // namespace brinvex::json
