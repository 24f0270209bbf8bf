#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace brinvex_configurator::platform {

// Largest store file read; a larger one is treated as damaged.
inline constexpr std::uintmax_t kMaxStoreFileSize = 8 * 1024 * 1024;

// One store file: a JSON object of named values, kept in memory and written back on save.
// Safe to use from several threads; its file is read and written on the calling thread, so call it
// off the window's thread.
class KeyValueStore {
public:
    // Reads the file when it exists. A file that does not hold a JSON object, is larger than
    // kMaxStoreFileSize or is nested deeper than kMaxJsonDepth is moved aside (to
    // "<name>.damaged-<UTC time>") and the store starts empty, so that the next save can neither fail
    // on it nor destroy it. Anything but a regular file (a folder, a named pipe), or a file that
    // cannot be read at all, is left alone, and saving over it is refused.
    explicit KeyValueStore(std::filesystem::path path);

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Where a damaged file was moved to, if it was.
    [[nodiscard]] std::optional<std::filesystem::path> damaged_copy() const { return damaged_copy_; }

    [[nodiscard]] std::optional<nlohmann::json> get(const std::string& key) const;
    void set(const std::string& key, nlohmann::json value);

    // Writes the whole store atomically (see write_file_atomically).
    brinvex::Result<void, std::string> save() const;

private:
    std::filesystem::path path_;
    std::optional<std::filesystem::path> damaged_copy_;
    std::optional<std::string> unreadable_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
};

} // namespace brinvex_configurator::platform
