/*
 * Checks three helpers that turn outside data into text or values: query strings into ordered
 * parameters, system information into an "about" line, and frame times into an on-screen label.
 * The device test reads the same system sources itself and compares the results. The display test
 * fixes the screen size and frame length, so that its numbers can be worked out by hand.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cctype>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/device_info_helper.h"
#include "core/utils/fps_display.h"
#include "core/utils/http_utils.h"
#include "engine/platform/application.h"
#include "engine/testing/test_host.h"
#include "engine/ui/rect_transform.h"

using namespace Kestrova::Runtime::Utils;
using engine::testing::TestHost;
using Pairs = std::vector<std::pair<std::string, std::string>>;

namespace {
// Copying into a vector of pairs makes the comparison cover the order of the parameters as well as
// their content.
Pairs Entries(const HttpUtils::QueryParameters& parameters) {
    return Pairs(parameters.begin(), parameters.end());
}
}  // namespace

TEST(HttpUtilsTest, ParsesQueryParametersInOrder) {
    struct Case {
        const char* uri;
        Pairs expected;
    };
    // A pair begins after '?' or '&' and needs a '=' to count, so "?a&b=2" yields just b. Text
    // after '#' is left out. A later '?' is ordinary text inside a key or value: "?a=1?b=2" gives
    // a the value "1?b". Percent escapes are decoded in both keys and values, while '+' stays a
    // plus sign.
    const Case cases[] = {
        {"https://example.org/p?a=1&b=hello%20world#frag=x", {{"a", "1"}, {"b", "hello world"}}},
        {"?a=&b=2", {{"a", ""}, {"b", "2"}}},
        {"?a&b=2", {{"b", "2"}}},
        {"no query at all", {}},
        {"", {}},
        {"link://open?z=9&a=1", {{"z", "9"}, {"a", "1"}}},  // match order, not sorted
        {"?q=a+b&name=%D0%90%D0%BD%D1%8F", {{"q", "a+b"}, {"name", "Аня"}}},
        {"?a=1=2&b=3", {{"a", "1"}, {"b", "3"}}},  // a value stops at '='
        {"?a=1?b=2", {{"a", "1?b"}}},
        {"prefix&x=1", {{"x", "1"}}},
        {"?%6Bey=v", {{"key", "v"}}},
        {"?x?y&z=1", {{"z", "1"}}},
        {"?&?=x&?b=1", {{"?", "x"}, {"?b", "1"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Entries(HttpUtils::ParseQueryString(c.uri)), c.expected) << c.uri;
}

TEST(HttpUtilsTest, ALongRunOfSeparatorsIsReadInOnePass) {
    // Each '?' used to rescan the rest of the text: a megabyte of them took hours.
    const std::string uri = std::string(1 << 20, '?') + "&a=1" + std::string(1 << 20, '&');
    // The 1,048,576 separators on each side add no entries, as none of them is followed by a key
    // with '='.
    EXPECT_EQ(Entries(HttpUtils::ParseQueryString(uri)), (Pairs{{"a", "1"}}));
}

TEST(HttpUtilsTest, RepeatedKeysAndBadEscapesAreLoggedNotFatal) {
    TestHost host;
    // The repeated a keeps both its first value and its first position, so 3 is dropped and the
    // order stays a, b.
    EXPECT_EQ(Entries(HttpUtils::ParseQueryString("?a=1&b=2&a=3")),
              (Pairs{{"a", "1"}, {"b", "2"}}));
    EXPECT_TRUE(
        host.LogContains("HttpUtils : The parameter a is repeated; the first value is kept"));

    struct Case {
        const char* uri;
        Pairs expected;
    };
    // A bad escape stays in the value as typed while the rest is still decoded: "%41%FF%42"
    // becomes "A%FFB". "%D0x" fails because D0 starts a two-byte character and x can't continue
    // it.
    const Case cases[] = {
        {"?a=100%", {{"a", "100%"}}},       {"?a=%zz1", {{"a", "%zz1"}}},
        {"?a=%FF", {{"a", "%FF"}}},          // not UTF-8
        {"?a=%D0x", {{"a", "%D0x"}}},        // cut-off sequence
        {"?a=%41%FF%42", {{"a", "A%FFB"}}},  // the good escapes still decode
    };
    for (const Case& c : cases) {
        // Each case expects the same message, so one left from the previous case would hide a
        // missing one.
        host.ClearLog();
        EXPECT_EQ(Entries(HttpUtils::ParseQueryString(c.uri)), c.expected) << c.uri;
        EXPECT_TRUE(host.LogContains("HttpUtils : Malformed percent escape in the parameter a"))
            << c.uri;
    }
}

TEST(DeviceInfoHelperTest, DescribesAppAndDevice) {
    TestHost host;
    // The name and version are kept here so that the end of the test can put them back.
    const std::string product = engine::Application::ProductName();
    const std::string version = engine::Application::Version();
    engine::Application::SetProductName("Ladder");
    engine::Application::SetVersion("1.2.3");
    // The system and model as this machine reports them, read here without the helper.
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    const std::string system = std::string(u.sysname) + " " + u.release;
    std::string model;
    // The file may be missing, for example on machines without DMI data; the model then stays
    // empty and the fallback below applies.
    std::ifstream dmi("/sys/class/dmi/id/product_name");
    if (dmi) std::getline(dmi, model);
    while (!model.empty() && std::isspace(static_cast<unsigned char>(model.back()))) model.pop_back();
    // Also covers a file that holds nothing but white space, which the trimming above reduces to
    // an empty string. The machine architecture then stands in for the model.
    if (model.empty()) model = u.machine;
    EXPECT_EQ(std::string(u.sysname), "Linux");
    EXPECT_EQ(DeviceInfoHelper::OperatingSystem(), system);
    EXPECT_EQ(DeviceInfoHelper::DeviceModel(), model);
    EXPECT_EQ(DeviceInfoHelper::GetAboutDeviceString(), "Ladder (1.2.3, " + system + ", " + model + ")");
    engine::Application::SetProductName(product);
    engine::Application::SetVersion(version);
}

TEST(FPSDisplayTest, SmoothsTheFrameTimeAndLabelsTheCorner) {
    TestHost host({.screen_width = 1000, .screen_height = 1500, .frame_dt = 0.02f});
    auto* display = engine::GameObject::Create("FPS")->AddComponent<FPSDisplay>();
    // No frame has been measured yet, so the time is 0 and the rate, its reciprocal, is infinite;
    // the label has to cope with that.
    EXPECT_EQ(display->LabelText(), "0.0 ms (Infinity fps)");

    host.Step();
    // A frame moves the value a tenth of the way to the real frame time: from 0 towards 0.02 s
    // gives 0.002 s, shown as 2.0 ms or 500 fps.
    EXPECT_FLOAT_EQ(display->deltaTime(), 0.002f);
    EXPECT_EQ(display->LabelText(), "2.0 ms (500 fps)");
    host.Step(200);
    // The remaining gap shrinks to nine tenths per frame, so after 201 frames it is far below the
    // tolerance and the rate settles at 1 / 0.02 = 50.
    EXPECT_NEAR(display->deltaTime(), 0.02f, 1e-5f);
    EXPECT_EQ(display->LabelText(), "20.0 ms (50 fps)");

    engine::Text* label = display->label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "20.0 ms (50 fps)");
    EXPECT_EQ(label->fontSize(), 30);  // 2 % of the height
    EXPECT_EQ(label->alignment(), engine::TextAnchor::UpperLeft);
    EXPECT_EQ(label->color(), engine::Color(1, 1, 1, 0.5f));
    engine::Rect rect = label->rectTransform()->rect();
    EXPECT_FLOAT_EQ(rect.width, 1000);
    // The label spans the full width, and its height equals the font size: 1500 * 2 / 100 = 30.
    EXPECT_FLOAT_EQ(rect.height, 30);

    // Removing the component takes its label away.
    engine::Ref<engine::GameObject> overlay =
        label->gameObject()->transform()->parent()->gameObject();
    // The component is destroyed, not the object it sits on. The label's parent must go with it,
    // which the reference shows by turning false after a frame.
    engine::DestroyImmediate(display);
    host.Step();
    EXPECT_FALSE(overlay);
}
