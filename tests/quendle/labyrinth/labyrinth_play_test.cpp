// The labyrinth in its scene "GameLabyrinth": the field and the tiles built from the level, the
// exits, levels played by touches only with one completion, the once-only win when several
// checks succeed together, tiles taken off the field, generated levels, the path-finder over the
// tiles' walls, and screenshots at phone size.

#include <gtest/gtest.h>

#include "app/quendle_labyrinth_scene.h"
#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/labyrinth/labyrinth_controller.h"
#include "quendle/games/labyrinth/labyrinth_generator.h"
#include "quendle/games/labyrinth/labyrinth_model.h"
#include "tests/quendle/kind_stage.h"
#include "tests/quendle/labyrinth/labyrinth_support.h"
#include "tests/quendle/test_kind.h"

namespace {

using namespace GameScripts;
using namespace GameScripts::Labyrinth;
using GameScripts::Abstractions::AbstractGameController;
using labyrinth_test::WallsWith;

// Hands the shell's record to the labyrinth's scene, which no catalogue kind routes to.
class LabyrinthSceneLoader : public Kestrova::ILogicGameLoader {
public:
    // Stands in for the shell's loader: it passes the level number through the tracker and
    // everything else through the scene parameters.
    void LoadLogicGame(std::shared_ptr<Kestrova::CommonInputLogicGameData> input,
                       Kestrova::LoadingFinishCallback callback) override {
        // the scene reads its level number from the tracker
        LevelTracker::SetLevelToLoad(input->Index() + 1);
        AbstractGameController::SceneParameters parameters;
        parameters.sceneLoadedName = app::kLabyrinthScene;
        // The index has to be read before this move, as the shared pointer is empty afterwards.
        parameters.inputLogicGameData = std::move(input);
        parameters.loadFinishCallback = std::move(callback);
        AbstractGameController::LoadScene(parameters, true);
    }
};

class LabyrinthSceneFixture : public ::testing::Test, protected kind_test::KindStage {
protected:
    // The stored scene parameters are static, so anything left by an earlier test is dropped
    // before a scene is loaded.
    void SetUp() override { AbstractGameController::ClearStoredSceneParameters(); }
    void TearDown() override { LevelTracker::Reset(); }

