/*
 * Keeps a JSON object in memory and ties it to one file. The constructor reads the file and ends
 * in one of three states: values loaded, an empty store that may be saved, or an empty store whose
 * unreadable_ text makes each save fail. get and set touch only memory under the mutex, and save
 * writes all values out under the same mutex.
 */
#include "src/platform/key_value_store.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "src/platform/atomic_file.hpp"
#include "src/platform/json_depth.hpp"
#include "src/platform/utc_time.hpp"

namespace brinvex_configurator::platform {

namespace {

// Renaming onto an existing file would replace it, so a number is added until the name is free: a
// second damaged copy within the same second ends in "-1". An error from exists counts as free and
// ends the loop.
std::filesystem::path aside_name(const std::filesystem::path& path) {
    const std::string stamp = format_utc(std::chrono::system_clock::now(), "%Y%m%dT%H%M%SZ");
    std::filesystem::path candidate = path;
    candidate += ".damaged-" + stamp;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(candidate, ec); ++n) {
        candidate = path;
        candidate += fmt::format(".damaged-{}-{}", stamp, n);
    }
    return candidate;
}

std::string errno_text(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Reads at most `limit` + 1 bytes, so that a file that grew past the limit is seen to.
bool read_up_to(int fd, std::size_t limit, std::string& text) {
    char buffer[65536];
    while (text.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal has failed without reading anything, so it is tried
        // again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

KeyValueStore::KeyValueStore(std::filesystem::path path) : path_(std::move(path)) {
    // Opened without waiting: a named pipe in its place would block until someone writes to it.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary first start: unreadable_ stays unset and save may create
        // the file.
        if (errno != ENOENT) {
            unreadable_ = errno_text("cannot read " + path_.string());
            spdlog::error("{}; it will not be overwritten", *unreadable_);
        }
        return;
    }
    std::string text;
    struct stat st {};
    // Each test runs only if the one before it held. An oversized file therefore leaves `read`
    // false without being a read failure, which is why the check below asks for small && !read.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool small = regular && static_cast<std::uintmax_t>(st.st_size) <= kMaxStoreFileSize;
    const bool read = small && read_up_to(fd, kMaxStoreFileSize, text);
    ::close(fd);
    if (!regular || (small && !read)) {
        unreadable_ = regular ? "cannot read " + path_.string() : path_.string() + " is not a regular file";
        spdlog::error("{}; it will not be overwritten", *unreadable_);
        return;
    }
    // Too large, or nested too deeply to be written back: as good as damaged.
    if (small && text.size() <= kMaxStoreFileSize && json_text_depth(text) <= kMaxJsonDepth) {
        // With exceptions turned off, bad text yields a discarded value. An empty file ends up
        // here too and is moved aside.
        auto parsed = nlohmann::json::parse(text, nullptr, false);
        if (!parsed.is_discarded() && parsed.is_object()) {
            values_ = std::move(parsed);
            return;
        }
    }
    std::error_code ec;
    const std::filesystem::path aside = aside_name(path_);
    std::filesystem::rename(path_, aside, ec);
    // The damaged file is still in place, so unreadable_ is set to keep save from replacing it.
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
        // The caller gets a copy, which stays valid after the lock is released.
        return *it;
    }
    return std::nullopt;
}

void KeyValueStore::set(const std::string& key, nlohmann::json value) {
    const std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
}

brinvex::Result<void, std::string> KeyValueStore::save() const {
    // Held through the file write, so two saves cannot overlap, and get and set wait until the
    // write is done.
    const std::lock_guard lock(mutex_);
    if (unreadable_) {
        return brinvex::make_unexpected(*unreadable_);
    }
    std::string text;
    // dump throws on a string that is not valid UTF-8; the failure is returned before the file is
    // touched.
    try {
        text = values_.dump(2);
    } catch (const nlohmann::json::exception& e) {
        return brinvex::make_unexpected(std::string("cannot write the store: ") + e.what());
    }
    return write_file_atomically(path_, text, FileAccess::owner_only);
}

} // namespace brinvex_configurator::platform
