// Level 1 through the loader, played to the end by touches only; the touch rules of the mirror
// input; and the offscreen picture of level 1.

#include <cstdlib>
#include <filesystem>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "laser_support.h"

namespace {

using namespace laser_test;
using Kestrova::LaserObstacle;

TEST_F(LaserSceneFixture, LevelOneIsPlayedToTheEndByTouchesAndReportsOnce) {
    LoadLevel(0);
    Kestrova::LaserBoardController* board = Board();
    ASSERT_EQ(board->Obstacles().size(), 1u);
    EXPECT_EQ(shell->loadCallbacks(), 1);
    EXPECT_FALSE(board->AllTargetsHit());

    // The tutorial points at the mirror and at the cell where it wins.
    auto tutorial = shell->adapter()->GetTutorialParameters<Kestrova::LaserTutorialParameters>();
    ASSERT_TRUE(tutorial);
    engine::Vector3 mirror = board->Obstacles()[0]->transform()->position();
    EXPECT_EQ(tutorial->FirstObstaclePosition(), (engine::Vector2{mirror.x, mirror.y}));
    const engine::Vector2 win = tutorial->WinningObstaclePosition();
    for (engine::Vector2 p : {tutorial->FirstObstaclePosition(), win}) {
        engine::Vector2 s = ScreenOf(p);
        EXPECT_TRUE(s.x > 0 && s.x < 1080 && s.y > 0 && s.y < 1920);
    }

    engine::testing::Drag(host, ScreenOf(tutorial->FirstObstaclePosition()), ScreenOf(win));
    host.Step(5);

    mirror = board->Obstacles()[0]->transform()->position();
    EXPECT_EQ(mirror, (engine::Vector3{win.x, win.y, 0}));
    EXPECT_TRUE(board->AllTargetsHit());
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_TRUE(host.LogContains("finish"));

    // Input is blocked after the win, and a further drop reports nothing.
    engine::testing::Drag(host, ScreenOf(win), ScreenOfCell({1, 1}));
    host.Step(5);
    EXPECT_EQ(board->Obstacles()[0]->transform()->position(), (engine::Vector3{win.x, win.y, 0}));
    Scene()->OnDropObstacle();
    host.Step(5);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

// A 3 × 3 board: one red mirror at (row 2, col 2), a None tile at (row 1, col 1) and a hole at
// (row 0, col 1); the red source below column 1's hole misses the target on the left of
// (row 2, col 0) unless the mirror stands at (row 0, col 2).
constexpr const char* kDropBoard =
    R"({"boardCols":3,"boardRows":3,"tilesData":[{"id":0,"tileType":1},{"id":1,"tileType":1},{"id":2,"tileType":1},)"
    R"({"id":4,"tileType":0},{"id":5,"tileType":1},{"id":6,"tileType":1},{"id":7,"tileType":1},{"id":8,"tileType":1}],)"
    R"("obstacles":[{"id":8,"colorName":0},{"id":0,"colorName":1}],)"
    R"("lasers":[{"id":3,"colorName":0,"cellSide":3,"direction":1}],"targets":[{"id":2,"colorName":0,"cellSide":0}]})";

TEST_F(LaserSceneFixture, DropsOnUnusableCellsReturnTheMirrorHome) {
    LoadLevel(0);
    Build(kDropBoard);
    const Coord home{2, 2};
    struct Case {
        const char* name;
        engine::Vector2 dropWorld;
    };
    const Case cases[] = {
        {"another mirror", {0, 0}},
        {"a None tile", {1, 1}},
        {"a hole", {1, 0}},
        {"off the board", {4.2f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::Drag(host, ScreenOfCell(home), ScreenOf(c.dropWorld));
        host.Step(3);
        LaserObstacle* mirror = Board()->ObstacleAt(home);
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->transform()->position(), (engine::Vector3{2, 2, 0}));
        EXPECT_FALSE(mirror->IsSelected());
    }
    // A free Default cell takes it, snapped to the centre.
    engine::testing::Drag(host, ScreenOfCell(home), ScreenOf({2.3f, 0.2f}));
    host.Step(3);
    ASSERT_NE(Board()->ObstacleAt({0, 2}), nullptr);
    EXPECT_EQ(Board()->ObstacleAt({0, 2})->transform()->position(), (engine::Vector3{2, 0, 0}));
    EXPECT_TRUE(Board()->AllTargetsHit());
}

TEST_F(LaserSceneFixture, ATapIsADropAndASolvedStartIsReportedOnlyThen) {
    LoadLevel(0);
    // The mirror already stands where it wins.
    std::string solved = kDropBoard;
    solved.replace(solved.find(R"({"id":8,"colorName":0})"), 22, R"({"id":6,"colorName":0})");
    Build(solved);
    EXPECT_TRUE(Board()->AllTargetsHit());
    host.Step(5);
    EXPECT_TRUE(shell->completions().empty());

    int picked = 0, dropped = 0, dragged = 0;
    Input()->ObstacleDidPicked.AddListener([&] { ++picked; });
    Input()->ObstacleDidDropped.AddListener([&] { ++dropped; });
    Input()->ObstacleDidBeginDragging.AddListener([&] { ++dragged; });
    engine::testing::Tap(host, ScreenOfCell({0, 2}));
    host.Step(3);
    EXPECT_EQ((std::vector<int>{picked, dropped, dragged}), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(Board()->ObstacleAt({0, 2})->transform()->position(), (engine::Vector3{2, 0, 0}));
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

// A level without targets, or missing the targets key, can never be won by a drop.
TEST_F(LaserSceneFixture, ALevelWithoutTargetsIsNeverWon) {
    LoadLevel(0);
    std::string noTargets = kDropBoard;
    noTargets.replace(noTargets.find(R"([{"id":2,"colorName":0,"cellSide":0}])"), 37, "[]");
    std::string missingKey = kDropBoard;
    missingKey.erase(missingKey.find(R"(,"targets")"));
    missingKey += "}";
    for (const std::string& level : {noTargets, missingKey}) {
        SCOPED_TRACE(level);
        host.ClearLog();
        Build(level);
        const bool fellBack = level == missingKey;
        EXPECT_EQ(host.LogContains("LaserBoardController : Level could not be read; building the default board"),
                  fellBack);
        EXPECT_EQ(Board()->Tiles().size(), fellBack ? 25u : 8u);
        EXPECT_FALSE(Board()->AllTargetsHit());
        if (!fellBack) DragCell({2, 2}, {0, 2});
        engine::testing::Tap(host, ScreenOfCell({0, 2}));
        host.Step(3);
        EXPECT_TRUE(shell->completions().empty());
    }
}

TEST_F(LaserSceneFixture, ADragStartRelaunchesWithTheMirrorLifted) {
    LoadLevel(0);
    std::string solved = kDropBoard;
    solved.replace(solved.find(R"({"id":8,"colorName":0})"), 22, R"({"id":6,"colorName":0})");
    Build(solved);
    ASSERT_TRUE(Board()->AllTargetsHit());
    // Press and move past the drag distance without releasing: the drag start relaunches.
    engine::testing::Press(host, ScreenOfCell({0, 2}));
    engine::testing::MoveTo(host, ScreenOf({2.5f, 0.6f}));
    engine::testing::MoveTo(host, ScreenOf({2.6f, 0.9f}));
    host.Step(3);
    EXPECT_TRUE(Input()->dragging());
    EXPECT_FALSE(Board()->AllTargetsHit());
    engine::testing::Release(host);
    host.Step(3);
}

TEST_F(LaserSceneFixture, LevelOneScreenshot) {
    LoadLevel(0);
    host.Step(30);
    engine::RenderSystem::Get().Build();
    // LASER_SCREENSHOT_DIR=docs/screenshots keeps the picture.
    const char* dir = std::getenv("LASER_SCREENSHOT_DIR");
    const std::filesystem::path out = dir && *dir ? std::filesystem::path(dir) : host.dataDir();
    std::filesystem::create_directories(out);
    const std::string file = (out / "pollund_laser.png").string();
    ASSERT_TRUE(engine::sdl::SaveScreenshotPng(file));
    // The red beam crosses the middle of the bottom row's right half at (1.5, 0).
    auto shot = engine::LoadTextureFile(file);
    ASSERT_TRUE(shot);
    engine::Vector2 p = ScreenOf({1.5f, 0});
    engine::Color32 c = shot->GetPixel(static_cast<int>(p.x), shot->height - 1 - static_cast<int>(p.y));
    EXPECT_GT(c.r, c.g + 60) << "no red beam where it should be";
}

}  // namespace
