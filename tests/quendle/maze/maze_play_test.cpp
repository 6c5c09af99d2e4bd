// The rotating maze played by touches only: from the game screen (routed by the shell's registry)
// and beside the shell's stand-in; one completion per level; bad assets load as an empty level that
// still reaches the shell.

#include "tests/app/app_flow_support.h"
#include "tests/quendle/kind_screen_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/application.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "maze_support.h"

namespace {

using namespace maze_test;

// Runs whole maze games through the host: a level is loaded, touches or idle time are stepped
// through, and the outcome is read from the log, the shell's record and the objects in the scene.
// Positions are compared with values derived from the controller's scale, so the checks do not
// depend on one screen layout. Bad assets are tried by pointing the assets path at an altered copy
// during the load. The last tests save a rendered frame and read one pixel back.
class MazeGameScreenFixture : public kind_test::FreshGameScreenFixture {};

TEST_F(MazeGameScreenFixture, TheFirstLevelPlaysThroughTheGameScreenByTouchesAndCompletesOnce) {
    StartAnswered();
    Shell::GameSC::Load({Kestrova::LogicGameType::Maze, 0}, false);
    Shell::GameSC* screen = WaitGame();
    ASSERT_NE(screen, nullptr);
    MazeGameController* c = Controller();
    ASSERT_NE(c, nullptr);
    // The cast to the interface gives the pointer the screen holds, so equality means the screen
    // drives this very controller and not another one.
    EXPECT_EQ(screen->adapter(), static_cast<Kestrova::ILogicGameAdapter*>(c));
    host.StepSeconds(1);
    ASSERT_TRUE(PlayByTouches(host, 60));
    engine::Ref<Shell::GameSC> screenRef(screen);
    // The wait also ends if the screen goes away, since the reference then tests false; the next
    // assertion tells that apart from a completed game.
    host.StepUntil([&] { return !screenRef || screenRef->completed(); }, 240);
    ASSERT_TRUE(screenRef && screenRef->completed());
    // The match is logged by the controller and the completion by the screen, so the two counts
    // catch a repeat at either end.
    EXPECT_EQ(host.LogCount("GameSC : OnGameCompleted True"), 1u);
    EXPECT_EQ(host.LogCount("[Quendle] AbstractGameController : Match!"), 1u);
}

TEST_F(MazeFixture, AHardLevelPlaysByTouchesBesideTheShellAndTheBallStaysStillAfterTheWin) {
    Load(30);
    ASSERT_TRUE(PlayByTouches(host, 90));
    MazeGameController* c = Controller();
    host.Step(3);
    ASSERT_NE(c->Ball(), nullptr);
    EXPECT_EQ(c->Ball()->GetComponent<engine::Rigidbody2D>(), nullptr) << "the ball's body goes at the win";
    const engine::Vector3 p = c->Ball()->transform()->position();
    host.StepSeconds(1.5f);
    // Exact equality is meant: without a body nothing should move the ball, and even a slight fall
    // would change y.
    EXPECT_EQ(c->Ball()->transform()->position().y, p.y);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

TEST_F(MazeFixture, TheFieldRunsFromTheTopOfTheTurningCircleDownToTheLine) {
    Load(1, false);
    MazeGameController* c = Controller();
    const float s = c->CalculateScale().x;
    // The turning square's corners sweep a circle whose diameter is its diagonal. With a side of
    // 10, d is about 14.14: the field's top lies 7.07 above the maze's centre, its height is
    // 15.56, and so its bottom is 8.49 below the centre, which is 0.6 d, where the line sits.
    const float d = s * std::sqrt(2.0f);
    EXPECT_NEAR(c->BotLine()->transform()->position().y, c->Maze()->transform()->position().y - 0.6f * d, 1e-4f);
    const engine::Vector2 size = c->GetGameFieldSize(), at = c->GetGameFieldPosition();
    EXPECT_NEAR(size.x, d, 1e-4f);
    EXPECT_NEAR(size.y, 1.1f * d, 1e-4f);
    EXPECT_NEAR(at.y + size.y / 2, c->Maze()->transform()->position().y + d / 2, 1e-4f);
    // The drawn line spans the field's width and lies on its bottom edge, not below it.
    auto* line = c->BotLine()->GetComponentInChildren<engine::SpriteRenderer>();
    ASSERT_NE(line, nullptr);
    const engine::Bounds drawn = line->bounds();
    EXPECT_NEAR(drawn.min.x, at.x - size.x / 2, 1e-4f);
    EXPECT_NEAR(drawn.max.x, at.x + size.x / 2, 1e-4f);
    EXPECT_NEAR(drawn.min.y, at.y - size.y / 2, 1e-4f);
    // A line of no height would satisfy the edge checks above, so its thickness is checked
    // separately.
    EXPECT_GT(drawn.max.y, drawn.min.y);
}

TEST_F(MazeFixture, TheArrowSweepsOverTheMazesLowerHalfOnEarlyLevelsOnly) {
    Load(1);
    MazeGameController* c = Controller();
    bool ended = false;
    // The callback comes when the tutorial is over, not when it starts, so the flag is read only
    // after the tap below.
    c->StartTutorialIfExist([&](bool ran) { ended = ran; });
    ASSERT_TRUE(c->tutorial());
    const auto& points = c->tutorial()->waypoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_LT(points[0].x, points[1].x);
    // Over the maze (a square of the scale's side round its position), not over the line below it.
    const float mazeY = c->Maze()->transform()->position().y, side = c->CalculateScale().x;
    EXPECT_LT(points[0].y, mazeY);
    EXPECT_GT(points[0].y, mazeY - side / 2);
    engine::testing::Tap(host, {540, 960});
    host.Step(2);
    EXPECT_TRUE(ended);
}

// One broken asset: its name becomes the test's suffix, and the last field is a piece of the log
// line the load must produce.
struct BadAsset {
    const char* name;
    const char* text;  // null: no file at all
    const char* line;
};

class MazeBadAssetTest : public MazeFixture, public ::testing::WithParamInterface<BadAsset> {};

// A level that does not load leaves no maze, logs why, and still hands the game to the shell.
TEST_P(MazeBadAssetTest, IsALoadErrorWithALogLine) {
    // A copy of the game's assets (links are refused) with a level 99 of the case's own.
    namespace fs = std::filesystem;
    const fs::path real = engine::Application::AssetsPath(), mine = host.dataDir() / "assets";
    fs::copy(real, mine, fs::copy_options::recursive);
    // With the shipped mazes gone from the copy, level 99 is the only maze that can be found
    // there.
    fs::remove_all(mine / "Levels/Maze");
    // The folder is made even when the case has no text, so the missing case lacks just the file.
    fs::create_directories(mine / "Levels/Maze/99");
    if (GetParam().text) std::ofstream(mine / "Levels/Maze/99/MazeSO.json") << GetParam().text;
    engine::Application::SetAssetsPath(mine);
    Load(99, false);
    // The path is put back as soon as the load is done, because it is global and later tests need
    // the real assets.
    engine::Application::SetAssetsPath(real);
    MazeGameController* c = Controller();
    // The shell waits for this callback, so it must come exactly once even though there is nothing
    // to play.
    EXPECT_EQ(shell->loadCallbacks(), 1);
    EXPECT_TRUE(host.LogContains(GetParam().line)) << GetParam().name;
    EXPECT_EQ(c->Maze(), nullptr);
    // Without a maze the rotator must hold no body; the idle second that follows must then pass
    // without a completion.
    EXPECT_EQ(Rotator()->rb, nullptr);
    host.StepSeconds(1);
    EXPECT_TRUE(shell->completions().empty());
}

// The two template cases share one layout and differ only in the maze's template name, so their
// log lines come from the template checks. The walls case names good templates and changes only
// the second row of cells.
INSTANTIATE_TEST_SUITE_P(
    Assets, MazeBadAssetTest,
    ::testing::Values(BadAsset{"missing", nullptr, "MazeGameController : No maze asset at Levels/Maze/99/MazeSO"},
                      BadAsset{"no body", R"({"mazePrefab": "MazeArrow", "ballPrefab": "MazeBall", "linePrefab": "MazeBotLine", )"
                                          R"("layout": {"size": 2, "wall": 0.2, "ballRadius": 0.1, "start": [0, 0], "exit": [1, 1, 4], "cells": [[9, 3], [12, 2]]}})",
                               "has a template without its body"},
                      BadAsset{"unknown template", R"({"mazePrefab": "Nothing", "ballPrefab": "MazeBall", "linePrefab": "MazeBotLine", )"
                                                   R"("layout": {"size": 2, "wall": 0.2, "ballRadius": 0.1, "start": [0, 0], "exit": [1, 1, 4], "cells": [[9, 3], [12, 2]]}})",
                               "names no template Nothing"},
                      BadAsset{"walls", R"({"mazePrefab": "MazeBoard", "ballPrefab": "MazeBall", "linePrefab": "MazeBotLine", )"
                                        R"("layout": {"size": 2, "wall": 0.2, "ballRadius": 0.1, "start": [0, 0], "exit": [1, 1, 4], "cells": [[9, 3], [14, 8]]}})",
                               "has an outer wall open"}),
    [](const ::testing::TestParamInfo<BadAsset>& info) {
        std::string name = info.param.name;
        // GoogleTest allows only letters, digits and underscores in these names, so "no body"
        // becomes "no_body".
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

struct ShotCase {
    int level;
    const char* file;
    // GoogleTest finds this by argument lookup and shows the file name in its output instead of
    // the struct's raw bytes.
    friend void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.file; }
};

class MazeScreenshotTest : public MazeFixture, public ::testing::WithParamInterface<ShotCase> {};

// PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the pictures.
TEST_P(MazeScreenshotTest, DrawsTheMazeTheBallAndTheLineAtPhoneSize) {
    Load(GetParam().level);
    host.Step(5);
    engine::RenderSystem::Get().Build();
    const char* dir = std::getenv("PUZZLE_SCREENSHOT_DIR");
    // An empty variable counts as unset, and the picture then goes to the host's own data folder.
    const std::filesystem::path out = dir && *dir ? std::filesystem::path(dir) : host.dataDir();
    std::filesystem::create_directories(out);
    const std::string file = (out / GetParam().file).string();
    ASSERT_TRUE(engine::sdl::SaveScreenshotPng(file));
    auto shot = engine::LoadTextureFile(file);
    ASSERT_TRUE(shot);
    MazeGameController* c = Controller();
    const engine::Vector2 ball = engine::testing::WorldToScreen(c->Ball()->transform()->position());
    // The pixel is read at this point, so it must first be known to lie within the 1080 x 1920
    // picture.
    ASSERT_TRUE(ball.x >= 0 && ball.y >= 0 && ball.x < 1080 && ball.y < 1920);
    // Screen and texture count rows from opposite ends: screen row 500 of 1920 is texture row
    // 1419.
    const engine::Color32 px = shot->GetPixel(static_cast<int>(ball.x), shot->height - 1 - static_cast<int>(ball.y));
    // The margin rules out grey and white, where red and blue are about equal: red 200 with blue
    // 150 still fails, as 200 is not above 210.
    EXPECT_GT(px.r, px.b + 60) << "the red ball on its start";
}

INSTANTIATE_TEST_SUITE_P(Levels, MazeScreenshotTest,
                         ::testing::Values(ShotCase{1, "quendle_maze_level1_phone.png"},
                                           ShotCase{45, "quendle_maze_hard_phone.png"}));

}  // namespace
