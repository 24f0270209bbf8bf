/*
 * Measures one CBOR item by walking over its bytes without building a value. A cursor moves
 * forward through the span: each item takes its initial byte, then its argument, then its contents
 * by recursion, and the first failure ends the whole walk. The size is the cursor position once
 * the outermost item has succeeded, so bytes behind it are not looked at.
 */
#include "cbor_item.hpp"

namespace hidsim {
namespace {

// Bounds the recursion, so that deeply nested input fails instead of exhausting the stack. The
// outermost item has depth 0, and depth 256 is still accepted.
constexpr int max_depth = 256;

class Walker {
 public:
  explicit Walker(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool item(int depth) {
    if (depth > max_depth || pos_ >= bytes_.size()) {
      return false;
    }
    const std::uint8_t initial = bytes_[pos_++];
    const int major = initial >> 5;
    const int info = initial & 0x1F;
    if (info == 31) {
      return indefinite(major, depth);
    }
    std::uint64_t argument = 0;
    if (!read_argument(info, argument)) {
      return false;
    }
    switch (major) {
      case 0:
      case 1:
        return true;
      case 2:
      case 3:
        return skip(argument);
      case 4:
        for (std::uint64_t i = 0; i < argument; ++i) {
          if (!item(depth + 1)) {
            return false;
          }
        }
        return true;
      case 5:
        for (std::uint64_t i = 0; i < argument; ++i) {
          if (!item(depth + 1) || !item(depth + 1)) {
            return false;
          }
        }
        return true;
      case 6:
        return item(depth + 1);
      default:  // 7: simple values and floats; the argument bytes were the value
        // A simple value below 32 must not use the extra byte: F8 10 gives info 24 and argument 16
        // and is refused, F8 20 passes.
        return !(info == 24 && argument < 32);
    }
  }

  std::size_t position() const { return pos_; }

 private:
  bool read_argument(int info, std::uint64_t& argument) {
    if (info < 24) {
      argument = static_cast<std::uint64_t>(info);
      return true;
    }
    if (info > 27) {
      return false;  // 28 to 30 are reserved
    }
    // Info 24 to 27 stands for 1, 2, 4 or 8 big-endian bytes: 19 01 00 has info 25, reads two
    // bytes and yields 256.
    const std::size_t width = std::size_t{1} << (info - 24);
    if (bytes_.size() - pos_ < width) {
      return false;
    }
    for (std::size_t i = 0; i < width; ++i) {
      argument = (argument << 8) | bytes_[pos_++];
    }
    return true;
  }

  // Compares with the bytes left instead of adding to pos_, because a 64-bit length from the input
  // could overflow the sum.
  bool skip(std::uint64_t count) {
    if (bytes_.size() - pos_ < count) {
      return false;
    }
    pos_ += static_cast<std::size_t>(count);
    return true;
  }

  // Consumes the break byte only when it is there. At the end of the input it answers false, and
  // the loops that call it then fail on the missing item.
  bool at_break() {
    if (pos_ < bytes_.size() && bytes_[pos_] == 0xFF) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool indefinite(int major, int depth) {
    switch (major) {
      case 2:
      case 3:
        // chunks must be definite strings of the same major type
        while (!at_break()) {
          if (pos_ >= bytes_.size() || (bytes_[pos_] >> 5) != major || (bytes_[pos_] & 0x1F) == 31 ||
              !item(depth + 1)) {
            return false;
          }
        }
        return true;
      case 4:
        while (!at_break()) {
          if (!item(depth + 1)) {
            return false;
          }
        }
        return true;
      case 5:
        // A break is accepted only in place of a key. In place of a value it reaches item() as
        // major type 7 with info 31 and fails, so a map cannot end on half a pair.
        while (!at_break()) {
          if (!item(depth + 1) || !item(depth + 1)) {
            return false;
          }
        }
        return true;
      default:  // a lone break, or indefinite integers and tags, which do not exist
        return false;
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<std::size_t> cbor_item_size(std::span<const std::uint8_t> bytes) {
  Walker walker(bytes);
  if (!walker.item(0)) {
    return std::nullopt;
  }
  return walker.position();
}

}  // namespace hidsim
