/*
 * Defines the keyboard record and its CBOR description, and wraps the shared encoder and decoder
 * for the keyboard and light records. The field tables drive both directions, so a change to a key
 * or a member's type changes the stored format.
 */
#pragma once
// The SE v2 pad's device records, stored on the pad as CBOR maps with short keys.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>

#include "brinvex/src/cbor/record.hpp"
#include "brinvex/src/device_error.hpp"
#include "brinvex/src/pad/raw_records.hpp"
#include "brinvex/src/pad/record_codec.hpp"
#include "common/result.hpp"

namespace brinvexv2se::raw {

using brinvex::pad::raw::KeyRTConfig;
using Light = brinvex::pad::raw::SeLight;

struct Keyboard {
    std::array<KeyRTConfig, 3> KeyConfigs{};
    std::array<std::uint8_t, 6> SideBtnKeyData{};
    // Stored in the shortest form that fits: 15 takes one byte, 256 takes three.
    std::uint16_t JittersEliminationTime = 0;
    bool ContinuousReport = false;
    bool KalmanFilter = false;

    static constexpr std::string_view cbor_name = "Keyboard";
    // The encoder writes the fields in this order, while the reader finds them by key. A missing
    // key is an error, so renaming one makes records already stored on a pad unreadable.
    static constexpr auto cbor_fields = std::make_tuple(
        brinvex::cbor::field("ks", &Keyboard::KeyConfigs), brinvex::cbor::field("sbd", &Keyboard::SideBtnKeyData),
        brinvex::cbor::field("jet", &Keyboard::JittersEliminationTime),
        brinvex::cbor::field("cr", &Keyboard::ContinuousReport), brinvex::cbor::field("kf", &Keyboard::KalmanFilter));
    // The names follow the order of cbor_fields; a field added or moved there needs the same
    // change here.
    static constexpr std::array<std::string_view, 5> debug_names{"KeyConfigs", "SideBtnKeyData",
                                                                 "JittersEliminationTime", "ContinuousReport",
                                                                 "KalmanFilter"};
    bool operator==(const Keyboard&) const = default;
};

inline brinvex::cbor::Bytes encode_keyboard(const Keyboard& keyboard) { return brinvex::cbor::encode(keyboard); }
inline brinvex::cbor::Bytes encode_light(const Light& light) { return brinvex::cbor::encode(light); }

// The record at the start of reply data; a reading failure is ConfigCborParseFailed.
inline brinvex::Result<Keyboard, brinvex::DeviceError> decode_keyboard(std::span<const std::uint8_t> data) {
    // Bytes after the record are ignored, which lets the zero-padded replies decode.
    return brinvex::pad::decode_record<Keyboard>(data);
}
inline brinvex::Result<Light, brinvex::DeviceError> decode_light(std::span<const std::uint8_t> data) {
    return brinvex::pad::decode_record<Light>(data);
}

}  // namespace brinvexv2se::raw
