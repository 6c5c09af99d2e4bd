// The cell-based matchstick figures in the scene: the counters over the cells agree with the
// model on every figure (and count no square whose corners merely hold sticks), the hexagonal
// cell's trigger, and levels of both grids played in "GameSticksGrid" by touches only, with one
// completion, the budget's freeze and refund, and screenshots at phone size.

#include <gtest/gtest.h>


#include "app/quendle_sticks_grid_scene.h"
#include "app/scenes.h"
#include "contract/game_events.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/assets/resources.h"
#include "engine/input/touch_driver.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/texture.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/sticks_grid/sticks_grid_controller.h"
#include "tests/quendle/test_kind.h"

namespace {

using namespace GameScripts::SticksFigures;
using GameScripts::Abstractions::AbstractGameController;
using Kestrova::Runtime::Managers::Events::IntGameEvent;
using Kestrova::Runtime::Managers::Events::IntGameEventListener;

// Hands the shell's record to the grid scene, which no catalogue kind routes to.
class GridSceneLoader : public Kestrova::ILogicGameLoader {
public:
    void LoadLogicGame(std::shared_ptr<Kestrova::CommonInputLogicGameData> input,
                       Kestrova::LoadingFinishCallback callback) override {
        // The callback and the record are moved through the parameters, so the loader keeps no
        // state of its own and may be a short-lived local, as it is in Load.
        AbstractGameController::SceneParameters parameters;
        parameters.sceneLoadedName = app::kSticksGridScene;
        parameters.inputLogicGameData = std::move(input);
        parameters.loadFinishCallback = std::move(callback);
        AbstractGameController::LoadScene(parameters, true);
    }
};

// Upcasts each typed reference and keeps the column and row layout, so [x][y] names the same cell
// in both forms. The pointers do not own the cells, so the result is usable while the grid's
// objects live.
template <class Cell>
std::vector<std::vector<GridCellBase*>> BaseCells(const std::vector<std::vector<engine::Ref<Cell>>>& cells) {
    std::vector<std::vector<GridCellBase*>> out;
    for (const auto& column : cells) {
        out.emplace_back();
        for (const auto& cell : column) out.back().push_back(cell.get());
    }
    return out;
}

class SticksGridFixture : public ::testing::Test {
protected:
    // Declared before the spawner, so the host is up before the spawner exists and is torn down
    // after it.
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<SticksItemSpawner> stickSpawner;

    void SetUp() override {
        // The level tracker, the rotation and the stored scene parameters are static, so a level
        // chosen by one test would otherwise carry over into the next one in the same process.
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        AbstractGameController::ClearStoredSceneParameters();
        app::RegisterAll();
        stickSpawner = std::make_unique<SticksItemSpawner>(engine::Template{"SticksItem"},
                                                           std::vector<engine::InterfaceRef<GameScripts::IItemPlace>>{},
                                                           nullptr, "");
    }

