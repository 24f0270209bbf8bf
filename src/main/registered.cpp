#include "src/main/registered.hpp"

namespace brinvex_configurator::main {

namespace {

cmd::HidLibrary first_enumeration() {
    cmd::init_hid_library();
    auto library = cmd::HidLibrary::enumerate();
    return library ? std::move(*library) : cmd::HidLibrary{};
}

} // namespace

Registered::Registered() : devices(first_enumeration()), update(UpdateSettings::built_in()) {}

} // namespace brinvex_configurator::main
