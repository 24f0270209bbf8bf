/*
 * Feeds hand-written reply bytes to the board's reply readers and checks the decoded values and
 * the kind of error on bad input. The readers fill fixed-size arrays given by the caller, and the
 * array's size decides how many keys the data must cover. Short data is InvalidPacket for status,
 * key states and calibration flags, but ReadFailed for live values, debug records and hall ranges.
 * The last test covers the conversion between colours and their 32-bit words.
 */
#include "brinvex/src/board_replies.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brinvex/src/board_colour.hpp"

namespace brinvex::board {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reduces a result to the error kinds these readers are expected to give, so the case tables can
// compare it directly.
enum class Outcome { Ok, InvalidPacket, ReadFailed };

Outcome outcome_of(const Result<void, DeviceError>& r) {
    if (r) return Outcome::Ok;
    if (r.error().is<DeviceError::InvalidPacket>()) return Outcome::InvalidPacket;
    if (r.error().is<DeviceError::ReadFailed>()) return Outcome::ReadFailed;
    // The failure is recorded before Ok is returned, so an unforeseen error fails the test even in
    // a case that expects Ok.
    ADD_FAILURE() << "unexpected error " << r.error().debug();
    return Outcome::Ok;
}

TEST(BoardReplies, StatusFlagsFromTheFirstThreeBytes) {
    // Bytes 0, 1 and 2 fill the first, third and fourth flags; the second stays nullopt because
    // this reply has no byte for it. The trailing 07 is ignored.
    auto status = read_status(Bytes{0x01, 0x00, 0x01, 0x07});
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (DeviceStatus{true, std::nullopt, false, true}));

    // Any nonzero byte means set, not just 01: 80 and 02 both read as true.
    auto nonzero = read_status(Bytes{0x80, 0x02, 0x00});
    ASSERT_TRUE(nonzero);
    EXPECT_EQ(*nonzero, (DeviceStatus{true, std::nullopt, true, false}));
}

TEST(BoardReplies, ShortStatusFailsInsteadOfReadingPastTheData) {
    for (const Bytes& data : {Bytes{}, Bytes{1}, Bytes{1, 1}}) {
        auto status = read_status(data);
        ASSERT_FALSE(status) << data.size();
        EXPECT_TRUE(status.error().is<DeviceError::InvalidPacket>());
    }
}

TEST(BoardReplies, KeyStates) {
    struct Case {
        const char* name;
        Bytes data;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"all states", {0, 1, 2, 0}, Outcome::Ok},
        {"surplus bytes ignored", {2, 2, 2, 2, 9}, Outcome::Ok},
        {"three bytes", {0, 1, 2}, Outcome::InvalidPacket},
        {"state 3", {0, 3, 0, 0}, Outcome::InvalidPacket},
        {"bad state before the end of short data", {3}, Outcome::InvalidPacket},
        {"empty", {}, Outcome::InvalidPacket},
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, 4> out{};
        EXPECT_EQ(outcome_of(read_key_states(c.data, out)), c.outcome) << c.name;
        // The array is compared only after success, so nothing is promised about its contents when
        // the data is refused.
        if (c.outcome == Outcome::Ok) {
            EXPECT_EQ(out, (std::array<std::uint8_t, 4>{c.data[0], c.data[1], c.data[2], c.data[3]})) << c.name;
        }
    }
}

TEST(BoardReplies, CalibrationFlagsAcceptEveryByte) {
    std::array<bool, 4> out{};
    ASSERT_TRUE(read_calibration_flags(Bytes{0, 1, 0xFF, 3}, out));
    EXPECT_EQ(out, (std::array<bool, 4>{false, true, true, true}));

    // Three bytes cannot cover four keys.
    EXPECT_EQ(outcome_of(read_calibration_flags(Bytes{1, 1, 1}, out)), Outcome::InvalidPacket);
}

