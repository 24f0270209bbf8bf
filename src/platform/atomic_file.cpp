#include "src/platform/atomic_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brinvex_configurator::platform {

namespace {

namespace fs = std::filesystem;

std::string errno_text(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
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

// The file that `path` names once every symbolic link on the way to it is followed; the file itself
// need not exist yet.
brinvex::Result<fs::path, std::string> followed(fs::path path) {
    // As many links as the system follows in one path (its ELOOP limit).
    for (int links = 0; links <= 40; ++links) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        std::error_code ec;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) {
            return brinvex::make_unexpected("cannot read the link " + path.string() + ": " + ec.message());
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return brinvex::make_unexpected("cannot follow the links to " + path.string() + ": " +
                                    std::strerror(ELOOP));
}

// The temporary file beside `file`, made new: a hidden name from the file's own (shortened, as the
// whole name must stay within the file system's limit however long the file's is) and random letters.
// `mode` is that of a new file, which the umask then narrows.
brinvex::Result<std::pair<Fd, fs::path>, std::string> create_temporary(const fs::path& file, mode_t mode) {
    const std::string name = file.filename().string();
    std::size_t cut = std::min<std::size_t>(name.size(), 32);
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut; // not inside a character
    }
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = "." + name.substr(0, cut) + ".";
        for (int i = 0; i < 8; ++i) {
            temporary += letters[pick(source)];
        }
        fs::path path = file.parent_path() / temporary;
        Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (fd.get() >= 0) {
            return std::pair<Fd, fs::path>(std::move(fd), std::move(path));
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return brinvex::make_unexpected(errno_text("cannot create a temporary file in", file.parent_path()));
}

} // namespace

brinvex::Result<void, std::string> write_file_atomically(const fs::path& path, std::string_view content,
                                                         FileAccess access) {
    auto target = followed(path.has_parent_path() ? path : fs::path(".") / path);
    if (!target) {
        return brinvex::make_unexpected(std::move(target.error()));
    }
    const fs::path& file = *target;
    const fs::path dir = file.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        return brinvex::make_unexpected("cannot create " + dir.string() + ": " + ec.message());
    }

    // What the file is to be readable by: a file to share keeps the mode it has.
    struct stat existing {};
    const bool keeps_mode = access == FileAccess::as_usual && ::stat(file.c_str(), &existing) == 0;
    auto temporary = create_temporary(file, access == FileAccess::owner_only ? 0600 : 0666);
    if (!temporary) {
        return brinvex::make_unexpected(std::move(temporary.error()));
    }
    Fd& fd = temporary->first;
    const fs::path& tmp = temporary->second;
    auto fail = [&](const std::string& text) {
        fs::remove(tmp, ec);
        return brinvex::make_unexpected(text);
    };
    if (keeps_mode && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) {
        return fail(errno_text("cannot set the mode of", tmp));
    }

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
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        return fail(errno_text("cannot rename the temporary file to", file));
    }
    // The rename itself is durable only once the folder is flushed too.
    Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir_fd.get() >= 0) {
        ::fsync(dir_fd.get());
    }
    return {};
}

} // namespace brinvex_configurator::platform
