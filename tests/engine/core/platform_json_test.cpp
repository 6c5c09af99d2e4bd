/*
 * Pins down the JSON helpers that read stored and downloaded data. Three kinds of reading are told
 * apart: Read returns false and leaves its target alone, the strict integer and enum getters
 * throw, and Parse returns nothing and fills in an error text. Keys are looked up through Find,
 * which prefers an exact match to one that differs in case. The later tests set bounds on nesting
 * depth and on how much of a value an error may quote, and fix the layout of written files.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/json.h"

namespace puzzle_test {

// Lives outside engine::json, so Read can find its from_json only by argument-dependent lookup, as
// it would for a type defined elsewhere.
struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
};

// at throws for a missing member and get_to for a wrong kind; Read turns either into false.
void from_json(const nlohmann::json& j, Cell& cell) {
    j.at("x").get_to(cell.x);
    j.at("y").get_to(cell.y);
}

}  // namespace puzzle_test

namespace engine::json {
namespace {

using puzzle_test::Cell;

TEST(JsonFindTest, ExactKeyWinsOverCaseInsensitiveMatch) {
    const auto obj = nlohmann::json::parse(
        R"({"Size": 1, "size": 2, "COLOR": 3, "colour": 4, "Цвет": 5})");
    struct Case {
        const char* key;
        std::optional<int> expected;
    };
    // "size" has an exact match and gives 2. "SIZE" matches both spellings only by folding and
    // gives 1, because nlohmann::json keeps its keys sorted and "Size" comes before "size". "colo"
    // shows that a prefix is not enough.
    const Case cases[] = {
        {"size", 2},   {"Size", 1},       {"SIZE", 1},       {"sIzE", 1},
        {"color", 3},  {"Colour", 4},     {"colo", std::nullopt},
        {"Цвет", 5},   {"цвет", std::nullopt},  // only ASCII letters fold
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const nlohmann::json* found = Find(obj, c.key);
        if (c.expected) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, *c.expected);
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
    // Looking inside something that is not an object finds nothing and does not throw, even when
    // an array holds the key as an element.
    for (const auto& not_object : {nlohmann::json::array({"size"}), nlohmann::json("size"),
                                   nlohmann::json(nullptr)}) {
        EXPECT_EQ(Find(not_object, "size"), nullptr) << not_object;
    }
}

TEST(JsonReadTest, ReadsValuesOfTheRequestedKind) {
    const auto obj = nlohmann::json::parse(
        R"({"Count": 5, "ratio": 0.5, "on": true, "name": "Ёж", "whole": 3, "list": [1, 2]})");
    int count = 0;
    double ratio = 0;
    float whole = 0;
    bool on = false;
    std::string name;
    std::vector<int> list;
    EXPECT_TRUE(Read(obj, "count", count));
    EXPECT_TRUE(Read(obj, "RATIO", ratio));
    // A whole number is accepted for a floating-point target; the reverse, a fraction into an int,
    // is refused in the next test.
    EXPECT_TRUE(Read(obj, "whole", whole));
    EXPECT_TRUE(Read(obj, "on", on));
    EXPECT_TRUE(Read(obj, "name", name));
    EXPECT_TRUE(Read(obj, "list", list));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(ratio, 0.5);
    EXPECT_EQ(whole, 3.f);
    EXPECT_TRUE(on);
    EXPECT_EQ(name, "Ёж");
    EXPECT_EQ(list, (std::vector<int>{1, 2}));
}

TEST(JsonReadTest, AbsentNullOrWrongKindLeavesTheTargetUnchanged) {
    const auto obj = nlohmann::json::parse(R"({
        "int": 5, "fraction": 1.5, "flag": true, "text": "7", "nothing": null,
        "huge": 5000000000, "negative": -1, "list": [1, 2], "mixed": [1, "2"],
        "fractions": [1, 2.5], "object": {"a": 1}
    })");
    // The sentinel's type selects the target type. Its value must differ from what a loose
    // conversion would give: 1.5 cut to an int is 1 and true is 1, so 42 shows that nothing was
    // written.
    const auto expect_unchanged = [&](auto sentinel, const char* key) {
        auto value = sentinel;
        EXPECT_FALSE(Read(obj, key, value)) << key;
        EXPECT_EQ(value, sentinel) << key;
    };
    expect_unchanged(42, "missing");
    expect_unchanged(42, "nothing");
    expect_unchanged(42, "fraction");
    expect_unchanged(42, "flag");
    expect_unchanged(42, "text");
    expect_unchanged(42, "huge");
    expect_unchanged(42, "list");
    expect_unchanged(42u, "negative");
    expect_unchanged(2.5, "text");
    expect_unchanged(2.5f, "flag");
    expect_unchanged(false, "int");
    expect_unchanged(std::string("kept"), "int");
    expect_unchanged(std::string("kept"), "nothing");
    expect_unchanged(std::string("kept"), "object");
    expect_unchanged(std::vector<int>{9}, "int");
    // The first element converts and the second does not, so a target filled in place would end up
    // as {1} and not {9}.
    expect_unchanged(std::vector<int>{9}, "mixed");
    expect_unchanged(std::vector<int>{9}, "fractions");
    expect_unchanged(std::vector<int>{9}, "object");
}

TEST(JsonStrictNumbersTest, IntegersAreExactAndEnumsNameAMember) {
    enum class Side { Left, Top, Right, Bottom };
    // The large numbers are chosen to look harmless after a careless cast: 4294967297 is 2^32 + 1
    // and wraps to 1 in 32 bits, and 18446744073709551615 is 2^64 - 1 and becomes -1 as a signed
    // 64-bit value. 2147483648 is one more than a 32-bit int holds.
    const auto obj = nlohmann::json::parse(R"({
        "int": 7, "two": 2.0, "frac": 2.9, "max": 2147483647, "over": 2147483648, "wrapsToOne": 4294967297,
        "allOnes": 18446744073709551615, "flag": true, "text": "7", "side": 3, "noSide": 4, "negSide": -1,
        "float": 1.5, "tooBigForFloat": 1e300, "list": [1, -2], "badList": [1, 2.5]
    })");
    EXPECT_EQ(IntegerValue<int>(obj["int"]), 7);
    EXPECT_EQ(IntegerValue<int>(obj["max"]), 2147483647);
    EXPECT_EQ(IntegerValue<long long>(obj["over"]), 2147483648LL);
    // 2.0 is refused as well: the number must be written as an integer, not merely have a whole
    // value.
    for (const char* key : {"two", "frac", "over", "wrapsToOne", "allOnes", "flag", "text"})
        EXPECT_EQ(IntegerValue<int>(obj[key]), std::nullopt) << key;
    EXPECT_EQ(IntegerValue<int64_t>(obj["allOnes"]), std::nullopt);  // not -1

    EXPECT_EQ(GetInteger<int>(obj, "int"), 7);
    // A value that is present but wrong throws BadInteger, while a missing key throws the
    // library's own exception.
    EXPECT_THROW(GetInteger<int>(obj, "frac"), BadInteger);
    EXPECT_THROW(GetInteger<int>(obj, "missing"), nlohmann::json::exception);
    EXPECT_EQ(GetIntegers<int>(obj["list"]), (std::vector<int>{1, -2}));
    EXPECT_THROW(GetIntegers<int>(obj["badList"]), BadInteger);
    EXPECT_THROW(GetIntegers<int>(obj["int"]), BadInteger);

    // The last argument is the highest member, not a default. With Bottom equal to 3, the value 3
    // passes while 4 and -1 throw, so the enum has to count up from 0 without gaps.
    EXPECT_EQ(GetEnum(obj, "side", Side::Bottom), Side::Bottom);
    for (const char* key : {"noSide", "negSide", "frac", "flag"})
        EXPECT_THROW(GetEnum(obj, key, Side::Bottom), BadInteger) << key;

    // The fallback is used only when the key is missing; a value that is present but does not fit
    // throws. The fallback's type decides how the value is read, so "int" with 0.0f gives 7.0f.
    EXPECT_EQ(ValueOr(obj, "missing", 5), 5);
    EXPECT_EQ(ValueOr(obj, "float", 0.0f), 1.5f);
    EXPECT_EQ(ValueOr(obj, "int", 0.0f), 7.0f);
    EXPECT_THROW(ValueOr(obj, "tooBigForFloat", 0.0f), BadInteger);
    EXPECT_THROW(ValueOr(obj, "frac", 0), BadInteger);
    float f = 3;
    // Read meets the same overflow, 1e300 into a float, with false and an unchanged target.
    EXPECT_FALSE(Read(obj, "tooBigForFloat", f));
    EXPECT_EQ(f, 3);
}

TEST(JsonReadTest, ReadsRectangularAndJaggedArrays) {
    const auto obj = nlohmann::json::parse(R"({
        "grid": [[1, 2, 3], [4, 5, 6]], "jagged": [[1], [], [2, 3, 4]],
        "flat": [1, 2], "broken": [[1], [2, "x"]], "holey": [[1], null]
    })");
    std::vector<std::vector<int>> grid;
    ASSERT_TRUE(Read(obj, "grid", grid));
    EXPECT_EQ(grid, (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}}));
    // Reads into a vector that is already filled: the old rows are replaced, not added to.
    ASSERT_TRUE(Read(obj, "jagged", grid));
    EXPECT_EQ(grid, (std::vector<std::vector<int>>{{1}, {}, {2, 3, 4}}));

    const std::vector<std::vector<int>> kept = grid;
    // "flat" has numbers where rows belong, "broken" fails in its second row after a good first
    // one, and "holey" has null for a row.
    for (const char* key : {"flat", "broken", "holey"}) {
        EXPECT_FALSE(Read(obj, key, grid)) << key;
        EXPECT_EQ(grid, kept) << key;
    }
}

TEST(JsonReadTest, ReadsUserTypesThroughFromJson) {
    const auto obj = nlohmann::json::parse(R"({
        "start": {"x": 1, "y": 2}, "half": {"x": 1},
        "path": [{"x": 0, "y": 0}, {"x": 0, "y": 1}], "badPath": [{"x": 0, "y": 0}, 3]
    })");
    Cell cell{9, 9};
    EXPECT_TRUE(Read(obj, "Start", cell));
    EXPECT_EQ(cell, (Cell{1, 2}));
    // The y member is missing, so the whole object is refused.
    EXPECT_FALSE(Read(obj, "half", cell));
    EXPECT_EQ(cell, (Cell{1, 2}));

    std::vector<Cell> path;
    EXPECT_TRUE(Read(obj, "path", path));
    EXPECT_EQ(path, (std::vector<Cell>{{0, 0}, {0, 1}}));
    // One bad element refuses the whole list, and the two cells read before stay.
    EXPECT_FALSE(Read(obj, "badpath", path));
    EXPECT_EQ(path.size(), 2u);
}

TEST(JsonParseTest, ReportsErrorsInsteadOfThrowing) {
    // Covers empty and cut-off text, a trailing comma, extra text after the value, an incomplete
    // literal, single quotes, and a byte that is not valid UTF-8.
    for (const char* text : {"", "{", "[1, 2,]", "{\"a\": 1} extra", "nul", "{'a': 1}",
                             "\"\xff\""}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(Parse(text, &error).has_value());
        EXPECT_FALSE(error.empty());
        // The error pointer may be left out.
        EXPECT_FALSE(Parse(text).has_value());
    }
    std::string error = "untouched";
    const auto doc = Parse(R"({"a": [1, 2]})", &error);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ((*doc)["a"][1], 2);
    // The error text is written only on failure, so callers cannot rely on it being cleared.
    EXPECT_EQ(error, "untouched");
}

// `depth` lists around 1, or with `key` that many objects each holding the next under it.
std::string Nest(int depth, const char* key = nullptr) {
    const size_t n = static_cast<size_t>(depth);
    // Nest(2) gives [[1]] and Nest(2, "a") gives {"a":{"a":1}}. No spaces are written, so the
    // compact dump of a parsed nest equals its text.
    if (key == nullptr) return std::string(n, '[') + "1" + std::string(n, ']');
    std::string open;
    for (size_t i = 0; i < n; ++i) open += std::string("{\"") + key + "\":";
    return open + "1" + std::string(n, '}');
}

// The value's text is made recursively (dump, copy, compare), so a deep nest overflowed the
// stack wherever it was quoted: the parse refuses it, and reads the whole text to do so.
TEST(JsonParseTest, RefusesNestingBeyondTheLimit) {
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    };
    // Lists and objects are tried on both sides of the limit. The deep list between shallow values
    // shows that depth is measured throughout the text, not just at its start.
    const Case cases[] = {
        {"lists at the limit", Nest(kMaxDepth), true},
        {"objects at the limit", Nest(kMaxDepth, "a"), true},
        {"lists one past", Nest(kMaxDepth + 1), false},
        {"objects one past", Nest(kMaxDepth + 1, "a"), false},
        {"deep list beside shallow values", "[1, {\"b\": 2}, " + Nest(200) + ", 3]", false},
        {"120 KB progress file", "{\"levelsPassed\":" + std::string(60000, '[') + std::string(60000, ']') + "}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error, orderedError;
        const std::optional<nlohmann::json> plain = Parse(c.text, &error);
        // The ordered document type goes through its own instantiation of Parse and must refuse
        // the same texts with the same message.
        const std::optional<nlohmann::ordered_json> ordered = Parse<nlohmann::ordered_json>(c.text, &orderedError);
        EXPECT_EQ(plain.has_value(), c.parses);
        EXPECT_EQ(ordered.has_value(), c.parses);
        if (plain) {
            EXPECT_EQ(plain->dump(), c.text);
        }
        if (!c.parses) {
            // The number is spelled out here while the cases above follow kMaxDepth, so a change
            // of the limit has to be made in this text too.
            EXPECT_EQ(error, "nested deeper than 128 levels");
            EXPECT_EQ(orderedError, error);
        }
    }
}

// A stored or downloaded file is never quoted whole: error texts hold a prefix cut before a
// character that would not fit, and say how long the whole was.
TEST(JsonParseTest, ErrorTextsQuoteABoundedPrefix) {
    std::string error;
    // The string is never closed, so the parser's complaint covers a million characters. The extra
    // 40 leaves room for the fixed words around the quote.
    EXPECT_FALSE(Parse("\"" + std::string(1'000'000, 'a'), &error));
    EXPECT_LT(error.size(), kQuotedTextLimit + 40);

    const nlohmann::json list = std::vector<int>(100'000, 7);
    try {
        GetInteger<int>(list);
        ADD_FAILURE() << "a list read as an integer";
    } catch (const BadInteger& e) {
        EXPECT_LT(std::string(e.what()).size(), kQuotedTextLimit + 80);
        EXPECT_NE(std::string(e.what()).find("not an integer in range: [7,7,7,"), std::string::npos);
        // The full length is 100000 digits, 99999 commas and 2 brackets, 200001 bytes.
        EXPECT_NE(std::string(e.what()).find("… (200001 bytes)"), std::string::npos);
    }

    // 300 two-byte letters in quotes: the cut falls inside a letter and moves before it.
    const nlohmann::json word = [] {
        std::string w;
        for (int i = 0; i < 300; ++i) w += "д";
        return nlohmann::json(w);
    }();
    const std::string whole = word.dump();
    // The dump is 600 bytes of letters and 2 quotes. After the opening quote letters start at odd
    // offsets, so a cut at an even limit would split one, and the prefix ends one byte earlier.
    EXPECT_EQ(Quote(word), whole.substr(0, kQuotedTextLimit - 1) + "… (602 bytes)");
    // Text within the limit is quoted whole, with no ellipsis or length.
    EXPECT_EQ(Quote(nlohmann::json{{"short", 1}}), R"({"short":1})");
}

TEST(JsonWriteTest, KeepsInsertionOrderWithTwoSpaceIndent) {
    nlohmann::ordered_json doc;
    doc["zeta"] = 1;
    // A braced list whose elements are all pairs starting with a string becomes an object. The
    // list for "mid" does not fit that form and becomes an array.
    doc["alpha"] = {{"b", true}, {"a", nullptr}};
    doc["mid"] = {1, "два"};
    // Keys stay in the order they were added, not alphabetical, non-ASCII text is written as it is
    // rather than escaped, and no newline follows the last brace.
    EXPECT_EQ(WriteIndented(doc),
              "{\n"
              "  \"zeta\": 1,\n"
              "  \"alpha\": {\n"
              "    \"b\": true,\n"
              "    \"a\": null\n"
              "  },\n"
              "  \"mid\": [\n"
              "    1,\n"
              "    \"два\"\n"
              "  ]\n"
              "}");
    EXPECT_EQ(WriteIndented(nlohmann::ordered_json{{"k", 1}}, 4), "{\n    \"k\": 1\n}");
}

}  // namespace
}  // namespace engine::json
