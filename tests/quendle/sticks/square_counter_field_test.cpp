// The square counter over a real field's places: it counts and marks as the lattice model does,
// and its per-side checks find a square by its top-left top edge.

#include <gtest/gtest.h>

#include "app/scenes.h"
#include "engine/testing/test_host.h"
#include "quendle/games/sticks/interactive_place_spawner.h"
#include "sticks_support.h"

namespace {

using namespace sticks_test;

// One stick matrix is given both to a field of real places, counted by `SquareCounter`, and to a
// `SticksLattice`, counted by `CountSquares`, and totals and marks must agree. The second test
// calls the counter's checks one by one on a block of two by two squares. Marks build up on the
// places from call to call, so the order of its steps matters. In the matrices even rows hold the
// horizontal sticks and odd rows the vertical ones.
class SquareCounterFieldTest : public ::testing::Test {
protected:
    engine::testing::TestHost host;
    std::unique_ptr<SticksItemSpawner> spawner;

    void SetUp() override { app::RegisterAll(); }

    InteractivePlaceSpawner* Field(const Matrix& m) {
        auto* field = engine::GameObject::Create("Field")->AddComponent<InteractivePlaceSpawner>();
        field->_horizontal = engine::Template{"SticksHorizontalPlace"};
        field->_vertical = engine::Template{"SticksVerticalPlace"};
        // The field is handed a raw pointer, so the fixture owns the spawner. A second call
        // replaces it, which is why the loop below destroys one field before building the next.
        spawner = std::make_unique<SticksItemSpawner>(engine::Template{"SticksItem"},
                                                      std::vector<engine::InterfaceRef<GameScripts::IItemPlace>>{}, nullptr, "");
        field->Initialize(Level(Kestrova::SticksGameType::Move, m, 0, 1), spawner.get());
        return field;
    }
};

TEST_F(SquareCounterFieldTest, CountsAndMarksAsTheLatticeModelDoes) {
    Matrix hollow = Block(2, 2);
    // Clears the four inner sticks and leaves the outline of the big square.
    for (auto [r, c] : Cells{{2, 0}, {2, 1}, {1, 1}, {3, 1}}) Set(hollow, r, c, kEmptyCell);
    Matrix loose = Squares(3, 2, {{0, 0}});
    // Place (3, 3) is a vertical edge in the lower row of squares, away from the one complete
    // square at the top left.
    Set(loose, 3, 3);
    for (const Matrix& m : {Block(2, 2), Block(4, 4), Block(5, 5), hollow, loose, Matrix{{1, 1}, {1, 1}, {1, 1}}}) {
        SCOPED_TRACE(::testing::PrintToString(m));
        InteractivePlaceSpawner* field = Field(m);
        SquareCounter counter(field);
        SticksLattice lattice(m);
        // Both counts also set the marks, so this line has to run before the loop that compares
        // them.
        EXPECT_EQ(counter.Count(), CountSquares(lattice).total);
        ASSERT_EQ(counter.Places().size(), static_cast<size_t>(lattice.Rows() * lattice.Cols()));
        for (int r = 0; r < lattice.Rows(); ++r)
            for (int c = 0; c < lattice.Cols(); ++c)
                EXPECT_EQ(field->PlaceAt(r, c)->IsPartOfSquare, lattice.IsMarked(r, c)) << r << ", " << c;
        engine::Destroy(field->gameObject());
        host.Step();
    }
    // Blocks of four and five have room for a square of side 4, so the largest check must have
    // been reached.
    EXPECT_GT(host.LogCount("Fourth dimension"), 0u);
}

TEST_F(SquareCounterFieldTest, EachSideIsCheckedFromItsTopLeftTopEdge) {
    InteractivePlaceSpawner* field = Field(Block(2, 2));
    SquareCounter counter(field);
    // Top edge (2, 1), bottom edge (4, 1), and the sides (3, 1) and (3, 2).
    EXPECT_TRUE(counter.FirstDimension(2, 1)) << "the lower right unit square";
    EXPECT_TRUE(field->PlaceAt(4, 1)->IsPartOfSquare);
    EXPECT_FALSE(field->PlaceAt(0, 0)->IsPartOfSquare) << "only that square's edges";
    EXPECT_TRUE(counter.SecondDimension(0, 0));
    // (2, 0) is the half of the inner row to look at, since (2, 1) was already marked as the top
    // of the unit square.
    EXPECT_FALSE(field->PlaceAt(2, 0)->IsPartOfSquare) << "the inner cross is no edge of the big square";
    EXPECT_FALSE(counter.SecondDimension(0, 1)) << "its right edge would lie outside";
    // A side of 3 needs seven rows, and this field has five.
    EXPECT_FALSE(counter.ThirdDimension(0, 0));
    EXPECT_FALSE(counter.FourthDimension(0, 0));

    // Valid rows are 0 to 4 and valid columns 0 to 2, so (4, 2) is the last place and row 5 is one
    // too far.
    EXPECT_TRUE(counter.CheckIfNotOutOfRange({{0, 0}, {4, 2}}));
    EXPECT_FALSE(counter.CheckIfNotOutOfRange({{0, 0}, {5, 0}}));
    EXPECT_FALSE(counter.CheckIfNotOutOfRange({{-1, 0}}));
    field->PlaceAt(2, 1)->RemoveItem();
    // The filled place comes first in the list, so marking while still checking would show up on
    // it.
    EXPECT_FALSE(counter.CheckIfAllAreFilled({{2, 0}, {2, 1}}));
    EXPECT_FALSE(field->PlaceAt(2, 0)->IsPartOfSquare) << "a failed check marks nothing";
    EXPECT_TRUE(counter.CheckIfAllAreFilled({{2, 0}, {1, 1}}));
    EXPECT_TRUE(field->PlaceAt(2, 0)->IsPartOfSquare);
    EXPECT_TRUE(field->PlaceAt(1, 1)->IsPartOfSquare);
    // One list for each of the five rows, where `Places()` is a flat list of rows times columns.
    EXPECT_EQ(counter.ItemPlaces().size(), 5u);
}

}  // namespace