    // The component count of a figure built from its markers, the cells told what they hold.
    int ComponentCount(StickGridShape shape, const CellMatrix& m, std::unique_ptr<GridCellCounter>* keep = nullptr) {
        engine::GameObject* root = engine::GameObject::Create("Grid");
        std::unique_ptr<GridCellCounter> counter;
        // The place spawner's templates are filled in before Initialize, which builds the figure
        // from them. The two grids differ in their spawners and in the counter put over the cells.
        if (shape == StickGridShape::Squares) {
            auto* places = root->AddComponent<SticksFigurePlaceSpawnerSquares>();
            places->_horizontalPlace = engine::Template{app::kSticksGridHorizontalPlace};
            places->_verticalPlace = engine::Template{app::kSticksGridVerticalPlace};
            auto* grid = root->AddComponent<SticksGridSpawnerSquares>();
            grid->_placeSpawner = places;
            grid->_square = engine::Template{app::kSticksGridSquareCell};
            // The sizes come from the matrix, so it needs at least one inner row for m[0] to
            // exist. Cells are the corners of the squares: a 3 by 3 matrix makes a block of 2 by 2
            // squares.
            grid->Initialize(static_cast<int>(m.size()), static_cast<int>(m[0].size()), stickSpawner.get(), m);
            counter = std::make_unique<SquareCounterUnused>(BaseCells(grid->Grid()));
        } else {
            auto* places = root->AddComponent<SticksFigurePlaceSpawnerHex>();
            places->_horizontalPlace = engine::Template{app::kSticksGridHexHorizontalPlace};
            places->_left = places->_right = engine::Template{app::kSticksGridSlantPlace};
            auto* grid = root->AddComponent<SticksGridSpawnerHex>();
            grid->_spawnerHex = places;
            grid->_hexTile = engine::Template{app::kSticksGridHexCell};
            grid->Initialize(stickSpawner.get(), m);
            counter = std::make_unique<TriangleCounter>(BaseCells(grid->GridCellHexes()));
        }
        // No frame runs between building and counting, so no trigger has had a chance to tell the
        // cells about their sticks. Without this pass the counter would read stale cells.
        for (const auto& column : counter->GridCells) {
            for (GridCellBase* cell : column) cell->RefreshFilled();
        }
        const int n = counter->Count();
        // The count is taken first because the move empties the local pointer. The grid objects
        // are left alive here, so the cells the kept counter points to can still be used by the
        // caller.
        if (keep) *keep = std::move(counter);
        return n;
    }
};

struct FigureCase {
    const char* name;
    StickGridShape shape;
    CellMatrix matrix;
    // GoogleTest finds this by argument lookup and prints the name in failures instead of the raw
    // bytes of the struct.
    friend void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.name; }
};

class SticksGridCounterTest : public SticksGridFixture, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(SticksGridCounterTest, TheCountOverTheCellsIsTheModelsCount) {
    // The matrix is all the two sides share: one count goes through spawned components, the other
    // through the graph's starting sticks. The test proves agreement and not a particular number.
    const StickGridGraph graph(GetParam().shape, GetParam().matrix);
    EXPECT_EQ(ComponentCount(GetParam().shape, GetParam().matrix), graph.Count(graph.StartSticks()));
}

// Every cell round the middle square holds two sticks, all pointing away from it.
const CellMatrix kOutward{{3, 1, 1, 3}, {1, 3, 3, 1}, {1, 3, 3, 1}, {3, 1, 1, 3}};

