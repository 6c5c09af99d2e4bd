/*
 * Checks small conversion helpers on fixed inputs: bytes, colours, hex text, time spans, edit
 * distance, marked text, visibility on screen and pixel counts. Most tests stand alone and compare
 * a returned value with one worked out by hand. Where a helper writes to an output argument, that
 * argument starts with a recognisable value, which shows that a failed conversion leaves it alone.
 * A TestHost is created where a test reads the log or needs a camera and scene objects.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/testing/test_host.h"
#include "shell/core/convert_helper.h"
#include "shell/core/shell_extensions.h"

namespace {

using Shell::ColorExtensions;
using Shell::ConvertHelper;
using Shell::StringExtension;

TEST(ConvertHelperTest, BracketedListsParseAsBytes) {
    engine::testing::TestHost host;
    struct Case {
        const char* text;
        bool ok;
        std::vector<uint8_t> bytes;
    };
    // Each element must be a whole number from 0 to 255, with spaces allowed around it. An empty
    // element and an empty list are both refused.
    const Case cases[] = {
        {"[1, 2,255]", true, {1, 2, 255}}, {"[ 7 ]", true, {7}},  {"[1,256]", false, {}},
        {"[1,,2]", false, {}},             {"[]", false, {}},     {"[-1]", false, {}},
        {"[a]", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The 42 must survive a failed parse, even where earlier elements were valid, as in
        // [1,256].
        ConvertHelper::Bytes out{42};
        EXPECT_EQ(ConvertHelper::ConvertToByteArray(c.text, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.bytes : ConvertHelper::Bytes{42});
    }
}

TEST(ConvertHelperTest, ColoursConvertToListsAndBytes) {
    engine::testing::TestHost host;
    // Values beyond a byte wrap instead of being clamped: 257 - 256 = 1 and 300 - 256 = 44.
    EXPECT_EQ(ConvertHelper::ConvertListIntToColor32({257, 0, 0, 300}), (engine::Color32{1, 0, 0, 44}));
    engine::Color32 c{10, 20, 30, 40};
    EXPECT_EQ(ConvertHelper::ConvertColor32ToListInt(c), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(ConvertHelper::ConvertListIntToColor32(ConvertHelper::ConvertColor32ToListInt(c)), c);
    // Components missing from the list become 0, alpha included.
    EXPECT_EQ(ConvertHelper::ConvertListIntToColor32({5}), (engine::Color32{5, 0, 0, 0}));
    // Only the red component is returned.
    EXPECT_EQ(ConvertHelper::Color32ToByte(c), 10);
    EXPECT_EQ(ConvertHelper::Color32ArrayToByteArray({c, {1, 2, 3, 4}}),
              (ConvertHelper::Bytes{10, 20, 30, 40, 1, 2, 3, 4}));
    // No colours give no value at all, not an empty byte list.
    EXPECT_FALSE(ConvertHelper::Color32ArrayToByteArray({}).has_value());
}

// The bytes are the struct's memory image, so the round trip relies on the same type layout on
// both sides.
TEST(ConvertHelperTest, RawBytesRoundTripAndShortInputGivesNothing) {
    struct Plain {
        int32_t a;
        float b;
    };
    auto bytes = ConvertHelper::RawSerializeEx(Plain{7, 2.5f});
    ASSERT_EQ(bytes.size(), sizeof(Plain));
    auto back = ConvertHelper::RawDeserializeEx<Plain>(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->a, 7);
    EXPECT_EQ(back->b, 2.5f);
    // With one byte missing, the input no longer fills the struct, and nothing is returned instead
    // of a partly filled value.
    bytes.pop_back();
    EXPECT_FALSE(ConvertHelper::RawDeserializeEx<Plain>(bytes).has_value());
}

TEST(ConvertHelperTest, ObjectsAreWrittenInTheBinaryObjectFormat) {
    engine::testing::TestHost host;
    // These 17 bytes open the output, so index 17 below is the first byte after them.
    const ConvertHelper::Bytes header{0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0};
    auto text = ConvertHelper::ObjectToByteArray("hi");
    ConvertHelper::Bytes expected = header;
    expected.insert(expected.end(), {6, 1, 0, 0, 0, 2, 'h', 'i', 11});
    EXPECT_EQ(text, expected);

    // The JSON library keeps integers in 64 bits, so even a plain int is written as System.Int64.
    // The name has 12 characters, hence the range from 23 to 35.
    auto number = ConvertHelper::ObjectToByteArray(5);
    ASSERT_TRUE(number.has_value());
    EXPECT_EQ(number->at(17), 4);  // a system class record for the boxed value
    EXPECT_EQ(number->back(), 11);
    EXPECT_EQ(std::string(number->begin() + 23, number->begin() + 35), "System.Int64");

    // Null and JSON objects give no value. A flat array may mix numbers, text, null and booleans,
    // but an array inside an array is refused.
    EXPECT_FALSE(ConvertHelper::ObjectToByteArray(nullptr).has_value());
    EXPECT_FALSE(ConvertHelper::ObjectToByteArray(nlohmann::ordered_json::object()).has_value());
    EXPECT_TRUE(ConvertHelper::ObjectToByteArray(nlohmann::ordered_json::parse(R"([1,"a",null,true])")).has_value());
    EXPECT_FALSE(ConvertHelper::ObjectToByteArray(nlohmann::ordered_json::parse(R"([[1]])")).has_value());
}

// ---- shell extensions ----

TEST(ColorExtensionsTest, HexFormsOfColours) {
    EXPECT_EQ(ColorExtensions::ToHexString(engine::Color::Red()), "FF0000FF");
    // The digits run red, green, blue, alpha. With red at 0x80 or more the top bit is set, so the
    // signed result is negative.
    EXPECT_EQ(ColorExtensions::ToHex(engine::Color::Red()), static_cast<int32_t>(0xFF0000FFu));
    EXPECT_LT(ColorExtensions::ToHex(engine::Color::Red()), 0);
    EXPECT_EQ(ColorExtensions::ToHexString(engine::Color32{1, 0xAB, 0x10, 0}), "01AB1000");
    // Float components are clamped first: 2 gives FF and -1 gives 00. Then 0.5 * 255 = 127.5
    // rounds up to 128, which is 80 in hex.
    EXPECT_EQ(ColorExtensions::ToHexString(engine::Color{2.0f, -1.0f, 0.5f, 1}), "FF0080FF");
    // The comparison has a tolerance: a difference of 0.001 passes and one of 0.01 does not.
    EXPECT_TRUE(ColorExtensions::CompareColor({0.5f, 0, 0, 1}, {0.501f, 0, 0, 1}));
    EXPECT_FALSE(ColorExtensions::CompareColor({0.5f, 0, 0, 1}, {0.51f, 0, 0, 1}));
}

TEST(StringExtensionTest, HexTextParsesToColours) {
    engine::testing::TestHost host;
    struct Case {
        const char* text;
        bool ok;
        engine::Color color;
    };
    // The leading # is optional. Six digits give an opaque colour, and eight add alpha, so the
    // final 20 means 32 / 255.
    const Case cases[] = {
        {"#00FF00", true, {0, 1, 0, 1}},
        {"80FF4020", true, {128 / 255.0f, 1, 64 / 255.0f, 32 / 255.0f}},
        {"zz00ff", false, {}},
        {"", false, {}},
        {"#123456789", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Color out = engine::Color::Gray();
        EXPECT_EQ(StringExtension::TryToColor(c.text, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.color : engine::Color::Gray());
    }
    // ToColor has no way to report failure to its caller, so it returns white and leaves a log
    // line.
    EXPECT_EQ(StringExtension::ToColor("nothex"), engine::Color::White());
    EXPECT_TRUE(host.LogContains("StringExtension : 'nothex' is not a hexadecimal colour"));
}

TEST(DateTimeExtensionTest, TimeSpanText) {
    using std::chrono::hours;
    using std::chrono::milliseconds;
    using std::chrono::minutes;
    using std::chrono::seconds;
    struct Case {
        milliseconds span;
        engine::SystemLanguage language;
        const char* text;
    };
    // Units above the largest non-zero one are left out, but those below it are written even when
    // 0. Whole days are dropped: 26 hours show as 2 h.
    const Case cases[] = {
        {hours(1) + minutes(5) + seconds(9), engine::SystemLanguage::English, "1 h 5 min 9 sec"},
        {minutes(5), engine::SystemLanguage::English, "5 min 0 sec"},
        {seconds(42), engine::SystemLanguage::English, "42 sec"},
        {hours(26) + seconds(3), engine::SystemLanguage::English, "2 h 0 min 3 sec"},
        {minutes(12) + seconds(1), engine::SystemLanguage::Russian, "12 мин 1 сек"},
        {hours(3), engine::SystemLanguage::Russian, "3 час 0 мин 0 сек"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shell::DateTimeExtension::ConvertToStringHoursMinSec(c.span, c.language), c.text);
}

TEST(StringExtensionTest, EditDistance) {
    struct Case {
        const char* a;
        const char* b;
        int distance;
    };
    // Swapping neighbours costs 1. The pair ca and abc costs 3, not 2, because a swapped pair may
    // not be edited again. The Cyrillic pair costs 1, so whole characters are compared and not
    // UTF-8 bytes.
    const Case cases[] = {
        {"", "abc", 3},      {"abc", "", 3},    {"", "", 0},         {"abcd", "acbd", 1},
        {"flaw", "lawn", 2}, {"ca", "abc", 3},  {"kitten", "sitting", 3}, {"ёж", "жё", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "/" + c.b);
        EXPECT_EQ(StringExtension::DamerauLevenshteinDistance(c.a, c.b), c.distance);
        // The arguments are reversed here, which also checks that the distance is the same in both
        // directions.
        EXPECT_EQ(StringExtension::DamerauLevenshteinDistanceTo(c.b, c.a), c.distance);
    }
}

TEST(StringExtensionTest, MarkedSections) {
    engine::testing::TestHost host;
    // Matches do not overlap: after a hit at 0 the search goes on at 2, so index 1 is not
    // reported.
    EXPECT_EQ(StringExtension::AllIndexesOf("aaaa", "aa"), (std::vector<int>{0, 2}));
    EXPECT_TRUE(StringExtension::AllIndexesOf("abc", "").empty());
    EXPECT_TRUE(host.LogContains("the string to find may not be empty"));

    EXPECT_EQ(StringExtension::GetStringBetweenCharacters("x(yz)w", '(', ')'), "yz");
    // A closing character ahead of the opening one gives an empty result, as does a missing
    // opening one.
    EXPECT_EQ(StringExtension::GetStringBetweenCharacters("x)(yz", '(', ')'), "");
    EXPECT_EQ(StringExtension::GetStringBetweenCharacters("xyz)", '(', ')'), "");

    const engine::Color red = engine::Color::Red();
    // The markers themselves are removed, and the tags take their place.
    EXPECT_EQ(StringExtension::ApplyColorToTextBetweenTwoCharacters("a [b] c", '[', ']', red),
              "a <color=#FF0000FF>b</color> c");
    EXPECT_EQ(StringExtension::ApplyColorToTextBetweenTwoCharacters("[x][y]z", '[', ']', red),
              "<color=#FF0000FF>x</color><color=#FF0000FF>y</color>z");
    // With one opening and two closing marks the pairs do not match up, so the text comes back
    // unchanged instead of partly coloured.
    for (const char* unchanged : {"a [b]] c", "plain"})
        EXPECT_EQ(StringExtension::ApplyColorToTextBetweenTwoCharacters(unchanged, '[', ']', red), unchanged);
    EXPECT_EQ(StringExtension::ApplyBoldToString("hi"), "<b>hi</b>");
}

TEST(RendererExtensionTest, CornersInsideTheScreen) {
    // 1000 x 1000 pixels showing world -1.5..1.5 on both axes.
    engine::testing::TestHost host({.screen_width = 1000, .screen_height = 1000});
    auto* camera = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(1.5f);
    camera->transform()->SetPosition({0, 0, -10});
    auto* box = engine::GameObject::Create("box")->transform();
    // A box of size 2 at the origin spans -1 to 1, inside the view of -1.5 to 1.5. Moved to x =
    // 1.5 it spans 0.5 to 2.5 and is cut by the edge; at x = 5 it spans 4 to 6, wholly outside.
    EXPECT_TRUE(Shell::RendererExtension::IsFullyVisibleFrom(box, {2, 2}, camera));
    box->SetPosition({1.5f, 0, 0});
    EXPECT_TRUE(Shell::RendererExtension::IsVisibleFrom(box, {2, 2}, camera));
    EXPECT_FALSE(Shell::RendererExtension::IsFullyVisibleFrom(box, {2, 2}, camera));
    box->SetPosition({5, 0, 0});
    EXPECT_TRUE(Shell::RendererExtension::IsFullyInvisibleFrom(box, {2, 2}, camera));
}

TEST(ImageExtensionsTest, PixelCounts) {
    engine::testing::TestHost host;
    auto tex = engine::Texture::Create(2, 2, engine::Color::Clear());
    tex->SetPixel(0, 0, {255, 0, 0, 255});
    tex->SetPixel(1, 0, {255, 0, 0, 255});
    tex->SetPixel(0, 1, {0, 0, 255, 128});
    // Any alpha above zero counts, so the blue pixel at 128 is included and only the untouched
    // clear pixel is not.
    EXPECT_EQ(Shell::ImageExtensions::NotTransparentPixelsCount(*tex), 3);
    // The painted pixels hold two different colours, yet the result is 1, so this is not simply
    // the number of distinct colours among the pixels counted above.
    EXPECT_EQ(Shell::ImageExtensions::GetColorCountWithoutTransparent(*tex), 1);
    EXPECT_TRUE(host.LogContains("hexColors.Count = 1"));
}

TEST(ListExtensionsTest, AddIfNotNullSkipsNull) {
    int a = 1;
    std::vector<int*> list;
    Shell::ListExtensions::AddIfNotNull(list, &a);
    Shell::ListExtensions::AddIfNotNull(list, static_cast<int*>(nullptr));
    // The list still has one entry, so the null did not take up a slot.
    EXPECT_EQ(list, std::vector<int*>{&a});
}

}  // namespace
