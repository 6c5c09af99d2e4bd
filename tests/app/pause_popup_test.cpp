// The pause popup over every kind's level with the desktop banner shown, at each device size and in
// both languages: the panel lies whole in the safe area, clear of both toolbars and of the banner,
// and every one of its buttons and switches takes a touch anywhere on it.

#include <string>
#include <vector>

#include "app_flow_support.h"
#include "core/ads/appodeal_ads_provider.h"
#include "engine/platform/prefs.h"
#include "engine/ui/ui_raycast.h"

namespace {

using namespace app_flow;
using Kestrova::Runtime::Managers::Ads::AppodealAdsProvider;
using Kestrova::Runtime::Managers::Ads::DesktopAdSettings;

// One run of the suite: `profile` picks the device the host is made for and `language` goes into
// the saved-language preference before a scene loads. Both strings also form the test's name,
// where gtest accepts just letters, digits and underscores.
struct PauseCase {
    const char* profile;
    const char* language;
};

// Half a unit of slack per side absorbs rounding: against an outer xMin of 100, an inner xMin of
// 99.6 still counts as inside and 99.4 does not.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.xMin() >= outer.xMin() - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
           inner.yMin() >= outer.yMin() - 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
}

// The comparisons are strict, so rects that merely share an edge do not overlap: spans 0 to 10 and
// 10 to 20 fail on 10 < 10.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

std::string Show(const engine::Rect& r) {
    return "(" + std::to_string(r.xMin()) + ", " + std::to_string(r.yMin()) + ")-(" + std::to_string(r.xMax()) + ", " +
           std::to_string(r.yMax()) + ")";
}

// The topmost UI object under a screen point is `target` or lies inside it.
bool Hits(engine::Vector2 point, engine::GameObject* target) {
    const auto hits = engine::RaycastUI(point);
    if (hits.empty() || !hits.front().gameObject) return false;
    // The hit is often a child such as a caption, so the walk climbs from it to the root. A
    // picture of another object lying over the control leads up a different branch and ends in
    // false.
    for (engine::Transform* t = hits.front().gameObject->transform(); t; t = t->parent())
        if (t->gameObject() == target) return true;
    return false;
}

class PausePopupPlace : public ::testing::TestWithParam<PauseCase> {
protected:
    std::unique_ptr<TestHost> host;

    // The adverts and the preferences are in place before the test loads the splash scene, because
    // start-up takes them from there. Policy and age are answered in advance, since the test taps
    // no such question on its way to the menu.
    void SetUp() override {
        host = HostForProfile(GetParam().profile);
        ASSERT_TRUE(host);
        app::RegisterAll();
        DesktopAdSettings settings;
        settings.loadDelaySeconds = 0;
        app::SetAdsProviderForStartup(std::make_shared<AppodealAdsProvider>(
            AppodealAdsProvider::Config("key", true, 30, true, false), Shell::GameAdsManager::DesktopSdk(settings)));
        engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
        engine::PlayerPrefs::SetInt("VTR_userAge", 30);
        engine::PlayerPrefs::SetString("savedLanguage", GetParam().language);
    }
    // The provider is set through a free function and not through the host, so it is cleared here;
    // otherwise it would carry over into the next test of the process.
    void TearDown() override { app::SetAdsProviderForStartup(nullptr); }

    // Looks the popup up anew at each call, as a new one opens for each kind. A missing popup or
    // path gives a default rect instead of a crash.
    static engine::Rect RectOf(const char* path) {
        engine::GameObject* popup = Find("PausePopup");
        engine::Transform* t = popup ? popup->transform()->Find(path) : nullptr;
        return t ? ScreenRectOf(t) : engine::Rect{};
    }
};

