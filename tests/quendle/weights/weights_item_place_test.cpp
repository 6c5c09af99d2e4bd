// The balance place shared by the balance, equations and figures games: what it takes and
// refuses, the pick-up that empties it, the delayed ride on a platform place, direct drops, and
// handles that outlive neither the place nor the piece.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/quendle_scene_parts.h"
#include "engine/core/engine.h"
#include "engine/input/touch_driver.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/abstract_item.h"
#include "quendle/games/weights/weights_item_place.h"
#include "tests/quendle/test_kind.h"

namespace {

using GameScripts::IItem;
using GameScripts::Weights::IPlatformItem;
using GameScripts::Weights::WeightsItemPlace;

// A piece that counts the snaps it is asked for and can ride platforms.
class RiderPiece : public GameScripts::Abstractions::AbstractItem, public IPlatformItem {
public:
    void SetData() override {}
    // The call is counted and then passed on, so the piece still snaps as a real one does.
    // Overriding this name hides the base's other overloads of it, which the using-declaration
    // below brings back.
    void SetPosition() override {
        ++snaps;
        AbstractItem::SetPosition();
    }
    using AbstractItem::SetPosition;
    bool OnPlatform() const override { return onPlatform; }
    void SetOnPlatform(bool on) override { onPlatform = on; }

    bool onPlatform = false;
    int snaps = 0;
};

class WeightsItemPlaceTest : public ::testing::Test {
protected:
    engine::testing::TestHost host;

    void SetUp() override {
        // The test kind is registered before any test body runs, because MakePiece instantiates
        // its piece template.
        quendle_test::RegisterTestKind();
        host.Step(1);
    }

