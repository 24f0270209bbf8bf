#include "src/presets/cmdpreset.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "brinvex/src/json/json.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "brinvex/src/log.hpp"
#include "src/platform/atomic_file.hpp"

namespace brinvex_configurator::cmdpreset {

namespace {

std::vector<platform::FileFilter> preset_filters() {
    return {platform::FileFilter{"orvane Config File", {"pcf"}}};
}

std::shared_ptr<spdlog::logger> log() {
    return brinvex::logger("brinvex_configurator::cmdpreset");
}

// The whole file, or why it is no preset file. A file that is not a regular one (a pipe would block
// the reader) or that is larger than a preset can be is not read at all.
brinvex::Result<std::string, std::string> read_preset_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return brinvex::make_unexpected(std::string(std::strerror(errno)));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return brinvex::make_unexpected(std::string(std::strerror(errno)));
    }
    if (!S_ISREG(info.st_mode)) {
        return brinvex::make_unexpected(std::string("not a regular file"));
    }
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxPresetFileSize) {
        return brinvex::make_unexpected("larger than " + std::to_string(kMaxPresetFileSize) + " bytes");
    }
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return brinvex::make_unexpected(std::string(std::strerror(errno)));
        }
        if (n == 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // The file grew after it was measured.
        if (text.size() > kMaxPresetFileSize) {
            return brinvex::make_unexpected("larger than " + std::to_string(kMaxPresetFileSize) + " bytes");
        }
    }
}

} // namespace

cmd::Result<void> save_preset_to_file(platform::FileDialogs& files, device_preset::DevicePreset preset) {
    const auto path = files.save_file(preset_filters(), preset.name);
    if (!path) {
        return {};
    }
    // A preset file is made to be shared: it is readable as the user's other files are.
    const std::string text = brinvex::json::write(preset);
    if (auto written = platform::write_file_atomically(*path, text, platform::FileAccess::as_usual); !written) {
        log()->warn("the preset could not be saved: {}", written.error());
        return brinvex::make_unexpected(cmd::Error(cmd::Error::Io{std::move(written.error())}));
    }
    return {};
}

std::optional<device_preset::DevicePreset> load_preset_from_file(platform::FileDialogs& files) {
    const auto path = files.open_file(preset_filters());
    if (!path) {
        return std::nullopt;
    }
    auto text = read_preset_file(*path);
    if (!text) {
        log()->warn("the preset file {} was not read: {}", path->string(), text.error());
        return std::nullopt;
    }
    auto preset = brinvex::json::read_text<device_preset::DevicePreset>(*text);
    if (!preset) {
        log()->warn("the preset file {} holds no preset: {}", path->string(), preset.error());
        return std::nullopt;
    }
    return std::move(*preset);
}

} // namespace brinvex_configurator::cmdpreset
