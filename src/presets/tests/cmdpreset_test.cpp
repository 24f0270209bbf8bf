#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include "brinvex/src/json/json.hpp"
#include "brinvex/src/json/key_codecs.hpp"
#include "src/platform/testing/fakes.hpp"
#include "src/presets/cmdpreset.hpp"
#include "tamsel/src/conversions.hpp"

namespace brinvex_configurator::cmdpreset {
namespace {

namespace fs = std::filesystem;
using device_preset::DevicePreset;

DevicePreset sample_preset() {
    return device_preset::gen_preset_kb("my keys", "Tamsel",
                                        tamsel::config::device_from_raw(tamsel::config::default_raw_device()));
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
