// The rules of a figures move on the real scene: where a dropped piece stays and where it goes
// home, picking a placed piece up, the restart, the end of the level, the snapping steps, random
// mode and levels that cannot be played.

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "figures_support.h"
#include "tests/quendle/test_kind.h"

namespace {

using namespace figures_test;

// ---------------- the glide's step ----------------

struct StepCase {
    // The expected step is the distance divided by the number of physics steps in the duration:
    // 0.5 / 0.02 gives 25 steps, and 1 / 25 gives 0.04.
    float distance, duration, stepTime, expected;
};

TEST(FiguresSnapStepTest, AGlideNeverGetsAnEndlessOrUndefinedStep) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows have three kinds of answer. Usable times give an even share of the distance, while
    // a zero, negative, NaN or infinite time, or a duration shorter than one step, gives the whole
    // distance so that the glide ends at once. An infinite distance gives 0, because no finite
    // step could cover it and the result is added to a position.
    const StepCase cases[] = {
        {1.0f, 0.5f, 0.02f, 0.04f},  // 25 steps
        {0.0f, 0.5f, 0.02f, 0.0f},   // already there
        {0.0f, 0.0f, 0.0f, 0.0f},    // nothing to cover, no time: not 0 / 0
        {2.0f, 0.0f, 0.02f, 2.0f},   // no duration: at once
        {2.0f, 0.5f, 0.0f, 2.0f},    // no step time: at once, not 2 / inf
        {2.0f, 0.5f, -0.02f, 2.0f},
        {2.0f, 0.01f, 0.02f, 2.0f},  // shorter than one step
        {2.0f, nan, 0.02f, 2.0f},
        {2.0f, 0.5f, inf, 2.0f},
        {inf, 0.5f, 0.02f, 0.0f},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " in " << c.duration << " by " << c.stepTime);
        const float step = SnapStep(c.distance, c.duration, c.stepTime);
        EXPECT_TRUE(std::isfinite(step));
        EXPECT_NEAR(step, c.expected, 1e-6f);
    }
}

// ---------------- drops on the board of level 1 ----------------
//
// Level 1: a 2 x 3 board, piece 0 an L of (0,0), (0,1), (1,0); piece 1 (0,1), (1,0), (1,1) of its
// pattern, stored at (0,2).

struct DropCase {
    // The name becomes the end of the test's own name through the generator given at the
    // instantiation, so it must be unique and hold only letters, digits and underscores.
    const char* name;
    // Where piece 0's first square is led: a board position and an offset in cell pitches.
    int row, column;
    // Fractions of a pitch added to column and row: a positive dx leads right and a positive dy
    // leads down. At 0.5 the square ends on the border between two cells, where no cell is clearly
    // meant.
    float dx, dy;
    bool otherPieceFirst;
    bool stays;
    friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
};

