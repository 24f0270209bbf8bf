/*
 * Decodes key readings and key states from a reader the caller owns. Both record readers share one
 * routine that takes a travel scale and a state width, and both state readers end in the same
 * range check. The first failure returns at once, and nothing here rewinds the reader.
 */
#include "brinvex/src/pad/live_values.hpp"

namespace brinvex::pad {

namespace {

constexpr unsigned kLastState = 2;

Result<std::uint8_t, DeviceError> checked_state(unsigned state) {
    // Tested at full width before narrowing, so a 16-bit 256 is refused instead of becoming 0.
    if (state > kLastState) return make_unexpected(DeviceError::invalid_packet());
    return static_cast<std::uint8_t>(state);
}

Result<KeyDebugRecord, DeviceError> read_key_record(ByteReader& reader, float travel_unit, bool wide_state) {
    KeyDebugRecord record;
    auto adc = reader.u16_be();
    if (!adc) return make_unexpected(adc.error());
    record.adc_value = *adc;
    auto linear = reader.u16_be();
    if (!linear) return make_unexpected(linear.error());
    record.linear_value = *linear;
    auto travel = reader.u16_be();
    if (!travel) return make_unexpected(travel.error());
    // A raw travel of 75 gives 37.5 with a unit of 0.5 and 75 with 1.0.
    record.press_percentage = static_cast<float>(*travel) * travel_unit;
    auto state = wide_state ? read_wide_state(reader) : read_narrow_state(reader);
    if (!state) return make_unexpected(state.error());
    record.key_state = *state;
    return record;
}

}  // namespace

Result<KeyDebugRecord, DeviceError> read_wide_key_record(ByteReader& reader) {
    return read_key_record(reader, 1.0F, true);
}

Result<KeyDebugRecord, DeviceError> read_narrow_key_record(ByteReader& reader) {
    return read_key_record(reader, 0.5F, false);
}

Result<std::uint8_t, DeviceError> read_wide_state(ByteReader& reader) {
    return reader.u16_be().and_then([](std::uint16_t state) { return checked_state(state); });
}

Result<std::uint8_t, DeviceError> read_narrow_state(ByteReader& reader) {
    return reader.u8().and_then([](std::uint8_t state) { return checked_state(state); });
}

}  // namespace brinvex::pad
