// Level 1 through the loader beside the shell stand-in, played to the end by touches only; and
// its offscreen picture.

#include <cstdlib>
#include <filesystem>

#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "pipes_support.h"

namespace {

using namespace pipes_test;

PipesBoardController* Board() {
    engine::GameObject* game = engine::GameObject::Find("PipesGame");
    return game ? game->GetComponent<PipesBoardController>() : nullptr;
}

engine::Vector2 ScreenOf(const Coord& c) {
    return engine::testing::WorldToScreen({static_cast<float>(c.col), static_cast<float>(c.row), 0});
}

class PipesSceneFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    void SetUp() override { app::RegisterPollundPipesScene(); }

    void LoadLevel(int index, uint32_t seed) {
        engine::Random::InitState(seed);
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        Kestrova::GameLoader loader(app::PollundPipesLevelsConfig());
        ASSERT_TRUE(shell->LoadAndWait(host, loader, index));
        ASSERT_TRUE(shell->FitCamera());
        ASSERT_NE(Board(), nullptr);
    }
    // A tap, then time for the turn to end.
    void TapCell(const Coord& c) {
        engine::testing::Tap(host, ScreenOf(c));
        host.StepSeconds(0.3f);
    }
};

TEST_F(PipesSceneFixture, LevelOneIsPlayedToTheEndByTapsAndReportsOnce) {
    // Seed 9 used to leave the corner home after the shuffle.
    for (uint32_t seed : {1u, 2u, 3u, 9u}) {
        SCOPED_TRACE(seed);
        LoadLevel(0, seed);
        PipesBoardController* board = Board();
        auto* scene = engine::GameObject::Find("PipesGame")->GetComponent<Kestrova::Pipes::PipesSceneController>();
        EXPECT_FALSE(scene->waterController().IsWon()) << "the shuffle leaves the board open";
        EXPECT_TRUE(shell->completions().empty());
        ASSERT_EQ(board->Tiles().size(), 4u);
        EXPECT_EQ(shell->loadCallbacks(), 1);
        // Two cells each way and the spatter's reach past the edge cells.
        EXPECT_EQ(shell->adapter()->GetGameFieldSize(), (engine::Vector2{2.45f, 2.45f}));
        EXPECT_EQ(shell->adapter()->GetGameFieldPosition(), (engine::Vector2{0.5f, 0.5f}));

        // The hand tutorial points at the only turnable tile.
        auto tutorial = shell->adapter()->GetTutorialParameters<Kestrova::PipesTutorialParameters>();
        ASSERT_TRUE(tutorial);
        const Coord cornerCell = Kestrova::Core::BoardData::CoordFromWorldPosition(tutorial->PipePosition(), 1);
        PipesBoardTile* corner = board->TileAt(cornerCell);
        ASSERT_TRUE(corner);
        ASSERT_EQ(corner->pipeType(), PipeType::RotatableCorner);

        // Taps on the source, the target, empty cells and off the board change nothing.
        const int start = corner->zRotationValue();
        for (Coord c : {Coord(1, 0), Coord(0, 1), Coord(0, 0), Coord(3, 3), Coord(-1, 0)}) TapCell(c);
        EXPECT_EQ(corner->zRotationValue(), start);
        EXPECT_TRUE(shell->completions().empty());

        // At most three turns bring the corner home.
        for (int i = 0; i < 3 && shell->completions().empty(); ++i) TapCell(cornerCell);
        EXPECT_EQ(shell->completions(), std::vector<bool>{true});
        EXPECT_TRUE(host.LogContains("Win!"));
        for (PipesBoardTile* tile : board->Tiles()) {
            if (tile->pipeType() != PipeType::None) {
                EXPECT_TRUE(tile->IsWatered()) << PipeTypeName(tile->pipeType());
            }
        }
        // A won board takes no more taps: the corner stays home and the win is heard once.
        const int won = corner->zRotationValue();
        for (int i = 0; i < 4; ++i) TapCell(cornerCell);
        EXPECT_EQ(corner->zRotationValue(), won);
        EXPECT_EQ(host.LogCount("Win!"), 1u);
        EXPECT_EQ(shell->completions(), std::vector<bool>{true});
        EXPECT_TRUE(scene->won());

        (void)engine::SceneManager::UnloadSceneAsync(app::kPollundPipesSceneName);
        host.Step(2);
        host.ClearLog();
    }
}