class FiguresDropTest : public FiguresFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(FiguresDropTest, APieceStaysOnlyWhollyOnFreeCellsOneSquarePerCell) {
    const DropCase& c = GetParam();
    Load(1);
    FiguresGameController* controller = Controller();
    FigureItem* piece = controller->Pieces().at(0);
    FigureItem* other = controller->Pieces().at(1);
    // Piece 1 with its first square on (0,2) covers (0,2), (1,1) and (1,2). That leaves exactly
    // the three cells piece 0 needs when it is led to (0,0), while leading it to (0,1) makes it
    // claim (0,2) and (1,1) a second time.
    if (c.otherPieceFirst) {
        DragFirstSquareTo(host, other, CellAt(0, 2)->transform()->position());
        host.StepSeconds(1);
        ASSERT_TRUE(other->IsOnBoard());
    }
    // positions are taken by the lattice of the top-left cell, so a target may lie off the board
    const engine::Vector3 origin = CellAt(0, 0)->transform()->position();
    const engine::Vector2 pitch = controller->_gridSpawner->offset();
    // World y grows upwards while rows count downwards, hence the minus. For
    // a_little_off_still_snaps the target is 0.3 of a pitch right of cell (0,0) and, with dy at
    // -0.3, 0.3 of a pitch above it.
    const engine::Vector3 to = origin + engine::Vector3{(static_cast<float>(c.column) + c.dx) * pitch.x,
                                                        -(static_cast<float>(c.row) + c.dy) * pitch.y, 0};
    DragFirstSquareTo(host, piece, to);
    host.StepSeconds(1);
    EXPECT_EQ(piece->IsOnBoard(), c.stays);
    int occupied = 0;
    for (const auto& cell : controller->gridSquares()) occupied += cell->Occupied ? 1 : 0;
    // Each piece has three squares, so the sum is 0, 3 or 6, and 6 is the whole 2 x 3 board. A
    // refused drop must add nothing, not even the cells that some of its squares did fit on.
    EXPECT_EQ(occupied, (c.stays ? 3 : 0) + (c.otherPieceFirst ? 3 : 0)) << "cells are covered only by placed pieces";
    if (!c.stays) {
        EXPECT_EQ(piece->DefaultPlace()->ItemInPlace(), piece) << "the piece went home";
        EXPECT_LT(engine::Vector3::Distance(piece->transform()->position(), piece->DefaultPlace()->GetPosition()), 1e-3f);
    }
    // both pieces down cover the board
    EXPECT_EQ(shell->completions().size(), c.stays && c.otherPieceFirst ? 1u : 0u);
}

