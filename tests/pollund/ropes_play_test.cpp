// Level 1 through the loader, played to the end by touches only; and its offscreen picture.

#include <cstdlib>
#include <filesystem>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "ropes_support.h"

namespace {

using namespace ropes_test;

TEST_F(RopesSceneFixture, LevelOneIsDrawnAlongTheTutorialStrokeAndReportsOnce) {
    LoadLevel(0);
    RopesBoardController* board = Board();
    EXPECT_EQ(shell->loadCallbacks(), 1);

    // The hand tutorial's four points are dots, each joined to the next, on screen.
    auto tutorial = shell->adapter()->GetTutorialParameters<Kestrova::RopesTutorialParameters>();
    ASSERT_TRUE(tutorial);
    const engine::Vector2 points[] = {tutorial->FirstDotPosition(), tutorial->SecondDotPosition(),
                                      tutorial->ThirdDotPosition(), tutorial->FourthDotPosition()};
    std::vector<Coord> cells;
    for (engine::Vector2 p : points) {
        const Coord c = Kestrova::Core::BoardData::CoordFromWorldPosition(p, 1);
        ASSERT_TRUE(board->TileAt(c) && board->TileAt(c)->HasPoint());
        if (!cells.empty()) {
            EXPECT_TRUE(board->FindConnection(cells.back(), c));
        }
        cells.push_back(c);
        const engine::Vector2 screen = ScreenOf(p);
        EXPECT_TRUE(screen.x > 0 && screen.x < 1080 && screen.y > 0 && screen.y < 1920);
    }
    EXPECT_EQ(board->Connections().size(), 3u);

    // Along the path in small steps, as a finger would.
    engine::testing::Press(host, ScreenOfCell(cells[0]));
    for (size_t i = 1; i < cells.size(); ++i) {
        const engine::Vector2 from = ScreenOfCell(cells[i - 1]);
        const engine::Vector2 to = ScreenOfCell(cells[i]);
        for (int step = 1; step <= 6; ++step) {
            const float t = step / 6.0f;
            engine::testing::MoveTo(host, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
    }
    EXPECT_TRUE(board->AllConnectionsOccupied());
    EXPECT_TRUE(shell->completions().empty()) << "judged only when the finger lifts";
    engine::testing::Release(host);
    host.Step(3);

    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(host.LogCount("finish"), 1u);
    EXPECT_EQ(LinePoints(), 13u);
}

TEST_F(RopesSceneFixture, LevelOneScreenshot) {
    LoadLevel(0);
    // Two segments drawn, the loose end halfway down the last, the finger still down.
    engine::testing::Press(host, ScreenOfCell({0, 0}));
    engine::testing::MoveTo(host, ScreenOfCell({1, 0}));
    engine::testing::MoveTo(host, ScreenOfCell({1, 1}));
    engine::testing::MoveTo(host, ScreenOf({1.0f, 0.6f}));
    host.Step(30);
    engine::RenderSystem::Get().Build();
    // ROPES_SCREENSHOT_DIR=docs/screenshots keeps the picture.
    const char* dir = std::getenv("ROPES_SCREENSHOT_DIR");
    const std::filesystem::path out = dir && *dir ? std::filesystem::path(dir) : host.dataDir();
    std::filesystem::create_directories(out);
    const std::string file = (out / "pollund_ropes.png").string();
    ASSERT_TRUE(engine::sdl::SaveScreenshotPng(file));
    auto shot = engine::LoadTextureFile(file);
    ASSERT_TRUE(shot);
    // A dot is drawn light on the dark background.
    const engine::Vector2 dot = ScreenOfCell({1, 1});
    const engine::Color32 c = shot->GetPixel(static_cast<int>(dot.x), shot->height - 1 - static_cast<int>(dot.y));
    EXPECT_GT(c.r + c.g + c.b, 500);
    engine::testing::Release(host);
}

}  // namespace
