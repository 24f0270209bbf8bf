#include <gtest/gtest.h>

#include "cbor_item.hpp"
#include "framing.hpp"

namespace hidsim {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CborItem, SizeOfTheFirstItem) {
  struct Case {
    Bytes bytes;
    std::optional<std::size_t> size;
  };
  const Case cases[] = {
      {{0x17}, 1},
      {{0x18, 0x18}, 2},
      {{0x19, 0x01, 0x2C, 0x00, 0x00}, 3},                   // trailing zeros are not part of it
      {{0xA1, 0x61, 0x63, 0x83, 0x01, 0x02, 0x03, 0x00}, 7},  // {"c": [1, 2, 3]}
      {{0xBF, 0x61, 0x61, 0xF5, 0xFF}, 5},                   // indefinite map
      {{0x5F, 0x41, 0x00, 0x42, 0x01, 0x02, 0xFF}, 7},       // indefinite byte string
      {{0xC2, 0x41, 0x05}, 3},                               // tag 2 and a bignum
      {{0xFA, 0x00, 0x00, 0x00, 0x00}, 5},
      {{0xA2, 0x61, 0x63}, std::nullopt},                    // ends inside the map
      {{0x1C}, std::nullopt},                                // reserved
      {{0xFF}, std::nullopt},                                // a break outside an indefinite item
      {{0x5F, 0x61, 0x00, 0xFF}, std::nullopt},              // a text chunk in a byte string
      {{0xF8, 0x10}, std::nullopt},                          // simple value below 32 in two bytes
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cbor_item_size(c.bytes), c.size);
  }
  Bytes deep(300, 0x81);
  deep.push_back(0x00);
  EXPECT_EQ(cbor_item_size(deep), std::nullopt);
}

TEST(ReplySender, CounterWrapsFrom255To0) {
  ReplySender sender;
  Packet reply{0x01, Bytes(61 + 64 * 300, 0x5A)};
  EXPECT_EQ(ReplySender::report_count(reply.data.size()), 301u);
  const auto first = sender.start(reply);
  EXPECT_EQ(first[1], (61 + 64 * 300) >> 8);
  for (int i = 1; i <= 300; ++i) {
    ASSERT_TRUE(sender.pending());
    EXPECT_EQ(sender.expected_counter(), static_cast<std::uint8_t>(i));
    sender.next();
  }
  EXPECT_FALSE(sender.pending());
  EXPECT_EQ(ReplySender::report_count(61), 1u);
  EXPECT_EQ(ReplySender::report_count(62), 2u);
  EXPECT_EQ(ReplySender::report_count(300), 5u);
}

}  // namespace
}  // namespace hidsim