    WeightsItemPlace* MakePlace(engine::Vector3 at = {}) {
        engine::GameObject* go = engine::Instantiate(engine::Template{app::quendle::kWeightsItemPlaceTemplate});
        go->transform()->SetPosition(at);
        return go->GetComponent<WeightsItemPlace>();
    }
    // Holds a finger down away from everything and picks the piece up, as a drag would.
    void Pick(RiderPiece* piece) {
        // The finger is still down when this returns, so the caller has to release it before the
        // test goes on to anything else that reads touches.
        engine::testing::Press(host, {2, 2});
        piece->OnBeginDrag(nullptr);
    }
    RiderPiece* MakePiece() {
        engine::GameObject* go = engine::Instantiate(engine::Template{quendle_test::kPieceTemplate});
        // The template comes with its own TestPiece, which is removed at once rather than at the
        // end of the frame, so that RiderPiece is the one piece component left when it is added.
        engine::DestroyImmediate(go->GetComponent<quendle_test::TestPiece>());
        return go->AddComponent<RiderPiece>();
    }
};

TEST_F(WeightsItemPlaceTest, TakesOnePieceAndRefusesPanelOrTakenPlaces) {
    WeightsItemPlace* place = MakePlace({1, 2, 0});
    RiderPiece* first = MakePiece();
    RiderPiece* second = MakePiece();
    std::vector<IItem*> placed;
    // The handler records each announced piece, which lets the test show later that a refused
    // piece raises no event.
    place->OnItemPlaced.Add([&](IItem* item) { placed.push_back(item); });

    EXPECT_TRUE(place->IsEmpty());
    EXPECT_TRUE(place->IsActive());
    EXPECT_FALSE(place->IsPanelPlace());
    EXPECT_GT(place->Width(), 0.f);
    EXPECT_GT(place->Height(), 0.f);
    ASSERT_NE(place->Sr(), nullptr);
    // The place has a renderer but is fully transparent, so it takes up room without being seen.
    EXPECT_EQ(place->Sr()->color().a, 0.f);

    // One accepted placement has to update both sides: the place holds the piece, the piece names
    // the place, and the piece is snapped exactly once.
    place->TryPlaceItem(first);
    EXPECT_FALSE(place->IsEmpty());
    EXPECT_EQ(place->ItemInPlace(), first);
    EXPECT_EQ(first->CurrentPlace(), place);
    EXPECT_EQ(first->snaps, 1);
    // The place is taken, so the second piece must leave no trace: the first stays, the second
    // still has no current place, and the list of announced pieces does not grow.
    place->TryPlaceItem(second);
    EXPECT_EQ(place->ItemInPlace(), first);
    EXPECT_EQ(second->CurrentPlace(), nullptr);
    EXPECT_EQ(placed, std::vector<IItem*>{first});

    WeightsItemPlace* panel = MakePlace();
    panel->SetIsPanelPlace(true);
    panel->TryPlaceItem(second);
    EXPECT_TRUE(panel->IsEmpty());
    // The count is still zero after two refusals, first by the taken place and then by the panel
    // place, so a refused piece is not moved either.
    EXPECT_EQ(second->snaps, 0);
}

TEST_F(WeightsItemPlaceTest, PickingUpEmptiesThePlaceAndHandlersStillSeeThePiece) {
    WeightsItemPlace* place = MakePlace();
    RiderPiece* piece = MakePiece();
    place->TryPlaceItem(piece);
    IItem* seen = nullptr;
    bool emptyInHandler = false;
    int removals = 0;
    // During the event the place already counts as empty yet still returns the piece, so a handler
    // can look it up while seeing the new state. Both values are stored here because ItemInPlace
    // gives null once the event is over.
    place->OnItemRemoved.Add([&](IItem* item) {
        ++removals;
        seen = place->ItemInPlace();
        emptyInHandler = place->IsEmpty();
        EXPECT_EQ(item, piece);
    });
    piece->OnBeginDrag(nullptr);
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(seen, piece);
    EXPECT_TRUE(emptyInHandler);
    EXPECT_TRUE(place->IsEmpty());
    EXPECT_EQ(place->ItemInPlace(), nullptr);
    // The piece keeps the place as where it goes back to.
    EXPECT_EQ(piece->CurrentPlace(), place);
    // Removing from a place that is already empty does nothing and raises no second event, hence
    // the count stays at 1.
    place->RemoveItem();
    EXPECT_EQ(removals, 1);
    // Dropped nowhere, it is taken back.
    piece->OnEndDrag(nullptr);
    EXPECT_EQ(place->ItemInPlace(), piece);
}

TEST_F(WeightsItemPlaceTest, APieceRidesAPlatformPlaceOnlyAfterTheDelay) {
    // A ride needs a platform place and a piece that is still lying there when the delay ends. The
    // second row lacks the first condition and the third row lacks the second.
    struct Case {
        bool platform;
        bool pickedEarly;
        bool rides;
    };
    for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "platform " << c.platform << " picked early " << c.pickedEarly);
        WeightsItemPlace* place = MakePlace();
        place->SetIsPlatform(c.platform);
        RiderPiece* piece = MakePiece();
        place->TryPlaceItem(piece);
        // The checks at 0.1 and 0.3 seconds bracket the delay: the piece must not ride at the
        // first and must ride at the second. A change to the delay that leaves this window breaks
        // the test.
        host.StepSeconds(0.1f);
        EXPECT_FALSE(piece->onPlatform);
        if (c.pickedEarly) Pick(piece);
        host.StepSeconds(0.2f);
        EXPECT_EQ(piece->onPlatform, c.rides);
        // The finger is lifted before the next case, which would otherwise start with a press
        // still held.
        if (c.pickedEarly) engine::testing::Release(host);
    }
}

