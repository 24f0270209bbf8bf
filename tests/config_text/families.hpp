#pragma once
// The five families' configuration roots at their built-in defaults, as the raw-configuration
// commands assemble them from the device records, and the expected files of their written text.

#include <fstream>
#include <sstream>
#include <string>

#include "brinvexv21se/src/config.hpp"
#include "brinvexv21se/src/convert.hpp"
#include "brinvexv2/src/config.hpp"
#include "brinvexv2/src/convert.hpp"
#include "brinvexv2se/src/config.hpp"
#include "brinvexv2se/src/convert.hpp"
#include "brinvexv3/src/config.hpp"
#include "brinvexv3/src/conversions.hpp"
#include "tamsel/src/config.hpp"
#include "tamsel/src/conversions.hpp"

namespace config_text {

inline brinvexv2::Config default_4k() {
    return {*brinvexv2::key_from_raw(brinvexv2::default_raw_key()),
            *brinvexv2::light_from_raw(brinvexv2::default_raw_light())};
}

inline brinvexv2se::Config default_3k() {
    return {*brinvexv2se::key_from_raw(brinvexv2se::default_raw_key()),
            *brinvexv2se::light_from_raw(brinvexv2se::default_raw_light())};
}

inline brinvexv21se::Config default_21se() {
    return {*brinvexv21se::key_from_raw(brinvexv21se::default_raw_key()),
            *brinvexv21se::light_from_raw(brinvexv21se::default_raw_light())};
}

inline tamsel::config::Config default_kb() {
    return {tamsel::config::device_from_raw(tamsel::config::default_raw_device())};
}

inline brinvexv3::config::Config default_v3() {
    return {brinvexv3::config::device_from_raw(brinvexv3::config::default_raw_device())};
}

// The content of tests/config_text/expected/<name>.
inline std::string expected_file(const std::string& name) {
    std::ifstream in(std::string(BRINVEX_CONFIG_TEXT_EXPECTED) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace config_text
