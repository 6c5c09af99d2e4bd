// The tube's own operations that no tap reaches: the full-and-one-colour test, the raised balls
// read back, lowering them all at once, and the marker. The level's balls are regrouped into a
// known board first, so the cases do not hang on a level's content.

#include "sort_support.h"

#include <map>

namespace {

using namespace sort_test;

// The tests take the balls of level 1 out of their tubes, group them by `Representation`, and fill
// one tube again ball by ball, so the expected colours and counts come from the test and not from
// the level. `Regroup` has to run before `First`, `Second` or `capacity` is used, because the map
// is empty and the capacity zero until then. The marker test needs no balls and loads the level
// without regrouping.
class SortTubeTest : public SortPlayFixture {
protected:
    int capacity = 0;
    std::map<int, std::vector<SortItem*>> byColour;

    // Every ball out of its tube, grouped by colour.
    void Regroup() {
        Load(1);
        capacity = Manager()->Lvl.maxPlaces;
        for (SortPlaceContainer* tube : Manager()->PlaceContainers()) {
            // The balls are read before the loop below empties the tube, because afterwards the
            // tube no longer holds them. The pointers in the map are what `Fill` later places.
            for (SortItem* ball : tube->Balls()) byColour[ball->Representation].push_back(ball);
            while (tube->NotEmpty()) tube->RemoveItem();
        }
        // The cases need a second colour and enough balls of the first to fill a whole tube. A
        // failed assertion here leaves `Regroup` alone, not the test that called it.
        ASSERT_GE(byColour.size(), 2u);
        ASSERT_GE(static_cast<int>(byColour.begin()->second.size()), capacity);
    }
    // The map is ordered by key, so this is the colour with the lowest `Representation`, and
    // `Second` is the next one up.
    std::vector<SortItem*>& First() { return byColour.begin()->second; }
    std::vector<SortItem*>& Second() { return std::next(byColour.begin())->second; }
    void Fill(SortPlaceContainer* tube, const std::vector<SortItem*>& balls) {
        for (SortItem* ball : balls) ASSERT_TRUE(tube->TryPlaceItem(ball));
    }
};

TEST_F(SortTubeTest, OnlyAFullTubeOfOneColourAllMatchesAndIsNotEmpty) {
    Regroup();
    SortPlaceContainer* tube = Tube(0);
    EXPECT_TRUE(tube->AllMatch()) << "an empty tube matches";
    EXPECT_FALSE(tube->AllMatchAndNotEmpty()) << "an empty tube has room";
    // The two iterators build a vector of the first `capacity - 1` balls, which leaves exactly one
    // slot open.
    Fill(tube, {First().begin(), First().begin() + (capacity - 1)});
    EXPECT_TRUE(tube->AllMatch());
    EXPECT_FALSE(tube->AllMatchAndNotEmpty()) << "one colour, but room for one more";
    Fill(tube, {Second().front()});
    EXPECT_FALSE(tube->AllMatchAndNotEmpty()) << "full, of two colours";
    // Takes the odd ball off the top again, so the tube is back to one colour with one slot open.
    tube->RemoveItem();
    // Index `capacity - 1` is the first ball of this colour that is not in the tube yet; the
    // earlier ones were placed above.
    Fill(tube, {First()[static_cast<size_t>(capacity - 1)]});
    EXPECT_TRUE(tube->AllMatchAndNotEmpty());
}

TEST_F(SortTubeTest, TheRaisedRunReadsBackBottomFirstAndLowersIntoItsSlots) {
    Regroup();
    SortPlaceContainer* tube = Tube(0);
    // one ball of the second colour under a run of the first
    Fill(tube, {Second().front()});
    // With the ball below, this makes the tube full, so every slot has a ball when the slots are
    // checked at the end.
    Fill(tube, {First().begin(), First().begin() + (capacity - 1)});
    host.ClearLog();
    EXPECT_TRUE(tube->GetRaisedItems().empty());

    const std::vector<SortItem*> raised = tube->RaiseBalls();
    ASSERT_EQ(static_cast<int>(raised.size()), capacity - 1);
    const std::vector<SortItem*> back = tube->GetRaisedItems();
    // `RaiseBalls` returns the top ball first and `GetRaisedItems` the bottom one first, so one
    // list is compared with the other reversed.
    EXPECT_EQ(back, std::vector<SortItem*>(raised.rbegin(), raised.rend())) << "bottom first";
    EXPECT_TRUE(host.LogContains("SortPlaceContainer : GetRaisedItems"));
    host.StepSeconds(0.2f);
    const std::vector<SortItemPlace*> slots = tube->ItemPlaces();
    // The front of the raised list is the top ball, so it is compared with the last slot, the one
    // it was lifted from.
    EXPECT_GT(raised.front()->transform()->position().y, slots.back()->GetPosition().y) << "lifted";

    tube->LowerBalls();
    EXPECT_TRUE(host.LogContains("SortPlaceContainer : LowerBallCor"));
    host.StepSeconds(0.2f);
    EXPECT_TRUE(tube->GetRaisedItems().empty());
    for (SortItemPlace* slot : slots) {
        ASSERT_NE(slot->Ball(), nullptr);
        EXPECT_FALSE(slot->Ball()->IsRaised);
        const engine::Vector3 at = slot->Ball()->transform()->position();
        EXPECT_NEAR(at.x, slot->GetPosition().x, 1e-4f);
        EXPECT_NEAR(at.y, slot->GetPosition().y, 1e-4f) << "back in its slot";
    }
}

TEST_F(SortTubeTest, TheMarkerIsShownAndClosedAndATubeWithoutOneIgnoresBoth) {
    Load(1);
    SortPlaceContainer* tube = Tube(0);
    // No marker is assigned yet, so these two calls pass simply by returning.
    tube->ShowMarker();
    tube->CloseMarker();
    engine::GameObject* marker = engine::GameObject::Create("Marker", tube->transform());
    // Starts inactive, so that the active state seen below can only come from `ShowMarker`.
    marker->SetActive(false);
    tube->_marker = marker;
    tube->ShowMarker();
    EXPECT_TRUE(marker->activeSelf());
    tube->CloseMarker();
    EXPECT_FALSE(marker->activeSelf());
}

}  // namespace
