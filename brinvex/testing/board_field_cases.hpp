#pragma once
// The settings the 64-key keyboard's and the v3 pad's configurations share (every field after the
// keys and their bindings), as field-order conversion cases (brinvex/testing/field_order.hpp). The
// device record of the zero configuration has the colour word 0xFF000000.

#include <vector>

#include "brinvex/testing/field_order.hpp"

namespace field_order {

template <class Device, class Raw>
std::vector<ConversionCase<Device, Raw>> board_setting_fields() {
    return {
        {"jitters_elimination_time", [](Device& d) { d.jitters_elimination_time = 1; }, [](Raw& r) { r.jet = 1; }},
        {"high_reportrate", [](Device& d) { d.high_reportrate = true; }, [](Raw& r) { r.hr = true; }},
        {"key_proof", [](Device& d) { d.key_proof = true; }, [](Raw& r) { r.kp = true; }},
        {"auto_calibration", [](Device& d) { d.auto_calibration = true; }, [](Raw& r) { r.ac = true; }},
        {"hall_filter", [](Device& d) { d.hall_filter = 1; }, [](Raw& r) { r.hf = 1; }},
        {"max_brightness", [](Device& d) { d.max_brightness = 1; }, [](Raw& r) { r.mb = 1; }},
        {"led_color", [](Device& d) { d.led_color = {1, 2, 3}; }, [](Raw& r) { r.c = 0xFF010203; }},
        {"socd_key_pairs", [](Device& d) { d.socd_key_pairs = {{1, 2}}; }, [](Raw& r) { r.spc = 1, r.so[0] = {1, 2}; }},
    };
}

// `first` followed by `rest`.
template <class T>
std::vector<T> joined(std::vector<T> first, const std::vector<T>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

}  // namespace field_order
