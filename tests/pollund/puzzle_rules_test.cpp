// The picture puzzle's rules: the level record, the shuffle, swaps, touches and the win.

#include <set>

#include "puzzle_support.h"

namespace {

using namespace puzzle_test;
using Kestrova::PuzzleBoardState;
using Kestrova::Core::Coord;

// A record is read in two ways that must agree: DecodeData returns null on bad text, while the
// constructor leaves zeros and an empty name. Counts may come as quoted numbers, so "4" reads as
// 4.
TEST(PuzzleBoardStateTest, DecodesTheFrameAndEncodesInKeyOrder) {
    struct Case {
        const char* text;
        bool ok;
        int rows, cols;
        const char* sprite;
    };
    const Case cases[] = {
        {R"({"boardRows": 2, "boardCols": 3, "spriteName": "fish"})", true, 2, 3, "fish"},
        {R"({"boardRows": "4", "boardCols": 1, "spriteName": "kite"})", true, 4, 1, "kite"},
        {"", false, 0, 0, ""},
        {R"({"boardRows": 2, "spriteName": "fish"})", false, 0, 0, ""},
        {R"({"boardRows": "two", "boardCols": 3, "spriteName": "fish"})", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto state = PuzzleBoardState::DecodeData(c.text);
        ASSERT_EQ(state != nullptr, c.ok);
        // The fourth case has a good boardRows of 2 yet expects 0 rows, because one missing or
        // unreadable key refuses the whole record and no part of it is kept.
        PuzzleBoardState constructed(c.text);
        EXPECT_EQ(constructed.BoardRows(), c.rows);
        EXPECT_EQ(constructed.BoardCols(), c.cols);
        EXPECT_EQ(constructed.SpriteName(), c.sprite);
    }
    // Coord takes the row first, so (2, 3) is 2 rows by 3 columns. The keys come out
    // alphabetically, which puts boardCols before boardRows.
    EXPECT_EQ(PuzzleBoardState(Coord(2, 3), "fish").EncodeData(), R"({"boardCols":3,"boardRows":2,"spriteName":"fish"})");
}

class PuzzleRulesFixture : public PuzzleSceneFixture {
protected:
    // A 3 × 3 board (no shuffle) in a freshly loaded scene, every tile home but the last two,
    // which are swapped so that no touch wins it; `solved` keeps them home too.
    void SetUpSolved(const char* level = R"({"boardCols":3,"boardRows":3,"spriteName":"fish"})", bool solved = false) {
        // Tests that loop over cases call this repeatedly. The old scene must be gone before the
        // next load, as Board() and Scene() find their object by name; the two frames let the
        // asynchronous unload finish.
        if (engine::SceneManager::GetSceneByName(app::kPollundPuzzleSceneName)) {
            (void)engine::SceneManager::UnloadSceneAsync(app::kPollundPuzzleSceneName);
            host.Step(2);
        }
        // Each load also makes a new shell, so the list of completions starts empty.
        LoadLevel(0);
        ASSERT_TRUE(Board()->SetupBoard(level));
        auto& tiles = Board()->Tiles();
        // On a 3 × 3 board this puts tile 7 in cell 8 and tile 8 in cell 7. The size check keeps
        // boards of no tile or one tile from indexing below zero.
        if (!solved && tiles.size() >= 2)
            Board()->SwapTiles(tiles[tiles.size() - 2].data, tiles[tiles.size() - 1].data, false);
        host.Step();
    }
    // Tiles() stays indexed by tile id however the tiles move; ParentCell() is where the tile is
    // now. Ids run up the columns, id = col × rows + row, so on a 3 × 3 board row 2, column 1 is 1
    // × 3 + 2 = 5.
    int CellOf(int id) { return Board()->Tiles()[id].data.ParentCell().Id(); }
    bool Selected(int id) { return Board()->Tiles()[id].tile->IsSelected(); }
    engine::Vector3 PositionOf(int id) { return Board()->Tiles()[id].tile->transform()->position(); }
};

// Each tile takes part in at most one swap, so the mixing is its own inverse, and the
// unanimated moves have landed before the first frame.
TEST_F(PuzzleRulesFixture, TheShuffleMovesEachTileAtMostOnceAndLandsAtOnce) {
    SetUpSolved(R"({"boardCols":5,"boardRows":6,"spriteName":"fish"})");
    PuzzleBoardController* board = Board();
    bool anyMoved = false;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        engine::Random::InitState(seed);
        // Rebuilding puts every tile home again. Without it the shuffles would pile up, and the
        // check that mixing is its own inverse would fail after the first seed.
        ASSERT_TRUE(board->SetupBoard(R"({"boardCols":5,"boardRows":6,"spriteName":"fish"})"));
        board->ShufflePuzzle();
        EXPECT_FALSE(board->IsAnimating());
        const auto& tiles = board->Tiles();
        for (const auto& entry : tiles) {
            const int cell = entry.data.ParentCell().Id();
            anyMoved |= cell != entry.data.Id();
            // If tile 3 sits in cell 17, tile 17 must sit in cell 3. An unmoved tile passes by
            // pointing at itself, while three tiles moved in a ring would fail.
            EXPECT_EQ(tiles[cell].data.ParentCell().Id(), entry.data.Id()) << "seed " << seed;
            EXPECT_EQ(entry.tile->transform()->position(),
                      Kestrova::Core::BoardData::PositionForCoords(entry.data.ParentCell().Coords()));
        }
    }
    // A shuffle that moved nothing would pass every check in the loop, so at least one tile must
    // have left home over the 30 seeds.
    EXPECT_TRUE(anyMoved);
}

TEST_F(PuzzleRulesFixture, AnAnimatedSwapExchangesCellsAtOnceAndBlocksUntilItEnds) {
    SetUpSolved();
    PuzzleBoardController* board = Board();
    int cues = 0;
    board->TilesDidSwaped.AddListener([&] { ++cues; });
    board->SwapTiles(board->Tiles()[0].data, board->Tiles()[6].data, true);
    // No frame has run yet: the cells change inside the call and only the drawn positions lag
    // behind. Rules that read cells therefore see the result before the animation ends.
    EXPECT_EQ(CellOf(0), 6);
    EXPECT_EQ(CellOf(6), 0);
    EXPECT_TRUE(board->IsAnimating());
    EXPECT_EQ(cues, 1);
    Settle();
    EXPECT_FALSE(board->IsAnimating());
    // Cell 6 is column 2, row 0 (2 × 3 + 0), and x is the column.
    EXPECT_EQ(PositionOf(0), (engine::Vector3{2, 0, 0}));

    // Swapping a tile with itself must leave it in its cell and start no animation.
    board->SwapTiles(board->Tiles()[4].data, board->Tiles()[4].data, false);
    EXPECT_EQ(CellOf(4), 4);
    EXPECT_FALSE(board->IsAnimating());
    EXPECT_EQ(cues, 1) << "only animated swaps cue the sound";
}

// Press on the centre tile, move by `distance` to the right, release.
TEST_F(PuzzleRulesFixture, HowFarATouchMovesDecidesTapNothingOrDrag) {
    struct Case {
        float distance;
        bool selectedAfter;  // a tap marks the tile
        int cellOfCentre;    // where the centre tile (id 4) ends
    };
    // The distances fall on both sides of two limits. 0.05 is still a tap, 0.15 is neither tap nor
    // drag, 0.25 drags but ends over its own cell, and 1.0 reaches column 2, row 1, which is cell
    // 2 × 3 + 1 = 7.
    const Case cases[] = {{0.05f, true, 4}, {0.15f, false, 4}, {0.25f, false, 4}, {1.0f, false, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // A fresh board for each case keeps the mark left by the first tap from pairing with a
        // later touch.
        SetUpSolved();
        engine::testing::Press(host, ScreenOf({1, 1}));
        engine::testing::MoveTo(host, ScreenOf({1 + c.distance, 1}));
        auto* input = engine::GameObject::Find("PuzzleInput")->GetComponent<Kestrova::PuzzleTilesMovingController>();
        EXPECT_EQ(input->dragging(), c.distance >= 0.2f);
        engine::testing::Release(host);
        Settle();
        EXPECT_EQ(Selected(4), c.selectedAfter);
        EXPECT_EQ(CellOf(4), c.cellOfCentre);
        // Wherever the touch ended, the tile must rest exactly on its cell, so a nudged or
        // returned tile may not keep an offset.
        EXPECT_EQ(PositionOf(4), Kestrova::Core::BoardData::PositionForCoords(Board()->Tiles()[4].data.ParentCell().Coords()));
    }
}

TEST_F(PuzzleRulesFixture, TapsSwapTwoTilesAndASecondTapOnOneUnmarksIt) {
    SetUpSolved();
    TapCell({0, 0});
    EXPECT_TRUE(Selected(0));
    TapCell({0, 0});
    EXPECT_FALSE(Selected(0));
    EXPECT_EQ(CellOf(0), 0);

    TapCell({0, 0});
    TapCell({2, 1});  // id 5
    // The second tap lands on another tile, so the two exchange cells and both marks are cleared.
    EXPECT_EQ(CellOf(0), 5);
    EXPECT_EQ(CellOf(5), 0);
    EXPECT_FALSE(Selected(0));
    EXPECT_FALSE(Selected(5));

    // While that swap runs, touches are ignored.
    TapCell({1, 1});
    EXPECT_FALSE(Selected(4));
    Settle();
    EXPECT_EQ(PositionOf(0), (engine::Vector3{1, 2, 0}));
    // Tiles 0 and 5 were swapped by the taps. Tile 7 is checked apart because the setup had
    // already put it in cell 8.
    for (int id : {1, 2, 3, 4, 6}) EXPECT_EQ(CellOf(id), id);
    EXPECT_EQ(CellOf(7), 8);
}

TEST_F(PuzzleRulesFixture, AReleaseOnItsOwnCellOrOffTheBoardSendsTheDraggedTileBack) {
    // The first point is still nearest to the centre cell, the second lies left of column 0 and
    // the third above row 2.
    const engine::Vector2 releases[] = {{1.3f, 0.8f}, {-3, 1}, {1, 9}};
    for (engine::Vector2 release : releases) {
        SCOPED_TRACE(release.x);
        SetUpSolved();
        engine::testing::Drag(host, ScreenOf({1, 1}), ScreenOf(release));
        Settle();
        EXPECT_EQ(CellOf(4), 4);
        EXPECT_EQ(PositionOf(4), (engine::Vector3{1, 1, 0}));
        EXPECT_FALSE(Selected(4));
    }
}

TEST_F(PuzzleRulesFixture, AWinIsHeardWhenEveryTileIsHomeAtATouchEndOnATile) {
    SetUpSolved(R"({"boardCols":3,"boardRows":3,"spriteName":"fish"})", true);
    // The board is already solved here, so this shows that a touch ending off the tiles doesn't
    // even test for a win.
    TapCell({0, 5});  // off the board: no tile, no win test
    host.Step(2);
    EXPECT_TRUE(shell->completions().empty());

    // A swap away and back: the win counts once the data is home, while the swap still animates.
    engine::testing::Drag(host, ScreenOf({0, 0}), ScreenOf({2, 0}));
    EXPECT_TRUE(shell->completions().empty());
    Settle();
    engine::testing::Drag(host, ScreenOf({2, 0}), ScreenOf({0, 0}));
    // Checked before Settle(), so the win can't be waiting for the animation.
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    Settle();
    TapCell({1, 1});
    EXPECT_EQ(shell->completions(), std::vector<bool>{true}) << "the shell hears one completion per load";
}

TEST_F(PuzzleRulesFixture, ABoardWithTooFewTilesStillGivesATutorialRecord) {
    struct Case {
        const char* level;
        size_t tiles;
        engine::Vector2 point;
    };
    // Both points are the board's centre, ((cols - 1) / 2, (rows - 1) / 2): 1 × 1 gives (0, 0),
    // and 0 columns by 3 rows gives (-0.5, 1).
    const Case cases[] = {
        {R"({"boardCols":1,"boardRows":1,"spriteName":"fish"})", 1, {0, 0}},
        {R"({"boardCols":0,"boardRows":3,"spriteName":"fish"})", 0, {-0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetUpSolved(c.level);
        ASSERT_EQ(Board()->Tiles().size(), c.tiles);
        auto* getter = engine::GameObject::Find("PuzzleGame")->GetComponent<Kestrova::PuzzleTutorialParametersGetter>();
        getter->Calculate();
        auto record = std::dynamic_pointer_cast<Kestrova::PuzzleTutorialParameters>(getter->TutorialParameters());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->FirstPuzzlePosition(), c.point);
        EXPECT_EQ(record->SecondPuzzlePosition(), c.point);
        // An empty board has no tile to touch, so the end of a touch is reported to the scene
        // directly.
        Scene()->OnTouchFinishCallback();
        EXPECT_EQ(shell->completions().size(), c.tiles == 0 ? 0u : 1u) << "no tiles is never won";
    }
}

TEST_F(PuzzleRulesFixture, APictureNameLeavingTheAssetsIsRefusedAndTheBoardStillPlays) {
    SetUpSolved(R"({"boardCols":2,"boardRows":2,"spriteName":"../../etc/passwd"})");
    EXPECT_TRUE(host.LogContains("Resources : refused path"));
    ASSERT_EQ(Board()->Tiles().size(), 4u);
    // The refused picture costs only the sprite; the tile and its copy object still exist.
    EXPECT_FALSE(Board()->Tiles()[0].tile->pictureCopy()->sprite());
    TapCell({0, 0});
    TapCell({1, 1});
    // Row 1, column 1 of a 2 × 2 board is cell 1 × 2 + 1 = 3.
    EXPECT_EQ(CellOf(0), 3);
}

}  // namespace