// The lambda turns each name into a test suffix, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Figures, SticksGridCounterTest,
    ::testing::Values(FigureCase{"block2x2", StickGridShape::Squares, {{1, 3, 1}, {3, 1, 3}, {1, 3, 1}}},
                      FigureCase{"block3x3", StickGridShape::Squares, std::vector<std::vector<int>>(4, {1, 1, 1, 1})},
                      FigureCase{"sticksAwayFromTheMiddle", StickGridShape::Squares, kOutward},
                      FigureCase{"triangleSide3", StickGridShape::Hex, {{1, 1, 1, 1}, {1, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 0, 0}}},
                      FigureCase{"suppressedCentre", StickGridShape::Hex, {{1, 1, 1}, {1, 5, 1}, {1, 1, 1}}},
                      FigureCase{"level3", StickGridShape::Squares, {{3, 3, 3, 3}, {3, 1, 3, 3}, {1, 3, 3, 3}, {3, 1, 1, 3}}},
                      FigureCase{"level6", StickGridShape::Hex, {{3, 1, 5, 5}, {3, 1, 5, 3}, {3, 3, 1, 3}, {1, 3, 1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SticksGridFixture, ASquareWhoseCornersHoldSticksButNotItsSidesIsNotCounted) {
    std::unique_ptr<GridCellCounter> counter;
    ComponentCount(StickGridShape::Squares, kOutward, &counter);
    // IsSquare belongs to the concrete counter, not to its base, hence the cast. The assertion
    // stops the test before a null pointer is used.
    auto* squares = dynamic_cast<SquareCounterUnused*>(counter.get());
    ASSERT_NE(squares, nullptr);
    // Shows that the corner cell does hold sticks. Without it, the refusal below could be
    // explained by empty cells and would say nothing about the sides.
    EXPECT_GE(counter->GridCells[1][1]->FilledPlaces(), 2);
    // A square starting at cell 1,1 with side 1 has its far corner at cell 2,2. The one starting
    // at 0,0 with side 3 reaches cell 3,3, which is the rim of the 4 by 4 figure.
    EXPECT_FALSE(squares->IsSquare(1, 1, 1)) << "no stick lies between the middle cells";
    EXPECT_TRUE(squares->IsSquare(0, 0, 3)) << "the outer ring is whole";
}

TEST_F(SticksGridFixture, ACompleteTriangleTurnsItsCellsYellowAndACountStartsClean) {
    std::unique_ptr<GridCellCounter> counter;
    EXPECT_EQ(ComponentCount(StickGridShape::Hex, {{1, 1}, {1, 5}}, &counter), 1);
    GridCellBase* corner = counter->GridCells[0][0];
    // The fourth cell lies outside the one triangle, so its colour shows that the count paints the
    // cells of a found figure and not the whole grid.
    GridCellBase* loose = counter->GridCells[1][1];
    EXPECT_EQ(corner->_sr->color(), TriangleCounter::c_yellow);
    EXPECT_NE(loose->_sr->color(), TriangleCounter::c_yellow);
    // the corner's two sticks gone, the next count finds nothing and shows nothing
    corner->SharedPlace(counter->GridCells[0][1])->RemoveItem();
    corner->SharedPlace(counter->GridCells[1][0])->RemoveItem();
    // Removing the items is again done without a frame, so the cells are refreshed by hand before
    // the second count.
    for (const auto& column : counter->GridCells) {
        for (GridCellBase* cell : column) cell->RefreshFilled();
    }
    // The colour is checked after this call because it is the new count that clears the yellow
    // left by the earlier one.
    EXPECT_EQ(counter->Count(), 0);
    EXPECT_NE(corner->_sr->color(), TriangleCounter::c_yellow);
}

TEST_F(SticksGridFixture, AHexCellIsFilledWhileABodyOverlapsIt) {
    auto* cell = engine::Instantiate(engine::Template{app::kSticksGridHexCell}, nullptr)->GetComponent<GridCellHex>();
    host.Step(2);
    engine::GameObject* mover = engine::GameObject::Create("Mover");
    // Kinematic, so gravity leaves the body alone and it stays where the test puts it.
    mover->AddComponent<engine::Rigidbody2D>()->SetIsKinematic(true);
    mover->AddComponent<engine::BoxCollider2D>()->SetSize({0.2f, 0.2f});
    // Moved away before the next step, so physics does not see the body at the place where it was
    // created.
    mover->transform()->SetPosition({5, 5, 0});
    host.Step(3);
    // The baseline: a cell that was filled from the start would otherwise pass the check after the
    // move.
    EXPECT_FALSE(cell->IsFilled());
    mover->transform()->SetPosition(cell->transform()->position());
    host.Step(3);
    EXPECT_TRUE(cell->IsFilled());
    EXPECT_TRUE(host.LogContains("TriggerEnteredCell"));
    mover->transform()->SetPosition({5, 5, 0});
    host.Step(3);
    // Leaving must clear the state, so a flag that is set on entry and kept would fail here.
    EXPECT_FALSE(cell->IsFilled());
}

// ---- the scene ----

class SticksGridSceneFixture : public SticksGridFixture {
protected:
    // Members of the derived fixture are destroyed before those of the base, so the shell goes
    // while the host is still alive.
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    // Each announced number of remaining turns, in order: front is the first announcement after
    // loading and back is the latest.
    std::vector<int> remaining;

    SticksGridGameController* Load(int level) {
        // Set before loading, since the scene picks its level from the tracker. The tracker counts
        // from one and the shell from zero, so level 6 is passed to the shell as 5.
        GameScripts::LevelTracker::SetLevelToLoad(level);
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        // The listener is in place before the scene loads. Added later, it would miss the opening
        // announcement that the play test compares with the level's budget.
        auto* listener = engine::GameObject::Create("TurnsListener")->AddComponent<IntGameEventListener>();
        listener->SetEvent(engine::Resources::Shared<IntGameEvent>(Kestrova::kRemainingTurnsEventKey));
        listener->response.AddListener([this](int n) { remaining.push_back(n); });
        GridSceneLoader loader;
        // A failed load gives null, as does a missing controller object, so callers assert on the
        // result before using it.
        if (!shell->LoadAndWait(host, loader, level - 1, 60) || !shell->FitCamera()) return nullptr;
        host.Step(30);
        engine::GameObject* go = engine::GameObject::Find("SticksGridGame");
        return go ? go->GetComponent<SticksGridGameController>() : nullptr;
    }
    engine::Vector2 ScreenOf(SticksFigurePlace* place) { return engine::testing::WorldToScreen(place->GetPosition()); }
    // Reports nothing about success: a refused drag leaves both places as they were, and the
    // caller checks them. The pause lets the released stick come to rest before that.
    void Move(SticksFigurePlace* from, SticksFigurePlace* to) {
        engine::testing::Drag(host, ScreenOf(from), ScreenOf(to), 12);
        host.StepSeconds(0.8f);
    }
};

class SticksGridPlayTest : public SticksGridSceneFixture, public ::testing::WithParamInterface<int> {};

TEST_P(SticksGridPlayTest, TheSolversMovesPlayedByTouchWinOnce) {
    SticksGridGameController* c = Load(GetParam());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(shell->loadCallbacks(), 1);
    ASSERT_FALSE(remaining.empty());
    EXPECT_EQ(remaining.front(), c->level().turns);
    const StickGridGraph graph(c->level().Shape(), c->level().matrix);
    const std::vector<SticksFigurePlace*> places = c->Places();
    // The solver's moves are edge numbers of the graph and are used below as indexes into places,
    // so differing sizes must stop the test before the first lookup.
    ASSERT_EQ(places.size(), graph.Edges().size()) << "one place per boundary, in the model's order";
    auto moves = SolveSticksGrid(c->level());
    ASSERT_TRUE(moves);
    for (const GridMove& m : *moves) {
        SticksFigurePlace* from = places[static_cast<size_t>(m.from)];
        SticksFigurePlace* to = places[static_cast<size_t>(m.to)];
        // An assertion rather than an expectation, because later moves build on this one and
        // dragging from an empty place would make their failures meaningless.
        ASSERT_FALSE(from->IsEmpty());
        Move(from, to);
        EXPECT_FALSE(to->IsEmpty()) << "the stick landed";
        EXPECT_TRUE(from->IsEmpty());
    }
    host.StepSeconds(2.0f);
    // Comparing the whole list catches a second completion as well as a missing or a failed one.
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(remaining.back(), 0);
    EXPECT_EQ(host.LogCount("SticksGridGameController : Match!"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Levels, SticksGridPlayTest, ::testing::Values(1, 2, 6));

TEST_F(SticksGridSceneFixture, ASpentBudgetFreezesTheSticksAtHomeUntilTheMovedOneGoesBack) {
    SticksGridGameController* c = Load(1);  // one move
    ASSERT_NE(c, nullptr);
    auto moves = SolveSticksGrid(c->level());
    ASSERT_TRUE(moves);
    const std::vector<SticksFigurePlace*> places = c->Places();
    SticksFigurePlace* home = places[static_cast<size_t>(moves->front().from)];
    SticksFigurePlace* answer = places[static_cast<size_t>(moves->front().to)];
    // a wrong move: another stick onto the answer's place
    SticksFigurePlace* other = nullptr;
    // Keeps the last filled place other than home. Taking home itself would play the winning move.
    for (SticksFigurePlace* p : places) {
        if (!p->IsEmpty() && p != home) other = p;
    }
    ASSERT_NE(other, nullptr);
    Move(other, answer);
    // CurrentTurns counts the moves spent while the event carries the moves left, so with a budget
    // of one they read 1 and 0 here, and 0 and 1 after the refund.
    EXPECT_EQ(c->turns()->CurrentTurns(), 1);
    EXPECT_EQ(remaining.back(), 0);
    // The target was emptied by the wrong move, so an occupied place cannot be the reason for the
    // refusal.
    Move(home, other);
    EXPECT_FALSE(home->IsEmpty()) << "a stick at home does not move on a spent budget";
    EXPECT_TRUE(shell->completions().empty());
    Move(answer, other);
    EXPECT_EQ(c->turns()->CurrentTurns(), 0) << "back home, the move is refunded";
    EXPECT_EQ(remaining.back(), 1);
    Move(home, answer);
    host.StepSeconds(2.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    // Looks at the whole history: the refused drag must not have announced a number below zero at
    // any point.
    EXPECT_GE(*std::min_element(remaining.begin(), remaining.end()), 0);
}

TEST_F(SticksGridSceneFixture, AMissingLevelLoadsAsAnEmptyFieldAndStillReachesTheShell) {
    GameScripts::LevelTracker::SetLevelToLoad(99);
    shell = std::make_unique<Kestrova::testing::ShellStandIn>();
    GridSceneLoader loader;
    // A true result here shows that loading finishes for the shell even though there is no level
    // text to read.
    ASSERT_TRUE(shell->LoadAndWait(host, loader, 98, 60));
    host.Step(10);
    auto* c = engine::GameObject::Find("SticksGridGame")->GetComponent<SticksGridGameController>();
    EXPECT_TRUE(host.LogContains("No level text at Levels/SticksGrid/99/levelJSON"));
    EXPECT_TRUE(c->Places().empty());
    // An empty field has no stick out of place, yet it must not count as solved.
    EXPECT_FALSE(c->CheckForMatch());
}

struct ShotCase {
    int level;
    const char* file;
    friend void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.file; }
};

class SticksGridScreenshotTest : public SticksGridSceneFixture, public ::testing::WithParamInterface<ShotCase> {};

// PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the pictures.
TEST_P(SticksGridScreenshotTest, DrawsTheCellsAndTheirSticksAtPhoneSize) {
    SticksGridGameController* c = Load(GetParam().level);
    ASSERT_NE(c, nullptr);
    auto shot = quendle_test::SaveScreenshot(host, GetParam().file);
    ASSERT_TRUE(shot);
    for (SticksItem* stick : c->Sticks()) {
        // The sample lies 0.1 units from the stick's position along its own axis, so it turns with
        // the stick and works for slanted ones too.
        const engine::Vector2 p =
            engine::testing::WorldToScreen(stick->transform()->position() - stick->transform()->right() * 0.1f);
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < 1080 && p.y < 1920);
        // The two vertical axes run in opposite directions, so on a picture 1920 high y = 0 reads
        // row 1919. The bounds check above keeps both indexes inside the picture.
        const engine::Color32 px = shot->GetPixel(static_cast<int>(p.x), shot->height - 1 - static_cast<int>(p.y));
        // Sticks are recognised by warm colour: red 200 passes with blue 130, since 200 > 190, but
        // not with blue 140.
        EXPECT_GT(px.r, px.b + 60) << "a stick at " << p.x << ", " << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SticksGridScreenshotTest,
                         ::testing::Values(ShotCase{3, "quendle_sticks_grid_squares_phone.png"},
                                           ShotCase{6, "quendle_sticks_grid_hex_phone.png"}));

}  // namespace
