// Feeds arbitrary text to the raw-configuration reader of every family. Beyond not crashing, not
// recursing without bound and not hanging:
// - a text the parser takes nests no deeper than the level scan found (the scan is what keeps the
//   parser's recursion bounded, so it must never under-count);
// - a text that reads as a configuration is written again, and that text reads back as the same
//   configuration and writes to the very same text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brinvex/src/toml/codec.hpp"
#include "brinvex/src/toml/document.hpp"
#include "brinvex/src/toml/nesting.hpp"
#include "brinvexv21se/src/config.hpp"
#include "brinvexv2/src/config.hpp"
#include "brinvexv2se/src/config.hpp"
#include "brinvexv3/src/config.hpp"
#include "tamsel/src/config.hpp"

namespace {

using brinvex::toml::Node;
using brinvex::toml::NodeKind;

// The deepest table or array below the root, walked without recursion.
std::size_t depth_of(const Node& root) {
    std::size_t deepest = 0;
    std::vector<std::pair<Node, std::size_t>> open{{root, 0}};
    while (!open.empty()) {
        const auto [node, level] = open.back();
        open.pop_back();
        if (level > deepest) deepest = level;
        if (node.kind() == NodeKind::array) {
            for (std::size_t i = 0; i < node.size(); ++i) {
                const Node element = node.element(i);
                if (element.kind() == NodeKind::array || element.kind() == NodeKind::table) {
                    open.emplace_back(element, level + 1);
                }
            }
        } else if (node.kind() == NodeKind::table) {
            for (const auto& [key, value] : node.entries()) {
                if (value.kind() == NodeKind::array || value.kind() == NodeKind::table) {
                    open.emplace_back(value, level + 1);
                }
            }
        }
    }
    return deepest;
}

template <class Config>
void check(const Node& root, const char* family) {
    const auto first = brinvex::toml::Codec<Config>::read(root);
    if (!first) return;
    const std::string written = first->to_toml();
    const auto second = Config::from_toml(written);
    if (!second) {
        std::fprintf(stderr, "%s: written text does not read: %s\n", family, second.error().c_str());
        std::abort();
    }
    if (!(*second == *first) || second->to_toml() != written) {
        std::fprintf(stderr, "%s: written text reads as another configuration\n", family);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Config::from_toml is this parse followed by the family's reading of the root.
    const auto document = brinvex::toml::Document::parse(text);
    if (!document) return 0;
    const std::size_t scanned = brinvex::toml::nesting_level(text, std::numeric_limits<std::size_t>::max());
    const std::size_t parsed = depth_of(document->root());
    if (parsed > scanned) {
        std::fprintf(stderr, "the scan found level %zu, the parser built level %zu\n", scanned, parsed);
        std::abort();
    }
    const Node root = document->root();
    check<brinvexv2::Config>(root, "4k");
    check<brinvexv2se::Config>(root, "3k");
    check<brinvexv21se::Config>(root, "21se");
    check<tamsel::config::Config>(root, "kb");
    check<brinvexv3::config::Config>(root, "v3");
    return 0;
}
