/*
 * Tests the getters that read typed values out of a JSON object or keyed map, converting what they
 * can and falling back to a default or an empty result otherwise. The tests feed in literal
 * objects with present, null, missing and badly typed entries and compare what comes back. A
 * fallback alone does not tell a missing key from a failed conversion, so they also look for a
 * failure line in the log the host captures. That log keeps growing through a test, which makes
 * the order of the calls and of the clearing matter.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/testing/test_host.h"
#include "shell/core/dictionary_extensions.h"

namespace {

using Shell::DictionaryExtensions;
using Json = DictionaryExtensions::Value;

class DictionaryTest : public ::testing::Test {
protected:
    // Matches the common prefix, not one message, and stays true from the first failure until the
    // log is cleared.
    bool LoggedFailure() const { return host_.LogContains("DictionaryExtensions : "); }
    engine::testing::TestHost host_;
};

TEST_F(DictionaryTest, TryAddRangeStopsAtTheFirstClash) {
    std::map<std::string, std::string> table{{"b", "old"}};
    // The old text shows that the call itself writes the out parameter; the later calls reuse the
    // variable for the same reason.
    std::string conflict = "stale";
    // The source is walked in the order a, b, c. "a" goes in, "b" meets the existing entry and
    // ends the walk, so "c" is not added and "a" is not taken back.
    EXPECT_FALSE(DictionaryExtensions::TryAddRange(table, Json::parse(R"({"a": "1", "b": "2", "c": "3"})"), conflict));
    EXPECT_EQ(conflict, "b");
    EXPECT_EQ(table, (std::map<std::string, std::string>{{"a", "1"}, {"b", "old"}}));

    // An empty source counts as success and must wipe the "b" left by the call before.
    EXPECT_TRUE(DictionaryExtensions::TryAddRange(table, Json::object(), conflict));
    EXPECT_EQ(conflict, "");

    Json target = Json::object();
    EXPECT_TRUE(DictionaryExtensions::TryAddRange(target, Json::parse(R"({"x": 1, "y": [2]})"), conflict));
    EXPECT_EQ(target.dump(), R"({"x":1,"y":[2]})");

    // False together with an empty conflict means the source had no keys to add at all, as opposed
    // to a clash.
    EXPECT_FALSE(DictionaryExtensions::TryAddRange(table, Json::parse("[1]"), conflict));
    EXPECT_EQ(conflict, "");
    EXPECT_TRUE(LoggedFailure());
}

TEST_F(DictionaryTest, ScalarGettersConvertPresentValues) {
    const Json d = Json::parse(R"({"half": 2.5, "half2": 3.5, "text": " 12 ", "bool": true, "null": null,
        "big": 3000000000, "zero": 0, "TRUE": "TRUE", "seven": 7, "float": 0.1, "word": "x", "list": [1]})");
    // `fails` separates the two ways of ending at the default -1: a missing key is silent, a value
    // that cannot be converted is logged.
    struct IntCase {
        const char* key;
        int32_t expected;
        bool fails;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text is trimmed before it
    // is parsed, null counts as 0 and not as missing, and 3000000000 is above the int32 limit of
    // 2147483647.
    const IntCase ints[] = {{"half", 2, false},  {"half2", 4, false}, {"text", 12, false}, {"bool", 1, false},
                            {"null", 0, false},  {"missing", -1, false}, {"big", -1, true}, {"word", -1, true},
                            {"list", -1, true}};
    for (const auto& c : ints) {
        SCOPED_TRACE(c.key);
        // Without this the line logged by "big" would let "word" and "list" pass even if they
        // logged nothing.
        host_.ClearLog();
        EXPECT_EQ(DictionaryExtensions::GetSafeIntValue(d, c.key, -1), c.expected);
        EXPECT_EQ(LoggedFailure(), c.fails);
    }
    // The number the int getter refused fits in 64 bits and comes back whole.
    EXPECT_EQ(DictionaryExtensions::GetSafeLongValue(d, "big", 0), 3000000000LL);

    struct BoolCase {
        const char* key;
        bool expected;
        bool fails;
    };
    // The default here is true, so false for "null" shows a conversion rather than a fallback.
    // "missing" and "word" both give the default and differ in the log alone.
    const BoolCase bools[] = {{"zero", false, false}, {"TRUE", true, false}, {"seven", true, false},
                              {"null", false, false}, {"missing", true, false}, {"word", true, true}};
    for (const auto& c : bools) {
        SCOPED_TRACE(c.key);
        host_.ClearLog();
        EXPECT_EQ(DictionaryExtensions::GetSafeBoolValue(d, c.key, true), c.expected);
        EXPECT_EQ(LoggedFailure(), c.fails);
    }

    // Other kinds are written out as text: a bool with a capital letter, a list as its JSON, and
    // null as empty text instead of "def".
    const std::pair<const char*, const char*> texts[] = {{"seven", "7"},   {"null", ""},       {"bool", "True"},
                                                         {"float", "0.1"}, {"missing", "def"}, {"list", "[1]"}};
    for (const auto& [key, expected] : texts) EXPECT_EQ(DictionaryExtensions::GetSafeStringValue(d, key, "def"), expected);

    // Comparing with a plain vector holds only when the optional has a value, so a missing key
    // gives an empty array while null gives no value.
    EXPECT_EQ(DictionaryExtensions::GetSafeByteArrayValue(d, "missing"), std::vector<uint8_t>{});
    EXPECT_FALSE(DictionaryExtensions::GetSafeByteArrayValue(d, "null").has_value());
    EXPECT_FALSE(DictionaryExtensions::GetSafeByteArrayValue(d, "seven")->empty());
}

TEST_F(DictionaryTest, CollectionGetters) {
    const Json d = Json::parse(R"({"ints": [1, 2.5, "3", null], "map": {"a": 1}, "bools": [true, false],
        "mixed": [true, 1], "texts": ["a", 2, null], "wide": [1, 3000000000], "strict": [1, 2],
        "nested": {"a": 2.5, "b": "x"}})");
    // Elements follow the rules of the scalar getter: 2.5 gives 2, "3" gives 3 and null gives 0.
    EXPECT_EQ(DictionaryExtensions::GetSafeIntList(d, "ints"), (std::vector<int32_t>{1, 2, 3, 0}));
    EXPECT_TRUE(DictionaryExtensions::GetSafeIntList(d, "missing").empty());
    // The log is not cleared in this test, so silence has to be checked before "map", an object
    // where a list is wanted, logs its failure.
    EXPECT_FALSE(LoggedFailure());
    EXPECT_TRUE(DictionaryExtensions::GetSafeIntList(d, "map").empty());
    EXPECT_TRUE(LoggedFailure());

    EXPECT_EQ(DictionaryExtensions::GetSafeStringList(d, "texts"), (std::vector<std::string>{"a", "2", ""}));
    EXPECT_EQ(DictionaryExtensions::GetSafeBoolList(d, "bools"), (std::vector<bool>{true, false}));
    // A number among the bools empties the whole list; the string list above converts its 2
    // instead.
    EXPECT_TRUE(DictionaryExtensions::GetSafeBoolList(d, "mixed").empty());

    // The array getter differs from the list getter: a missing key gives one zero, and the mixed
    // "ints" that the list getter converted gives nothing. In "wide" the second number does not
    // fit an int32.
    EXPECT_EQ(DictionaryExtensions::GetSafeIntArray(d, "missing"), std::vector<int32_t>{0});
    EXPECT_EQ(DictionaryExtensions::GetSafeIntArray(d, "strict"), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(DictionaryExtensions::GetSafeIntArray(d, "ints").empty());
    EXPECT_TRUE(DictionaryExtensions::GetSafeIntArray(d, "wide").empty());

    auto ints = DictionaryExtensions::GetSafeIntDictionary(d, "map");
    ASSERT_EQ(ints.size(), 1u);
    EXPECT_EQ(ints.at("a"), 1);
    EXPECT_TRUE(DictionaryExtensions::GetSafeIntDictionary(d, "ints").empty());
    // An entry that does not convert empties the whole dictionary; no partial result is returned.
    EXPECT_TRUE(DictionaryExtensions::GetSafeIntDictionary(d, "nested").empty());
}

TEST_F(DictionaryTest, MapGettersParseKeysAndCheckKinds) {
    const Json d = Json::parse(R"({"ii": {"1": 2, "10": "3"}, "dup": {"1": 1, "01": 2}, "badkey": {"x": 1},
        "lists": {"a": [true], "b": [false, true]}, "badlist": {"a": [1]}, "tl": {"5": ["x", null]},
        "il": {"2": [1, "2"]}, "sb": {"on": "true", "off": 0}, "ib": {"1": 0, "2": " TRUE "}, "notmap": [1]})");
    auto ii = DictionaryExtensions::GetSafeIntIntDict(d, "ii");
    ASSERT_EQ(ii.size(), 2u);
    EXPECT_EQ(ii.at(1), 2);
    EXPECT_EQ(ii.at(10), 3);
    EXPECT_EQ(ii.begin()->first, 1);

    // "1" and "01" are different JSON keys that both parse to 1, and the getter refuses the map
    // instead of letting one of them win. "badkey" has a key that is no number, and "notmap" is an
    // array.
    for (const char* failing : {"dup", "badkey", "notmap"}) {
        SCOPED_TRACE(failing);
        host_.ClearLog();
        EXPECT_TRUE(DictionaryExtensions::GetSafeIntIntDict(d, failing).empty());
        EXPECT_TRUE(LoggedFailure());
    }
    // The loop leaves a failure line behind, which would spoil the check that a missing key is
    // silent.
    host_.ClearLog();
    EXPECT_TRUE(DictionaryExtensions::GetSafeIntIntDict(d, "missing").empty());
    EXPECT_FALSE(LoggedFailure());

    auto lists = DictionaryExtensions::GetSafeDictStringListBool(d, "lists");
    EXPECT_EQ(lists.at("b"), (std::vector<bool>{false, true}));
    EXPECT_EQ(DictionaryExtensions::GetSafeStringListBoolDict(d, "lists").size(), 2u);
    EXPECT_TRUE(DictionaryExtensions::GetSafeDictStringListBool(d, "badlist").empty());
    EXPECT_EQ(DictionaryExtensions::GetSafeDictIntListString(d, "tl").at(5), (std::vector<std::string>{"x", ""}));
    EXPECT_EQ(DictionaryExtensions::GetSafeDictIntListInt(d, "il").at(2), (std::vector<int32_t>{1, 2}));
    // The list under "il" starts with the number 1, and this getter gives nothing for it, although
    // GetSafeStringList turned a 2 into "2".
    EXPECT_TRUE(DictionaryExtensions::GetSafeDictStringListString(d, "il").empty());
    auto sb = DictionaryExtensions::GetSafeStringBoolDict(d, "sb");
    EXPECT_TRUE(sb.at("on"));
    EXPECT_FALSE(sb.at("off"));
    EXPECT_EQ(DictionaryExtensions::GetSafeIntStringDict(d, "ii").at(1), "2");
    // Text is trimmed and its case ignored, so " TRUE " reads as true; 0 reads as false.
    auto ib = DictionaryExtensions::GetSafeIntBoolDict(d, "ib");
    ASSERT_EQ(ib.size(), 2u);
    EXPECT_FALSE(ib.at(1));
    EXPECT_TRUE(ib.at(2));
    EXPECT_TRUE(DictionaryExtensions::GetSafeIntBoolDict(d, "ii").empty());  // "3" is no bool
}

// The values are single bits so that names can be combined. None is absent from the members list
// below and serves as the result of a failed lookup.
enum class Kind { None = 0, A = 1, B = 2, C = 4 };

TEST_F(DictionaryTest, EnumValuesByNameNumberOrFlags) {
    const Json d = Json::parse(R"({"a": "A", "num": 2, "other": "7", "flags": "A, C", "lower": "a", "null": null})");
    const DictionaryExtensions::Members<Kind> members{{"A", Kind::A}, {"B", Kind::B}, {"C", Kind::C}};
    struct Case {
        const char* key;
        int expected;
        bool fails;
    };
    // "A, C" combines to 1 | 4 = 5. Numeric text is taken as it is, so "7" passes without naming
    // one member. Names are case sensitive, and here a missing key is logged, unlike in the scalar
    // getters.
    const Case cases[] = {{"a", 1, false},     {"num", 2, false},  {"other", 7, false}, {"flags", 5, false},
                          {"lower", 0, true},  {"null", 0, true},  {"missing", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        host_.ClearLog();
        EXPECT_EQ(static_cast<int>(DictionaryExtensions::GetSafeEnumValue<Kind>(d, c.key, members)), c.expected);
        EXPECT_EQ(LoggedFailure(), c.fails);
    }
    // The same getter accepts a map keyed by int; the absent key 4 gives None.
    std::map<int, Json> byInt{{3, "B"}};
    EXPECT_EQ(DictionaryExtensions::GetSafeEnumValue<Kind>(byInt, 3, members), Kind::B);
    EXPECT_EQ(DictionaryExtensions::GetSafeEnumValue<Kind>(byInt, 4, members), Kind::None);
}

TEST_F(DictionaryTest, JsonRoundTripsKeepOnlyMaps) {
    EXPECT_TRUE(DictionaryExtensions::ToDictionaryString(Json::parse(R"({"a": 1})")).has_value());
    EXPECT_FALSE(DictionaryExtensions::ToDictionaryString(Json::parse("[1]")).has_value());
    // An object whose key reads as an integer still gives no value here.
    EXPECT_FALSE(DictionaryExtensions::ToDictionaryInt(Json::parse(R"({"1": 1})")).has_value());
}

}  // namespace