// Every shipped level, over many seeds, starts open after the shuffle.
TEST_F(PipesSceneFixture, TheShuffleNeverLeavesALevelConnected) {
    LoadLevel(0, 1);
    auto* scene = engine::GameObject::Find("PipesGame")->GetComponent<Kestrova::Pipes::PipesSceneController>();
    auto config = app::PollundPipesLevelsConfig();
    for (int i = 0; i < config->GetLevelsCount(); ++i) {
        const std::string level = config->GetLevelJson(i);
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            engine::Random::InitState(seed);
            Board()->SetupBoard(level);
            scene->ShuffleBoard();
            ASSERT_FALSE(scene->waterController().IsWon()) << "level " << i + 1 << " seed " << seed;
        }
        host.Step();
    }
}

// The spatter at an open end on the board's edge stays inside the field handed to the camera fit,
// on every shipped level.
TEST_F(PipesSceneFixture, EverySpatterLiesInsideTheReportedField) {
    const int count = app::PollundPipesLevelsConfig()->GetLevelsCount();
    int atTheEdge = 0;
    for (int index = 0; index < count; ++index) {
        SCOPED_TRACE("level " + std::to_string(index + 1));
        LoadLevel(index, 1);
        const engine::Vector2 size = shell->adapter()->GetGameFieldSize();
        const engine::Vector2 centre = shell->adapter()->GetGameFieldPosition();
        const Coord board = Board()->boardData()->BoardSize();
        engine::GameObject* spatters = engine::GameObject::Find("Spatters");
        ASSERT_TRUE(spatters);
        for (auto* r : spatters->GetComponentsInChildren<engine::SpriteRenderer>()) {
            const engine::Bounds b = r->bounds();
            EXPECT_GE(b.min.x, centre.x - size.x / 2 - 1e-4f);
            EXPECT_LE(b.max.x, centre.x + size.x / 2 + 1e-4f);
            EXPECT_GE(b.min.y, centre.y - size.y / 2 - 1e-4f);
            EXPECT_LE(b.max.y, centre.y + size.y / 2 + 1e-4f);
            const engine::Vector3 p = r->transform()->position();
            atTheEdge += p.x < 0 || p.y < 0 || p.x > board.col - 1 || p.y > board.row - 1;
        }
        (void)engine::SceneManager::UnloadSceneAsync(app::kPollundPipesSceneName);
        host.Step(2);
    }
    EXPECT_GT(atTheEdge, 0) << "no level shows a spatter past its edge cells";
}

TEST_F(PipesSceneFixture, ASecondTapDuringATurnIsIgnoredButStillRecomputed) {
    LoadLevel(0, 5);
    auto tutorial = shell->adapter()->GetTutorialParameters<Kestrova::PipesTutorialParameters>();
    const Coord cell = Kestrova::Core::BoardData::CoordFromWorldPosition(tutorial->PipePosition(), 1);
    PipesBoardTile* corner = Board()->TileAt(cell);
    const int start = corner->zRotationValue();
    host.ClearLog();
    engine::testing::Tap(host, ScreenOf(cell));
    engine::testing::Tap(host, ScreenOf(cell));
    EXPECT_EQ(corner->zRotationValue(), (start + 90) % 360);
    EXPECT_EQ(host.LogCount("PipesSceneController : UpdateSpatterWaters"), 2u);
}

TEST_F(PipesSceneFixture, LevelOneScreenshot) {
    LoadLevel(0, 2);
    host.Step(30);
    engine::RenderSystem::Get().Build();
    // PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the picture.
    const char* dir = std::getenv("PUZZLE_SCREENSHOT_DIR");
    const std::filesystem::path out = dir && *dir ? std::filesystem::path(dir) : host.dataDir();
    std::filesystem::create_directories(out);
    const std::string file = (out / "pollund_pipes.png").string();
    ASSERT_TRUE(engine::sdl::SaveScreenshotPng(file));
    // The source's tank is drawn at its cell's centre: a blue pixel there.
    auto shot = engine::LoadTextureFile(file);
    ASSERT_TRUE(shot);
    const engine::Vector2 centre = ScreenOf({1, 0});
    engine::Color32 c = shot->GetPixel(static_cast<int>(centre.x), shot->height - 1 - static_cast<int>(centre.y));
    EXPECT_GT(c.b, c.r + 40) << "the source's water";
}

}  // namespace
