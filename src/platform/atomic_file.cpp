#include "src/platform/atomic_file.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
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

// Whether the system follows a link in a folder where it guards links (fs.protected_symlinks): not
// another user's link in a folder where anyone may put files (sticky and writable by all, as /tmp),
// unless the folder is that user's too. Such a link may have been put there to make the user write
// over a file of their own. The links at the end of a path, which are followed here, get the rule
// whatever the system's setting; the links among its folders the system follows, as its setting rules.
bool may_follow(const struct stat& link, const struct stat& folder) {
    // The follower is the file-system user, which this program never sets apart from the effective one.
    if (link.st_uid == ::geteuid()) {
        return true;
    }
    const bool open_to_all = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !open_to_all || link.st_uid == folder.st_uid;
}

// The file that `path` names once every symbolic link at its end is followed, each only where
// may_follow allows it; the file itself need not exist yet. The link and its folder are looked at
// through one handle of the folder, so that both are the ones the link is read from.
brinvex::Result<fs::path, std::string> followed(fs::path path) {
    // As many links as the system follows in one path (its ELOOP limit).
    for (int links = 0; links <= 40; ++links) {
        const fs::path parent = path.parent_path();
        Fd folder(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat info {};
        if (folder.get() < 0 ||
            ::fstatat(folder.get(), path.filename().c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(info.st_mode)) {
            return path; // no link: what is wrong with the place shows when the file is written
        }
        struct stat folder_info {};
        if (::fstat(folder.get(), &folder_info) != 0) {
            return brinvex::make_unexpected(errno_text("cannot read the folder", parent));
        }
        if (!may_follow(info, folder_info)) {
            return brinvex::make_unexpected("cannot follow the link " + path.string() +
                                            ": it belongs to another user, in a folder where anyone may put files");
        }
        // A link holds at most PATH_MAX - 1 bytes.
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(folder.get(), path.filename().c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) == target.size()) {
            if (length >= 0) {
                errno = ENAMETOOLONG;
            }
            return brinvex::make_unexpected(errno_text("cannot read the link", path));
        }
        target.resize(static_cast<std::size_t>(length));
        const fs::path next(target);
        path = next.is_absolute() ? next : parent / next;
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
    const fs::path given = path.has_parent_path() ? path : fs::path(".") / path;
    // The folders of the path as given; none on the way to where a link leads.
    std::error_code ec;
    fs::create_directories(given.parent_path(), ec);
    if (ec) {
        return brinvex::make_unexpected("cannot create " + given.parent_path().string() + ": " + ec.message());
    }
    auto target = followed(given);
    if (!target) {
        return brinvex::make_unexpected(std::move(target.error()));
    }
    const fs::path& file = *target;
    const fs::path dir = file.parent_path();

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
