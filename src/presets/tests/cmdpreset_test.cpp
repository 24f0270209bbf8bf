#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include "brinvex/src/json/json.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "src/platform/testing/fakes.hpp"
#include "src/presets/cmdpreset.hpp"
#include "tamsel/src/conversions.hpp"

namespace brinvex_configurator::cmdpreset {
namespace {

namespace fs = std::filesystem;
using device_preset::DevicePreset;

tamsel::config::Device sample_preset_config() {
    return tamsel::config::device_from_raw(tamsel::config::default_raw_device());
}

DevicePreset sample_preset() {
    static const DevicePreset preset = device_preset::gen_preset_kb("my keys", "Tamsel", sample_preset_config());
    return preset;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class PresetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brinvex-presets-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The commands log under their module's name; catch what they log.
        spdlog::drop("brinvex_configurator::cmdpreset");
        log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
        spdlog::register_logger(std::make_shared<spdlog::logger>("brinvex_configurator::cmdpreset", log));
    }
    void TearDown() override {
        spdlog::drop("brinvex_configurator::cmdpreset");
        fs::remove_all(dir);
    }

    std::optional<DevicePreset> load(const fs::path& path) {
        files.answer = path;
        return load_preset_from_file(files);
    }
    std::string logged() const {
        std::string all;
        for (const auto& line : log->last_formatted()) {
            all += line;
        }
        return all;
    }

    fs::path dir;
    platform::testing::FakeFileDialogs files;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log;
};

TEST_F(PresetFiles, SavesCompactJsonWhereTheUserChose) {
    const DevicePreset preset = sample_preset();
    files.answer = dir / "chosen";
    EXPECT_TRUE(save_preset_to_file(files, preset).has_value());

    ASSERT_EQ(files.proposed_names, std::vector<std::string>{"my keys"});
    ASSERT_EQ(files.filters_seen.size(), 1U);
    ASSERT_EQ(files.filters_seen[0].size(), 1U);
    EXPECT_EQ(files.filters_seen[0][0].name, "orvane Config File");
    EXPECT_EQ(files.filters_seen[0][0].extensions, std::vector<std::string>{"pcf"});
    // A name typed without an extension gets the filter's.
    EXPECT_EQ(read_file(dir / "chosen.pcf"), brinvex::json::write(preset));

    // Read back, it is the same preset, id included.
    EXPECT_EQ(load(dir / "chosen.pcf"), preset);
    EXPECT_EQ(files.filters_seen.back()[0].name, "orvane Config File");
}

TEST_F(PresetFiles, ACancelledDialogWritesAndReadsNothing) {
    files.answer.reset();
    EXPECT_TRUE(save_preset_to_file(files, sample_preset()).has_value());
    EXPECT_EQ(load_preset_from_file(files), std::nullopt);
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(logged(), "");
}

TEST_F(PresetFiles, AFileThatCannotBeWrittenAnswersTheIoErrorWithTheReason) {
    std::ofstream(dir / "plain-file") << "x";
    files.answer = dir / "plain-file" / "preset.pcf"; // its folder is a file
    const auto saved = save_preset_to_file(files, sample_preset());
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().type(), "io");
    EXPECT_NE(saved.error().data().find("Not a directory"), std::string::npos) << saved.error().data();
    EXPECT_NE(logged().find("Not a directory"), std::string::npos);
}

// The umask of the process while it lives.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

mode_t mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A preset file is for sharing: a new one is as readable as the user's umask makes new files, and
// one saved over keeps its mode.
TEST_F(PresetFiles, SavedFilesAreAsReadableAsTheUsersOtherFiles) {
    const struct {
        const char* what;
        mode_t umask;
        std::optional<mode_t> existing; // the mode of a file already there
        mode_t mode;
    } cases[] = {
        {"new, umask 022", 022, std::nullopt, 0644},
        {"new, umask 027", 027, std::nullopt, 0640},
        {"new, umask 077", 077, std::nullopt, 0600},
        {"over a file of mode 0644, umask 077", 077, 0644, 0644},
        {"over a file of mode 0604, umask 022", 022, 0604, 0604},
    };
    for (const auto& c : cases) {
        const fs::path path = dir / "shared.pcf";
        fs::remove(path);
        if (c.existing) {
            std::ofstream(path) << "old";
            fs::permissions(path, static_cast<fs::perms>(*c.existing));
        }
        const ScopedUmask mask(c.umask);
        files.answer = path;
        ASSERT_TRUE(save_preset_to_file(files, sample_preset()).has_value()) << c.what;
        EXPECT_EQ(mode_of(path), c.mode) << c.what;
        EXPECT_EQ(read_file(path), brinvex::json::write(sample_preset())) << c.what;
    }
}

