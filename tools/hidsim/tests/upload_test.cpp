/*
 * Drives simulated HID devices through a firmware upload: an erase command makes a device leave
 * and return under a boot-loader product id, which then takes erase, program, verify and end
 * reports. The tests depend on that order, and each status is read before the next report goes
 * out, so a reply is matched to its own step. Failed steps and protocol misuse are checked
 * separately, through the status bytes and the simulator's violation count.
 */
#include "sim_fixture.hpp"

namespace {

class UploadTest : public SimTest {};

using Bytes = std::vector<std::uint8_t>;

Bytes status_ok() { return Bytes(64, 0); }

// Byte 0 stays zero, four header bytes follow, and up to 60 image bytes fill the rest. The offset
// must not exceed the image size, or the unsigned subtraction wraps and the copy runs past the
// image. Only 16 bits of the offset are sent, low byte first.
std::array<std::uint8_t, 65> chunk(std::uint8_t command, const Bytes& image, std::size_t offset) {
  std::array<std::uint8_t, 65> out{};
  const std::size_t n = std::min<std::size_t>(60, image.size() - offset);
  out[1] = command;
  out[2] = static_cast<std::uint8_t>(n);
  out[3] = static_cast<std::uint8_t>(offset & 0xFF);
  out[4] = static_cast<std::uint8_t>(offset >> 8);
  std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin() + 5);
  return out;
}

TEST_F(UploadTest, ErasedPadComesBackAsItsBootLoaderTakesAnImageAndReturns) {
  hidsim::reset("4k");
  auto* pad = open(0xFE07);
  EXPECT_EQ(exchange(pad, 0x0A).first, 0x01);  // EraseFirmware
  ASSERT_TRUE(wait_for_product(0xFE07, false));
  ASSERT_TRUE(wait_for_product(0xFE08, true));
  EXPECT_EQ(hidsim::devices().at(0).version, "IAP");

  // 121 bytes split into chunks of 60, 60 and 1, so the short final chunk is exercised too.
  Bytes image(121);
  for (std::size_t i = 0; i < image.size(); ++i) {
    // No value repeats within the 121 bytes, so a misplaced chunk changes the stored image: index
    // 36 gives 253, index 37 wraps to 4.
    image[i] = static_cast<std::uint8_t>(i * 7 + 1);
  }
  auto* iap = open(0xFE08);
  write(iap, report({0x81}));
  EXPECT_EQ(read(iap), status_ok());
  for (std::size_t offset = 0; offset < image.size(); offset += 60) {
    write(iap, chunk(0x80, image, offset));
    EXPECT_EQ(read(iap), status_ok()) << "program at " << offset;
  }
  // the last chunk of 1 byte at offset 120: 0x80 0x01 0x78 0x00 and the byte
  EXPECT_EQ(chunk(0x80, image, 120)[3], 0x78);
  for (std::size_t offset = 0; offset < image.size(); offset += 60) {
    write(iap, chunk(0x82, image, offset));
    EXPECT_EQ(read(iap), status_ok()) << "verify at " << offset;
  }
  write(iap, report({0x83, 0x02}));
  EXPECT_TRUE(read(iap, 50).empty()) << "the end report has no status";
  EXPECT_EQ(hidsim::violation_count(), 0u);

  ASSERT_TRUE(wait_for_product(0xFE08, false));
  ASSERT_TRUE(wait_for_product(0xFE07, true));
  EXPECT_EQ(hidsim::uploaded_image("4k-1"), image);
  // The first handle belongs to the device that left at the erase, so the returned pad is opened
  // anew.
  pad = open(0xFE07);
  EXPECT_EQ(exchange(pad, 0x03).first, 0x03);
}

TEST_F(UploadTest, BootLoaderReportsFailedStepsAndWrongUse) {
  hidsim::reset("iap");
  auto* iap = open(0xFE08);
  const Bytes image(60, 0xAB);
  Bytes failed(64, 0);
  failed[0] = 0x01;

  write(iap, chunk(0x80, image, 0));  // program before erase
  EXPECT_EQ(read(iap), failed);
  EXPECT_EQ(hidsim::violation_count(), 1u);

  write(iap, report({0x81}));
  EXPECT_EQ(read(iap), status_ok());
  write(iap, chunk(0x80, image, 0));
  EXPECT_EQ(read(iap), status_ok());
  Bytes other = image;
  // Only the last byte of the chunk differs, so a verify that stops early would miss it.
  other[59] = 0x00;
  write(iap, chunk(0x82, other, 0));  // verify finds a different byte
  EXPECT_EQ(read(iap), failed);

  hidsim::clear_violations();
  // The 180-byte buffer leaves a full 60 bytes at offset 120, so only the position is wrong.
  write(iap, chunk(0x82, Bytes(180, 0xAB), 120));  // out of order
  // Taking this reply off the queue lets the empty read below speak for the ping alone.
  read(iap);
  write(iap, report({0x03, 0x00, 0x00}));  // a framed ping is no boot-loader command
  EXPECT_TRUE(read(iap, 50).empty());
  EXPECT_EQ(hidsim::violation_count(), 2u);
}

TEST_F(UploadTest, KeyboardEraseLeadsToTheKeyboardBootLoader) {
  hidsim::reset("kb");
  auto* kb = open(0xFB01);
  EXPECT_EQ(exchange(kb, 0x0A).first, 0x01);
  ASSERT_TRUE(wait_for_product(0xFA00, true));
  const auto devices = hidsim::devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].id, "kb-1");
  EXPECT_EQ(devices[0].tag, "kb-iap");
  EXPECT_EQ(devices[0].name, "Tamsel");
  // commands to the pad that left fail like a pulled plug
  const auto ping = report({0x03, 0x00, 0x00});
  EXPECT_EQ(hid_write(kb, ping.data(), ping.size()), -1);
}

}  // namespace
