// Unblock through the real game screen, by drags only: routed by the shell's registry, level 1
// played to one completion, a restart by the screen's button in the middle of a drag followed by
// the rebuilt level played to its end, and pictures of the first and a hard level.

#include "tests/quendle/kind_screen_support.h"
#include "unblock_support.h"

namespace {

using namespace unblock_test;
using kind_test::ShotCase;

class UnblockGameScreenFixture : public kind_test::KindScreenFixture {
protected:
    UnblockGameScreenFixture() : KindScreenFixture(Kestrova::LogicGameType::Unblock) {}
};

TEST_F(UnblockGameScreenFixture, TheFirstLevelPlaysByDragsToOneCompletion) {
    StartAnswered();
    Shell::GameSC* screen = Open(0);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(Controller(), nullptr);
    PlayToOneCompletion(screen);
}

TEST_F(UnblockGameScreenFixture, ARestartDuringADragReloadsACleanLevelThatPlaysToTheEnd) {
    StartAnswered();
    ASSERT_NE(Open(1), nullptr);
    const IntMatrix start = *Controller()->levelModel()->Matrix;
    std::vector<UnblockStep> path;
    ASSERT_GE(GameScripts::Unblock::UnblockMVP::SolveUnblock(start, &path), 1);
    DragStep(host, path.front(), 1.0f, false);
    engine::testing::Release(host);
    host.Step(1);
    Shell::GameSC* screen = Restart();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(*Controller()->levelModel()->Matrix, start);
    PlayToOneCompletion(screen);
}

class UnblockScreenshotTest : public UnblockGameScreenFixture, public ::testing::WithParamInterface<ShotCase> {};

// PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the pictures.
TEST_P(UnblockScreenshotTest, DrawsTheBoardAndTheMainBlockInRedAtPhoneSize) {
    StartAnswered();
    ASSERT_NE(Open(GetParam().index), nullptr);
    host.StepSeconds(2);
    auto shot = kind_test::SaveScreenshot(host, GetParam().file);
    ASSERT_TRUE(shot);
    UnblockItemView* main = Field()->ItemSpawner->MainItem.get();
    ASSERT_NE(main, nullptr);
    const engine::Vector2 p = engine::testing::WorldToScreen(main->Visual()->position() + engine::Vector3{0, -0.2f, 0});
    const engine::Color32 c = shot->GetPixel(static_cast<int>(p.x), shot->height - 1 - static_cast<int>(p.y));
    EXPECT_GT(c.r, c.g + 80) << "the main block is red";
}

INSTANTIATE_TEST_SUITE_P(Levels, UnblockScreenshotTest,
                         ::testing::Values(ShotCase{0, "quendle_unblock_level1_phone.png"},
                                           ShotCase{43, "quendle_unblock_hard_phone.png"}));

}  // namespace
