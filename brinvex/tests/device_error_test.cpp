/*
 * Checks the texts that `DeviceError` gives for display and for debugging, and the wording for
 * faulty UTF-8. The variants are built directly with sample payloads, while the UTF-8 texts go
 * through `find_utf8_fault` first, so they also cover where a fault is located and how long it is.
 * The expected strings are compared whole, so any change of wording fails here.
 */
#include "brinvex/src/device_error.hpp"

#include <gtest/gtest.h>

#include "brinvex/src/utf8.hpp"

namespace brinvex {
namespace {

TEST(DeviceError, DisplayTexts) {
    struct Case {
        DeviceError error;
        std::string text;
    };
    // Not every payload reaches the display text. The parse failure drops its detail, the data
    // check shows key and value, and the unexpected reply shows the packet id but not its data.
    const std::vector<Case> cases = {
        {DeviceError::InvalidPacket{}, "invalid_packet"},
        {DeviceError::EmptyConfig{}, "empty_config"},
        {DeviceError::Disconnect{}, "device_disconnected"},
        {DeviceError::ConfigCborParseFailed{"missing key ks"}, "config_cbor_parse_failed"},
        {DeviceError::ConfigDataCheckFailed{"lighting_mode", 12}, "config_data_check_failed, key: lighting_mode, data: 12"},
        {DeviceError::read_failed(), "read_packet_failed"},
        {DeviceError::UnexceptedResponse{Packet{2, {9, 9, 9}}}, "unexcepted_response, packet_id: 2"},
        {DeviceError::Other{"校准轴体出错"}, "校准轴体出错"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.to_string(), c.text);
}

TEST(DeviceError, DebugFormNamesTheVariantAndPayload) {
    EXPECT_EQ(DeviceError(DeviceError::Disconnect{}).debug(), "Disconnect");
    EXPECT_EQ(DeviceError(DeviceError::ConfigDataCheckFailed{"lighting_mode_sleep", 7}).debug(),
              "ConfigDataCheckFailed(\"lighting_mode_sleep\", 7)");
    // Unlike the display text, the debug form also lists the data bytes of the packet.
    EXPECT_EQ(DeviceError(DeviceError::UnexceptedResponse{Packet{2, {1}}}).debug(),
              "UnexceptedResponse(Packet { id: 2, data: [1] })");
}

std::string utf8_text(std::vector<std::uint8_t> bytes) {
    // An empty result means that the whole input is well formed. Otherwise the fault is wrapped in
    // an error, so that the test sees the final wording.
    auto fault = find_utf8_fault(bytes);
    if (!fault) return "valid";
    return DeviceError(DeviceError::Utf8Error{*fault}).to_string();
}

TEST(Utf8, FaultTextsGiveLengthAndIndex) {
    EXPECT_EQ(utf8_text({0x41, 0xFF}), "invalid utf-8 sequence of 1 bytes from index 1");
    EXPECT_EQ(utf8_text({0x31, 0x2E, 0x30}), "valid");
    EXPECT_EQ(utf8_text({0xE6, 0xA0, 0xA1}), "valid");                                    // 校
    // E6 announces three bytes and the input ends after two correct ones, so the fault is
    // "incomplete" and carries no length.
    EXPECT_EQ(utf8_text({0x41, 0xE6, 0xA0}), "incomplete utf-8 byte sequence from index 1");  // cut short
    // Here the third byte is present but is no continuation byte. The length counts the two bytes
    // that were still a correct beginning, not the 41 that broke it.
    EXPECT_EQ(utf8_text({0xE6, 0xA0, 0x41}), "invalid utf-8 sequence of 2 bytes from index 0");
    EXPECT_EQ(utf8_text({0xC0, 0x80}), "invalid utf-8 sequence of 1 bytes from index 0");  // overlong
    // After ED the second byte may only be 80 to 9F, so A0 already fails and just the first byte
    // counts. F4 below works the same way, with 80 to 8F allowed.
    EXPECT_EQ(utf8_text({0xED, 0xA0, 0x80}), "invalid utf-8 sequence of 1 bytes from index 0");  // surrogate
    EXPECT_EQ(utf8_text({0xF0, 0x9F, 0x98, 0x41}), "invalid utf-8 sequence of 3 bytes from index 0");
    EXPECT_EQ(utf8_text({0xF4, 0x90, 0x80, 0x80}), "invalid utf-8 sequence of 1 bytes from index 0");  // > U+10FFFF
    EXPECT_EQ(utf8_text({0x80}), "invalid utf-8 sequence of 1 bytes from index 0");
    EXPECT_EQ(utf8_text({}), "valid");
}

}  // namespace
}  // namespace brinvex
