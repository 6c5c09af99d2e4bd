/*
 * Checks the app config in two ways. One test loads the authored bundle through a host and looks
 * for its parts, so a broken asset shows up here. The others need no host: they call the colour
 * parser or build small config objects from JSON literals, then check the values derived from
 * them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/testing/test_host.h"
#include "shell/core/app_config.h"

using namespace Shell;

TEST(AppConfigTest, AuthoredBundleLoadsWithBothThemesAndItsParts) {
    engine::testing::TestHost host;
    auto config = engine::Resources::LoadConfig<AppConfigData>("Configs/AppConfigData");
    ASSERT_NE(config, nullptr);
    // Loading must also be silent under this prefix, as a non-null config alone would not show
    // that.
    EXPECT_FALSE(host.LogContains("AppConfigData :"));
    EXPECT_EQ(config->Common().TargetFps(), 60);
    EXPECT_FALSE(config->Common().AppPolicyLink().empty());
    EXPECT_EQ(config->Common().AppodealApiKey(), "test-ads-key-android");  // every platform but iPhone
    for (const char* key : {"background", "text_main", "accent"}) {
        SCOPED_TRACE(key);
        engine::Color light = config->GetThemesConfig().GetColor(key, Theme::Default);
        engine::Color dark = config->GetThemesConfig().GetColor(key, Theme::Dark);
        EXPECT_NE(light, engine::Color::Clear());
        // A key given the same colour in both themes fails here.
        EXPECT_NE(light, dark);
    }
    ASSERT_NE(config->GetRanksConfig(), nullptr);
    EXPECT_GT(config->GetRanksConfig()->ranksList().size(), 1u);
    EXPECT_NE(config->AdPlacement(), nullptr);
    ASSERT_EQ(config->BGMusicConfigs().size(), 1u);
    EXPECT_FLOAT_EQ(config->BGMusicConfigs()[0].volume, 0.8f);
}

TEST(AppConfigTest, ColoursParseOnlyInTheHtmlForms) {
    struct Case {
        const char* text;
        bool ok;
        engine::Color color;
    };
    // Six digits mean full alpha, and eight carry alpha last: hex 80 is 128, so 128/255 or about
    // 0.5. The # is required, and four digits or a non-hex letter are refused.
    const Case cases[] = {
        {"#FF0000", true, {1, 0, 0, 1}},
        {"#00FF0080", true, {0, 1, 0, 128 / 255.0f}},
        {"FF0000", false, {}},
        {"#FF00", false, {}},
        {"#GG0000", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from a grey that no case yields, so a refused text that still wrote to the output
        // would be noticed.
        engine::Color out{0.5f, 0.5f, 0.5f, 0.5f};
        EXPECT_EQ(TryParseHtmlColor(c.text, out), c.ok);
        if (c.ok) EXPECT_EQ(out, c.color);
        else EXPECT_EQ(out, (engine::Color{0.5f, 0.5f, 0.5f, 0.5f}));
    }
}

TEST(AppConfigTest, OffsetsAddTurnsAndTheBannerGap) {
    // The turns offset counts only when asked for: 200 + 80 = 280, else 200.
    auto offsets = nlohmann::json{{"_topOffset", 200}, {"_turnsTopOffset", 80}, {"_betweenGameAndBottomBannerOffset", 30}}
                       .get<LogicGamePropertiesConfigData>();
    EXPECT_FLOAT_EQ(offsets.GetTopOffsetPix(true), 280);
    EXPECT_FLOAT_EQ(offsets.GetTopOffsetPix(false), 200);
    EXPECT_FLOAT_EQ(offsets.GetBottomOffsetPix(), 30);
    // The delegate's pixels are added to the configured gap, 150 + 30 = 180. Setting null takes
    // the delegate away and leaves the gap of 30.
    offsets.SetGetBottomOffsetPixDelegate([] { return 150.0f; });
    EXPECT_FLOAT_EQ(offsets.GetBottomOffsetPix(), 180);
    offsets.SetGetBottomOffsetPixDelegate(nullptr);
    EXPECT_FLOAT_EQ(offsets.GetBottomOffsetPix(), 30);
}

TEST(AppConfigTest, CopyrightShowsOneYearOrTheSpanToThisYear) {
    struct Case {
        int begin, now;
        const char* shown;
    };
    // A span appears only when the begin year lies before the current one. A begin year of 2027
    // seen in 2026 shows 2027 alone, not a backward span.
    for (Case c : {Case{2026, 2026, "© 2026, Makers"}, Case{2027, 2026, "© 2027, Makers"},
                   Case{2024, 2026, "© 2024-2026, Makers"}}) {
        auto common = nlohmann::json{{"_copyrightBeginYear", c.begin}, {"_companyName", "Makers"}}
                          .get<Shell::AppCommonConfigData>();
        EXPECT_EQ(common.GetCopyRightString(c.now), c.shown);
    }
}
