/*
 * Covers the way from a levels file to single values. BaseLevelsConfig reads an array from a file
 * under the assets path and hands out one element as text; LevelRecordReader parses such a text
 * and reads its fields by key. The fixture supplies the folder and file for the config tests,
 * while the reader tests feed texts directly. Failures must show as an empty or false result
 * together with the expected log line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/application.h"
#include "engine/testing/test_host.h"
#include "pollund/core/levels.h"

using Kestrova::BaseGameTypeDataGetter;
using Kestrova::BaseLevelsConfig;
using Kestrova::LevelRecordReader;

namespace {

class LevelsFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host;
    std::filesystem::path root = host.dataDir() / "assets";

    void SetUp() override {
        std::filesystem::create_directories(root / "Levels");
        engine::Application::SetAssetsPath(root);
    }
    void TearDown() override { engine::Application::SetAssetsPath({}); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // config reads it. An older file is overwritten.
    void Write(const std::string& text) { std::ofstream(root / "Levels" / "kind.json") << text; }
};

TEST_F(LevelsFixture, LevelsFilesGiveTheirElementsOrNothing) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        int count;
        std::string error;
    };
    const Case cases[] = {
        {"two levels", R"([{"a": 1, "b": "x"}, {"a": 2, "list": [1, 2]}])", 2, ""},
        {"empty array", "[]", 0, ""},
        {"an object", R"({"a": 1})", 0, "is not a JSON array"},
        {"broken text", "[{", 0, "is not a JSON array"},
        {"no file", nullptr, 0, "No levels file"},
    };
    // One config serves all the cases while the file changes beneath it, so a count remembered
    // from "two levels" would fail at "empty array".
    BaseLevelsConfig config("KindScene", "Levels/kind");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the "no file" case would still find the text of the case before it.
        std::filesystem::remove(root / "Levels" / "kind.json");
        if (c.text) Write(c.text);
        host.ClearLog();
        EXPECT_EQ(config.GetLevelsCount(), c.count);
        if (!c.error.empty()) {
            EXPECT_TRUE(host.LogContains("BaseLevelsConfig : "));
            EXPECT_TRUE(host.LogContains(c.error)) << c.error;
        }
        // The type data getter works on a copy of the config and must report the same count.
        EXPECT_EQ(BaseGameTypeDataGetter(std::make_shared<BaseLevelsConfig>(config))
                      .GetCommonLogicGameTypeData()
                      .GamesCount(),
                  c.count);
    }
}

TEST_F(LevelsFixture, ALevelTextIsItsElementAndAnIndexOutsideIsEmpty) {
    Write(R"([{"a": 1}, {"a": 2, "list": [1, 2]}])");
    BaseLevelsConfig config("KindScene", "Levels/kind");
    // Compared as parsed JSON, so spacing and key order in the returned text do not matter.
    EXPECT_EQ(nlohmann::json::parse(config.GetLevelJson(1)), nlohmann::json::parse(R"({"a": 2, "list": [1, 2]})"));
    // Two levels make 2 the first index past the end.
    for (int index : {-1, 2}) {
        host.ClearLog();
        EXPECT_EQ(config.GetLevelJson(index), "");
        EXPECT_TRUE(host.LogContains("BaseLevelsConfig : Level index"));
    }
}

TEST(LevelRecordReaderTest, FieldsReadAlikeFromNumbersAndTexts) {
    engine::testing::TestHost host;
    struct Case {
        const char* text;
        bool parses;
        bool intRead;
        int value;
        const char* error;
    };
    const Case cases[] = {
        {R"({"n": 7})", true, true, 7, ""},
        {R"({"n": "7"})", true, true, 7, ""},
        {R"({"n": -12})", true, true, -12, ""},
        {R"({"n": "7a"})", true, false, 0, "Kind : Level key 'n' is not a decimal int"},
        {R"({"n": 1.5})", true, false, 0, "not a decimal int"},
        {R"({"m": 1})", true, false, 0, "Kind : Level has no key 'n'"},
        {R"([1, 2])", false, false, 0, "Kind : Level text is not a JSON object"},
        {"", false, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host.ClearLog();
        LevelRecordReader reader("Kind");
        int n = 0;
        // Empty text fails to parse without a log line, whereas a JSON array fails with one.
        EXPECT_EQ(reader.Parse(c.text), c.parses);
        if (c.parses) {
            EXPECT_EQ(reader.ReadInt("n", n), c.intRead);
        }
        if (c.intRead) {
            // The value counts only after a successful read.
            EXPECT_EQ(n, c.value);
        }
        if (*c.error) {
            EXPECT_TRUE(host.LogContains(c.error));
        } else {
            EXPECT_FALSE(host.LogContains("Kind : "));
        }
    }
}

TEST(LevelRecordReaderTest, StringsAndListsReadTheirValues) {
    engine::testing::TestHost host;
    LevelRecordReader reader("Kind");
    // "coded" holds a list written as a string, a second form that ReadList accepts; "bad" and "s"
    // are strings that hold no list.
    ASSERT_TRUE(reader.Parse(R"({"s": "abc", "num": 5, "list": [3, 4], "coded": "[5, 6]", "bad": "x"})"));
    std::string s;
    EXPECT_TRUE(reader.ReadString("s", s));
    EXPECT_EQ(s, "abc");
    // A number is read as its text, here "5".
    EXPECT_TRUE(reader.ReadString("num", s));
    EXPECT_EQ(s, "5");
    std::vector<int> list;
    EXPECT_TRUE(reader.ReadList("list", list));
    EXPECT_EQ(list, (std::vector<int>{3, 4}));
    EXPECT_TRUE(reader.ReadList("coded", list));
    EXPECT_EQ(list, (std::vector<int>{5, 6}));
    EXPECT_FALSE(reader.ReadList("bad", list));
    EXPECT_FALSE(reader.ReadList("s", list));
    // The two failed reads left the list from "coded" untouched.
    EXPECT_EQ(list, (std::vector<int>{5, 6}));
}

}  // namespace
