#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace hidsim {

// The wire trace: one line per report written or read, violation or event, each with the time in
// microseconds since the library started:
//   <usec> W <path> <hex bytes>      a report the host wrote
//   <usec> R <path> <hex bytes>      a report the host read
//   <usec> V <path> <text>           a protocol violation by the host
//   <usec> E <path> <text>           an event: attach, detach, re-enumeration, injected fault
class Trace {
 public:
  ~Trace();
  // Starts writing to `path` (truncating it); an empty path stops the trace. False when the file
  // cannot be opened.
  bool open(const std::string& path);
  void report(char direction, std::string_view path, std::span<const std::uint8_t> bytes);
  void line(char kind, std::string_view path, std::string_view text);

 private:
  void write(std::string_view text);

  std::mutex mutex_;
  std::FILE* file_ = nullptr;
};

}  // namespace hidsim
