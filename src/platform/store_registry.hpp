#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "common/result.hpp"
#include "src/platform/key_value_store.hpp"

namespace brinvex_configurator::platform {

// The store files of the application's data folder, each opened once and shared afterwards.
class StoreRegistry {
public:
    explicit StoreRegistry(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

    // `name` must be a plain file name inside the data folder: no folder part (no slash or backslash),
    // not "." or "..", at most kMaxStoreNameLength bytes.
    brinvex::Result<std::shared_ptr<KeyValueStore>, std::string> open(const std::string& name);

    [[nodiscard]] const std::filesystem::path& data_dir() const { return data_dir_; }

private:
    std::filesystem::path data_dir_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<KeyValueStore>> open_;
};

// The longest store name: the file system takes 255 bytes, and the temporary file of a save
// (".<name>.XXXXXX") and the name of a damaged file kept aside ("<name>.damaged-<time>-<n>") are
// longer than the name itself.
inline constexpr std::size_t kMaxStoreNameLength = 200;

[[nodiscard]] bool is_plain_file_name(const std::string& name);

} // namespace brinvex_configurator::platform
