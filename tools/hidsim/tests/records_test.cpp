/*
 * Compares the factory records and the record checks with CBOR written out by hand, without any
 * device attached. Expected records are put together from byte lists with join() and repeat(), and
 * compared whole or by size and tail. The check functions give a verdict of two parts, whether the
 * record is accepted and what is wrong with it, and the two can differ. Records of one family or
 * form are also given to the check of another, to show that they are told apart.
 */
#include <gtest/gtest.h>

#include "records.hpp"

namespace hidsim {
namespace {

// With `times` 0 the result is empty.
Bytes repeat(const Bytes& part, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) {
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

TEST(Records, V3FactoryRecordIsTheWorkedExample) {
  // A map of five entries in 18 bytes: "p" 16, "r" 16, "d" 30, "rd" 0, "e" true. Values from 24 up
  // take a 0x18 in front, as 30 does here.
  const Bytes key = {0xA5, 0x61, 0x70, 0x10, 0x61, 0x72, 0x10, 0x61, 0x64, 0x18, 0x1E, 0x62, 0x72, 0x64, 0x00, 0x61, 0x65, 0xF5};
  // "km" is announced as an array of 0x2A = 42 codes: the 14 listed ones and 28 zeros.
  const Bytes expected = join({
      {0xAB, 0x62, 0x6B, 0x73, 0x84},
      repeat(key, 4),
      {0x62, 0x6B, 0x6D, 0x98, 0x2A, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x18, 0x1D, 0x18, 0x1B, 0x06, 0x18,
       0x19, 0x14, 0x18, 0x1A, 0x08},
      Bytes(28, 0x00),
      {0x63, 0x6A, 0x65, 0x74, 0x18, 0x78, 0x62, 0x68, 0x72, 0xF5, 0x62, 0x6B, 0x70, 0xF5, 0x62, 0x61, 0x63, 0xF5,
       0x62, 0x68, 0x66, 0x01, 0x62, 0x6D, 0x62, 0x18, 0x32, 0x61, 0x63, 0x1A, 0xFF, 0xFF, 0xFF, 0xFF, 0x63, 0x73,
       0x70, 0x63, 0x01, 0x62, 0x73, 0x6F, 0x85},
      repeat({0xA2, 0x61, 0x31, 0x00, 0x61, 0x32, 0x00}, 5),
  });
  // Checks the hand-written bytes before they are used as a measure: 5 + 4 * 18 + 23 + 28 + 43 + 5
  // * 7 = 206.
  ASSERT_EQ(expected.size(), 206u);
  EXPECT_EQ(default_key_record(Family::V3, false), expected);
}

TEST(Records, PadFactoryRecordsAreTheWorkedExamples) {
  // Three colours of 5 bytes each, then "km" 3, "mb" 50 and "st" 120, 33 bytes in all.
  const Bytes se_light = {0xA4, 0x61, 0x63, 0x83, 0x1A, 0xFF, 0xFF, 0xFF, 0xFF, 0x1A, 0xFF, 0xFF, 0xFF, 0xFF, 0x1A, 0xFF, 0xFF,
                          0xFF, 0xFF, 0x62, 0x6B, 0x6D, 0x03, 0x62, 0x6D, 0x62, 0x18, 0x32, 0x62, 0x73, 0x74, 0x18, 0x78};
  EXPECT_EQ(default_light_record(Family::SeV2), se_light);
  EXPECT_EQ(default_light_record(Family::SeV21), se_light);

  // `two_bytes` has to be true for codes from 24 up, which CBOR writes as 0x18 and the code. A key
  // then takes 24 bytes, otherwise 23.
  auto key_4k = [](std::uint8_t code, bool two_bytes) {
    Bytes k = {0xA4, 0x62, 0x70, 0x70, 0x08, 0x62, 0x72, 0x70, 0x08, 0x62, 0x64, 0x7A, 0x0F, 0x62, 0x6B, 0x64, 0x86};
    if (two_bytes) {
      k.push_back(0x18);
    }
    k.push_back(code);
    k.insert(k.end(), 5, 0x00);
    return k;
  };
  const Bytes pad_4k = join({{0xA5, 0x62, 0x6B, 0x73, 0x84}, key_4k(0x1D, true), key_4k(0x1B, true), key_4k(0x06, false),
                             key_4k(0x19, true),
                             {0x63, 0x6A, 0x65, 0x74, 0x18, 0x78, 0x62, 0x63, 0x72, 0xF4, 0x62, 0x6B, 0x66, 0xF5, 0x63,
                              0x65, 0x68, 0x73, 0xF5}});
  // 5 opening bytes, three keys of 24, one of 23 and 19 closing bytes.
  ASSERT_EQ(pad_4k.size(), 119u);
  EXPECT_EQ(default_key_record(Family::Pad4k, false), pad_4k);
  EXPECT_EQ(default_light_record(Family::Pad4k).size(), 151u);

  const auto se_v2 = default_key_record(Family::SeV2, false);
  EXPECT_EQ(se_v2.size(), 101u);
  // "sbd" is one array of six codes for the single side button, followed by "jet" 15, "cr" false
  // and "kf" true.
  const Bytes se_v2_tail = {0x63, 0x73, 0x62, 0x64, 0x86, 0x18, 0x29, 0x00, 0x00, 0x00, 0x00, 0x00, 0x63,
                            0x6A, 0x65, 0x74, 0x0F, 0x62, 0x63, 0x72, 0xF4, 0x62, 0x6B, 0x66, 0xF5};
  EXPECT_EQ(Bytes(se_v2.end() - static_cast<std::ptrdiff_t>(se_v2_tail.size()), se_v2.end()), se_v2_tail);

  const auto se_v21 = default_key_record(Family::SeV21, false);
  EXPECT_EQ(se_v21.size(), 130u);
  // "sb" holds three maps here, each with six codes under "kd", and "jet" is 120 in two bytes. The
  // tail is 54 bytes long against 25 for SE v2, which accounts for the 29 bytes between 101 and
  // 130.
  const Bytes se_v21_tail = {0x62, 0x73, 0x62, 0x83, 0xA1, 0x62, 0x6B, 0x64, 0x86, 0x18, 0x29, 0x00, 0x00, 0x00, 0x00,
                             0x00, 0xA1, 0x62, 0x6B, 0x64, 0x86, 0x18, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA1, 0x62,
                             0x6B, 0x64, 0x86, 0x18, 0x44, 0x00, 0x00, 0x00, 0x00, 0x00, 0x63, 0x6A, 0x65, 0x74, 0x18,
                             0x78, 0x62, 0x63, 0x72, 0xF4, 0x62, 0x6B, 0x66, 0xF5};
  EXPECT_EQ(Bytes(se_v21.end() - static_cast<std::ptrdiff_t>(se_v21_tail.size()), se_v21.end()), se_v21_tail);
}

TEST(Records, KeyboardFactoryRecordHasBothForms) {
  const auto current = default_key_record(Family::Keyboard, false);
  const auto old = default_key_record(Family::Keyboard, true);
  EXPECT_GE(current.size(), 1432u);
  EXPECT_LE(current.size(), 1958u);
  // 0x98 0x40 opens an array of 64 keys, whose length needs a byte of its own.
  EXPECT_EQ((Bytes{current.begin(), current.begin() + 6}), (Bytes{0xAB, 0x62, 0x6B, 0x73, 0x98, 0x40}));
  EXPECT_EQ(old.front(), 0xA9);
  // The older form is the current one cut off before its last two entries; apart from that just
  // the entry count in the first byte differs.
  EXPECT_EQ(Bytes(old.begin() + 1, old.end()), Bytes(current.begin() + 1, current.begin() + static_cast<std::ptrdiff_t>(old.size())));
  EXPECT_TRUE(check_key_record(Family::Keyboard, false, current).problem.empty());
  EXPECT_TRUE(check_key_record(Family::Keyboard, true, old).problem.empty());
  EXPECT_FALSE(check_key_record(Family::Keyboard, false, old).accepted);
  // Older firmware takes the longer record but still names a problem, whereas the current firmware
  // refuses the shorter one outright.
  const auto verdict = check_key_record(Family::Keyboard, true, current);
  EXPECT_TRUE(verdict.accepted);
  EXPECT_FALSE(verdict.problem.empty());
}

TEST(Records, EveryFactoryRecordPassesItsOwnCheck) {
  for (const auto family : {Family::Pad4k, Family::SeV2, Family::SeV21, Family::Keyboard, Family::V3}) {
    // The scoped enum has no output operator, so its number is shown.
    SCOPED_TRACE(static_cast<int>(family));
    const auto verdict = check_key_record(family, false, default_key_record(family, false));
    EXPECT_TRUE(verdict.accepted && verdict.problem.empty()) << verdict.problem;
  }
  for (const auto family : {Family::Pad4k, Family::SeV2, Family::SeV21}) {
    const auto verdict = check_light_record(family, default_light_record(family));
    EXPECT_TRUE(verdict.accepted && verdict.problem.empty()) << verdict.problem;
  }
  // the SE v2 and SE v2.1 key records are told apart by "sbd" and "sb"
  EXPECT_FALSE(check_key_record(Family::SeV2, false, default_key_record(Family::SeV21, false)).accepted);
  // The refusal has to work in both directions, as either pad could be sent the other's record.
  EXPECT_FALSE(check_key_record(Family::SeV21, false, default_key_record(Family::SeV2, false)).accepted);
  // the SE light record has three colours, the 4-key one four
  EXPECT_FALSE(check_light_record(Family::Pad4k, default_light_record(Family::SeV2)).accepted);
}

}  // namespace
}  // namespace hidsim
