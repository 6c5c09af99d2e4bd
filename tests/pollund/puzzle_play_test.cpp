// Level 1 through the loader, played to the end by touches only; and its offscreen picture.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "puzzle_support.h"

namespace {

using namespace puzzle_test;
using Kestrova::Core::Coord;

TEST_F(PuzzleSceneFixture, LevelOneIsPlayedToTheEndByTouchesAndReportsOnce) {
    LoadLevel(0);
    PuzzleBoardController* board = Board();
    ASSERT_EQ(board->Tiles().size(), 4u);
    EXPECT_EQ(shell->loadCallbacks(), 1);

    // Puts each tile home in id order, the first by a drag and the rest by two taps.
    bool dragged = false;
    int swaps = 0;
    for (size_t home = 0; home < board->Tiles().size(); ++home) {
        const PuzzleBoardTileData& tile = board->Tiles()[home].data;
        if (tile.ParentCell().Id() == static_cast<int>(home)) continue;
        const Coord from = tile.ParentCell().Coords();
        const Coord to = board->BoardData().Cells()[home].Coords();
        if (!dragged) {
            engine::testing::Drag(host, ScreenOfCell(from), ScreenOfCell(to));
            dragged = true;
        } else {
            TapCell(to);
            TapCell(from);
        }
        ++swaps;
        EXPECT_EQ(board->Tiles()[home].data.ParentCell().Id(), static_cast<int>(home));
        Settle();
    }
    EXPECT_GT(swaps, 0) << "the shuffle leaves the board mixed";
    host.Step(3);

    EXPECT_TRUE(board->AllTilesHome());
    for (const auto& entry : board->Tiles())
        EXPECT_EQ(entry.tile->transform()->position(),
                  Kestrova::Core::BoardData::PositionForCoords(entry.data.ParentCell().Coords()));
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_TRUE(host.LogContains("Puzzle solved, nice"));

    // A won board takes no more touches: taps and drags move nothing and the win is raised once.
    ASSERT_TRUE(Scene()->won());
    TapCell({0, 0});
    TapCell({0, 1});
    engine::testing::Drag(host, ScreenOfCell({1, 0}), ScreenOfCell({1, 1}));
    Settle();
    EXPECT_TRUE(board->AllTilesHome());
    EXPECT_EQ(host.LogCount("Puzzle solved, nice"), 1u);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

// Tiles on their home cells.
int TilesHome(const PuzzleBoardController& board) {
    int home = 0;
    for (const auto& entry : board.Tiles()) home += entry.data.ParentCell().Id() == entry.data.Id();
    return home;
}

// Over many shuffles of the first levels: tapping the hand's two points, as the hand does, puts
// the tile first pointed at on its home cell and takes none off.
class PuzzleHandFixture : public PuzzleSceneFixture, public ::testing::WithParamInterface<std::pair<int, uint32_t>> {};

TEST_P(PuzzleHandFixture, FollowingTheHandPutsATileInPlace) {
    const auto [level, seed] = GetParam();
    LoadLevel(level, seed);
    PuzzleBoardController* board = Board();
    if (board->AllTilesHome()) GTEST_SKIP() << "the shuffle left the board solved";
    auto tutorial = shell->adapter()->GetTutorialParameters<Kestrova::PuzzleTutorialParameters>();
    ASSERT_TRUE(tutorial);
    const engine::Vector2 first = tutorial->FirstPuzzlePosition(), second = tutorial->SecondPuzzlePosition();
    for (engine::Vector2 p : {first, second}) {
        const engine::Vector2 screen = ScreenOf(p);
        EXPECT_TRUE(screen.x > 0 && screen.x < 1080 && screen.y > 0 && screen.y < 1920);
    }
    PuzzleBoardTileData* pointed = board->TileDataAt(Kestrova::Core::BoardData::CoordFromWorldPosition(first, 1));
    ASSERT_TRUE(pointed);
    const int before = TilesHome(*board);
    engine::testing::Tap(host, ScreenOf(first));
    engine::testing::Tap(host, ScreenOf(second));
    Settle();
    EXPECT_EQ(pointed->ParentCell().Id(), pointed->Id()) << "the tile the hand moved is home";
    EXPECT_GT(TilesHome(*board), before);
}

std::vector<std::pair<int, uint32_t>> HandCases() {
    std::vector<std::pair<int, uint32_t>> cases;
    for (int level : {0, 1})
        for (uint32_t seed = 1; seed <= 10; ++seed) cases.emplace_back(level, seed);
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Shuffles, PuzzleHandFixture, ::testing::ValuesIn(HandCases()), [](const auto& info) {
    return "level" + std::to_string(info.param.first + 1) + "_seed" + std::to_string(info.param.second);
});

TEST_F(PuzzleSceneFixture, LevelOneScreenshot) {
    LoadLevel(0, 3);
    host.Step(30);
    engine::RenderSystem::Get().Build();
    // PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the picture.
    const char* dir = std::getenv("PUZZLE_SCREENSHOT_DIR");
    const std::filesystem::path out = dir && *dir ? std::filesystem::path(dir) : host.dataDir();
    std::filesystem::create_directories(out);
    const std::string file = (out / "pollund_puzzle.png").string();
    ASSERT_TRUE(engine::sdl::SaveScreenshotPng(file));
    // The picture covers the board's centre, so it differs from the plain background there.
    auto shot = engine::LoadTextureFile(file);
    ASSERT_TRUE(shot);
    engine::Vector2 centre = ScreenOf(Board()->_puzzleSpriteRenderer->transform()->position());
    engine::Color32 c = shot->GetPixel(static_cast<int>(centre.x), shot->height - 1 - static_cast<int>(centre.y));
    EXPECT_FALSE(c.r == c.g && c.g == c.b) << "a grey pixel where the picture should be";
}

}  // namespace
