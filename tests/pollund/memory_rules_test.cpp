/*
 * Checks the memory board's rules without touches or a loaded scene. The state tests feed level
 * text to MemoryBoardState and look at the decoded fields, the encoded text and the logged
 * messages. The board tests wire a MemoryBoardController by hand, pass level text to SetupBoard,
 * and only then read Tiles() or shuffle. Cards are listed in creation order, and that order
 * survives the shuffle, so a card's index in the list also tells which cell it started on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/pollund_memory_scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_host.h"
#include "pollund/memory/memory_board.h"

using namespace Kestrova;

namespace {

// Positions are sums of floats, and a spacing such as 0.1 has no exact binary form, so comparison
// needs a tolerance. The Vector2 overload goes through this one and shares its limit.
bool Near(engine::Vector3 a, engine::Vector3 b) { return engine::Vector3::Distance(a, b) < 1e-4f; }
bool Near(engine::Vector2 a, engine::Vector2 b) { return Near(engine::Vector3{a.x, a.y, 0}, engine::Vector3{b.x, b.y, 0}); }

TEST(MemoryBoardStateTest, TheCheckAcceptsWholeGroupsOnly) {
    struct Case {
        const char* json;
        bool passes;
        const char* error;
    };
    // The rule is cells modulo group size: 2 × 3 = 6 divides by 3, while 3 × 3 = 9 in pairs leaves
    // one card over. The second row gives numbers, and even the picture list, as strings, which
    // must be accepted too. A group size of 0 needs its own test ahead of the division, since a
    // remainder by zero is undefined.
    const Case cases[] = {
        {R"({"levelId":1,"boardRows":2,"boardCols":3,"tilesInGroupCount":3,"spritesNums":[1,2]})", true, nullptr},
        {R"({"levelId":1,"boardRows":"2","boardCols":"2","tilesInGroupCount":"2","spritesNums":"[1,2]"})", true,
         nullptr},
        {R"({"boardRows":3,"boardCols":3,"tilesInGroupCount":2})", false,
         "MemoryBoardState : Кол-во ячеек не кратно кол-ву спрайтов в группе"},
        {"", false, "MemoryBoardState : Пустой джейсон"},
        {R"({"boardRows":2,"boardCols":2,"tilesInGroupCount":0})", false, "MemoryBoardState : Group size 0 is below 1"},
        {R"({"boardRows":2,"boardCols":2,"tilesInGroupCount":-2})", false, "MemoryBoardState : Group size -2 is below 1"},
        {R"({"boardRows":2,"boardCols":2})", false, "MemoryBoardState : Level has no key 'tilesInGroupCount'"},
        {"[1,2]", false, "MemoryBoardState"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new host for each case keeps earlier messages out of the log; the last case looks for
        // a prefix that several other messages share.
        engine::testing::TestHost host;
        EXPECT_EQ(MemoryBoardState::CheckJsonValide(c.json), c.passes);
        if (c.error) {
            EXPECT_TRUE(host.LogContains(c.error));
        }
        // The constructor also gets the rejected texts. It must end with zero counts and no
        // pictures, so that code which skips the check finds a board of no cells and not a
        // half-read one.
        MemoryBoardState state(c.json);
        if (!c.passes) {
            EXPECT_EQ(state.BoardRows(), 0);
            EXPECT_EQ(state.BoardCols(), 0);
            EXPECT_EQ(state.TilesInGroupCount(), 0);
            EXPECT_TRUE(state.SpritesNums().empty());
        }
    }
}

TEST(MemoryBoardStateTest, DecodesAllFiveKeysAndEncodesInItsOwnOrder) {
    engine::testing::TestHost host;
    // The keys are shuffled and two values are strings, so this passes only if fields are found by
    // key and not by position.
    MemoryBoardState state(R"({"spritesNums":"[5,7]","boardCols":"4","levelId":9,"boardRows":2,"tilesInGroupCount":4})");
    EXPECT_EQ(state.LevelId(), 9);
    EXPECT_EQ(state.BoardRows(), 2);
    EXPECT_EQ(state.BoardCols(), 4);
    EXPECT_EQ(state.TilesInGroupCount(), 4);
    EXPECT_EQ(state.SpritesNums(), (std::vector<int>{5, 7}));

    // Coord takes the row first: (2, 4) is written below as boardRows 2 and boardCols 4, although
    // the text puts the columns first.
    MemoryBoardState made(3, Core::Coord(2, 4), 2, {1, 2, 3, 4});
    const std::string text = made.EncodeData();
    EXPECT_EQ(text, R"({"levelId":3,"boardCols":4,"boardRows":2,"tilesInGroupCount":2,"spritesNums":[1,2,3,4]})");
    // Decoding and encoding again must give the same characters, so saved levels do not drift.
    EXPECT_EQ(MemoryBoardState(text).EncodeData(), text);

    // A missing picture list leaves every field as it was.
    MemoryBoardState partial;
    // The four readable numbers must not be kept when the list is absent: the rows stay 0, not 2,
    // and null reports the failure.
    EXPECT_EQ(partial.DecodeData(R"({"levelId":1,"boardRows":2,"boardCols":2,"tilesInGroupCount":2})"), nullptr);
    EXPECT_EQ(partial.BoardRows(), 0);
    EXPECT_EQ(partial.DecodeData(""), nullptr);
}

class MemoryBoardFixture : public ::testing::Test {
protected:
    // As a member the host is constructed before SetUp creates its first object, and it lives
    // until the test is over.
    engine::testing::TestHost host;
    MemoryBoardController* board = nullptr;

    void SetUp() override {
        app::RegisterPollundMemoryScene();
        engine::GameObject* go = engine::GameObject::Create("Board");
        board = go->AddComponent<MemoryBoardController>();
        board->_boardTilePrefab = engine::Template{app::kPollundMemoryCardTemplate};
        board->_tilesContainer = engine::GameObject::Create("Tiles")->transform();
        board->_distanceBetweenCells = 0.1f;
        // The level SetupBoard turns to when it is given empty text: a single pair showing picture
        // 3.
        board->_debugJson = R"({"levelId":0,"boardRows":1,"boardCols":2,"tilesInGroupCount":2,"spritesNums":[3]})";
    }

    // Cells stand one world unit apart whatever the gap between cards, so the cell in row 1,
    // column 2 is at (2, 1, 0).
    static engine::Vector3 CellPosition(const MemoryBoardTile* t) {
        const Core::Coord& c = t->ParentCell()->Coords();
        return {static_cast<float>(c.col), static_cast<float>(c.row), 0};
    }
};

TEST_F(MemoryBoardFixture, BuildsGroupsOnConsecutiveCellsBeforeTheShuffle) {
    ASSERT_TRUE(board->SetupBoard(
        R"({"levelId":1,"boardRows":2,"boardCols":3,"tilesInGroupCount":3,"spritesNums":[1,2,9]})"));
    std::vector<MemoryBoardTile*> tiles = board->Tiles();
    ASSERT_EQ(tiles.size(), 6u);
    // With groups of three, k / 3 puts cards 0 to 2 in group 0 and cards 3 to 5 in group 1. Two
    // groups need two pictures, so the third number in the list goes unused.
    for (size_t k = 0; k < tiles.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(tiles[k]->ParentCell()->Id(), static_cast<int>(k));
        EXPECT_EQ(tiles[k]->PairId(), static_cast<int>(k / 3));
        EXPECT_TRUE(Near(tiles[k]->transform()->position(), CellPosition(tiles[k])));
        EXPECT_TRUE((tiles[k]->transform()->rotation() * engine::Vector3{0, 0, 1}).z > 0) << "a new card is face up";
    }
    EXPECT_EQ(tiles[0]->_cardSprite->sprite(), tiles[2]->_cardSprite->sprite());
    EXPECT_NE(tiles[0]->_cardSprite->sprite(), tiles[3]->_cardSprite->sprite());
    EXPECT_NE(tiles[3]->_cardSprite->sprite(), nullptr);
    // The gap comes off the card, not the pitch: 1 - 0.1 = 0.9. Three columns then span 3 - 0.1 =
    // 2.9 and two rows 1.9. The centre is midway between the outer cells: (0 + 2) / 2 = 1 and (0 +
    // 1) / 2 = 0.5.
    EXPECT_TRUE(Near(board->CellSize(), {0.9f, 0.9f}));
    EXPECT_TRUE(Near(board->BoardSize(), {2.9f, 1.9f}));
    EXPECT_TRUE(Near(board->CentrPosition(), {1.0f, 0.5f}));
}

// What the builder makes of levels it cannot fully use: the board stays empty or blank, and
// every operation on it stays safe.
TEST_F(MemoryBoardFixture, FaultyLevelsGiveAnEmptyOrBlankBoard) {
    struct Case {
        const char* json;
        bool built;
        size_t cards;
        size_t blankCards;
        const char* log;
    };
    // A bad group size builds nothing, but missing pictures still build a board. In the third row
    // three pairs share one picture, so groups 1 and 2 are blank, which makes 4 of 6 cards.
    const Case cases[] = {
        {R"({"levelId":1,"boardRows":3,"boardCols":3,"tilesInGroupCount":2,"spritesNums":[1,2,3,4]})", false, 0, 0,
         "не кратно"},
        {R"({"levelId":1,"boardRows":2,"boardCols":2,"tilesInGroupCount":0,"spritesNums":[1,2]})", false, 0, 0,
         "is below 1"},
        {R"({"levelId":1,"boardRows":2,"boardCols":3,"tilesInGroupCount":2,"spritesNums":[1]})", true, 6, 4,
         "1 pictures for 3 groups"},
        {R"({"levelId":1,"boardRows":1,"boardCols":2,"tilesInGroupCount":2,"spritesNums":[999]})", true, 2, 2,
         "No picture 'Memory/img_999'"},
        {"", true, 2, 0, "Пустой джейсон"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // One host serves the whole loop, so without this a message from an earlier case could
        // satisfy a later one. It also means the check after the loop sees just the log of the
        // last case, the empty text.
        host.ClearLog();
        EXPECT_EQ(board->SetupBoard(c.json), c.built);
        std::vector<MemoryBoardTile*> tiles = board->Tiles();
        EXPECT_EQ(tiles.size(), c.cards);
        EXPECT_EQ(static_cast<size_t>(std::count_if(tiles.begin(), tiles.end(),
                                                    [](auto* t) { return !t->_cardSprite->sprite(); })),
                  c.blankCards);
        if (*c.json) {
            EXPECT_TRUE(host.LogContains(c.log)) << c.log;
        }
        // These calls run for the refused levels too, where the list is empty. The frames
        // afterwards give the disabled cards time to leave play before the board is counted.
        board->ShuffleTiles();
        board->ShowBoardTiles(false);
        board->DisableTiles(tiles);
        host.Step(20);
        EXPECT_TRUE(board->Tiles().empty());
    }
    // The empty text took the debug level: one group of the debug picture.
    EXPECT_FALSE(host.LogContains("Пустой джейсон"));
}

TEST_F(MemoryBoardFixture, TheShuffleExchangesEachCardAtMostOnce) {
    for (uint32_t seed : {1u, 2u, 3u, 42u}) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(board->SetupBoard(
            R"({"levelId":1,"boardRows":4,"boardCols":5,"tilesInGroupCount":2,"spritesNums":[1,2,3,4,5,6,7,8,9,10]})"));
        std::vector<MemoryBoardTile*> tiles = board->Tiles();
        // Seeding comes after the build, so the shuffle's draws depend on the seed alone and not
        // on anything drawn during setup.
        engine::Random::InitState(seed);
        board->ShuffleTiles();
        EXPECT_EQ(board->Tiles(), tiles) << "the list order stays";
        std::set<int> cells;
        int moved = 0;
        for (size_t k = 0; k < tiles.size(); ++k) {
            const int now = tiles[k]->ParentCell()->Id();
            cells.insert(now);
            EXPECT_TRUE(Near(tiles[k]->transform()->position(), CellPosition(tiles[k])));
            if (now == static_cast<int>(k)) continue;
            // If card 3 now holds cell 8, card 8 must hold cell 3. A ring of three, 3 to 8 to 5 to
            // 3, would fail here because card 8 would be on cell 5.
            ++moved;
            // An exchange: the card on this card's first cell came from the cell it now holds.
            EXPECT_EQ(tiles[static_cast<size_t>(now)]->ParentCell()->Id(), static_cast<int>(k));
        }
        // Twenty different ids for twenty cards mean that no two share a cell; the next check
        // rules out a shuffle that does nothing.
        EXPECT_EQ(cells.size(), tiles.size());
        EXPECT_GT(moved, 0);
    }
}

}  // namespace
