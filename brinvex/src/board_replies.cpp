/*
 * Turns reply bytes into the caller's entries. The per-key readers take their count from the size
 * of `out`, which Board::read_parts sets to one part's slice, and work front to back. Those built
 * on ByteReader pass on its error when the data runs out, while the byte-per-flag readers check
 * sizes themselves. Data beyond the last entry is ignored.
 */
#include "brinvex/src/board_replies.hpp"

#include "brinvex/src/byte_reader.hpp"

namespace brinvex::board {

Result<DeviceStatus, DeviceError> read_status(std::span<const std::uint8_t> data) {
    if (data.size() < 3) return make_unexpected(DeviceError::invalid_packet());
    DeviceStatus status;
    status.key = data[0] != 0;
    status.hall = data[1] != 0;
    status.enabled = data[2] != 0;
    return status;
}

Result<void, DeviceError> read_key_states(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
    for (std::size_t k = 0; k < out.size(); ++k) {
        // The size test has to come first because it guards data[k]. With three keys and data 0, 3
        // the second byte fails as a state above 2 before the missing third is reached, and out[0]
        // is already written.
        if (k >= data.size() || data[k] > kMaxKeyState) return make_unexpected(DeviceError::invalid_packet());
        out[k] = data[k];
    }
    return {};
}

Result<void, DeviceError> read_calibration_flags(std::span<const std::uint8_t> data, std::span<bool> out) {
    // Checked once up front, so on failure no flag has been written.
    if (data.size() < out.size()) return make_unexpected(DeviceError::invalid_packet());
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = data[k] != 0;
    return {};
}

Result<void, DeviceError> read_live_values(std::span<const std::uint8_t> data, std::span<std::uint16_t> out) {
    ByteReader reader(data);
    for (auto& value : out) {
        auto v = reader.u16_be();
        if (!v) return make_unexpected(v.error());
        value = *v;
    }
    return {};
}

Result<void, DeviceError> read_debug_records(std::span<const std::uint8_t> data, std::span<KeyDebugRecord> out) {
    ByteReader reader(data);
    for (auto& record : out) {
        auto adc = reader.u16_be();
        if (!adc) return make_unexpected(adc.error());
        auto linear = reader.u16_be();
        if (!linear) return make_unexpected(linear.error());
        auto press = reader.u8();
        if (!press) return make_unexpected(press.error());
        auto state = reader.u8();
        if (!state) return make_unexpected(state.error());
        if (*state > kMaxKeyState) return make_unexpected(DeviceError::invalid_packet());
        // Stored after all four fields are read and the state is checked, so a failing record
        // keeps its old content while the records before it are already filled.
        record.adc_value = *adc;
        record.linear_value = *linear;
        // Half steps: a raw byte of 37 becomes 18.5.
        record.press_percentage = static_cast<float>(*press) * 0.5F;
        record.key_state = *state;
    }
    return {};
}

Result<void, DeviceError> read_hall_ranges(std::span<const std::uint8_t> data, std::span<HallRange> out) {
    ByteReader reader(data);
    for (auto& range : out) {
        auto max = reader.u16_be();
        if (!max) return make_unexpected(max.error());
        auto min = reader.u16_be();
        if (!min) return make_unexpected(min.error());
        auto middle = reader.u16_be();
        if (!middle) return make_unexpected(middle.error());
        range.adc_max = *max;
        range.adc_min = *min;
        range.hall_middle = *middle;
    }
    return {};
}

}  // namespace brinvex::board
