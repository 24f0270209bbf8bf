/*
 * Checks how a Packet becomes a frame and how that frame is cut into output reports, then which
 * bytes are packet ids in each PacketIdSet. A frame is the id, a two-byte big-endian length and
 * the data. Byte 0 of a report is zero; the first report then carries up to 64 frame bytes, and
 * later ones carry a marker followed by up to 63. Unused bytes stay zero.
 */
#include "brinvex/src/packet.hpp"

#include <gtest/gtest.h>

#include "brinvex/src/packet_id.hpp"

namespace brinvex {
namespace {

// Calls next until it yields nothing, copying each report, so tests can check the count and any
// position.
std::vector<OutputReport> all_reports(ReportChunks chunks) {
    std::vector<OutputReport> out;
    while (auto r = chunks.next()) out.push_back(*r);
    return out;
}

// Each byte is its index plus one, so a value found in a report shows which data byte landed
// there. Values wrap to 0 at index 255.
std::vector<std::uint8_t> counting(std::size_t n) {
    std::vector<std::uint8_t> data(n);
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i + 1);
    return data;
}

TEST(Packet, FrameIsIdBigEndianLengthAndData) {
    EXPECT_EQ((Packet{3, {}}.encode()), (std::vector<std::uint8_t>{3, 0, 0}));
    EXPECT_EQ((Packet{0x66, counting(2)}.encode()), (std::vector<std::uint8_t>{0x66, 0, 2, 1, 2}));
    // 300 is 0x012C, so both length bytes are non-zero and a swapped order would show.
    auto big = Packet{1, std::vector<std::uint8_t>(300, 7)}.encode();
    EXPECT_EQ(big[1], 0x01);
    EXPECT_EQ(big[2], 0x2C);
    EXPECT_EQ(big.size(), 303u);
}

TEST(Packet, EmptyPacketIsOneZeroFilledReport) {
    auto reports = all_reports(Packet{3, {}}.into_reports());
    ASSERT_EQ(reports.size(), 1u);
    OutputReport expected{};
    expected[1] = 3;
    EXPECT_EQ(reports[0], expected);
}

TEST(Packet, ReportCountByDataLength) {
    struct Case {
        std::size_t data;
        std::size_t reports;
    };
    // The three header bytes count too: 61 data bytes make 64 and fill one report, and 62 need a
    // second. Two reports hold 64 + 63 = 127 frame bytes, or 124 data bytes, so 125 start a third.
    for (auto c : {Case{0, 1}, Case{61, 1}, Case{62, 2}, Case{124, 2}, Case{125, 3}, Case{1000, 16}}) {
        EXPECT_EQ(all_reports(Packet{1, counting(c.data)}.into_reports()).size(), c.reports) << c.data << " bytes";
    }
}

TEST(Packet, ContinuationReportCarriesMarkerAndNext63Bytes) {
    auto data = counting(62);
    auto reports = all_reports(Packet{0x64, data}.into_reports());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0][0], 0);
    EXPECT_EQ(reports[0][1], 0x64);
    EXPECT_EQ(reports[0][64], 61);  // data byte 60 is frame byte 63
    OutputReport second{};
    second[1] = kContinuationMarker;
    second[2] = 62;  // the last data byte
    EXPECT_EQ(reports[1], second);

    // 125 data bytes: the third report holds the last byte
    auto three = all_reports(Packet{1, counting(125)}.into_reports());
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[1][1], kContinuationMarker);
    EXPECT_EQ(three[1][2], 62);
    EXPECT_EQ(three[1][64], 124);
    EXPECT_EQ(three[2][2], 125);
    EXPECT_EQ(three[2][3], 0);
}

TEST(Packet, PaddedFrameFillsTo62DataBytes) {
    // The length field states the padded size, 62 (0x3E), not the 10 bytes supplied. Padding
    // starts at index 13, after three header and ten data bytes.
    auto frame = Packet{0x66, counting(10)}.encode_padded();
    ASSERT_EQ(frame.size(), 65u);
    EXPECT_EQ(frame[1], 0x00);
    EXPECT_EQ(frame[2], 0x3E);
    for (std::size_t i = 13; i < frame.size(); ++i) EXPECT_EQ(frame[i], 0) << i;

    // The padded frame has 65 bytes, one more than the first report can carry. The second report
    // therefore holds only the marker and a zero padding byte.
    auto reports = all_reports(Packet{0x66, counting(10)}.into_padded_reports());
    ASSERT_EQ(reports.size(), 2u);
    OutputReport second{};
    second[1] = kContinuationMarker;
    EXPECT_EQ(reports[1], second);

    // Empty data is padded as well, while data of 62 bytes or more is encoded unchanged.
    EXPECT_EQ((Packet{0x67, {}}.encode_padded().size()), 65u);
    EXPECT_EQ((Packet{0x66, counting(70)}.encode_padded()), (Packet{0x66, counting(70)}.encode()));
    EXPECT_EQ((Packet{0x66, counting(62)}.encode_padded()), (Packet{0x66, counting(62)}.encode()));
}

TEST(Packet, DebugFormListsIdAndBytes) {
    EXPECT_EQ((Packet{3, {}}.debug()), "Packet { id: 3, data: [] }");
    EXPECT_EQ((Packet{100, {1, 255}}.debug()), "Packet { id: 100, data: [1, 255] }");
    EXPECT_EQ(Packet::with_byte(50, 2), (Packet{50, {2}}));
}

TEST(PacketId, SetsDifferWhereTheFamiliesDiffer) {
    // Walks through all byte values, so an id added to or removed from either set fails here until
    // the expected ranges are updated.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const bool common = b <= 3 || (b >= 5 && b <= 16) || b == 100 || b == 102 || b == 104 || b == 106 || b == 108 ||
                            b == 109;
        const bool pad = common || b == 101 || b == 103 || b == 105 || b == 107;
        const bool board = common || (b >= 50 && b <= 52);
        EXPECT_EQ(packet_id_from_u8(PacketIdSet::Pad, byte).has_value(), pad) << b;
        EXPECT_EQ(packet_id_from_u8(PacketIdSet::Board, byte).has_value(), board) << b;
        if (pad || board) {
            // A byte known to both sets is looked up in Pad; only 50 to 52 go through Board.
            auto id = packet_id_from_u8(pad ? PacketIdSet::Pad : PacketIdSet::Board, byte);
            EXPECT_EQ(to_u8(*id), byte);
            EXPECT_NE(packet_id_name(*id), "Unknown");
        }
    }
    EXPECT_EQ(packet_id_name(PacketId::GetKeyConfig), "GetKeyConfig");
}

}  // namespace
}  // namespace brinvex
