/*
 * Turns a path held as raw bytes into a JSON array of numbers and back. Reading gathers the bytes
 * of either accepted form into one buffer first, so the single zero-byte check at the end covers
 * both; the first element that cannot be read ends the work with its own failure text.
 */
#include "brinvex/src/json/device_path_codec.hpp"

#include <fmt/format.h>

namespace brinvex::json {

void Codec<DevicePath>::write(std::string& out, const DevicePath& value) {
    out.push_back('[');
    bool first = true;
    for (const char c : value.bytes) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        // The cast keeps bytes from 0x80 up positive: where char is signed, 0xE9 would otherwise
        // be written as -23 instead of 233.
        out += std::to_string(static_cast<unsigned char>(c));
    }
    out.push_back(']');
}

template <Dom J>
Result<DevicePath, std::string> Codec<DevicePath>::read(const J& value, const ReadContext&) {
    DevicePath path;
    if (value.is_string()) {
        path.bytes = value.template get<std::string>();
    } else if (value.is_array()) {
        for (const auto& element : value) {
            auto byte = read_unsigned(element, 0xFF, "u8");
            if (!byte) {
                return make_unexpected(std::move(byte.error()));
            }
            path.bytes.push_back(static_cast<char>(*byte));
        }
    } else {
        return make_unexpected(invalid_type(describe(value), "byte array"));
    }
    // The position is a zero-based byte index, so [47,0] is refused at position 1.
    if (const auto zero = path.bytes.find('\0'); zero != std::string::npos) {
        return make_unexpected(fmt::format("nul byte found in provided data at position: {}", zero));
    }
    return path;
}

template Result<DevicePath, std::string> Codec<DevicePath>::read(const nlohmann::json&, const ReadContext&);
template Result<DevicePath, std::string> Codec<DevicePath>::read(const nlohmann::ordered_json&, const ReadContext&);

}  // namespace brinvex::json
