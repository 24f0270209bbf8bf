/*
 * Opens stores by file name on first use and keeps them, so callers using one name share one
 * store.
 */
#include "src/platform/store_registry.hpp"

#include <algorithm>

namespace brinvex_configurator::platform {

// Without separators, "." or "..", the joined path stays directly inside data_dir_.
bool is_plain_file_name(const std::string& name) {
    return !name.empty() && name.size() <= kMaxStoreNameLength && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

brinvex::Result<std::shared_ptr<KeyValueStore>, std::string> StoreRegistry::open(const std::string& name) {
    if (!is_plain_file_name(name)) {
        return brinvex::make_unexpected("invalid store file name \"" + name + "\"");
    }
    const std::lock_guard lock(mutex_);
    // A new name inserts a null pointer, filled while the lock is held so that two threads cannot
    // build separate stores.
    auto& store = open_[name];
    if (!store) {
        store = std::make_shared<KeyValueStore>(data_dir_ / name);
    }
    return store;
}

} // namespace brinvex_configurator::platform
