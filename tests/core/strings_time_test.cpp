/*
 * Runs tables of inputs through the string, function name and time helpers and compares the
 * results with fixed answers. A test host is created where a test reads the log, since refused
 * input is reported there. The last test needs a known time zone, so its fixture changes the zone
 * of the whole process and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/utils/strings_helper.h"
#include "core/utils/task_utils.h"
#include "core/utils/time_helper.h"
#include "engine/testing/test_host.h"

using namespace Kestrova;
using namespace Kestrova::Runtime::Utils;
using engine::testing::TestHost;

TEST(StringsHelperTest, PluralEndingsFollowTheOneFewManyRule) {
    const std::vector<std::string> forms = {"one", "few", "many"};
    // The last digit decides, except in the teens: 21 and 101 take the first form but 11 and 111
    // do not, and 22 takes the second but 112 does not. A negative amount takes the last form.
    const std::pair<int, const char*> cases[] = {
        {1, "one"},   {21, "one"},  {101, "one"}, {2, "few"},    {4, "few"},   {22, "few"},  {24, "few"},
        {0, "many"},  {5, "many"},  {11, "many"}, {14, "many"},  {20, "many"}, {25, "many"}, {111, "many"},
        {112, "many"}, {-1, "many"},
    };
    for (auto [qty, expected] : cases) EXPECT_EQ(StringsHelper::GetStringWithEndingForQty(qty, forms), expected) << qty;

    // The amount 5 asks for the third form; a shorter list gives its last one, and an empty list
    // gives an empty string.
    EXPECT_EQ(StringsHelper::GetStringWithEndingForQty(5, {"one", "other"}), "other");  // capped
    EXPECT_EQ(StringsHelper::GetStringWithEndingForQty(5, std::vector<std::string>{}), "");
    // The doubled separator makes an empty piece, which is dropped. If it counted as a form, 3
    // would pick the empty string.
    EXPECT_EQ(StringsHelper::GetStringWithEndingForQty(3, "звезда--звезды-звёзд", "-"), "звезды");
    // Each character of the separator text splits on its own, so the forms may be divided by
    // different marks.
    EXPECT_EQ(StringsHelper::GetStringWithEndingForQty(7, "a;b|c", ";|"), "c");
    // This mark takes two bytes in UTF-8, so splitting byte by byte would not treat it as one
    // separator.
    EXPECT_EQ(StringsHelper::GetStringWithEndingForQty(7, "a·b·c", "·"), "c");  // a separator beyond ASCII
    EXPECT_EQ(StringsHelper::GetStringWithEndingForQty(7, "---", "-"), "");
}

TEST(StringsHelperTest, IntegerListsRoundTripThroughText) {
    EXPECT_EQ(StringsHelper::GetConcatenatedString({1, 2, 3}, ","), "1,2,3");
    EXPECT_EQ(StringsHelper::GetConcatenatedString({-4}, ", "), "-4");
    EXPECT_EQ(StringsHelper::GetConcatenatedString({}, ","), "");
    EXPECT_EQ(StringsHelper::GetIntListFromConcatenatedString("1,x,3", ","), (std::vector<int>{1, 3}));
    // Spaces around a number and a leading plus are accepted. The empty piece and the number too
    // large for an int are left out without stopping the rest.
    EXPECT_EQ(StringsHelper::GetIntListFromConcatenatedString(" 7 ,,-2,+5,99999999999", ","), (std::vector<int>{7, -2, 5}));
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus is applied.
    const std::vector<int> list = {0, -15, 2147483647, -2147483647 - 1};
    EXPECT_EQ(StringsHelper::GetIntListFromConcatenatedString(StringsHelper::GetConcatenatedString(list, ";"), ";"),
              list);
}

TEST(StringsHelperTest, SubstringBetweenMarkers) {
    struct Case {
        const char* text;
        char first, second;
        bool sides;
        const char* expected;
    };
    // A closing mark that stands before the opening one does not count, and with two pairs the
    // first is used. An empty result can mean a missing mark or nothing between the marks; with
    // the sides included the two differ, since an empty pair gives its own marks.
    const Case cases[] = {
        {"a[bc]d", '[', ']', false, "bc"}, {"a[bc]d", '[', ']', true, "[bc]"},  {"a]bc[d", '[', ']', false, ""},
        {"a[bc", '[', ']', false, ""},     {"[]", '[', ']', false, ""},          {"[]", '[', ']', true, "[]"},
        {"x[1]y[2]", '[', ']', false, "1"}, {"{один|два}", '{', '}', false, "один|два"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringsHelper::GetSubstringBetweenChars(c.text, c.first, c.second, c.sides), c.expected) << c.text;
    }
}

TEST(StringsHelperTest, ReverseKeepsCharactersWhole) {
    EXPECT_EQ(StringsHelper::Reverse("abc"), "cba");
    EXPECT_EQ(StringsHelper::Reverse(""), "");
    // Each of these letters takes two bytes in UTF-8 and the emoji below takes four, so reversing
    // bytes would break them.
    EXPECT_EQ(StringsHelper::Reverse("Аня"), "янА");
    EXPECT_EQ(StringsHelper::Reverse("a😀b"), "b😀a");
}

TEST(StringsHelperTest, VersionsCompareNumericallyPartByPart) {
    TestHost host;
    struct Case {
        const char* a;
        const char* b;
        bool greaterOrEqual;
    };
    // As text, 1.10 would sort before 1.9; as numbers, 10 is above 9. A part that is absent ranks
    // below a zero, so 1.2 is older than 1.2.0 and not equal to it.
    const Case cases[] = {
        {"1.10", "1.9", true}, {"1.9", "1.10", false}, {"1.2", "1.2", true},   {"1.2", "1.2.0", false},
        {"1.2.0", "1.2", true}, {"2.0.0.1", "2.0.0.0", true}, {"0.9.9.9", "1.0", false},
    };
    for (const Case& c : cases) EXPECT_EQ(StringsHelper::VersionIsGreaterOrEqual(c.a, c.b), c.greaterOrEqual) << c.a << " " << c.b;
    // Well-formed versions must log nothing, even when the answer is false.
    EXPECT_FALSE(host.LogContains("StringsHelper"));
    // A version has two to four parts, each made of digits and small enough for its number type.
    // Anything else is answered with false, even against 0.0, and logged.
    for (const char* bad : {"1", "1.2.3.4.5", "1..2", "1.x", "", "-1.2", "1.2.", "1.99999999999"}) {
        // Clearing the log makes each bad version prove that it produced a message of its own.
        host.ClearLog();
        EXPECT_FALSE(StringsHelper::VersionIsGreaterOrEqual(bad, "0.0")) << bad;
        EXPECT_TRUE(host.LogContains("StringsHelper : ")) << bad;
    }
}

namespace task_names {
struct Holder {
    void Run() {}
    static void Wait() {}
};
// A class template puts angle brackets and further scope marks into the full name of its method,
// which must not end up in the short one.
template <class T>
struct Box {
    void Open() {}
};
void Loose() {}
}  // namespace task_names

TEST(TaskUtilsTest, AFunctionsNameIsItsOwnWithoutClassOrNamespace) {
    // The static assertion shows that the name is worked out at compile time.
    static_assert(TaskUtils::GetFunctionName<&task_names::Holder::Run>() == "Run");
    EXPECT_EQ(TaskUtils::GetFunctionName<&task_names::Holder::Wait>(), "Wait");
    EXPECT_EQ(TaskUtils::GetFunctionName<&task_names::Loose>(), "Loose");
    EXPECT_EQ(TaskUtils::GetFunctionName<&task_names::Box<std::vector<int>>::Open>(), "Open");
    EXPECT_EQ(TaskUtils::GetFunctionName<&StringsHelper::Reverse>(), "Reverse");
}

TEST(TimeHelperTest, DurationsShowMinutesAndSecondsAndHoursWhenPresent) {
    TestHost host;
    // Hours appear only when there are some: 3725 is 1 hour, 2 minutes and 5 seconds. Time is
    // rounded to the millisecond and then cut to whole seconds, so 59.9996 becomes a full minute
    // and 59.9994 does not. Whole days are dropped, so 90000 (25 hours) shows 1 hour. A negative
    // duration puts the sign on each part, and one too large to represent shows as zero.
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"},         {65, "01:05"},          {3725, "01:02:05"},  {59.9996, "01:00"},
        {59.9994, "00:59"},   {90000, "01:00:00"},    {86399, "23:59:59"}, {-65, "-01:-05"},
        {1e300, "00:00"},
    };
    for (auto [seconds, expected] : cases) EXPECT_EQ(TimeHelper::SecondsToFormattedString(seconds), expected) << seconds;
}

TEST(TimeHelperTest, UnixTimestampsRoundTripToWholeSeconds) {
    TestHost host;
    const DateTime epoch = TimeHelper::EpochStartTime();
    EXPECT_EQ(epoch.year(), 1970);
    EXPECT_EQ(epoch.kind(), DateTimeKind::Utc);
    EXPECT_EQ(epoch.unixMilliseconds(), 0);

    // The date keeps the 900 milliseconds; only the way back cuts them off.
    EXPECT_EQ(TimeHelper::ConvertToUnixTimestamp(TimeHelper::ConvertFromUnixTimestamp(1.9)), 1);
    EXPECT_EQ(TimeHelper::ConvertFromUnixTimestamp(1.9).millisecond(), 900);
    // Rounding goes down, not towards zero, so -1.5 becomes -2.
    EXPECT_EQ(TimeHelper::ConvertToUnixTimestamp(TimeHelper::ConvertFromUnixTimestamp(-1.5)), -2);
    const DateTime later = TimeHelper::ConvertFromUnixTimestamp(1705326307.0);
    EXPECT_EQ(later.year(), 2024);
    EXPECT_EQ(later.month(), 1);
    EXPECT_EQ(later.day(), 15);
    EXPECT_EQ(later.hour(), 13);
    EXPECT_EQ(later.minute(), 45);
    EXPECT_EQ(later.second(), 7);

    host.ClearLog();
    // A time beyond the last representable date is held at year 9999 and logged.
    EXPECT_EQ(TimeHelper::ConvertFromUnixTimestamp(1e20).year(), 9999);
    EXPECT_TRUE(host.LogContains("TimeHelper : "));
    // This value comes from the running clock, so only a lower bound can be checked.
    EXPECT_GT(TimeHelper::SecondsSinceEpoch(), 1.7e9);
}

namespace {
// Runs with the process's local zone set to UTC+9 (no daylight saving).
class LocalZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // The text is copied because setenv may invalidate the pointer that getenv returned. The
        // flag is kept apart from it, since an empty TZ is not the same as none.
        saved_ = tz ? tz : "";
        had_ = tz != nullptr;
        // In this notation the sign is reversed: -9 means nine hours ahead of UTC.
        setenv("TZ", "KST-9", 1);
        // The C library caches the zone, so it has to be told to read TZ again.
        tzset();
    }
    // The zone belongs to the whole process, so leaving it changed would affect the tests that run
    // later.
    void TearDown() override {
        if (had_) {
            setenv("TZ", saved_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    std::string saved_;
    bool had_ = false;
};
}  // namespace

TEST_F(LocalZone, UnspecifiedAndLocalDatesCountAsLocalTime) {
    DateTime unspecified, local, utc;
    ASSERT_TRUE(DateTime::TryCreate(1970, 1, 1, 9, 0, 1, 500, DateTimeKind::Unspecified, unspecified));
    ASSERT_TRUE(DateTime::TryCreate(1970, 1, 1, 9, 0, 1, 500, DateTimeKind::Local, local));
    ASSERT_TRUE(DateTime::TryCreate(1970, 1, 1, 9, 0, 1, 500, DateTimeKind::Utc, utc));
    // 09:00:01.5 local time is 00:00:01.5 in UTC, which is 1 whole second. The same reading marked
    // as UTC is not shifted and gives 32401.
    EXPECT_EQ(TimeHelper::ConvertToUnixTimestamp(unspecified), 1);
    EXPECT_EQ(TimeHelper::ConvertToUnixTimestamp(local), 1);
    EXPECT_EQ(TimeHelper::ConvertToUnixTimestamp(utc), 9 * 3600 + 1);

    const DateTime now = DateTime::Now();
    const DateTime utcNow = DateTime::UtcNow();
    EXPECT_EQ(now.kind(), DateTimeKind::Local);
    // The local reading is nine hours ahead (allowing the clock to tick between the two reads).
    EXPECT_NEAR(static_cast<double>(now.unixMilliseconds() - utcNow.unixMilliseconds()), 9 * 3600e3, 5e3);
}
