#include "src/platform/key_value_store.hpp"

#include <chrono>
#include <fstream>
#include <sstream>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "src/platform/atomic_file.hpp"

namespace brinvex_configurator::platform {

namespace {

std::filesystem::path aside_name(const std::filesystem::path& path) {
    const auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    const std::string stamp = fmt::format("{:%Y%m%dT%H%M%SZ}", now);
    std::filesystem::path candidate = path;
    candidate += ".damaged-" + stamp;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(candidate, ec); ++n) {
        candidate = path;
        candidate += fmt::format(".damaged-{}-{}", stamp, n);
    }
    return candidate;
}

} // namespace

KeyValueStore::KeyValueStore(std::filesystem::path path) : path_(std::move(path)) {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec) && !ec) {
        return;
    }
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    if (in.is_open() && std::filesystem::is_regular_file(path_, ec)) {
        text << in.rdbuf();
    }
    if (!in.is_open() || in.bad() || ec || !std::filesystem::is_regular_file(path_, ec)) {
        unreadable_ = "cannot read " + path_.string();
        spdlog::error("{}; it will not be overwritten", *unreadable_);
        return;
    }
    auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        values_ = std::move(parsed);
        return;
    }
    const std::filesystem::path aside = aside_name(path_);
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        unreadable_ = "cannot move the damaged " + path_.string() + " aside: " + ec.message();
        spdlog::error("{}", *unreadable_);
        return;
    }
    damaged_copy_ = aside;
    spdlog::warn("the store file {} was damaged; kept it as {} and started empty", path_.string(), aside.string());
}

std::optional<nlohmann::json> KeyValueStore::get(const std::string& key) const {
    const std::lock_guard lock(mutex_);
    if (auto it = values_.find(key); it != values_.end()) {
        return *it;
    }
    return std::nullopt;
}

void KeyValueStore::set(const std::string& key, nlohmann::json value) {
    const std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
}

brinvex::Result<void, std::string> KeyValueStore::save() const {
    const std::lock_guard lock(mutex_);
    if (unreadable_) {
        return brinvex::make_unexpected(*unreadable_);
    }
    std::string text;
    try {
        text = values_.dump(2);
    } catch (const nlohmann::json::exception& e) {
        return brinvex::make_unexpected(std::string("cannot write the store: ") + e.what());
    }
    return write_file_atomically(path_, text);
}

} // namespace brinvex_configurator::platform
