#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "brinvex/src/result.hpp"
#include "src/platform/key_value_store.hpp"

namespace brinvex_configurator::platform {

// The store files of the application's data folder, each opened once and shared afterwards.
class StoreRegistry {
public:
    explicit StoreRegistry(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

    // `name` must be a plain file name inside the data folder: no folder part, not "." or "..".
    brinvex::Result<std::shared_ptr<KeyValueStore>, std::string> open(const std::string& name);

    [[nodiscard]] const std::filesystem::path& data_dir() const { return data_dir_; }

private:
    std::filesystem::path data_dir_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<KeyValueStore>> open_;
};

[[nodiscard]] bool is_plain_file_name(const std::string& name);

} // namespace brinvex_configurator::platform
