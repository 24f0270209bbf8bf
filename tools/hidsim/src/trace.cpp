/*
 * Builds trace lines and appends them to one C stream shared under a mutex. A report becomes hex
 * text, passes through the line builder for its time stamp, and is written and flushed as one
 * string. Lines from several threads therefore never mix, but stamps are taken before the lock, so
 * neighbouring lines can be slightly out of time order.
 */
#include "trace.hpp"

#include <chrono>

namespace hidsim {
namespace {

const auto library_start = std::chrono::steady_clock::now();

std::string stamp() {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - library_start);
  return std::to_string(us.count());
}

}  // namespace

Trace::~Trace() {
  if (file_ != nullptr) {
    std::fclose(file_);
  }
}

bool Trace::open(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (path.empty()) {
    return true;
  }
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void Trace::report(char direction, std::string_view path, std::span<const std::uint8_t> bytes) {
  {
    // Checking first spares the hex work while no trace is open. The inner block must release the
    // mutex before line() runs, because write() locks it again and std::mutex is not recursive.
    std::lock_guard lock(mutex_);
    if (file_ == nullptr) {
      return;
    }
  }
  constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 3);
  for (const auto b : bytes) {
    if (!hex.empty()) {
      hex.push_back(' ');
    }
    hex.push_back(digits[b >> 4]);
    hex.push_back(digits[b & 0xF]);
  }
  line(direction, path, hex);
}

void Trace::line(char kind, std::string_view path, std::string_view text) {
  std::string out = stamp();
  out.push_back(' ');
  out.push_back(kind);
  out.push_back(' ');
  out.append(path.empty() ? std::string_view("-") : path);
  out.push_back(' ');
  out.append(text);
  out.push_back('\n');
  write(out);
}

void Trace::write(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (file_ == nullptr) {
    return;
  }
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
}

}  // namespace hidsim
