#pragma once
// JSON form of DevicePath: written as an array of its byte values; read from such an array or from
// a string (its bytes), refusing a zero byte.

#include <string>

#include "brinvex/src/json/codec.hpp"
#include "brinvex/src/records.hpp"

namespace brinvex::json {

template <>
struct Codec<DevicePath> {
    static void write(std::string& out, const DevicePath& value);
    // Instantiated for nlohmann::json and nlohmann::ordered_json.
    template <Dom J>
    static Result<DevicePath, std::string> read(const J& value, const ReadContext& context);
};

}  // namespace brinvex::json
