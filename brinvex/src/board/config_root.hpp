#pragma once
// The root of the raw configuration text of the 64-key keyboard and the v3 pad: the one field `key`,
// the family's whole configuration (its `Device`). The small pads' root is
// brinvex/src/pad/config_types.hpp's PadConfig.

#include <string>
#include <string_view>
#include <tuple>

#include "brinvex/src/fields.hpp"
#include "brinvex/src/toml/toml.hpp"
#include "common/result.hpp"

namespace brinvex::board {

template <class Device>
struct BoardConfig {
    Device key;

    static constexpr std::string_view type_name = "Config";
    static constexpr auto fields = std::make_tuple(field("key", &BoardConfig::key));
    bool operator==(const BoardConfig&) const = default;

    // The raw configuration text and back.
    std::string to_toml() const { return toml::write_document(*this); }
    static Result<BoardConfig, std::string> from_toml(std::string_view text) {
        return toml::read_document<BoardConfig>(text);
    }
};

}  // namespace brinvex::board
