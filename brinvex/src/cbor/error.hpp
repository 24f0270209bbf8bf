#pragma once
// The error of a CBOR record read. Its wording is for logs and debugging only; callers turn it
// into their own error (for the device records: DeviceError::ConfigCborParseFailed).

#include <cstddef>
#include <string>

namespace brinvex::cbor {

struct Error {
  std::string message;
  // Byte offset in the input where the offending item starts (or where the data ran out).
  std::size_t offset = 0;

  friend bool operator==(const Error&, const Error&) = default;
};

// "<message> at offset <offset>", for logs.
std::string to_string(const Error& error);

}  // namespace brinvex::cbor
