/*
 * Compares exact strings from two text helpers: ValueText, which writes a single number, and
 * Format, which puts its arguments into numbered placeholders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/text.h"

using engine::Format;
using engine::ValueText;

namespace demo {
enum class Mode { Move = 1, Add = 11 };
inline const char* ToText(Mode m) { return m == Mode::Move ? "Move" : "Add"; }
// Has no ToText, unlike Mode, so Format prints its number: A gives 3, while Mode::Add gives its
// name and not 11.
enum class Plain { A = 3 };
}  // namespace demo

TEST(Text, FloatsPrintInTheirShortestRoundTripForm) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},       {1.0f, "1"},         {-2.5f, "-2.5"},       {100.0f, "100"},
        {0.0001f, "0.0001"}, {0.00001f, "1E-05"}, {1234567.0f, "1234567"}, {12345678.0f, "1.2345678E+07"},
        {0.333333343f, "0.33333334"},
    };
    // The table holds both switches to exponent form: 0.0001 stays plain but 0.00001 does not, and
    // seven whole digits stay plain but eight do not.
    for (auto& c : cases) EXPECT_EQ(ValueText(c.value), c.text) << c.value;
    EXPECT_EQ(ValueText(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(ValueText(-std::numeric_limits<float>::infinity()), "-Infinity");
    EXPECT_EQ(ValueText(0.1), "0.1");
}

TEST(Text, FormatFillsNumberedPlaceholders) {
    EXPECT_EQ(Format("GameSC : OnGameCompleted {0}", true), "GameSC : OnGameCompleted True");
    EXPECT_EQ(Format("{1}-{0}-{1}", 1, "b"), "b-1-b");
    // Doubled braces come out as single literal ones, so only the second {0} is filled.
    EXPECT_EQ(Format("{{0}} {0}", false), "{0} False");
    EXPECT_EQ(Format("missing {3} stays", 1), "missing {3} stays");
    EXPECT_EQ(Format("{0} {1}", demo::Mode::Add, demo::Plain::A), "Add 3");
}
