/*
 * Pins down the number, date, hash and string rules that the helpers in platform_semantics.h must
 * keep. Values on both sides of a limit are used where a rule has an edge, such as the last
 * accepted integer and the first refused one. The parsers return success and write through an out
 * parameter, so the tests check the two separately. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/utils/platform_semantics.h"

using namespace Kestrova;

TEST(PlatformSemanticsTest, RoundingIsHalfToEven) {
    // Ties go to the even neighbour: 0.5 gives 0, but 1.5 and 2.5 both give 2. 2.4999 is no tie
    // and stays below 2.5 when narrowed to float.
    const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {-2.6, -3}};
    for (auto [v, expected] : cases) {
        // A value no case expects, so a call that returned true without writing would show, even
        // where 0 is the answer.
        int32_t r = 99;
        EXPECT_TRUE(TryRoundToInt32(v, r));
        EXPECT_EQ(r, expected) << v;
        EXPECT_EQ(RoundToInt(static_cast<float>(v)), expected) << v;
    }
    int32_t r = 0;
    // The range applies to the rounded result. 2147483647.4 rounds down to INT_MAX and passes;
    // 2147483647.5 is a tie whose even neighbour is 2147483648, one too large.
    EXPECT_TRUE(TryRoundToInt32(2147483647.4, r));
    EXPECT_EQ(r, INT_MAX);
    EXPECT_FALSE(TryRoundToInt32(2147483647.5, r));
    EXPECT_FALSE(TryRoundToInt32(-2147483649.0, r));
    EXPECT_FALSE(TryRoundToInt32(std::nan(""), r));
}

TEST(PlatformSemanticsTest, ApproximateEqualityScalesWithMagnitude) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    // Near zero a purely relative tolerance would vanish, so a fixed floor applies. Seven of the
    // smallest float steps pass and eight do not, so the limit itself is excluded.
    EXPECT_TRUE(Approximately(0.0f, 7 * tiny));
    EXPECT_FALSE(Approximately(0.0f, 8 * tiny));
}

TEST(PlatformSemanticsTest, NumbersPrintInvariantly) {
    EXPECT_EQ(ToInvariantString(1.5f), "1.5");
    // A float must print its own shortest digits; widening it to double first would expose
    // 0.10000000149.
    EXPECT_EQ(ToInvariantString(0.1f), "0.1");
    EXPECT_EQ(ToInvariantString(-2.0), "-2");
    // Plain notation holds down to 0.0001 and up to 15 integer digits; 1e-05 and 1e15 switch to an
    // exponent with a sign and at least two digits.
    EXPECT_EQ(ToInvariantString(1e-05), "1E-05");
    EXPECT_EQ(ToInvariantString(-1.5e-05f), "-1.5E-05");
    EXPECT_EQ(ToInvariantString(0.0001), "0.0001");
    EXPECT_EQ(ToInvariantString(1e-07), "1E-07");
    EXPECT_EQ(ToInvariantString(1e15), "1E+15");
    EXPECT_EQ(ToInvariantString(123456789012345.0), "123456789012345");
    EXPECT_EQ(ToInvariantString(int32_t{-42}), "-42");
    EXPECT_EQ(ToInvariantString(int64_t{5000000000}), "5000000000");
}

TEST(PlatformSemanticsTest, NumbersParseInvariantly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Outer spaces, a leading plus and a bare point on either side of the digits are accepted. A
    // comma, an inner space, hex, a suffix or an exponent lacking digits fails the whole text; no
    // leading part is taken.
    const Case floats[] = {
        {"1.5", true, 1.5},      {"-2", true, -2},        {"1E-05", true, 1e-05},  {" +3.25e2 ", true, 325},
        {".5", true, 0.5},       {"5.", true, 5},         {"Infinity", true, INFINITY}, {"-infinity", true, -INFINITY},
        {"1,5", false, 0},       {"", false, 0},          {"e5", false, 0},        {"1e", false, 0},
        {"0x10", false, 0},      {"1.5f", false, 0},      {"--1", false, 0},       {"1 000", false, 0},
    };
    for (const Case& c : floats) {
        double d = -7;
        float f = -7;
        EXPECT_EQ(TryParseDouble(c.text, d), c.ok) << c.text;
        EXPECT_EQ(TryParseFloat(c.text, f), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d, c.value) << c.text;
            EXPECT_EQ(f, static_cast<float>(c.value)) << c.text;
        }
    }
    // NaN is unequal even to itself, so it cannot go through the EXPECT_EQ in the table.
    double nan = 0;
    EXPECT_TRUE(TryParseDouble("NaN", nan));
    EXPECT_TRUE(std::isnan(nan));

    // 2147483648 must fail and not wrap to a negative number, and a sign has to touch its digits,
    // so "- 1" fails.
    const std::pair<const char*, std::optional<int64_t>> ints[] = {
        {"42", 42}, {" -7\t", -7}, {"+5", 5}, {"2147483647", 2147483647}, {"-2147483648", -2147483648LL},
        {"2147483648", std::nullopt}, {"4.2", std::nullopt}, {"", std::nullopt}, {"1e3", std::nullopt},
        {"- 1", std::nullopt},
    };
    for (auto [text, expected] : ints) {
        int32_t v = 0;
        EXPECT_EQ(TryParseInt32(text, v), expected.has_value()) << text;
        if (expected) {
            EXPECT_EQ(v, *expected) << text;
        }
    }
    int64_t big = 0;
    // The digits without the sign are one more than INT64_MAX, so parsing a positive number and
    // then negating it would not work here.
    EXPECT_TRUE(TryParseInt64("-9223372036854775808", big));
    EXPECT_EQ(big, std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(TryParseInt64("9223372036854775808", big));

    bool b = false;
    EXPECT_TRUE(TryParseBool(" TRUE ", b) && b);
    EXPECT_TRUE(TryParseBool("False", b) && !b);
    EXPECT_FALSE(TryParseBool("yes", b));
    EXPECT_FALSE(TryParseBool("1", b));
}

TEST(PlatformSemanticsTest, DateTimesFormatAndParseInOneForm) {
    DateTime t;
    ASSERT_TRUE(DateTime::TryCreate(2024, 1, 15, 13, 45, 7, 999, DateTimeKind::Utc, t));
    EXPECT_EQ(FormatInvariantDateTime(t), "01/15/2024 13:45:07");
    DateTime back;
    ASSERT_TRUE(TryParseInvariantDateTime("01/15/2024 13:45:07", back));
    // The parsed time is exactly 999 ms earlier, so the fraction was cut and no time zone shift
    // came in, although one value is Utc and the other Unspecified.
    EXPECT_EQ(back.unixMilliseconds(), t.unixMilliseconds() - 999);
    EXPECT_EQ(back.kind(), DateTimeKind::Unspecified);
    ASSERT_TRUE(TryParseInvariantDateTime("02/29/2024 00:00:00", back));
    for (const char* bad : {"02/29/2023 00:00:00", "1/15/2024 13:45:07", "01/15/2024 13:45", "01/15/2024T13:45:07",
                            "00/10/2024 10:00:00", "01/15/0000 10:00:00", "01/15/2024 13:60:00", ""}) {
        EXPECT_FALSE(TryParseInvariantDateTime(bad, back)) << bad;
    }
    DateTime invalid;
    EXPECT_FALSE(DateTime::TryCreate(2023, 2, 29, 0, 0, 0, 0, DateTimeKind::Utc, invalid));
    EXPECT_FALSE(DateTime::TryCreate(10000, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc, invalid));
    EXPECT_EQ(DateTime().year(), 1);
}

TEST(PlatformSemanticsTest, StoredBoolsModuloAndWrappingHashes) {
    EXPECT_EQ(StoredBool(true), 1);
    EXPECT_EQ(StoredBool(false), 0);
    EXPECT_TRUE(StoredBoolIsTrue(1));
    EXPECT_FALSE(StoredBoolIsTrue(2));
    EXPECT_FALSE(StoredBoolIsTrue(-1));

    EXPECT_EQ(-7 % 3, -1);
    // The result takes the sign of the left operand, as the built-in % does: -7.5 is -3 times 2
    // with -1.5 left over.
    EXPECT_FLOAT_EQ(Modulo(-7.5f, 2.0f), -1.5f);
    EXPECT_FLOAT_EQ(Modulo(7.5f, -2.0f), 1.5f);

    // Plain signed overflow is undefined in C++, hence the helpers. They keep the low 32 bits:
    // 65536 times 65536 is 2 to the 32nd, which leaves 0.
    EXPECT_EQ(WrappingAdd(INT_MAX, 1), INT_MIN);
    EXPECT_EQ(WrappingMul(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(WrappingMul(65536, 65536), 0);
    EXPECT_EQ(HashCombine(2, 3), 793);
}

TEST(PlatformSemanticsTest, Utf16CountsAndSubstrings) {
    struct Case {
        const char* text;
        int length;
        int start, count;
        const char* sub;
    };
    // Positions count UTF-16 units: the emoji takes two, so "b" after it sits at index 3. A count
    // past the end is clipped, as with 5 units from index 1 of a three-letter word. The last
    // literal is split because "b" would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"abc", 3, 1, 1, "b"},
        {"Аня", 3, 1, 5, "ня"},
        {"a😀b", 4, 1, 2, "😀"},
        {"a😀b", 4, 3, 1, "b"},
        {"", 0, 0, 3, ""},
        {"a\xFF" "b", 3, 1, 1, "\xFF"},  // a stray byte counts as one character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16Length(c.text), c.length) << c.text;
        EXPECT_EQ(Utf16Substring(c.text, c.start, c.count), c.sub) << c.text;
    }
}
