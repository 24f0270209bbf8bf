/*
 * Builds the default record by taking the settings from the shared board defaults, then setting
 * the bindings and the SOCD count here.
 */
#include <array>
#include <cstddef>

#include "brinvex/src/board/defaults.hpp"
#include "brinvex/src/keycode.hpp"
#include "brinvex/src/keyvalue.hpp"
#include "brinvexv3/src/conversions.hpp"

namespace brinvexv3::config {

cbor::Device default_raw_device() {
    using brinvex::KeyCode;
    using brinvex::KeyValue;
    cbor::Device raw;
    brinvex::board::fill_default_settings(raw);
    Layer layer{};
    const std::array<KeyCode, kBoundKeyCount> base = {KeyCode::Z, KeyCode::X, KeyCode::C, KeyCode::V,
                                                      KeyCode::Q, KeyCode::W, KeyCode::E};
    // Layers 1 and 2 stay unbound.
    for (std::size_t i = 0; i < kBoundKeyCount; ++i) layer[i][0] = KeyValue::keyboard(base[i]);
    raw.km = layer_to_raw(layer);
    // The count alone makes slot 0 visible, so the interface form shows one pair of 0 and 0 rather
    // than an empty list.
    raw.spc = 1;
    return raw;
}

}  // namespace brinvexv3::config