// Whatever name the file system takes is saved, also one too long to lend its whole name to a
// temporary file beside it; nothing else is left in the folder.
TEST_F(PresetFiles, SavesUnderAnyNameTheFileSystemTakes) {
    for (const std::size_t length : {248U, 250U, 255U}) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string name = std::string(length - 4, 'n') + ".pcf";
        files.answer = dir / name;
        ASSERT_TRUE(save_preset_to_file(files, sample_preset()).has_value()) << length;
        EXPECT_EQ(read_file(dir / name), brinvex::json::write(sample_preset())) << length;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << length;
    }
}

// Saving onto a symbolic link writes the file it leads to and leaves the link in place.
TEST_F(PresetFiles, SavingOntoALinkWritesWhereItLeads) {
    fs::create_directories(dir / "shared");
    std::ofstream(dir / "shared" / "team.pcf") << "old";
    fs::permissions(dir / "shared" / "team.pcf", static_cast<fs::perms>(0644));
    fs::create_symlink("shared/team.pcf", dir / "link.pcf");       // relative to the link's folder
    fs::create_symlink(dir / "link.pcf", dir / "link-to-link.pcf"); // a chain
    fs::create_symlink("shared/new.pcf", dir / "dangling.pcf");      // to a file not made yet
    const ScopedUmask mask(077);
    for (const char* link : {"link.pcf", "link-to-link.pcf"}) {
        files.answer = dir / link;
        const DevicePreset preset = device_preset::gen_preset_kb(link, "Tamsel", sample_preset_config());
        ASSERT_TRUE(save_preset_to_file(files, preset).has_value()) << link;
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
        EXPECT_TRUE(read_file(dir / "shared" / "team.pcf") == brinvex::json::write(preset))
            << link << ": the file it leads to holds " << read_file(dir / "shared" / "team.pcf").substr(0, 40);
        EXPECT_EQ(mode_of(dir / "shared" / "team.pcf"), 0644) << link;
    }
    files.answer = dir / "dangling.pcf";
    ASSERT_TRUE(save_preset_to_file(files, sample_preset()).has_value());
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.pcf"));
    EXPECT_TRUE(read_file(dir / "shared" / "new.pcf") == brinvex::json::write(sample_preset()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "shared"), fs::directory_iterator()), 2);
}

