// Ball sort through the real game screen on the device profiles: every ball of every shipped level,
// lifted or jumping between tubes, lies between the toolbars and inside the safe area.

#include "engine/platform/prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/sdl/window.h"
#include "sort_support.h"
#include "tests/app/app_flow_support.h"

namespace {

using namespace sort_test;

class SortScreenFitTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SortScreenFitTest, LiftedAndJumpingBallsOfEveryLevelStayBetweenTheToolbars) {
    const engine::sdl::DeviceProfile* profile = engine::sdl::FindDeviceProfile(GetParam());
    ASSERT_TRUE(profile);
    auto host = app_flow::HostForProfile(GetParam());
    app::RegisterAll();
    GameScripts::LevelTracker::Reset();
    GameScripts::LevelRotationManager::Reset();
    engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
    engine::PlayerPrefs::SetInt("VTR_userAge", 30);
    host->LoadScene(app::kSplashSceneName);
    ASSERT_TRUE(host->StepUntil([] { return app_flow::Ready("MainMenuScene"); }, 1800));
    const engine::Rect screen{0, 0, static_cast<float>(profile->width), static_cast<float>(profile->height)};
    const engine::Rect safe = profile->safe_area.width > 0 ? profile->safe_area : screen;

    const int count = kind_test::ShippedCount("Sort");
    ASSERT_GE(count, 40);
    for (int index = 0; index < count; ++index) {
        SCOPED_TRACE("level " + std::to_string(index + 1));
        Shell::GameSC::Load({Kestrova::LogicGameType::Sort, index}, false);
        ASSERT_TRUE(app_flow::WaitGameScreen(*host));
        SortPlaceContainerManager* manager = Manager();
        ASSERT_NE(manager, nullptr);
        const auto toolbar = [](const char* name) { return app_flow::ScreenRectOf(app_flow::Find(name)->transform()); };
        const float top = std::min(safe.yMax(), toolbar("TopToolbar").yMin());
        const float bottom = std::max(safe.yMin(), toolbar("BottomToolbar").yMax());
        // The share of the ball's height above the free area's top, and whether it lies inside.
        const auto above = [&](SortItem* ball) {
            const engine::Bounds b = ball->Sr()->bounds();
            const engine::Vector2 lo = engine::testing::WorldToScreen(b.min), hi = engine::testing::WorldToScreen(b.max);
            EXPECT_GE(lo.y, bottom - 1) << "on the bottom toolbar";
            EXPECT_GE(lo.x, safe.xMin() - 1);
            EXPECT_LE(hi.x, safe.xMax() + 1);
            return (hi.y - top - 1) / (hi.y - lo.y);
        };

        // Every tube lifts its top run as a tap on it does; a full tube's top ball rises highest.
        for (SortPlaceContainer* tube : manager->PlaceContainers()) tube->RaiseBalls();
        host->StepSeconds(SortPlaceContainer::c_raiseDuration * 2);
        SortItem* highest = nullptr;
        for (SortItem* ball : manager->AllSortItems()) {
            EXPECT_LE(above(ball), 0) << "a " << (ball->IsRaised ? "lifted" : "resting") << " ball under the top toolbar";
            if (!highest || ball->transform()->position().y > highest->transform()->position().y) highest = ball;
        }

        // That ball jumps to the highest other tube, its arc's top the highest a moving ball goes.
        ASSERT_NE(highest, nullptr);
        SortPlaceContainer* to = nullptr;
        for (SortPlaceContainer* tube : manager->PlaceContainers())
            if (tube != highest->CurrentContainer.get() &&
                (!to || tube->transform()->position().y > to->transform()->position().y))
                to = tube;
        ASSERT_NE(to, nullptr);
        to->StartRoutine(to->Jump(highest));
        float worst = -1;
        for (float t = 0; t < SortPlaceContainer::c_jumpDuration + 0.05f; t += 1.0f / 60) {
            host->Step();
            worst = std::max(worst, above(highest));
        }
        EXPECT_LE(worst, 0) << "a jumping ball under the top toolbar";
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, SortScreenFitTest, ::testing::Values("phone", "tablet", "notch"),
                         [](const auto& info) { return info.param; });

}  // namespace