TEST_P(PausePopupPlace, ThePanelIsWholeAboveTheBannerAndBetweenTheToolbarsOnEveryKind) {
    host->LoadScene(app::kSplashSceneName);
    ASSERT_TRUE(host->StepUntil([] { return Ready("MainMenuScene"); }, 1800));
    // The casts cover the enum's values 0 to 15; a kind with a higher value needs this bound
    // raised.
    for (int kind = 0; kind < 16; ++kind) {
        const auto type = static_cast<LogicGameType>(kind);
        SCOPED_TRACE(Kestrova::ToText(type));
        Shell::GameSC::Load({type, 1}, false);
        ASSERT_TRUE(WaitGameScreen(*host)) << "at " << ActiveScene();
        ASSERT_TRUE(host->StepUntil([] { return Find("DesktopBanner") != nullptr; }, 300)) << "no banner";
        host->StepSeconds(0.5f);
        ASSERT_TRUE(TapNamed(*host, "PauseButton"));
        // The rects below are read after this wait, so that they describe the opened panel and not
        // one still on its way in.
        host->StepSeconds(0.8f);
        ASSERT_TRUE(Find("PausePopup"));

        const engine::Rect body = RectOf("SafeArea/Body");
        const engine::Rect banner = ScreenRectOf(Find("DesktopBanner")->transform()->Find("Panel"));
        const engine::Rect top = ScreenRectOf(Find("TopToolbar")->transform());
        const engine::Rect bottom = ScreenRectOf(Find("BottomToolbar")->transform());
        // An empty rect could slip through the overlap checks below without proving anything, so
        // body and banner must first have a height.
        ASSERT_GT(body.height, 0);
        ASSERT_GT(banner.height, 0);
        EXPECT_TRUE(Inside(body, engine::Screen::safeArea())) << Show(body) << " in the safe area " << Show(engine::Screen::safeArea());
        EXPECT_FALSE(Overlap(body, banner)) << Show(body) << " over the banner " << Show(banner);
        EXPECT_FALSE(Overlap(body, top)) << Show(body) << " over the top toolbar " << Show(top);
        EXPECT_FALSE(Overlap(body, bottom)) << Show(body) << " over the bottom toolbar " << Show(bottom);

        // Every control inside the panel, and a touch at each of its corners reaches it.
        for (const char* path : {"SafeArea/Body/QuitButton", "SafeArea/Body/ContinueButton",
                                 "SafeArea/Body/SoundsRow/Switch", "SafeArea/Body/MusicRow/Switch",
                                 "SafeArea/Body/VibrationRow/Switch"}) {
            engine::GameObject* control = Find("PausePopup")->transform()->Find(path)->gameObject();
            const engine::Rect r = ScreenRectOf(control->transform());
            EXPECT_TRUE(Inside(r, body)) << path << " " << Show(r);
            // Corners are tried 3 units in from the edges: a control spanning 100 to 200 is
            // touched at 103 and 197. A point exactly on the border could miss through rounding
            // alone.
            const float in = 3;
            for (engine::Vector2 p : {engine::Vector2{r.xMin() + in, r.yMin() + in}, engine::Vector2{r.xMax() - in, r.yMin() + in},
                                      engine::Vector2{r.xMin() + in, r.yMax() - in}, engine::Vector2{r.xMax() - in, r.yMax() - in}})
                EXPECT_TRUE(Hits(p, control)) << path << " not reached at (" << p.x << ", " << p.y << ")";
        }
        // The captions stay on one line.
        for (const char* path : {"SafeArea/Body/QuitButton/Caption", "SafeArea/Body/ContinueButton/Caption"})
            EXPECT_EQ(Find("PausePopup")->transform()->Find(path)->gameObject()->GetComponent<engine::Text>()->lineCount(), 1)
                << path;

        // Continue, touched low on its edge, closes the popup.
        const engine::Rect resume = RectOf("SafeArea/Body/ContinueButton");
        engine::testing::Tap(*host, {resume.center().x, resume.yMin() + 3});
        // An expectation and not an assertion, so a kind whose popup stays open is reported and
        // the loop still goes on to the next kind.
        EXPECT_TRUE(host->StepUntil([] { return Find("PausePopup") == nullptr; }, 120)) << "Continue closed nothing";
    }
}

// Three profiles times two languages, named like phone_en or notch_ru.
INSTANTIATE_TEST_SUITE_P(ProfilesAndLanguages, PausePopupPlace,
                         ::testing::Values(PauseCase{"phone", "en"}, PauseCase{"phone", "ru"}, PauseCase{"tablet", "en"},
                                           PauseCase{"tablet", "ru"}, PauseCase{"notch", "en"}, PauseCase{"notch", "ru"}),
                         [](const auto& info) { return std::string(info.param.profile) + "_" + info.param.language; });

}  // namespace
