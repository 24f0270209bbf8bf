#include "src/platform/atomic_file.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace brinvex_configurator::platform {

namespace {

std::string errno_text(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

} // namespace

brinvex::Result<void, std::string> write_file_atomically(const std::filesystem::path& path,
                                                         std::string_view content) {
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        return brinvex::make_unexpected("cannot create " + dir.string() + ": " + ec.message());
    }

    std::string tmp_name = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    Fd fd(::mkstemp(tmp_name.data()));
    if (fd.get() < 0) {
        return brinvex::make_unexpected(errno_text("cannot create a temporary file in", dir));
    }
    const std::filesystem::path tmp(tmp_name);
    auto fail = [&](const std::string& text) {
        std::filesystem::remove(tmp, ec);
        return brinvex::make_unexpected(text);
    };

    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd.get(), data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errno_text("cannot write", tmp));
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0) {
        return fail(errno_text("cannot flush", tmp));
    }
    if (::close(fd.release()) != 0) {
        return fail(errno_text("cannot close", tmp));
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        return fail(errno_text("cannot rename the temporary file to", path));
    }
    // The rename itself is durable only once the folder is flushed too.
    Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir_fd.get() >= 0) {
        ::fsync(dir_fd.get());
    }
    return {};
}

} // namespace brinvex_configurator::platform
