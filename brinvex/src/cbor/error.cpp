/*
 * Formats a CBOR read error with its decimal byte offset.
 */
#include "brinvex/src/cbor/error.hpp"

namespace brinvex::cbor {

std::string to_string(const Error& error) {
  return error.message + " at offset " + std::to_string(error.offset);
}

}  // namespace brinvex::cbor
