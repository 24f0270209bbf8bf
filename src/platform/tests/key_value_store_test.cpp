#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "src/platform/atomic_file.hpp"
#include "src/platform/key_value_store.hpp"
#include "src/platform/store_registry.hpp"

namespace brinvex_configurator::platform {
namespace {

namespace fs = std::filesystem;

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kvstore-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            out.push_back(e.path().filename());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
};

using KeyValueStoreTest = TempDir;

TEST_F(KeyValueStoreTest, ValuesSavedAreThereWhenOpenedAgain) {
    const fs::path file = dir / "data" / ".settings.dat";
    {
        KeyValueStore store(file);
        EXPECT_FALSE(store.get("language").has_value());
        store.set("language", "zh");
        store.set("bottom_dz_available", true);
        store.set("presets", nlohmann::json::array({{{"name", "p"}}}));
        ASSERT_TRUE(store.save().has_value());
    }
    KeyValueStore again(file);
    EXPECT_EQ(again.get("language"), nlohmann::json("zh"));
    EXPECT_EQ(again.get("bottom_dz_available"), nlohmann::json(true));
    EXPECT_EQ(again.get("presets")->at(0).at("name"), "p");
    EXPECT_FALSE(again.damaged_copy().has_value());
    // Only the file itself is left: no temporary file.
    EXPECT_EQ(fs::directory_iterator(dir / "data")->path().filename(), ".settings.dat");
}

TEST_F(KeyValueStoreTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    for (const std::string& damaged : {std::string("{\"language\": \"en\""), std::string("[1,2,3]"),
                                      std::string("\x00\x01garbage", 9), std::string("")}) {
        SCOPED_TRACE(damaged);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path file = dir / ".settings.dat";
        write(file, damaged);

        KeyValueStore store(file);
        EXPECT_FALSE(store.get("language").has_value());
        ASSERT_TRUE(store.damaged_copy().has_value());
        EXPECT_EQ(read(*store.damaged_copy()), damaged);

        store.set("language", "ja");
        ASSERT_TRUE(store.save().has_value());
        EXPECT_EQ(read(*store.damaged_copy()), damaged); // never overwritten
        EXPECT_EQ(KeyValueStore(file).get("language"), nlohmann::json("ja"));
        EXPECT_EQ(files().size(), 2U);
    }
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    const fs::path file = dir / ".settings.dat";
    fs::create_directories(file); // a folder where the file should be: unreadable as a store
    KeyValueStore store(file);
    store.set("language", "en");
    const auto saved = store.save();
    ASSERT_FALSE(saved.has_value());
    EXPECT_NE(saved.error().find(".settings.dat"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(KeyValueStoreTest, AtomicWriteReplacesWholeFilesAndReportsFailures) {
    const fs::path file = dir / "f.dat";
    ASSERT_TRUE(write_file_atomically(file, "first, longer content").has_value());
    ASSERT_TRUE(write_file_atomically(file, "second").has_value());
    EXPECT_EQ(read(file), "second");
    EXPECT_EQ(files(), (std::vector<fs::path>{"f.dat"}));

    write(dir / "plain", "x");
    const auto failed = write_file_atomically(dir / "plain" / "below", "y");
    ASSERT_FALSE(failed.has_value());
    EXPECT_FALSE(failed.error().empty());
}

using StoreRegistryTest = TempDir;

TEST_F(StoreRegistryTest, OpensPlainNamesOnceAndRefusesPaths) {
    StoreRegistry stores(dir);
    auto a = stores.open(".settings.dat");
    auto b = stores.open(".settings.dat");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->get(), b->get());
    EXPECT_EQ((*a)->path(), dir / ".settings.dat");
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../escape.dat", "a/b", "/etc/passwd",
                                                        std::string("a\0b", 3), std::string(256, 'x')}) {
        EXPECT_FALSE(stores.open(bad).has_value()) << bad;
    }
}

} // namespace
} // namespace brinvex_configurator::platform
