/*
 * Tests the stores on disk with real files in a temporary folder. A KeyValueStore loads its file
 * when constructed, changes stay in memory until save, and a second store on the same path shows
 * what reached the disk. Content that cannot serve as a store is set aside and the store starts
 * empty, whereas a path that is no regular file is left alone and save reports the failure.
 * Further tests cover the atomic write, the two depth counters and the names a StoreRegistry
 * accepts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <sys/stat.h>

#include "src/platform/atomic_file.hpp"
#include "src/platform/json_depth.hpp"
#include "src/platform/key_value_store.hpp"
#include "src/platform/store_registry.hpp"

namespace brinvex_configurator::platform {
namespace {

namespace fs = std::filesystem;

// Gives a test a folder with a random suffix and removes it with its contents afterwards, so tests
// do not see each other's files. The aliases below reuse it under separate suite names.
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
    // The temporary stream closes at the end of the statement, so the bytes can be read back as
    // soon as this returns.
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            out.push_back(e.path().filename());
        }
        // A directory iterator promises no order, so the names are sorted before being compared
        // with a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
};

using KeyValueStoreTest = TempDir;

TEST_F(KeyValueStoreTest, ValuesSavedAreThereWhenOpenedAgain) {
    // The folder data does not exist yet, so the store has to create it before the file can be
    // saved.
    const fs::path file = dir / "data" / ".settings.dat";
    {
        KeyValueStore store(file);
        EXPECT_FALSE(store.get("language").has_value());
        store.set("language", "zh");
        store.set("bottom_dz_available", true);
        store.set("presets", nlohmann::json::array({{{"name", "p"}}}));
        ASSERT_TRUE(store.save().has_value());
    }
    // The first store is gone by now, so these values can only come from the file.
    KeyValueStore again(file);
    EXPECT_EQ(again.get("language"), nlohmann::json("zh"));
    EXPECT_EQ(again.get("bottom_dz_available"), nlohmann::json(true));
    EXPECT_EQ(again.get("presets")->at(0).at("name"), "p");
    EXPECT_FALSE(again.damaged_copy().has_value());
    // Only the file itself is left: no temporary file.
    EXPECT_EQ(fs::directory_iterator(dir / "data")->path().filename(), ".settings.dat");
}

TEST_F(KeyValueStoreTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // A cut-off object, valid JSON that is no object, binary bytes and an empty file. The third
    // needs its explicit length of 9, since a plain C string would end at the leading null byte.
    for (const std::string& damaged : {std::string("{\"language\": \"en\""), std::string("[1,2,3]"),
                                      std::string("\x00\x01garbage", 9), std::string("")}) {
        SCOPED_TRACE(damaged);
        // Starting from an empty folder keeps the file count at the end of the loop valid for each
        // case.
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
        // The new store file and the copy set aside, with no temporary file left behind.
        EXPECT_EQ(files().size(), 2U);
    }
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    const fs::path file = dir / ".settings.dat";
    fs::create_directories(file); // a folder where the file should be: unreadable as a store
    KeyValueStore store(file);
    // Setting a value still works in memory; it is save that refuses.
    store.set("language", "en");
    const auto saved = store.save();
    ASSERT_FALSE(saved.has_value());
    EXPECT_NE(saved.error().find(".settings.dat"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(KeyValueStoreTest, AtomicWriteReplacesWholeFilesAndReportsFailures) {
    const fs::path file = dir / "f.dat";
    ASSERT_TRUE(write_file_atomically(file, "first, longer content", FileAccess::owner_only).has_value());
    ASSERT_TRUE(write_file_atomically(file, "second", FileAccess::owner_only).has_value());
    EXPECT_EQ(read(file), "second");
    EXPECT_EQ(files(), (std::vector<fs::path>{"f.dat"}));

    // A regular file used as a parent folder makes the write fail whatever rights the user running
    // the test has.
    write(dir / "plain", "x");
    const auto failed = write_file_atomically(dir / "plain" / "below", "y", FileAccess::owner_only);
    ASSERT_FALSE(failed.has_value());
    EXPECT_FALSE(failed.error().empty());
}

// The program's own files are the user's alone, whatever the umask and whatever mode they had.
TEST_F(KeyValueStoreTest, TheStoreFileStaysPrivate) {
    // Under this umask a file created with the common mode 0666 would become 0644, readable by
    // others, so the final check passes only if the store sets a stricter mode itself. The umask
    // belongs to the whole process, hence the old value is put back.
    const mode_t old_mask = ::umask(022);
    const fs::path file = dir / ".settings.dat";
    KeyValueStore store(file);
    store.set("language", "en");
    ASSERT_TRUE(store.save().has_value());
    fs::permissions(file, static_cast<fs::perms>(0644));
    ASSERT_TRUE(store.save().has_value());
    ::umask(old_mask);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(KeyValueStoreTest, WhatCouldNotBeWrittenBackIsSetAsideAtLoad) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The second case puts kMaxJsonDepth arrays inside the outer object, one level more than
    // allowed. The third exceeds the size bound by 8 bytes, the six before the text and the two
    // after it.
    const Case cases[] = {
        {"nested 200,000 levels", "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}"},
        {"nested one level too deep", "{\"a\":" + std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']') + "}"},
        {"larger than the bound", "{\"a\":\"" + std::string(kMaxStoreFileSize, 'x') + "\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path file = dir / ".settings.dat";
        write(file, c.content);
        KeyValueStore store(file);
        ASSERT_TRUE(store.damaged_copy().has_value());
        EXPECT_EQ(fs::file_size(*store.damaged_copy()), c.content.size());
        EXPECT_FALSE(store.get("a").has_value());
        store.set("language", "ja");
        ASSERT_TRUE(store.save().has_value());
        EXPECT_EQ(KeyValueStore(file).get("language"), nlohmann::json("ja"));
    }
    // Just inside the depth bound, and brackets inside texts, are fine.
    const fs::path file = dir / "deep.dat";
    // kMaxJsonDepth - 1 arrays plus the outer object make exactly kMaxJsonDepth levels. The
    // brackets in "b" would push a counter that ignores quotes over the bound.
    write(file, "{\"a\":" + std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']') +
                    ",\"b\":\"[[[[{{{{\"}");
    KeyValueStore store(file);
    EXPECT_FALSE(store.damaged_copy().has_value());
    EXPECT_EQ(store.get("b"), nlohmann::json("[[[[{{{{"));
    ASSERT_TRUE(store.save().has_value());
}

TEST_F(KeyValueStoreTest, OnlyARegularFileIsReadAndANamedPipeNeverBlocks) {
    const fs::path file = dir / ".settings.dat";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    KeyValueStore store(file);  // would wait for a writer forever if it opened the pipe for reading
    // Nothing was read, so there is no damaged content to set aside.
    EXPECT_FALSE(store.damaged_copy().has_value());
    store.set("language", "en");
    const auto saved = store.save();
    ASSERT_FALSE(saved.has_value());
    EXPECT_NE(saved.error().find("not a regular file"), std::string::npos) << saved.error();
    // A save that renamed a new file over the path would have replaced the pipe.
    EXPECT_EQ(fs::status(file).type(), fs::file_type::fifo);
}

TEST(JsonDepth, CountsNestingOutsideTextsWithoutRecursion) {
    struct Case {
        const char* text;
        std::size_t depth;
    };
    // In ["\"]", [1]] the escaped quote keeps the text open, so the first ] does not count and [1]
    // reaches depth 2. In ]]][ the unmatched closing brackets must not take the count below zero,
    // or the result would not be 1.
    for (const Case& c : {Case{"1", 0}, Case{"\"[{\"", 0}, Case{"[]", 1}, Case{"{\"a\":[{}]}", 3},
                          Case{"[\"\\\"]\", [1]]", 2}, Case{"]]][", 1}}) {
        EXPECT_EQ(json_text_depth(c.text), c.depth) << c.text;
        // Values are compared only where the text parses; ]]][ does not, so it tests the text
        // counter alone.
        if (auto parsed = nlohmann::json::parse(c.text, nullptr, false); !parsed.is_discarded()) {
            EXPECT_EQ(json_value_depth(parsed), c.depth) << c.text;
        }
    }
    // Deep enough that a counter calling itself once per level could run out of stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_EQ(json_text_depth(deep), 100000U);
    EXPECT_EQ(json_value_depth(nlohmann::json::parse(deep)), 100000U);
}

using StoreRegistryTest = TempDir;

TEST_F(StoreRegistryTest, OpensPlainNamesOnceAndRefusesPaths) {
    StoreRegistry stores(dir);
    auto a = stores.open(".settings.dat");
    auto b = stores.open(".settings.dat");
    ASSERT_TRUE(a.has_value());
    // Both calls give the same store object, so a value set through one is seen through the other
    // instead of two copies overwriting each other's file.
    EXPECT_EQ(a->get(), b->get());
    EXPECT_EQ((*a)->path(), dir / ".settings.dat");
    // Covers empty and dot names, both kinds of slash, an embedded null byte and names that are
    // too long. The length of 3 is given so that the string keeps the part after the null.
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../escape.dat", "a/b", "/etc/passwd",
                                                        "a\\b", std::string("a\0b", 3), std::string(256, 'x'),
                                                        std::string(kMaxStoreNameLength + 1, 'x')}) {
        EXPECT_FALSE(stores.open(bad).has_value()) << bad;
    }
}

TEST_F(StoreRegistryTest, EveryNameItOpensCanBeSavedAndSetAside) {
    StoreRegistry stores(dir);
    // The set-aside copy needs a file name of its own in the same folder, so the length limit has
    // to leave room for it.
    const std::string longest(kMaxStoreNameLength, 'n');
    auto store = stores.open(longest);
    ASSERT_TRUE(store.has_value());
    (*store)->set("k", 1);
    const auto saved = (*store)->save();
    ASSERT_TRUE(saved.has_value()) << saved.error();
    // Overwrites the saved file directly, so that a new store finds damaged content under the
    // longest name allowed.
    write(dir / longest, "damaged");
    EXPECT_TRUE(KeyValueStore(dir / longest).damaged_copy().has_value());
}

} // namespace
} // namespace brinvex_configurator::platform