TEST(BoardReplies, LiveValuesAreBigEndian) {
    std::array<std::uint16_t, 4> out{};
    ASSERT_TRUE(read_live_values(Bytes{0x01, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, out));
    EXPECT_EQ(out, (std::array<std::uint16_t, 4>{0x0102, 0x00FF, 0xFFFF, 0}));

    // Four 16-bit values need 8 bytes, so 7 end inside the last one.
    EXPECT_EQ(outcome_of(read_live_values(Bytes(7, 0), out)), Outcome::ReadFailed);
}

TEST(BoardReplies, DebugRecordFields) {
    std::array<KeyDebugRecord, 1> out{};
    // A record takes six bytes: 01F4 is 500, 0064 is 100, C9 is 201 half-percent steps and so
    // 100.5, and the last byte is the state.
    ASSERT_TRUE(read_debug_records(Bytes{0x01, 0xF4, 0x00, 0x64, 0xC9, 0x01}, out));
    EXPECT_EQ(out[0].adc_value, 500);
    EXPECT_EQ(out[0].linear_value, 100);
    EXPECT_FLOAT_EQ(out[0].press_percentage, 100.5F);
    EXPECT_EQ(out[0].key_state, 1);
}

// Records are checked one after another, so the first problem met decides the error. A reader that
// checked the total length up front would report the wrong kind for the last case.
TEST(BoardReplies, DebugRecordFailuresInReadingOrder) {
    const Bytes good = {0, 1, 0, 2, 10, 0};
    const Bytes bad_state = {0, 1, 0, 2, 10, 3};
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    struct Case {
        const char* name;
        Bytes data;
        Outcome outcome;
    };
    Bytes truncated = join({good, good});
    truncated.pop_back();
    // Leaves 11 of 12 bytes: the bad state at byte 5 is reached before the missing byte at the
    // end.
    Bytes bad_then_short = join({bad_state, good});
    bad_then_short.pop_back();
    const std::vector<Case> cases = {
        {"two records", join({good, good}), Outcome::Ok},
        {"data ends inside the second record", truncated, Outcome::ReadFailed},
        {"state 3 in the second record", join({good, bad_state}), Outcome::InvalidPacket},
        {"state 3 before the data ends", bad_then_short, Outcome::InvalidPacket},
    };
    for (const auto& c : cases) {
        std::array<KeyDebugRecord, 2> out{};
        EXPECT_EQ(outcome_of(read_debug_records(c.data, out)), c.outcome) << c.name;
    }
}

TEST(BoardReplies, HallTripleOrderIsMaxMinMiddle) {
    std::array<HallRange, 1> out{};
    // Big-endian pairs: 0C80 is 3200, 0190 is 400 and 0640 is 1600. Three distinct values make any
    // swap of the fields show.
    ASSERT_TRUE(read_hall_ranges(Bytes{0x0C, 0x80, 0x01, 0x90, 0x06, 0x40}, out));
    EXPECT_EQ(out[0].adc_max, 3200);
    EXPECT_EQ(out[0].adc_min, 400);
    EXPECT_EQ(out[0].hall_middle, 1600);

    std::array<HallRange, 4> four{};
    // Four keys at six bytes each need 24 bytes, so 23 is the longest length that must fail.
    EXPECT_EQ(outcome_of(read_hall_ranges(Bytes(23, 0), four)), Outcome::ReadFailed);
    EXPECT_EQ(outcome_of(read_hall_ranges(Bytes(24, 0), four)), Outcome::Ok);
}

TEST(BoardColour, WordIsFFRRGGBBAndTheTopByteIsIgnored) {
    EXPECT_EQ(colour_to_word(Rgb{0x12, 0x34, 0x56}), 0xFF123456U);
    EXPECT_EQ(colour_to_word(Rgb{0, 0, 0}), 0xFF000000U);
    // Writing always puts FF on top, but reading has to give the same colour for any top byte,
    // including 00.
    for (std::uint32_t top : {0x00U, 0xABU, 0xFFU}) {
        EXPECT_EQ(colour_from_word((top << 24) | 0x123456U), (Rgb{0x12, 0x34, 0x56})) << top;
    }
}

}  // namespace
}  // namespace brinvex::board