    // Fills the tracker first, because the scene takes its difficulty and the random switch from
    // there while it loads. Gives null when the load fails or no controller is found, so callers
    // assert on the result before using it.
    LabGameController* Load(int level, bool random = false) {
        LevelTracker::SetDifficulty(level);
        LevelTracker::SetIsRandom(random);
        LabyrinthSceneLoader loader;
        if (!LoadWith(loader, level)) return nullptr;
        // Gives the scene some frames to build its field and tiles before the controller is looked
        // up.
        host.Step(30);
        return FindComponent<LabGameController>();
    }
    static engine::Vector2 ScreenOf(const engine::GameObject* go) {
        return engine::testing::WorldToScreen(go->transform()->position());
    }
    // Drags from wherever the tile is now to the target's centre. The wait after the release lets
    // the tile settle before the caller looks at its place.
    void DragTo(LabItem* tile, const engine::GameObject* target) {
        engine::testing::Drag(host, ScreenOf(tile->gameObject()), ScreenOf(target), 12);
        host.StepSeconds(0.8f);
    }
    // Asks the place and not the tile, so a tile that merely lies over the block does not count.
    static bool OnField(LabItem* tile, LabInteractivePlace* place) { return place->ItemInPlace() == tile; }
};

TEST_F(LabyrinthSceneFixture, TheFieldAndTheTilesAreBuiltFromTheLevel) {
    LabGameController* c = Load(1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(shell->loadCallbacks(), 1) << "the common start hands the game to the shell";
    const std::vector<LabInteractivePlace*> places = c->FieldPlaces();
    ASSERT_EQ(places.size(), 9u);
    // Part types in the order of the blocks, row by row; a field of 3 by 3 shows each of the nine
    // once.
    const PartType types[] = {PartType::TopLeft, PartType::Top,    PartType::TopRight, PartType::Left,    PartType::Center,
                              PartType::Right,   PartType::BotLeft, PartType::Bot,     PartType::BotRight};
    for (size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(places[k]->GetComponent<LabFieldPart>()->Type(), types[k]) << k;
        // TopLeftCoord is counted in cells without the ring: block 5 lies in row 1 and column 2
        // and so starts at (3, 6).
        EXPECT_EQ(places[k]->TopLeftCoord, (Cell{3 * static_cast<int>(k / 3), 3 * static_cast<int>(k % 3)}));
    }
    // blocks at -0.5, 0.5 and 1.5 widths, the spawner moved half a block left: centred on the camera
    const float width = places[0]->Width();
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(places[k]->transform()->localPosition().x, (static_cast<float>(k) - 0.5f) * width, 1e-4f);
    EXPECT_NEAR(places[1]->transform()->position().x, engine::Camera::main()->transform()->position().x, 1e-3f);
    // the exits open exactly at the level's two openings
    LabyrinthSpawner* spawner = c->_labyrinthSpawner.get();
    ASSERT_EQ(spawner->Doors.size(), 2u);
    // a tile shows its walls black, with colliders on the walls' layer; open cells keep their look
    const int wallsLayer = engine::LayerMask::NameToLayer(LabItem::c_wallsLayer);
    const std::vector<LabItem*> tiles = c->Tiles();
    ASSERT_EQ(tiles.size(), 9u);
    for (LabItem* tile : tiles) {
        // ItemData() gives the general item record, and the walls are known only to the
        // labyrinth's own type.
        auto data = std::dynamic_pointer_cast<LabData>(tile->ItemData());
        ASSERT_TRUE(data);
        for (size_t i = 0; i < 9; ++i) {
            engine::GameObject* cell = tile->_subSquares[i].get();
            // Sub-squares and the flat pattern share one index, row by row, so i = 5 is the right
            // cell of the middle row.
            const bool wall = data->Representation[i] == 1;
            // Compared for equality, so an open cell found on the walls' layer fails as well. The
            // path-finder is blocked by colliders on that layer and would otherwise treat the cell
            // as a wall.
            EXPECT_EQ(cell->layer() == wallsLayer, wall);
            EXPECT_EQ(cell->GetComponent<engine::BoxCollider2D>() != nullptr, wall);
            EXPECT_EQ(cell->GetComponent<engine::SpriteRenderer>()->color() == LabItem::c_wallColour, wall);
        }
    }
}

struct PlayCase {
    const char* name;
    int level;
    bool random;
    friend void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface is used instead of TestWithParam because the fixture already derives from
// ::testing::Test, which may be a base only once.
class LabyrinthPlayTest : public LabyrinthSceneFixture, public ::testing::WithParamInterface<PlayCase> {};

// Every tile dragged onto its own block by touch: the path joins the exits and the level completes
// once.
TEST_P(LabyrinthPlayTest, TilesDraggedOntoTheirBlocksWinOnce) {
    LabGameController* c = Load(GetParam().level, GetParam().random);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(shell->loadCallbacks(), 1);
    // The log has to mention the random mode exactly when the level is generated, so both
    // directions are checked.
    EXPECT_EQ(host.LogContains("RANDOM"), GetParam().random);
    const std::vector<LabItem*> tiles = c->Tiles();
    const std::vector<LabInteractivePlace*> places = c->FieldPlaces();
    ASSERT_EQ(tiles.size(), places.size());
    EXPECT_TRUE(shell->completions().empty());
    // The exits may be joined before the last tile is laid, so the loop also ends on completion.
    for (size_t k = 0; k < tiles.size() && !c->completed(); ++k) {
        // Some tiles may start on their own block and need no drag.
        if (OnField(tiles[k], places[k])) continue;
        DragTo(tiles[k], places[k]->gameObject());
        // Once the level is complete, the place of the last tile is no longer checked.
        if (!c->completed()) {
            EXPECT_TRUE(OnField(tiles[k], places[k])) << "tile " << k;
        }
    }
    // Leaves time for checks that are still pending, so a second completion would show up in the
    // counts below.
    host.StepSeconds(2.0f);
    EXPECT_TRUE(c->completed());
    // Comparing the whole list demands exactly one completion and that it is a success.
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(host.LogCount("LabGameController : Match!"), 1u);
    // the found path is also found by the path-finder over the tiles' walls
    c->Scan();
    EXPECT_TRUE(c->FindPath());
}

INSTANTIATE_TEST_SUITE_P(Levels, LabyrinthPlayTest,
                         ::testing::Values(PlayCase{"level1", 1, false}, PlayCase{"level8", 8, false},
                                           PlayCase{"generated", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Laying every tile in one step schedules a check for each: all succeed, the level completes once.
TEST_F(LabyrinthSceneFixture, SeveralSucceedingChecksCompleteTheLevelOnce) {
    LabGameController* c = Load(1);
    ASSERT_NE(c, nullptr);
    const std::vector<LabItem*> tiles = c->Tiles();
    const std::vector<LabInteractivePlace*> places = c->FieldPlaces();
    for (size_t k = 0; k < tiles.size(); ++k) {
        if (OnField(tiles[k], places[k])) continue;
        // Places the tile without a touch. No frame runs between the tiles, so all their checks
        // are still waiting when the loop ends.
        tiles[k]->SetCurrentPlace(places[k]);
        tiles[k]->SetPosition();
    }
    host.StepSeconds(2.0f);
    EXPECT_EQ(host.LogCount("LabGameController : Match!"), 1u);
    // The match, the completion and the shell's callback are counted separately, so a repeat at
    // any of the three stages fails.
    EXPECT_EQ(host.LogCount("[Quendle] AbstractGameController : LevelComplete"), 1u);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

TEST_F(LabyrinthSceneFixture, ATileTakenOffTheFieldEmptiesItsBlockAndATakenPlaceRefusesADrop) {
    LabGameController* c = Load(8);
    ASSERT_NE(c, nullptr);
    const std::vector<LabItem*> tiles = c->Tiles();
    const std::vector<LabInteractivePlace*> places = c->FieldPlaces();
    // a free tile onto a free block, then a second free tile onto that taken block
    std::vector<size_t> free;
    // An empty place k means that tile k is not yet on its own block, so both the tile and its
    // block can be used below.
    for (size_t k = 0; k < tiles.size(); ++k)
        if (!places[k]->ItemInPlace()) free.push_back(k);
    // Two are needed: one to take a block and one to be refused by it.
    ASSERT_GE(free.size(), 2u);
    const size_t first = free[0];
    const size_t second = free[1];
    DragTo(tiles[first], places[first]->gameObject());
    ASSERT_TRUE(OnField(tiles[first], places[first]));
    const Cell at = places[first]->TopLeftCoord;
    // One step of the offset 2 is the ring and the other leads from the tile's corner to its
    // centre. Open cells are written as 3.
    EXPECT_EQ(c->maze().Get(at.row + 2, at.column + 2), 3) << "the tile's open centre is written";
    // Remembered before the drag, so the place the tile returns to can be compared with the one it
    // left.
    IItemPlace* home = tiles[second]->DefaultPlace();
    DragTo(tiles[second], places[first]->gameObject());
    EXPECT_TRUE(OnField(tiles[first], places[first])) << "the taken place keeps its tile";
    EXPECT_EQ(tiles[second]->CurrentPlace(), home) << "the refused tile goes back to its panel place";
    EXPECT_NEAR((tiles[second]->transform()->position() - home->GetPosition()).Magnitude(), 0.0f, 1e-3f);
    // picked off the field and released over nothing: back home, the block empty again
    DragTo(tiles[first], tiles[first]->DefaultPlace()->GetGameObject());
    // Both records of the field have to agree: the place no longer holds the tile, and the nine
    // cells of its block in the maze are closed again.
    EXPECT_TRUE(places[first]->IsEmpty());
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(c->maze().Get(at.row + i, at.column + j), 0);
    // Laying, refusing and removing tiles must not count as a win.
    EXPECT_TRUE(shell->completions().empty());
}

// ---- the field alone ----

class LabyrinthFieldTest : public LabyrinthSceneFixture {
protected:
    // Builds a field without a scene or a controller. The block template has to be set before
    // CreateGrid(), which builds the blocks from it. Each call creates a new object, which the
    // caller has to destroy if several are made in one test.
    LabyrinthSpawner* Field(const IntMatrix& matrix) {
        auto* spawner = engine::GameObject::Create("Field")->AddComponent<LabyrinthSpawner>();
        spawner->_labPart = engine::Template{app::kLabyrinthBlock};
        spawner->CreateGrid(matrix, nullptr);
        return spawner;
    }
    // Counts the active exits over all four sides of every block. Set against Doors, this also
    // catches an exit that was opened without being recorded.
    static int OpenExits(LabyrinthSpawner* spawner) {
        int open = 0;
        for (const auto& ref : spawner->_labParts) {
            LabFieldPart* part = ref.get();
            for (const auto* list : {&part->_topExits, &part->_rightExits, &part->_botExits, &part->_leftExits})
                for (const auto& exit : *list) open += exit->activeSelf();
        }
        return open;
    }
};

TEST_F(LabyrinthFieldTest, OpensOneExitOnEachOfTwoSidesAndNeverReadsPastASide) {
    struct Case {
        const char* name;
        IntMatrix matrix;
        size_t doors;
        bool refused;
    };
    // Two doors need two different sides. Of three openings only two are used; the corner (0, 0)
    // counts as left beside the top opening (0, 4). Two openings on the top give a single door and
    // the error line, and a closed matrix gives none.
    const Case cases[] = {
        {"generated", WallsWith(9, {{0, 4}, {8, 1}}), 2, false},
        {"threeSides", WallsWith(9, {{0, 4}, {4, 8}, {8, 1}}), 2, false},
        {"corner", WallsWith(6, {{0, 0}, {0, 4}}), 2, false},
        {"oneSide", WallsWith(6, {{0, 1}, {0, 4}}), 1, true},
        {"noOpening", WallsWith(6, {}), 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The counts have to hold for whatever the random draws choose, so each case is repeated
        // over several seeds.
        for (unsigned seed = 1; seed <= 8; ++seed) {
            engine::Random::InitState(seed);
            // An error line from an earlier case would otherwise still be found by the check
            // below.
            engine::Log::ClearCaptured();
            LabyrinthSpawner* spawner = Field(k.matrix);
            EXPECT_EQ(spawner->Doors.size(), k.doors);
            EXPECT_EQ(OpenExits(spawner), static_cast<int>(k.doors));
            EXPECT_EQ(host.LogContains("MAZE SPAWNED INCORRECTLY"), k.refused);
            for (const auto& door : spawner->Doors) EXPECT_TRUE(door);
            // Removes the field at once, so that fields do not pile up over the runs.
            engine::DestroyImmediate(spawner->gameObject());
        }
    }
}

TEST_F(LabyrinthFieldTest, AGeneratedLevelOpensExactlyItsTwoCells) {
    engine::Random::InitState(3);
    LabyrinthSpawner* spawner = Field(WallsWith(9, {{0, 4}, {8, 1}}));
    // the top exit sits on block 1 at position 1, the bottom one on block 6 at position 1
    LabFieldPart* top = spawner->_labParts[1].get();
    // The opening (8, 1) lies in block row 8 / 3 = 2 and block column 0, so in block 2 * 3 + 0 =
    // 6, at position 1 % 3 = 1. In the same way (0, 4) gives block 1 and position 1.
    LabFieldPart* bottom = spawner->_labParts[6].get();
    EXPECT_TRUE(top->_topExits[1]->activeSelf());
    EXPECT_FALSE(top->_top[1]->activeSelf()) << "the exit replaces its wall segment";
    // Only the segment at the opening gives way; the wall beside it stays.
    EXPECT_TRUE(top->_top[0]->activeSelf());
    EXPECT_TRUE(bottom->_botExits[1]->activeSelf());
}

TEST_F(LabyrinthFieldTest, ThePathFinderIsBlockedByTheWallsLayer) {
    auto* graph = engine::GameObject::Create("Graph")->AddComponent<LabGridGraph>();
    // A single row of three nodes, so the middle one is the only way from node 0 to node 2.
    graph->_width = 3;
    graph->_height = 1;
    graph->_nodeSize = 1;
    // The wall stays at the origin, which is where node 1 lies, since the row is centred there.
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->SetLayer(engine::LayerMask::NameToLayer(LabItem::c_wallsLayer));
    wall->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
    // Lets the new collider reach the physics world before the grid asks about it.
    host.Step(2);
    graph->Scan();
    EXPECT_FALSE(graph->Walkable(1));
    EXPECT_FALSE(graph->IsPathPossible(0, 2));
    // Moves the wall off the row. The grid still holds the old result, so it is scanned again
    // after physics has caught up.
    wall->transform()->SetPosition({0, 5, 0});
    host.Step(2);
    graph->Scan();
    EXPECT_TRUE(graph->IsPathPossible(0, 2));
    // The nodes lie at x = -1, 0 and 1, so 0.9 is closest to the last one.
    EXPECT_EQ(graph->NearestNode({0.9f, 0.2f}), 2);
}

// ---- screenshots ----

struct ShotCase {
    int level;
    const char* file;
    friend void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.file; }
};

class LabyrinthScreenshotTest : public LabyrinthSceneFixture, public ::testing::WithParamInterface<ShotCase> {};

// PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the pictures.
TEST_P(LabyrinthScreenshotTest, DrawsTheFieldAndThePanelAtPhoneSize) {
    LabGameController* c = Load(GetParam().level);
    ASSERT_NE(c, nullptr);
    auto shot = quendle_test::SaveScreenshot(host, GetParam().file);
    ASSERT_TRUE(shot);
    // every tile lies on screen, its centre drawn in the open cell's cream
    for (LabItem* tile : c->Tiles()) {
        const engine::Vector2 p = ScreenOf(tile->gameObject());
        // Also keeps the pixel read below inside the picture, as the test stops here for a tile
        // off the 1080 by 1920 screen.
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < 1080 && p.y < 1920) << p.x << ", " << p.y;
        // Screen y runs the opposite way to the row asked for, so it is flipped: at height 1920, y
        // = 100 reads row 1819.
        const engine::Color32 px = shot->GetPixel(static_cast<int>(p.x), shot->height - 1 - static_cast<int>(p.y));
        // Walls are black, so a high red value shows that an open cell was drawn at the centre.
        EXPECT_GT(px.r, 200) << "tile centre at " << p.x << ", " << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LabyrinthScreenshotTest,
                         ::testing::Values(ShotCase{1, "quendle_labyrinth_level1_phone.png"},
                                           ShotCase{8, "quendle_labyrinth_level8_phone.png"}));

}  // namespace
