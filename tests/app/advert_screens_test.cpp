// The desktop adverts over the real screens at each device size: the Skip advert over the game
// screen and the advert after a level over the level-complete screen. The back key closes the
// advert and reaches no screen beneath; the close button sits in the safe area clear of the game
// screen's toolbars. PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the pictures.

#include <cstdlib>
#include <filesystem>

#include "app_flow_support.h"
#include "core/ads/appodeal_ads_provider.h"
#include "engine/render/render_system.h"
#include "engine/sdl/rasterizer.h"
#include "engine/sdl/window.h"
#include "shell/core/localization_manager.h"

namespace {

using namespace app_flow;
using Kestrova::Runtime::Managers::Ads::AppodealAdsProvider;
using Kestrova::Runtime::Managers::Ads::DesktopAdSettings;

// Corner 0 is the bottom left and corner 2 the top right, so their differences give the width and
// height. The cast is unchecked, so the object must exist and carry a RectTransform; ScreenRectOf,
// by contrast, returns an empty rect for anything else.
engine::Rect ScreenRect(engine::GameObject* go) {
    engine::Vector3 c[4];
    static_cast<engine::RectTransform*>(go->transform())->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// Strict comparisons on both axes, so rects that only touch do not overlap: with a from x 0 to 10
// and b starting at x 10, the test 10 < 10 fails.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class AdvertScreens : public ProfileFixture {
protected:
    void SetUp() override {
        // The base creates the host and the picture folder. The provider below must be in place
        // before a test loads the splash; the base's TearDown clears it again.
        ProfileFixture::SetUp();
        DesktopAdSettings settings;
        settings.loadDelaySeconds = 0;
        // Far longer than an advert stays up here: between the tap and the back key pass only a
        // few frames of 1/60 second, so the key closes the advert and not its own end.
        settings.advertSeconds = 60;
        app::SetAdsProviderForStartup(std::make_shared<AppodealAdsProvider>(
            AppodealAdsProvider::Config("key", true, 30, true, false), Shell::GameAdsManager::DesktopSdk(settings)));
    }

    // Names the picture by case and profile, such as advert_skip_en_phone.png. A failed save marks
    // the test as failed but returns only from this helper, so the steps after it still run.
    void Shot(const std::string& name) {
        engine::RenderSystem::Get().Build();
        ASSERT_TRUE(engine::sdl::SaveScreenshotPng((dir / ("advert_" + name + "_" + GetParam() + ".png")).string()));
    }

    // Looks the button up afresh on each call and gives null while no advert is active, which lets
    // a wait use it as its condition.
    static engine::GameObject* CloseButton() {
        engine::GameObject* advert = Find("DesktopAdvert");
        engine::Transform* close = advert ? advert->transform()->Find("Panel/SafeArea/CloseButton") : nullptr;
        return close ? close->gameObject() : nullptr;
    }
};

TEST_P(AdvertScreens, TheBackKeyClosesEitherAdvertAndReachesNoScreenBeneath) {
    // Consent and age are stored before the splash loads, so the start-up goes to the menu without
    // its questions.
    engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
    engine::PlayerPrefs::SetInt("VTR_userAge", 30);
    host->LoadScene(app::kSplashSceneName);
    ASSERT_TRUE(host->StepUntil([] { return Ready("MainMenuScene"); }, 1800));
    ASSERT_TRUE(TapNamed(*host, "PlayButton"));
    ASSERT_TRUE(host->StepUntil([] { return Find("SkipButton") && Ready("GameScene"); }, 1200));
    // Both rects are taken before the advert opens, while the game screen is known to be ready.
    const engine::Rect toolbar = ScreenRect(Find("TopToolbar"));
    const engine::Rect skip = ScreenRect(Find("SkipButton"));

    // Skip: a rewarded advert over the game screen.
    ASSERT_TRUE(TapNamed(*host, "SkipButton"));
    ASSERT_TRUE(CloseButton()) << "the rewarded advert shows";
    host->Step(2);
    const engine::Rect close = ScreenRect(CloseButton());
    const engine::Rect safe = engine::Screen::safeArea();
    // The four checks together hold every edge of the button inside the safe area, which comes
    // from the device profile.
    EXPECT_GE(close.x, safe.x);
    EXPECT_GE(close.y, safe.y);
    EXPECT_LE(close.x + close.width, safe.x + safe.width);
    EXPECT_LE(close.y + close.height, safe.y + safe.height);
    EXPECT_FALSE(Overlap(close, toolbar)) << "clear of the top toolbar";
    EXPECT_FALSE(Overlap(close, skip)) << "clear of Skip";
    Shot("skip_en");
    PressBackKey(*host);
    EXPECT_EQ(Find("DesktopAdvert"), nullptr) << "the back key closed the advert";
    EXPECT_FALSE(host->LogContains("GameSC : PauseBtnTapped")) << "and paused nothing beneath";
    Shell::GameSC* next = nullptr;
    // The old screen is also loaded and ready, so the kind tells them apart: a fresh profile
    // starts on Puzzle, and Memory follows. The screen is looked up each frame because the skip
    // brings a new one, and next keeps it for the steps below.
    ASSERT_TRUE(host->StepUntil([&] {
        next = FindComponent<Shell::GameSC>();
        return next && next->gameLoaded() && Ready("GameScene") &&
               next->levelData()->logicGameType() == LogicGameType::Memory;
    }, 1200)) << "an advert closed early still skips";
    EXPECT_FALSE(host->LogContains("GameSC : PauseBtnTapped"));

    // After a level, in Russian: the advert between the level-complete screen and the next level.
    bool switched = false;
    // The callback sets a local flag by reference, so the wait below must see it before the test
    // moves on.
    Shell::LocalizationManager::Instance()->SwitchLanguage(Shell::Language::Russian, [&](bool) { switched = true; });
    ASSERT_TRUE(host->StepUntil([&] { return switched; }));
    // Completes the level without playing it.
    next->WinLevelBtnTapped();
    ASSERT_TRUE(host->StepUntil([] { return Ready("LevelCompleteScene"); }, 900));
    ASSERT_TRUE(TapNamed(*host, "ContinueButton"));
    // Unlike after Skip, the advert is waited for here, up to 1200 frames or 20 seconds.
    ASSERT_TRUE(host->StepUntil([] { return CloseButton() != nullptr; }, 1200)) << "the advert after a level shows";
    host->Step(2);
    EXPECT_EQ(Find("DesktopAdvert")->transform()->Find("Panel/Text")->gameObject()->GetComponent<engine::Text>()->text(),
              "Реклама");
    Shot("after_level_ru");
    PressBackKey(*host);
    EXPECT_EQ(Find("DesktopAdvert"), nullptr) << "the back key closed the advert";
    EXPECT_FALSE(host->LogContains("LevelCompleteSC : OnHardwareBackBtnTapped")) << "and reached no screen beneath";
    // Pipes is third after Puzzle and Memory, so reaching it shows that the level won above was
    // counted.
    ASSERT_TRUE(host->StepUntil([&] {
        Shell::GameSC* game = FindComponent<Shell::GameSC>();
        return game && game->gameLoaded() && Ready("GameScene") && game->levelData()->logicGameType() == LogicGameType::Pipes;
    }, 1200)) << "the next level follows the advert";
    EXPECT_FALSE(host->LogContains("GameSC : PauseBtnTapped"));
}

// Each value must be a known device profile, or SetUp fails for lack of a host. It also serves as
// the test's suffix, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Profiles, AdvertScreens, ::testing::Values("phone", "tablet", "notch"),
                         [](const auto& info) { return info.param; });

}  // namespace
