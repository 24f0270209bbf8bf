// Feeds arbitrary bytes to every CBOR record reader. Beyond not crashing, not reading out of
// bounds and not recursing without bound, each record that decodes must encode to bytes that
// decode again and encode to the very same bytes.
//
// To cover another record, add its type to the list in LLVMFuzzerTestOneInput.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "brinvex/src/cbor/record.hpp"
#include "brinvex/tests/cbor_test_records.hpp"
#include "brinvexv21se/src/raw.hpp"
#include "brinvexv2/src/raw.hpp"
#include "brinvexv2se/src/raw.hpp"
#include "brinvexv3/src/cbor.hpp"
#include "tamsel/src/cbor.hpp"

namespace {

template <brinvex::cbor::Record T>
void check(std::span<const std::uint8_t> data) {
  const auto first = brinvex::cbor::decode<T>(data);
  if (!first) return;
  const auto bytes = brinvex::cbor::encode(*first);
  const auto second = brinvex::cbor::decode<T>(bytes);
  if (!second) {
    std::fprintf(stderr, "%s: re-encoded record does not decode: %s\n", T::cbor_name.data(),
                 brinvex::cbor::to_string(second.error()).c_str());
    std::abort();
  }
  if (brinvex::cbor::encode(*second) != bytes) {
    std::fprintf(stderr, "%s: encoding is not stable\n", T::cbor_name.data());
    std::abort();
  }
}

template <brinvex::cbor::Record... Records>
void check_all(std::span<const std::uint8_t> data) {
  (check<Records>(data), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_all<cbor_test::KeyRTConfig, cbor_test::SOCDPairConfig, cbor_test::Device, tamsel::cbor::KeyRTConfig,
            tamsel::cbor::SOCDPairConfig, tamsel::cbor::Device, tamsel::cbor::DeviceOld, brinvexv3::cbor::Device,
            brinvexv2se::raw::Keyboard, brinvexv2se::raw::Light, brinvexv21se::raw::Keyboard,
            brinvexv2::raw::Keyboard, brinvexv2::raw::Light>(std::span<const std::uint8_t>(data, size));
  return 0;
}