// The edge cases leave at least one square without a cell. Led to (0,2), piece 0 wants (0,2),
// (0,3) and (1,2), and column 3 does not exist; led to (1,0) it wants (2,0), and row 2 does not
// exist. One square out is enough to send the whole piece home.
INSTANTIATE_TEST_SUITE_P(
    Level1, FiguresDropTest,
    ::testing::Values(DropCase{"on_its_cells", 0, 0, 0, 0, false, true},
                      DropCase{"one_column_right", 0, 1, 0, 0, false, true},
                      DropCase{"a_little_off_still_snaps", 0, 0, 0.3f, -0.3f, false, true},
                      DropCase{"off_the_right_edge", 0, 2, 0, 0, false, false},
                      DropCase{"off_the_bottom_edge", 1, 0, 0, 0, false, false},
                      DropCase{"off_the_left_edge", 0, -1, 0, 0, false, false},
                      DropCase{"off_the_top_edge", -1, 0, 0, 0, false, false},
                      DropCase{"half_a_cell_across", 0, 0, 0.5f, 0, false, false},
                      DropCase{"half_a_cell_down", 0, 0, 0, 0.5f, false, false},
                      DropCase{"over_another_piece", 0, 1, 0, 0, true, false},
                      DropCase{"beside_another_piece", 0, 0, 0, 0, true, true}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// The pieces come up edge-on and are still turning into view when the level is handed over; the turn ends
// flat in the screen's plane, so the first press after it takes the piece and not the panel place
// under it.
TEST_F(FiguresFixture, PiecesTurnIntoViewFlatAndTakeTheFirstPressAfterTheTurn) {
    // Loaded past the fixture's own Load, whose 0.3 s of stepping would carry the turn on before
    // its start could be looked at.
    ASSERT_TRUE(kind_test::KindStage::Load(GameScripts::GameType::Figures, 1));
    const std::vector<FigureItem*> pieces = Controller()->Pieces();
    ASSERT_FALSE(pieces.empty());
    for (FigureItem* piece : pieces) {
        EXPECT_TRUE(piece->minCalculated());
        // The x of the turned Right vector is 1 for a flat piece and shrinks as the piece turns
        // edge-on. Below 0.99 the piece is still more than about 8 degrees from flat.
        EXPECT_LT((piece->transform()->rotation() * engine::Vector3::Right()).x, 0.99f) << "not turning";
    }
    // The extra 0.1 s carries the clock past the last step of the turn, so the checks below see
    // its final state.
    host.StepSeconds(FigureItem::c_turnIntoViewTime + 0.1f);
    for (FigureItem* piece : pieces) {
        // The end has to be the flat rotation itself and not merely close to it: a leftover tilt
        // would lift some squares off z = 0, which the next check compares without a tolerance.
        EXPECT_EQ(piece->transform()->rotation() * engine::Vector3::Right(), engine::Vector3::Right());
        for (const auto& square : piece->Squares()) EXPECT_EQ(square->transform()->position().z, 0);
    }
    DragFirstSquareTo(host, pieces.front(), CellAt(0, 0)->transform()->position());
    host.StepSeconds(1);
    EXPECT_TRUE(pieces.front()->IsOnBoard());
}

TEST_F(FiguresFixture, PickingUpAPlacedPieceFreesItsCellsAtOnceAndTheBoardTakesItAgain) {
    Load(1);
    FigureItem* piece = Controller()->Pieces().at(0);
    DragFirstSquareTo(host, piece, CellAt(0, 0)->transform()->position());
    host.StepSeconds(1);
    ASSERT_TRUE(piece->IsOnBoard());
    // pressed on its square on the board and held there
    engine::testing::Press(host, Screen(piece->Squares().front()->transform()->position()));
    // The 30 pixel move turns the press into a drag, so the piece is asked whether it is picked
    // only after it.
    engine::testing::MoveTo(host, Screen(piece->Squares().front()->transform()->position()) + engine::Vector2{0, 30});
    ASSERT_TRUE(piece->isPicked());
    // The cells must be free while the piece is still in the hand. From (0,0) it covers (0,0),
    // (0,1) and (1,0), and one column over it needs (0,1), (0,2) and (1,1); if (0,1) stayed
    // occupied, the piece would be blocked by itself.
    for (const auto& cell : Controller()->gridSquares()) EXPECT_FALSE(cell->Occupied);
    // It does not matter where this release leaves the piece, because the next drag reads its
    // position afresh.
    engine::testing::Release(host);
    host.StepSeconds(1);
    // and laid down again one column over
    DragFirstSquareTo(host, piece, CellAt(0, 1)->transform()->position());
    host.StepSeconds(1);
    EXPECT_TRUE(piece->IsOnBoard());
    EXPECT_TRUE(CellAt(0, 1)->Occupied && CellAt(0, 2)->Occupied && CellAt(1, 1)->Occupied);
    EXPECT_FALSE(CellAt(0, 0)->Occupied);
}

TEST_F(FiguresFixture, ARestartFreesEveryCellAndSendsEveryPieceHome) {
    Load(1);
    FigureItem* piece = Controller()->Pieces().at(0);
    DragFirstSquareTo(host, piece, CellAt(0, 0)->transform()->position());
    host.StepSeconds(1);
    ASSERT_TRUE(piece->IsOnBoard());
    // The level is restarted within the running scene, so the same pieces and cells have to be put
    // back in order. The 1.5 s after it leave time for the piece to travel home.
    Controller()->DiscardLevel();
    host.StepSeconds(1.5f);
    for (const auto& cell : Controller()->gridSquares()) EXPECT_FALSE(cell->Occupied);
    for (FigureItem* p : Controller()->Pieces()) {
        // Both halves of being home are checked: the place must hold the piece, and the piece must
        // lie at the place. A piece that only moved there would leave its place looking empty.
        EXPECT_EQ(p->DefaultPlace()->ItemInPlace(), p);
        EXPECT_LT(engine::Vector3::Distance(p->transform()->position(), p->DefaultPlace()->GetPosition()), 1e-3f);
    }
    // and the level is still played to its end
    PlayStoredPlacement(host, 1);
    host.StepSeconds(2);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

// ---------------- the faults a drop or a match could leave ----------------

TEST_F(FiguresFixture, ADropWithoutAPointerEventLeavesThePiecePressable) {
    Load(1);
    FigureItem* piece = Controller()->Pieces().at(0);
    const engine::Vector2 at = Screen(piece->Squares().front()->transform()->position());
    engine::testing::Press(host, at);
    engine::testing::MoveTo(host, at + engine::Vector2{0, 30});
    ASSERT_TRUE(piece->isPicked());
    // the release as the per-frame check finds it, with no event
    piece->OnEndDrag(nullptr);
    // The piece has already been told of the drop by the direct call. This one lifts the driver's
    // finger, so that the next press begins a new touch.
    engine::testing::Release(host);
    host.StepSeconds(1);
    // A press finds a piece through the first child of each square, by its layer. While the piece
    // is held these children sit on c_heldRayTargetLayer; if a drop without an event left them
    // there, the piece could not be pressed again.
    for (const auto& square : piece->Squares())
        EXPECT_EQ(square->transform()->GetChild(0)->gameObject()->layer(), RayTargetLayer());
    // The drop may have moved the piece, so the point to press is worked out again.
    const engine::Vector2 again = Screen(piece->Squares().front()->transform()->position());
    engine::testing::Press(host, again);
    engine::testing::MoveTo(host, again + engine::Vector2{0, 30});
    EXPECT_TRUE(piece->isPicked()) << "a press on the piece picks it up again";
    engine::testing::Release(host);
}

TEST_F(FiguresFixture, APlacementPendingFromAnEarlierDropDoesNotActOnThePieceHeldAgain) {
    Load(1);
    FigureItem* piece = Controller()->Pieces().at(0);
    // a finger held off the pieces keeps the pointer down
    engine::testing::Press(host, {540, 1900});
    // The drag calls are made directly, with no frame between them, to set up a drop followed by a
    // new pick before the placement has run.
    engine::PointerEventData event;
    piece->OnBeginDrag(&event);
    piece->OnEndDrag(&event);
    // OnEndDrag does not settle the piece at once but leaves the placement to a later moment.
    // Without this state the rest of the test would prove nothing.
    ASSERT_TRUE(piece->placementPending());
    piece->OnBeginDrag(&event);
    // Long enough for the pending placement to have come due. If it still acted, it would end the
    // new pick and put the piece back in its place.
    host.StepSeconds(0.2f);
    EXPECT_TRUE(piece->isPicked());
    EXPECT_TRUE(piece->DefaultPlace()->IsEmpty()) << "the held piece was not taken back by its place";
    // The squares must still be on the layer of a held piece; a placement that had run would have
    // returned them to the pressable one.
    for (const auto& square : piece->Squares())
        EXPECT_EQ(square->transform()->GetChild(0)->gameObject()->layer(), c_heldRayTargetLayer);
    engine::testing::Release(host);
}

TEST_F(FiguresFixture, APiecePickedAgainDuringItsGlideHomeIsHeldStillAndDropsOntoTheBoard) {
    Load(1);
    FigureItem* piece = Controller()->Pieces().at(0);
    const engine::Vector2 start = Screen(piece->Squares().front()->transform()->position());
    // lifted a little and let go: the piece glides home and shrinks back
    engine::testing::Press(host, start);
    // The first move starts the drag and the second lifts the piece, 150 pixels in all, so that it
    // has a way to glide back.
    engine::testing::MoveTo(host, start + engine::Vector2{0, 30});
    engine::testing::MoveTo(host, start + engine::Vector2{0, 150});
    engine::testing::Release(host);
    // Only four steps, so that the glide is still under way when the piece is taken again. The
    // assertion after it guards this timing.
    host.Step(4);
    ASSERT_TRUE(piece->isSnapping());
    GridSquare* cell = CellAt(StoredPlacement(1)[0].first, StoredPlacement(1)[0].second);
    ASSERT_NE(cell, nullptr);
    // The helper reads where the first square is at this moment and presses there, so it can catch
    // a piece in motion. With false as the last argument the finger stays down over the cell.
    DragFirstSquareTo(host, piece, cell->transform()->position(), false);
    ASSERT_TRUE(piece->isPicked());
    // Position and size are noted while the finger rests. The 30 steps that follow give an old
    // glide or shrink that was not stopped time to show as a change in either.
    const engine::Vector3 held = piece->transform()->position();
    const engine::Vector3 size = piece->transform()->localScale();
    host.Step(30);
    EXPECT_FALSE(piece->isSnapping());
    EXPECT_NEAR((piece->transform()->position() - held).Magnitude(), 0, 1e-4f) << "no glide home while held";
    EXPECT_EQ(piece->transform()->localScale(), size) << "no shrinking while held";
    engine::testing::Release(host);
    host.StepSeconds(1.0f);
    EXPECT_TRUE(piece->IsOnBoard());
}

TEST_F(FiguresFixture, ThePiecesStopAtTheMatchAndTheLevelCompletesOnce) {
    Load(1);
    FiguresGameController* c = Controller();
    // The cells are covered directly and no piece is moved, so the match has to come from the
    // cells alone while both pieces still lie on the panel.
    for (const auto& cell : c->gridSquares()) cell->OccupySquare();
    c->TryCompleteLevel();
    // No step has run since the match, so the pieces must be disabled inside TryCompleteLevel
    // itself. Done any later, a player could lift a piece out of a finished board.
    for (FigureItem* piece : c->Pieces()) EXPECT_TRUE(piece->IsDisabled()) << "no pick between match and completion";
    // Called again before the first completion has reached the shell, when the board still
    // matches. The single entry in the list below shows that it started no second completion.
    c->TryCompleteLevel();
    host.StepSeconds(2);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    // a press after the win does nothing
    FigureItem* piece = c->Pieces().at(0);
    const engine::Vector2 at = Screen(piece->Squares().front()->transform()->position());
    engine::testing::Press(host, at);
    engine::testing::MoveTo(host, at + engine::Vector2{0, 30});
    EXPECT_FALSE(piece->isPicked());
    engine::testing::Release(host);
}

TEST_F(FiguresFixture, TheLastFreeCellEndsTheLevelWithPiecesLeftOnThePanel) {
    Load(1);
    FiguresGameController* c = Controller();
    // every cell but those of piece 1's stored place covered by hand: piece 0 is never used
    for (const auto& cell : c->gridSquares()) cell->OccupySquare();
    // These are the cells of piece 1 with its first square on (0,2): its pattern (0,1), (1,0),
    // (1,1) moved right by one column gives (0,2), (1,1) and (1,2).
    CellAt(0, 2)->DeOccupySquare();
    CellAt(1, 1)->DeOccupySquare();
    CellAt(1, 2)->DeOccupySquare();
    FigureItem* piece = c->Pieces().at(1);
    engine::testing::Press(host, Screen(piece->Squares().front()->transform()->position()));
    engine::testing::MoveTo(host, Screen(piece->Squares().front()->transform()->position()) + engine::Vector2{0, 30});
    engine::testing::Release(host);
    host.StepSeconds(1);
    // With three cells still free there is no match, however many times the board is checked on a
    // pick or a drop.
    EXPECT_TRUE(shell->completions().empty()) << "a pick and a drop home complete nothing";
    DragFirstSquareTo(host, piece, CellAt(0, 2)->transform()->position());
    host.StepSeconds(2);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_FALSE(c->Pieces().at(0)->IsOnBoard());
}

TEST_F(FiguresFixture, TheTutorialArrowIsBuiltOnEarlyLevelsOnly) {
    // Level 10 is the last with an arrow and level 11 the first without, so both sides of the
    // limit are covered.
    for (int level : {1, 10, 11}) {
        SCOPED_TRACE(level);
        // The scene of the previous level has to go first, because Controller() finds its object
        // by name and could otherwise return the old one. The unload is asynchronous, hence the
        // two steps.
        if (engine::SceneManager::GetSceneByName("GameFigures")) {
            engine::SceneManager::UnloadSceneAsync("GameFigures");
            host.Step(2);
        }
        Load(level);
        // Tutorial() is called to build the arrow where the level has one, and tutorial() then
        // tells whether it did.
        Controller()->Tutorial();
        EXPECT_EQ(Controller()->tutorial() != nullptr, level < 11);
    }
}

// ---------------- levels from a copy of the assets ----------------

class FiguresLevelFileFixture : public FiguresFixture {
protected:
    quendle_test::TestKindAssets assets;
    // The asset files are copied before the base set-up runs, so that they are in place for
    // whatever it or a later load reads.
    void SetUp() override {
        for (const char* folder : {"Figures", "Weights"})
            for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(PUZZLE_ASSETS_DIR) / folder))
                assets.WriteFile(std::string(folder) + "/" + entry.path().filename().string(), kind_test::ReadFile(entry.path()));
        FiguresFixture::SetUp();
    }
    // Replaces the file of level 1 only, so it has to be called before Load(1).
    void Write(const std::string& level) {
        assets.WriteFile("Levels/Figures/1/levelJSON.json", level);
        // Without this a level file read earlier would be served from memory and the new text
        // never seen.
        engine::Resources::ClearCache();
    }
};

class FiguresBadLevelTest : public FiguresLevelFileFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(FiguresBadLevelTest, IsReplacedByATwoCellLevelThatStillPlays) {
    Write(GetParam());
    Load(1);
    // The log line shows that the stored level was refused. Without it, a stored level that
    // happened to be playable could pass the checks below.
    EXPECT_TRUE(host.LogContains("the kind's fallback level is used"));
    FiguresGameController* c = Controller();
    ASSERT_EQ(c->Pieces().size(), 2u);
    ASSERT_EQ(c->gridSquares().size(), 2u);
    EXPECT_FALSE(c->CheckForMatch());
    // The fallback is a single row of two cells with two pieces of one square each, so one drop on
    // each cell finishes it.
    DragFirstSquareTo(host, c->Pieces()[0], CellAt(0, 0)->transform()->position());
    host.StepSeconds(1);
    DragFirstSquareTo(host, c->Pieces()[1], CellAt(0, 1)->transform()->position());
    host.StepSeconds(2);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

// In order: fewer parts than the stated amount, a part without squares, a template without cells,
// no parts at all, a negative amount, a part that is not a matrix, and text that does not parse.
INSTANTIATE_TEST_SUITE_P(
    Malformed, FiguresBadLevelTest,
    ::testing::Values(R"({"amountOfPlaces": 2, "template": [[1, 1]], "parts": [[[1, 0]]]})",
                      R"({"amountOfPlaces": 1, "template": [[1, 1]], "parts": [[[0, 0]]]})",
                      R"({"amountOfPlaces": 1, "template": [[0, 0]], "parts": [[[1, 1]]]})",
                      R"({"amountOfPlaces": 1, "template": [[1, 1]]})",
                      R"({"amountOfPlaces": -1, "template": [[1, 1]], "parts": []})",
                      R"({"amountOfPlaces": 1, "template": [[1, 1]], "parts": [[[1, 1]], 7]})",
                      R"(not json)"));

TEST_F(FiguresLevelFileFixture, RandomModeGeneratesTheLevelAndHandsTheGameToTheShell) {
    std::string rotation = kind_test::ReadFile(std::filesystem::path(PUZZLE_ASSETS_DIR) / "Levels" / "LevelRotationSO.json");
    // The text is searched for literally, spaces and line breaks included. If the file is laid out
    // differently the search fails and the assertion below stops the test, instead of letting it
    // run on an unchanged rotation.
    const std::string entry = "\"type\": \"Figures\",\n      \"overridenRotationCycle\": 0,\n      \"randomImplemented\": false";
    const size_t at = rotation.find(entry);
    ASSERT_NE(at, std::string::npos);
    rotation.replace(at, entry.size(), "\"type\": \"Figures\",\n      \"overridenRotationCycle\": 0,\n      \"randomImplemented\": true");
    assets.WriteFile("Levels/LevelRotationSO.json", rotation);
    // The rotation may already have been read by the set-up, and a kept copy would still have
    // random mode off.
    engine::Resources::ClearCache();
    Load(3);
    ASSERT_TRUE(GameScripts::LevelTracker::IsRandom());
    FiguresGameController* c = Controller();
    const FiguresLevelJSON* level = c->level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->amountOfPlaces, 5) << "two figures more than the level number";
    EXPECT_EQ(c->Pieces().size(), 5u);
    // The board is compared with the generated level's own cell count, since its shape is not
    // known beforehand.
    EXPECT_EQ(static_cast<int>(c->gridSquares().size()), level->CellCount());
    EXPECT_FALSE(c->CheckForMatch());
}

}  // namespace
