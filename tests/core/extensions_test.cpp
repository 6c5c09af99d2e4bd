/*
 * Checks helpers for JSON dictionaries, lists, rectangles, dates and tasks on inputs at the edge
 * of what they accept. The dictionary getters read one constant JSON object, and a shared Check
 * compares both the returned value and whether a warning was logged, which tells a real conversion
 * from a fallback with the same value. List tests pass in their own draws and comparisons, so
 * results can be worked out by hand. The task test steps a host, because the routine under test
 * waits across frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/utils/dictionary_extensions.h"
#include "core/utils/extensions.h"
#include "engine/testing/test_host.h"

using namespace Kestrova;
using namespace Kestrova::Runtime::Extensions;
using engine::testing::TestHost;
using D = DictionaryExtensions;

namespace {

// The JSON type counts as much as the digits: "42" is text, 4.0 is a floating-point number and 7
// an integer. 5000000000 is too large for 32 bits but fits 64, and 18446744073709551615 fits only
// an unsigned 64-bit integer.
const nlohmann::json kData = nlohmann::json::parse(R"({
    "t42": "42", "t42b": " 42 ", "t4.2": "4.2", "d4": 4.0, "i7": 7, "big": 5000000000, "neg": -5000000000,
    "huge": 18446744073709551615, "tLong": "9223372036854775807",
    "TRUE": "TRUE", "tFalse": " false ", "yes": "yes", "bTrue": true,
    "t1e3": "1e3", "comma": "1,5", "d1.5": 1.5, "tSmall": "1E-05", "tInf": "-Infinity", "dHuge": 1e300,
    "null": null, "s": "text", "list": [1, 2], "map": {"a": 1},
    "ints": [1, 2.5, 3.5, true, "4", null, "x", 5000000000, [1], -0.5],
    "strs": ["a", 1, 1.5, true, null, {"k": 1}, 1e-05],
    "intMap": {"a": 1, "b": " 2", "c": "x"},
    "strMap": {"a": "x", "b": 2, "c": false}
})");

// A value, and whether reading it logs a warning.
template <class T>
struct Case {
    // An absent key gives the default without a warning; a present value that cannot be converted
    // gives the default with one.
    const char* key;
    T defaultValue;
    T expected;
    bool warns;
};

template <class T, class Getter>
void Check(TestHost& host, const std::vector<Case<T>>& cases, Getter get) {
    for (const auto& c : cases) {
        // Keys are read by several getters with different outcomes: "i7" warns as a bool but not
        // as an int, so an old warning would spoil the later check.
        host.ClearLog();
        T got = get(c.key, c.defaultValue);
        if constexpr (std::is_floating_point_v<T>) {
            // Infinity minus infinity is NaN, which lies within no tolerance, so infinities are
            // compared for equality.
            if (std::isinf(c.expected)) {
                EXPECT_EQ(got, c.expected) << c.key;
            } else {
                // The tolerance scales with the value: 0.001 for 1000, but 1e-11 for 1e-05.
                EXPECT_NEAR(got, c.expected, std::fabs(c.expected) * 1e-6) << c.key;
            }
        } else {
            EXPECT_EQ(got, c.expected) << c.key;
        }
        EXPECT_EQ(host.LogContains("DictionaryExtensions : The value under " + std::string(c.key)), c.warns) << c.key;
    }
}

}  // namespace

TEST(DictionaryExtensionsTest, ScalarGettersConvertOrFallBack) {
    TestHost host;
    // Text is read without regard to case or outer spaces. The true for "yes" is only the default,
    // as its warning shows, and the number 7 is not taken as true.
    Check<bool>(host,
                {{"TRUE", false, true, false}, {"tFalse", true, false, false}, {"yes", true, true, true},
                 {"bTrue", false, true, false}, {"i7", false, false, true}, {"absent", true, true, false}},
                [](const char* k, bool d) { return D::GetSafeBoolValue(kData, k, d); });
    // Whole-number text passes even with spaces around it, but 4.0 is refused although it has no
    // fraction. Values past 32 bits fall back instead of wrapping.
    Check<int>(host,
               {{"t42", 0, 42, false}, {"t42b", 0, 42, false}, {"t4.2", -1, -1, true}, {"d4", -1, -1, true},
                {"i7", 0, 7, false}, {"big", -1, -1, true}, {"bTrue", -1, -1, true}, {"null", -1, -1, true},
                {"list", -1, -1, true}, {"absent", 9, 9, false}},
               [](const char* k, int d) { return D::GetSafeIntValue(kData, k, d); });
    // The largest signed value must survive exactly, which a detour through double would not give.
    Check<int64_t>(host,
                   {{"big", 0, 5000000000, false}, {"neg", 0, -5000000000, false}, {"i7", 0, 7, false},
                    {"tLong", 0, std::numeric_limits<int64_t>::max(), false}, {"huge", -1, -1, true},
                    {"d1.5", -1, -1, true}},
                   [](const char* k, int64_t d) { return D::GetSafeLongValue(kData, k, d); });
    const float inf = std::numeric_limits<float>::infinity();
    // 1e300 is beyond float's range and becomes infinity without a warning, while "1,5" is refused
    // because the comma is no decimal point.
    Check<float>(host,
                 {{"t1e3", 0, 1000, false}, {"comma", -1, -1, true}, {"d1.5", 0, 1.5f, false},
                  {"i7", 0, 7, false}, {"tInf", 0, -inf, false}, {"dHuge", 0, inf, false},
                  {"bTrue", -1, -1, true}, {"absent", 2, 2, false}},
                 [](const char* k, float d) { return D::GetSafeFloatValue(kData, k, d); });
    Check<double>(host,
                  {{"tSmall", 0, 1e-05, false}, {"d1.5", 0, 1.5, false}, {"big", 0, 5e9, false},
                   {"s", -1, -1, true}},
                  [](const char* k, double d) { return D::GetSafeDoubleValue(kData, k, d); });
    // A null reads as an empty string, not as the default. The number 7 is refused here, though
    // the string list getter below turns numbers into text.
    Check<std::string>(host,
                       {{"s", "d", "text", false}, {"null", "d", "", false}, {"t42", "d", "42", false},
                        {"i7", "d", "d", true}, {"absent", "d", "d", false}},
                       [](const char* k, const std::string& d) { return D::GetSafeStringValue(kData, k, d); });

    // Anything but an object reads as empty.
    EXPECT_EQ(D::GetSafeIntValue(nlohmann::json::array({1}), "0", 5), 5);
}

TEST(DictionaryExtensionsTest, CollectionGettersConvertElementsAndSkipBadOnes) {
    TestHost host;
    // Elements convert more freely than single values: 2.5 gives 2 and 3.5 gives 4, since halves
    // go to the even neighbour; true gives 1, null gives 0 and -0.5 gives 0. "x", 5000000000 and
    // [1] are dropped, hence the three log entries.
    EXPECT_EQ(D::GetSafeIntList(kData, "ints"), (std::vector<int>{1, 2, 4, 1, 4, 0, 0}));
    EXPECT_EQ(host.LogCount("DictionaryExtensions : Skipped an element under ints"), 3u);
    // Nothing is dropped here: null becomes an empty string, true becomes "True", and an object
    // becomes its compact JSON text.
    EXPECT_EQ(D::GetSafeStringList(kData, "strs"),
              (std::vector<std::string>{"a", "1", "1.5", "True", "", R"({"k":1})", "1E-05"}));
    // "c" holds text that is no number, so its key is missing from the result rather than mapped
    // to 0.
    EXPECT_EQ(D::GetSafeIntDictionary(kData, "intMap"), (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(D::GetSafeStringDictionary(kData, "strMap"),
              (std::map<std::string, std::string>{{"a", "x"}, {"b", "2"}, {"c", "False"}}));

    // Other shapes give empty results.
    EXPECT_TRUE(D::GetSafeStringList(kData, "map").empty());
    EXPECT_TRUE(D::GetSafeIntList(kData, "null").empty());
    EXPECT_TRUE(D::GetSafeIntDictionary(kData, "list").empty());
    EXPECT_TRUE(D::GetSafeStringDictionary(kData, "absent").empty());

    const std::map<std::string, int> plain = {{"a", 3}};
    EXPECT_EQ(D::GetValueOrDefault(plain, "a"), 3);
    // A missing key gives the type's zero value and needs no default argument.
    EXPECT_EQ(D::GetValueOrDefault(plain, "b"), 0);
}

TEST(ListExtensionsTest, ShuffleSwapsFromTheEndWithEachDraw) {
    struct Case {
        std::vector<int> draws;
        std::vector<char> expected;
    };
    // With draws 0, 0, 0 the list a b c d has its last element swapped with index 0, giving d b c
    // a; then index 2 with 0, giving c b d a; then index 1 with 0, giving b c d a. Draws 3, 2, 1
    // swap each element with itself.
    const Case cases[] = {
        {{0, 0, 0}, {'b', 'c', 'd', 'a'}},
        {{3, 2, 1}, {'a', 'b', 'c', 'd'}},
        {{1, 0, 1}, {'c', 'd', 'a', 'b'}},
    };
    for (const Case& c : cases) {
        std::vector<char> list = {'a', 'b', 'c', 'd'};
        std::vector<int> asked;
        size_t next = 0;
        // The callback gets the number of elements still open and must return an index below it.
        // Four elements need three draws, asked with 4, 3 and 2.
        ListExtensions::Shuffle(list, [&](int n) {
            asked.push_back(n);
            return c.draws[next++];
        });
        EXPECT_EQ(list, c.expected);
        EXPECT_EQ(asked, (std::vector<int>{4, 3, 2}));
    }
    std::vector<int> pair = {1, 2};
    ListExtensions::Shuffle(pair, [](int) { return 0; });
    EXPECT_EQ(pair, (std::vector<int>{2, 1}));

    std::vector<int> many(20);
    for (int i = 0; i < 20; ++i) many[static_cast<size_t>(i)] = i;
    // Uses the built-in source of draws, so only the contents can be checked: sorting must give
    // back 0 to 19, with nothing lost or doubled.
    ListExtensions::Shuffle(many);
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    std::vector<int> one = {7}, none;
    ListExtensions::Shuffle(one);
    ListExtensions::Shuffle(none);
    EXPECT_EQ(one, (std::vector<int>{7}));
}

TEST(ListExtensionsTest, BinarySearchFindsOrGivesTheComplementOfTheInsertionPoint) {
    const std::vector<int> list = {1, 3, 5};
    // A miss gives the complement, which is negative and so distinct from any index. 4 belongs
    // before the 5 at index 2, giving ~2, or -3; 0 belongs at the front, giving ~0, or -1, while a
    // hit at the front gives 0.
    const std::pair<int, int> cases[] = {{3, 1}, {4, ~2}, {0, ~0}, {6, ~3}, {1, 0}, {5, 2}};
    for (auto [target, expected] : cases) {
        // The comparison is element against target, negative when the element comes first;
        // swapping the two would send the search the wrong way.
        EXPECT_EQ(ListExtensions::BinarySearch(list, [target](int e) { return e - target; }), expected) << target;
        EXPECT_EQ(ListExtensions::BinarySearch(list, target, [](int a, int b) { return a < b ? -1 : a > b; }), expected)
            << target;
    }
    // The comparison would accept any element, so ~0 shows that an empty list is never matched.
    EXPECT_EQ(ListExtensions::BinarySearch(std::vector<int>{}, [](int) { return 0; }), ~0);
}

TEST(RectExtensionsTest, OverlapAndStrictContainment) {
    using engine::Rect;
    struct Case {
        const char* name;
        Rect rect, other;
        bool overlaps, contains;
    };
    // Touching edges count as overlap. Containment allows a shared min corner, yet a rectangle
    // does not contain itself.
    const Case cases[] = {
        {"shared edge", {0, 0, 1, 1}, {1, 0, 1, 1}, true, false},
        {"itself", {0, 0, 2, 2}, {0, 0, 2, 2}, true, false},
        {"inside", {0, 0, 4, 4}, {1, 1, 2, 2}, true, true},
        {"inside from the min corner", {0, 0, 4, 4}, {0, 0, 3, 3}, true, true},
        {"apart", {0, 0, 1, 1}, {2, 2, 1, 1}, false, false},
        {"crossing", {0, 0, 2, 2}, {1, 1, 2, 2}, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectExtensions::OverlapsRect(c.rect, c.other), c.overlaps) << c.name;
        EXPECT_EQ(RectExtensions::FullyContainsRect(c.rect, c.other), c.contains) << c.name;
    }
}

TEST(DateTimeExtensionsTest, FlooringKeepsTheDayAtMidnight) {
    DateTime t;
    ASSERT_TRUE(DateTime::TryCreate(2021, 3, 4, 17, 30, 15, 250, DateTimeKind::Utc, t));
    // The date stays, the time of day becomes zero and the kind is not carried over: Utc goes in,
    // Unspecified comes out.
    DateTime floored = DateTimeExtensions::GetFlooredTimeToDays(t);
    DateTime midnight;
    ASSERT_TRUE(DateTime::TryCreate(2021, 3, 4, 0, 0, 0, 0, DateTimeKind::Unspecified, midnight));
    EXPECT_EQ(floored, midnight);
    EXPECT_EQ(floored.kind(), DateTimeKind::Unspecified);
}

TEST(TaskExtensionsTest, RoutineWaitsForTheTaskAndLogsItsFailure) {
    TestHost host;
    enum class Outcome { Result, Fault, Cancel };
    for (Outcome outcome : {Outcome::Result, Outcome::Fault, Outcome::Cancel}) {
        host.ClearLog();
        Kestrova::Task<int> task;
        engine::RoutineHandle handle = engine::Routines::Start(TaskExtensions::AsIEnumerator(task));
        // The task is still pending, so the routine has to be waiting after several frames.
        host.Step(3);
        EXPECT_TRUE(handle.IsRunning());
        if (outcome == Outcome::Result) task.TrySetResult(1);
        if (outcome == Outcome::Fault) task.TrySetFaulted("boom");
        if (outcome == Outcome::Cancel) task.TrySetCanceled();
        // One frame is enough for the routine to notice the completion. All three outcomes end it,
        // but a cancelled task must not log the failure message.
        host.Step();
        EXPECT_FALSE(handle.IsRunning());
        EXPECT_EQ(host.LogContains("TaskExtensions : The task failed: boom"), outcome == Outcome::Fault);
    }
    // A task that has already completed ends the routine inside the start.
    engine::RoutineHandle done = engine::Routines::Start(TaskExtensions::AsIEnumerator(Kestrova::Task<>::FromResult({})));
    EXPECT_FALSE(done.IsRunning());
}