std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The user's own link is followed also in a folder where anyone may put files (as /tmp); no folder
// on the way to where a link leads is made.
TEST_F(PresetFiles, TheUsersOwnLinkIsFollowedButMakesNoFolders) {
    fs::create_directories(dir / "tmp");
    fs::permissions(dir / "tmp", static_cast<fs::perms>(01777));
    fs::create_directories(dir / "home");
    std::ofstream(dir / "home" / "team.pcf") << "old";
    fs::permissions(dir / "home" / "team.pcf", static_cast<fs::perms>(0640));
    fs::create_symlink(dir / "home" / "team.pcf", dir / "tmp" / "mine.pcf");
    files.answer = dir / "tmp" / "mine.pcf";
    ASSERT_TRUE(save_preset_to_file(files, sample_preset()).has_value());
    EXPECT_TRUE(fs::is_symlink(dir / "tmp" / "mine.pcf"));
    EXPECT_TRUE(read_file(dir / "home" / "team.pcf") == brinvex::json::write(sample_preset()));
    EXPECT_EQ(mode_of(dir / "home" / "team.pcf"), 0640);

    fs::create_symlink("missing/deeper/new.pcf", dir / "lost.pcf");
    files.answer = dir / "lost.pcf";
    const auto saved = save_preset_to_file(files, sample_preset());
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().type(), "io");
    EXPECT_NE(saved.error().data().find("No such file or directory"), std::string::npos) << saved.error().data();
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A link in a folder where anyone may put files (sticky and writable by all, as /tmp) is followed only
// as the system follows links there: when it is the user's own or the folder owner's. Say another
// user put /tmp/keys.pcf there, leading to the user's ~/.bashrc: the save is refused, nothing is
// written, and nothing is made where the link leads.
TEST_F(PresetFiles, AnotherUsersLinkInAFolderOpenToAllIsNotFollowed) {
    const uid_t other = ::geteuid() == 65534 ? 65533 : 65534; // another user than the one testing
    const struct {
        const char* what;
        mode_t folder_mode;
        bool folder_of_other; // the folder belongs to the link's owner
        bool dangling;        // the link leads to no file yet
        bool through_own_link; // the user chose an own link that leads to the other's
        bool followed;
    } cases[] = {
        {"in a sticky folder open to all", 01777, false, false, false, false},
        {"to no file, in a sticky folder open to all", 01777, false, true, false, false},
        {"reached through the user's own link", 01777, false, false, true, false},
        {"of the folder's owner", 01777, true, false, false, true},
        {"in a folder open to all that is not sticky", 0777, false, false, false, true},
        {"in a sticky folder that only its owner may write", 01755, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir / "tmp");
        fs::permissions(dir / "tmp", static_cast<fs::perms>(c.folder_mode));
        fs::create_directories(dir / "home");
        const fs::path target = dir / "home" / (c.dangling ? "new" : ".bashrc");
        if (!c.dangling) {
            std::ofstream(target) << "# the user's shell";
            fs::permissions(target, static_cast<fs::perms>(0644));
        }
        const fs::path link = dir / "tmp" / "keys.pcf";
        fs::create_symlink(target, link);
        if (::lchown(link.c_str(), other, other) != 0 ||
            (c.folder_of_other && ::chown((dir / "tmp").c_str(), other, other) != 0)) {
            GTEST_SKIP() << "a link cannot be given to another user here (that takes root): " << std::strerror(errno);
        }
        if (c.through_own_link) {
            fs::create_symlink(link, dir / "mine.pcf");
        }
        files.answer = c.through_own_link ? dir / "mine.pcf" : link;

        const auto saved = save_preset_to_file(files, sample_preset());
        EXPECT_TRUE(fs::is_symlink(link));
        if (c.followed) {
            EXPECT_TRUE(saved.has_value());
            EXPECT_TRUE(read_file(target) == brinvex::json::write(sample_preset()));
            continue;
        }
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error().type(), "io");
        EXPECT_EQ(saved.error().data(), "cannot follow the link " + link.string() +
                                            ": it belongs to another user, in a folder where anyone may put files");
        if (c.dangling) {
            EXPECT_FALSE(fs::exists(target));
        } else {
            EXPECT_EQ(read_file(target), "# the user's shell");
            EXPECT_EQ(mode_of(target), 0644);
        }
        EXPECT_EQ(entries(dir / "home"), c.dangling ? 0U : 1U);
        EXPECT_EQ(entries(dir / "tmp"), 1U);
    }
}

TEST_F(PresetFiles, RefusesFilesThatHoldNoPreset) {
    const std::string good = brinvex::json::write(sample_preset());
    const struct {
        const char* what;
        std::string content;
        const char* logged;
    } cases[] = {
        {"not JSON", "{\"id\":", "holds no preset"},
        {"empty", "", "holds no preset"},
        {"a field twice", R"({"id":"a","id":"b","name":"n","device":{"device_name":"T"},"config":{}})",
         "duplicate field `id`"},
        {"a byte-order mark", "\xEF\xBB\xBF" + good, "holds no preset"},
        {"a second value", good + " {}", "holds no preset"},
        {"a key setting above 255", R"(["i","n",["T",null],[null,[[256,2,3,4,true]]]])", "integer `256`"},
        {"larger than a preset can be", good + std::string(kMaxPresetFileSize, ' '), "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        const fs::path path = dir / "case.pcf";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_EQ(load(path), std::nullopt) << c.what;
        const auto lines = log->last_formatted();
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_NE(lines.back().find(c.logged), std::string::npos) << c.what << ": " << lines.back();
    }
    // A trailing line feed is no damage.
    std::ofstream(dir / "ok.pcf", std::ios::binary) << good << "\n";
    EXPECT_TRUE(load(dir / "ok.pcf").has_value());
}

TEST_F(PresetFiles, NeverWaitsOnSomethingThatIsNoFile) {
    const fs::path pipe = dir / "pipe.pcf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(load(pipe), std::nullopt); // opening a pipe for reading would wait for a writer
    EXPECT_EQ(load(dir), std::nullopt);
    EXPECT_EQ(load(dir / "missing.pcf"), std::nullopt);
    EXPECT_NE(logged().find("not a regular file"), std::string::npos);
}

} // namespace
} // namespace brinvex_configurator::cmdpreset
