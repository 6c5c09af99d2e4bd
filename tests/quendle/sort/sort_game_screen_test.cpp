// Ball sort through the real game screen, by taps only: routed by the shell's registry, level 1
// played to one completion, a restart by the screen's button while balls are in flight followed
// by the rebuilt level played to its end, and pictures of the first and a hard level.

#include "sort_support.h"
#include "tests/quendle/kind_screen_support.h"

namespace {

using namespace sort_test;
using kind_test::ShotCase;

class SortGameScreenFixture : public kind_test::KindScreenFixture {
protected:
    SortGameScreenFixture() : KindScreenFixture(Kestrova::LogicGameType::Sort) {}
};

TEST_F(SortGameScreenFixture, TheFirstLevelPlaysByTapsToOneCompletion) {
    StartAnswered();
    Shell::GameSC* screen = Open(0);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(screen->adapter(), static_cast<Kestrova::ILogicGameAdapter*>(Controller()));
    PlayToOneCompletion(screen);
    EXPECT_EQ(host.LogCount("[Quendle] AbstractGameController : Match!"), 1u);
}

TEST_F(SortGameScreenFixture, ARestartWhileBallsFlyReloadsACleanLevelThatPlaysToTheEnd) {
    StartAnswered();
    ASSERT_NE(Open(1), nullptr);
    const Tubes start = Board();
    auto moves = GameScripts::Sort::SolveSort(start, Manager()->Lvl.maxPlaces);
    ASSERT_TRUE(moves);
    TapTube(host, moves->front().from);
    host.StepSeconds(0.15f);
    TapTube(host, moves->front().to);
    host.StepSeconds(0.1f);
    ASSERT_FALSE(Manager()->clickIsPossible()) << "a ball is in flight";
    Shell::GameSC* screen = Restart();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Board(), start);
    EXPECT_EQ(Manager()->chosenContainer(), nullptr);
    EXPECT_TRUE(Manager()->clickIsPossible());
    int scenes = 0;
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
        scenes += engine::SceneManager::GetSceneAt(i)->name() == "GameSort";
    EXPECT_EQ(scenes, 1);
    PlayToOneCompletion(screen);
}

class SortScreenshotTest : public SortGameScreenFixture, public ::testing::WithParamInterface<ShotCase> {};

// PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the pictures.
TEST_P(SortScreenshotTest, DrawsTheTubesAndEveryBallInItsColourAtPhoneSize) {
    StartAnswered();
    ASSERT_NE(Open(GetParam().index), nullptr);
    host.StepSeconds(2);
    auto shot = kind_test::SaveScreenshot(host, GetParam().file);
    ASSERT_TRUE(shot);
    for (SortItem* ball : Manager()->AllSortItems()) {
        // a point of the ball beside its mark
        const engine::Vector3 at = ball->transform()->position() + engine::Vector3{ball->Height() * 0.3f, 0, 0};
        const engine::Vector2 p = engine::testing::WorldToScreen(at);
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < 1080 && p.y < 1920);
        const engine::Color32 c = shot->GetPixel(static_cast<int>(p.x), shot->height - 1 - static_cast<int>(p.y));
        const engine::Color want = ball->DefaultColor;
        EXPECT_NEAR(c.r, want.r * 255, 40) << "ball " << ball->Representation;
        EXPECT_NEAR(c.g, want.g * 255, 40) << "ball " << ball->Representation;
        EXPECT_NEAR(c.b, want.b * 255, 40) << "ball " << ball->Representation;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SortScreenshotTest,
                         ::testing::Values(ShotCase{0, "quendle_sort_level1_phone.png"},
                                           ShotCase{43, "quendle_sort_hard_phone.png"}));

}  // namespace
