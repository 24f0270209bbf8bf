#pragma once
// What sets the device families apart in the shared exchange code. Everything else about sending,
// reading, acknowledging and pinging is the same for all five.

#include <string_view>

#include "brinvex/src/packet_id.hpp"

namespace brinvex {

struct FamilyTraits {
    std::string_view log_target;   // module path, also the logger name
    std::string_view source_path;  // named in the two standard-error lines of an unexpected reply
    PacketIdSet packet_ids;
    bool log_output_reports;       // "raw：" dump of every output report
    bool log_every_input_report;   // dump every input report of a reply, not only the first
    bool log_ping_report;          // dump the first input report of a ping reply
};

inline constexpr FamilyTraits kKeyboardFamily{
    "trellwick::trellwick", "tamsel\\src\\trellwick", PacketIdSet::Board, false, true, true};
inline constexpr FamilyTraits kV3Family{
    "brinvexv3::trellwick", "brinvexv3\\src\\trellwick", PacketIdSet::Board, false, true, true};
inline constexpr FamilyTraits kSeV2Family{
    "brinvex3k::brinvex", "brinvexv2se\\src\\brinvex", PacketIdSet::Pad, true, false, false};
inline constexpr FamilyTraits kSeV21Family{
    "brinvexv21se::brinvex", "brinvexv21se\\src\\brinvex", PacketIdSet::Pad, true, false, false};
inline constexpr FamilyTraits kFourKeyFamily{
    "brinvex4k::brinvex", "brinvexv2\\src\\brinvex", PacketIdSet::Pad, true, false, false};

}  // namespace brinvex