TEST_F(WeightsItemPlaceTest, ARidingPieceFollowsEveryFrameUntilPickedUp) {
    WeightsItemPlace* place = MakePlace();
    place->SetIsPlatform(true);
    RiderPiece* piece = MakePiece();
    place->TryPlaceItem(piece);
    host.StepSeconds(0.3f);
    ASSERT_TRUE(piece->onPlatform);
    // The count is taken once the ride has begun, so the snap of the placement and those of
    // earlier frames are left out. Five more frames must then add exactly five snaps.
    const int before = piece->snaps;
    host.Step(5);
    EXPECT_EQ(piece->snaps, before + 5);
    Pick(piece);
    EXPECT_FALSE(piece->onPlatform);
    // Picking the piece up may itself change the count, so a new baseline is taken before checking
    // that five further frames add nothing.
    const int picked = piece->snaps;
    host.Step(5);
    EXPECT_EQ(piece->snaps, picked);
    engine::testing::Release(host);
}

TEST_F(WeightsItemPlaceTest, DirectDropsNeedTheDropHandlerAnActivePlaceAndAHeldPiece) {
    struct Case {
        const char* name;
        bool dropHandler;
        bool active;
        bool panel;
        bool dragged;
        bool held;  // the event's pointer holds the piece it carries
        bool taken;
    };
    // The first row meets all the conditions and each later row changes exactly one of them, so a
    // failing row points at the condition that is not being checked.
    const Case cases[] = {
        {"all set", true, true, false, true, true, true},
        {"drop handler off", false, true, false, true, true, false},
        {"inactive", true, false, false, true, true, false},
        {"panel place", true, true, true, true, true, false},
        {"nothing dragged", true, true, false, false, true, false},
        {"carried by a finger that does not hold it", true, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeightsItemPlace* place = MakePlace();
        place->SetIsEnableDropHandler(c.dropHandler);
        place->SetIsActive(c.active);
        place->SetIsPanelPlace(c.panel);
        RiderPiece* piece = MakePiece();
        if (c.held) piece->OnBeginDrag(nullptr);
        engine::PointerEventData data;
        // Without this line the event carries no dragged object, which is the "nothing dragged"
        // case. The piece exists and is held, but the drop must not find it.
        if (c.dragged) data.pointerDrag = piece->gameObject();
        place->OnDrop(data);
        // Comparing the outcome with the expected flag covers both directions: a wanted piece that
        // was refused and an unwanted one that was taken.
        EXPECT_EQ(place->ItemInPlace() == piece, c.taken);
    }
    // Without the drop handler the place still takes a piece it is handed.
    WeightsItemPlace* place = MakePlace();
    RiderPiece* piece = MakePiece();
    place->TryPlaceItem(piece);
    EXPECT_EQ(place->ItemInPlace(), piece);
}

TEST_F(WeightsItemPlaceTest, NeitherSideOutlivesTheOther) {
    // The place goes first: picking the piece up reaches no dead place.
    WeightsItemPlace* place = MakePlace();
    RiderPiece* piece = MakePiece();
    place->TryPlaceItem(piece);
    // The object is destroyed immediately, so the calls below run while the piece still remembers
    // a place that is gone. There is nothing to compare afterwards; the test passes if the
    // pick-up, the drop and two frames run through.
    engine::DestroyImmediate(place->gameObject());
    piece->OnBeginDrag(nullptr);
    piece->OnEndDrag(nullptr);
    host.Step(2);

    // The piece goes first, on a platform place and while the ride is pending.
    WeightsItemPlace* platform = MakePlace();
    platform->SetIsPlatform(true);
    RiderPiece* rider = MakePiece();
    platform->TryPlaceItem(rider);
    // No time has passed since the placement, so the ride is still waiting. Half a second then
    // takes the platform past its delay with no piece left to carry.
    engine::DestroyImmediate(rider->gameObject());
    host.StepSeconds(0.5f);
    // The place must report null for a destroyed piece instead of handing out a dangling pointer,
    // and RemoveItem must cope with that state too.
    EXPECT_EQ(platform->ItemInPlace(), nullptr);
    platform->RemoveItem();
    EXPECT_TRUE(platform->IsEmpty());
}

}  // namespace
