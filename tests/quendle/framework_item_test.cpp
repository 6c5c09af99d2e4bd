// Pieces and places: one piece held at a time, the drawing-order lift, where a picked piece goes
// back to, the snap, and the panel's rows, sizes and container.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/input/touch_driver.h"
#include "engine/render/camera.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/audio.h"
#include "quendle/framework/screen_metrics.h"
#include "test_kind.h"

namespace {

using namespace quendle_test;
using GameScripts::AbstractPlaceContainer;
using GameScripts::AbstractPlaceSpawnerBase;

// A camera, a sound manager and a container holding `places` places side by side at y 0, with a
// piece in each of the first `pieces`.
class PieceFixture : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last: the Refs below are released while the engine
    // still exists.
    engine::testing::TestHost host;
    std::vector<engine::Ref<TestPlace>> places;
    std::vector<engine::Ref<TestPiece>> pieces;
    AbstractPlaceContainer* container = nullptr;
    // Counts the untap sound events heard since the end of Build; the listener added there raises
    // it.
    int untaps = 0;

    // Needs pieceCount to be no larger than placeCount, because piece i is put into places[i]
    // without a range check.
    void Build(int placeCount, int pieceCount) {
        RegisterTestKind();
        engine::GameObject* cam = engine::GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>()->SetOrthographicSize(5);
        cam->AddComponent<engine::Physics2DRaycaster>();
        auto* audio = engine::GameObject::Create("Audio")->AddComponent<GameScripts::AudioManager>();
        audio->UseSharedChannels();
        auto* listener = audio->gameObject()->AddComponent<Kestrova::Runtime::Managers::Events::BoolGameEventListener>();
        listener->SetEvent(audio->_untapSoundEvent);
        listener->response.AddListener([this](bool) { ++untaps; });

        engine::GameObject* panel = engine::GameObject::Create("Panel");
        for (int i = 0; i < placeCount; ++i) {
            engine::GameObject* go = engine::Instantiate(engine::Template{kPlaceTemplate}, panel->transform());
            // With three places the centres are at x -1.5, 0 and 1.5.
            go->transform()->SetPosition({-1.5f + 1.5f * static_cast<float>(i), -3, 0});
            places.emplace_back(go->GetComponent<TestPlace>());
        }
        container = panel->AddComponent<AbstractPlaceContainer>();
        container->SetIsActive(true);
        host.Step(1);
        for (auto& p : places) p->SetPlaceContainer(container);
        for (int i = 0; i < pieceCount; ++i) {
            engine::GameObject* go = engine::Instantiate(engine::Template{kPieceTemplate});
            auto* piece = go->GetComponent<TestPiece>();
            // The default place is the piece's home and the current place is where a snap takes
            // it. TryPlaceItem then records the piece on the place's side, so both ends of the
            // link agree before a test begins.
            piece->SetDefaultPlace(places[static_cast<size_t>(i)].get());
            piece->SetCurrentPlace(places[static_cast<size_t>(i)].get());
            places[static_cast<size_t>(i)]->TryPlaceItem(piece);
            pieces.emplace_back(piece);
        }
        // A full second lets the opening snaps finish. The counter is cleared afterwards, so tests
        // count from pieces at rest.
        host.StepSeconds(1);
        untaps = 0;
    }
    int Order(int piece) { return pieces[static_cast<size_t>(piece)]->Sr()->sortingOrder(); }
};

// Handlers are called directly with a null event, which leaves out raycasts and thresholds and
// tests the picking rules alone. The lock that refuses a second piece is shared between pieces,
// while the lift belongs to the piece itself.
TEST_F(PieceFixture, OnlyOnePieceIsHeldAndTheLiftNeverClimbs) {
    Build(3, 2);
    const int resting = Order(0);
    pieces[0]->OnBeginDrag(nullptr);
    EXPECT_TRUE(pieces[0]->isPicked());
    EXPECT_EQ(Order(0), resting + 1);
    host.ClearLog();
    pieces[1]->OnBeginDrag(nullptr);
    EXPECT_FALSE(pieces[1]->isPicked());
    EXPECT_TRUE(host.LogContains("CanBeginDrag False"));
    // Picked again within half a second of its drop: lowered first, lifted once.
    pieces[0]->OnEndDrag(nullptr);
    // Three frames are far less than half a second, so the first lift has not yet run out when the
    // piece is picked again. Without lowering first, the order would reach resting + 2.
    host.Step(3);
    pieces[0]->OnBeginDrag(nullptr);
    EXPECT_EQ(Order(0), resting + 1);
    pieces[0]->OnEndDrag(nullptr);
    // Past the half second after the drop, when the lift is taken back.
    host.StepSeconds(0.7f);
    EXPECT_EQ(Order(0), resting);
}

// Walks through the fallbacks in order, each step starting from the places as the one before left
// them, so the steps can't be reordered. Waits of 0.8 s let a snap land before the next pick.
TEST_F(PieceFixture, APickedPieceGoesHomeOrToTheFirstEmptyPlaceOrBackWhereItWas) {
    Build(3, 2);
    TestPiece* a = pieces[0].get();
    TestPiece* b = pieces[1].get();
    // Home free: back home.
    a->OnBeginDrag(nullptr);
    EXPECT_EQ(a->CurrentPlace(), places[0].get());
    a->OnEndDrag(nullptr);
    host.StepSeconds(0.8f);
    // Home taken: the first empty place of the home's container.
    a->OnBeginDrag(nullptr);
    a->OnEndDrag(nullptr);
    b->OnBeginDrag(nullptr);
    // The hand-over is done by hand because no drop event runs here: b is aimed at a's home, then
    // that place is emptied so that it can accept b when the drag ends.
    b->SetCurrentPlace(places[0].get());
    places[0]->RemoveItem();
    b->OnEndDrag(nullptr);
    host.StepSeconds(0.8f);
    ASSERT_EQ(places[0]->ItemInPlace(), b);
    a->OnBeginDrag(nullptr);
    // Places 1 and 2 are both empty now, as b left place 1 for place 0. The search goes in
    // container order, so a gets place 1.
    EXPECT_EQ(a->CurrentPlace(), places[1].get());
    a->OnEndDrag(nullptr);
    host.StepSeconds(0.8f);
    // Home taken and no container to look in: the piece keeps the place it came from.
    places[2]->SetPlaceContainer(nullptr);
    engine::GameObject* third = engine::Instantiate(engine::Template{kPieceTemplate});
    auto* c = third->GetComponent<TestPiece>();
    c->SetDefaultPlace(places[0].get());
    // The container is looked up through the home place, so it is place 0 that has to lose it for
    // the search to have nowhere to go.
    places[0]->SetPlaceContainer(nullptr);
    c->SetCurrentPlace(places[2].get());
    places[2]->TryPlaceItem(c);
    host.StepSeconds(0.8f);
    c->OnBeginDrag(nullptr);
    EXPECT_EQ(c->CurrentPlace(), places[2].get());
    c->OnEndDrag(nullptr);
    host.StepSeconds(0.8f);
    EXPECT_EQ(places[2]->ItemInPlace(), c);
    // A piece whose places are all gone stays put instead of snapping nowhere.
    engine::GameObject* lone = engine::Instantiate(engine::Template{kPieceTemplate});
    auto* d = lone->GetComponent<TestPiece>();
    // This piece was given neither a default nor a current place, so the drop has no target to
    // glide to.
    d->OnBeginDrag(nullptr);
    d->OnEndDrag(nullptr);
    host.Step(2);
    EXPECT_FALSE(d->isPicked());
    EXPECT_FALSE(d->isSnapping());
}

TEST_F(PieceFixture, TheSnapGlidesInHalfASecondEvenAfterAFrameOfNoTime) {
    Build(3, 1);
    TestPiece* a = pieces[0].get();
    EXPECT_EQ(untaps, 0);  // the build's first snap plays no sound
    a->OnBeginDrag(nullptr);
    a->transform()->SetPosition({2, 2, 0});
    a->OnEndDrag(nullptr);
    // A paused frame right after the drop must not freeze the snap.
    a->CalculateSteps(0.5f);
    engine::Time::SetTimeScale(0);
    host.Step(1);
    a->SetPosition();
    // Has to be restored before the wait below, since the glide advances with scaled time.
    engine::Time::SetTimeScale(1);
    EXPECT_GT(a->MoveStep(), 0.0f);
    // 0.7 s covers the half-second glide with some frames to spare. The piece must then be exactly
    // home and have sounded once for the landing.
    host.StepSeconds(0.7f);
    EXPECT_FALSE(a->isSnapping());
    EXPECT_NEAR((a->transform()->position() - places[0]->GetPosition()).Magnitude(), 0, 1e-4f);
    EXPECT_EQ(untaps, 1);
}

TEST_F(PieceFixture, ALargerPlaceScalesThePieceAtOnceWhileItGlides) {
    Build(3, 1);
    TestPiece* a = pieces[0].get();
    places[1]->transform()->SetLocalScale({2, 2, 1});
    a->OnBeginDrag(nullptr);
    a->SetCurrentPlace(places[1].get());
    // The old place is emptied by hand, because a direct OnEndDrag does not go through a drop on
    // the new one.
    places[0]->RemoveItem();
    a->OnEndDrag(nullptr);
    // After a single frame the size is already that of the place, 2, though the piece is still on
    // its way. Scale therefore can't be used to tell whether a snap has ended.
    host.Step(1);
    EXPECT_NEAR(a->transform()->localScale().x, 2, 1e-4f);
    EXPECT_TRUE(a->isSnapping());
}

TEST_F(PieceFixture, DraggedByTouchIntoAPlaceAndReleasedOffScreen) {
    Build(3, 1);
    TestPiece* a = pieces[0].get();
    auto screenOf = [](engine::Component* c) { return engine::testing::WorldToScreen(c->transform()->position()); };
    // Held pieces leave the hit tests, so the place under the finger takes the drop.
    a->SubscribeOnPicked([a] { a->SetRaycast(false); });
    // Raycasts have to come back on at the drop, or the press further down would not find the
    // piece.
    a->SubscribeOnDropped([a] { a->SetRaycast(true); });
    engine::testing::Drag(host, screenOf(a), screenOf(places[2].get()), 10);
    host.StepSeconds(0.8f);
    EXPECT_EQ(places[2]->ItemInPlace(), a);
    EXPECT_TRUE(places[0]->IsEmpty());
    // A finger lifted outside the screen still ends the drag.
    engine::testing::Press(host, screenOf(a));
    // A short move on the screen first turns the press into a drag; the next one carries the
    // finger beyond the lower left corner.
    engine::testing::MoveTo(host, screenOf(a) + engine::Vector2{60, 0});
    engine::testing::MoveTo(host, {-500, -500});
    ASSERT_TRUE(a->isPicked());
    // The cancel stands for a finger that lifts where no release is seen. It must clear the shared
    // lock as well as the piece's own flag, or no other piece could be picked after it.
    engine::Input::InjectTouchCancel(0);
    host.Step(2);
    EXPECT_FALSE(a->isPicked());
    EXPECT_FALSE(GameScripts::Abstractions::AbstractItem::SomeItemIsAlreadyPicked());
}

// The piece is dropped away from home and at three times the home's scale, 1.5 against 0.5, so a
// snap that kept running under the finger would show in both position and size.
TEST_F(PieceFixture, APiecePickedDuringItsSnapStaysUnderTheFingerAtItsSize) {
    Build(3, 1);
    TestPiece* a = pieces[0].get();
    places[0]->transform()->SetLocalScale({0.5f, 0.5f, 1});
    a->OnBeginDrag(nullptr);
    a->transform()->SetPosition({2, 2, 0});
    a->transform()->SetLocalScale({1.5f, 1.5f, 1});
    a->OnEndDrag(nullptr);
    host.Step(5);
    ASSERT_TRUE(a->isSnapping()) << "still gliding home";
    // Read from where the piece is now, since five frames of gliding have moved it off the point
    // where it was dropped.
    const engine::Vector2 at = engine::testing::WorldToScreen(a->transform()->position());
    engine::testing::Press(host, at);
    engine::testing::MoveTo(host, at + engine::Vector2{30, 0});
    ASSERT_TRUE(a->isPicked());
    EXPECT_FALSE(a->isSnapping());
    const engine::Vector3 held = a->transform()->position();
    const engine::Vector3 size = a->transform()->localScale();
    // Twenty moves to the same point let frames pass without moving the finger. Any snap still at
    // work would pull the piece away from the values saved above.
    for (int i = 0; i < 20; ++i) engine::testing::MoveTo(host, at + engine::Vector2{30, 0});
    EXPECT_NEAR((a->transform()->position() - held).Magnitude(), 0, 1e-4f) << "a still finger holds the piece still";
    EXPECT_EQ(a->transform()->localScale(), size);
    engine::testing::Release(host);
    host.StepSeconds(0.8f);
    EXPECT_EQ(places[0]->ItemInPlace(), a);
}

TEST(PlacePanel, RowsAreBalancedAndRefusedCountsLeaveNoRows) {
    struct Case {
        int places, perRow;
        std::vector<int> rows;
    };
    // The row count is places over perRow, rounded up; the places are shared out evenly and the
    // remainder goes to the last rows. So 11 over 4 gives three rows of 3 with 2 left over: 3, 4,
    // 4. A count or a row length of zero or less gives no rows.
    const Case cases[] = {{7, 5, {3, 4}}, {7, 3, {2, 2, 3}}, {11, 4, {3, 4, 4}}, {6, 3, {3, 3}},
                          {2, 5, {2}},    {5, 5, {5}},       {1, 1, {1}},       {0, 3, {}},
                          {4, 0, {}},     {4, -2, {}},       {-3, 2, {}}};
    for (const Case& c : cases)
        EXPECT_EQ(AbstractPlaceSpawnerBase::SplitIntoRows(c.places, c.perRow), c.rows) << c.places << "/" << c.perRow;
}

TEST(PlacePanel, PlacesAreSquaresThatFitTheHeightAndTheSafeWidth) {
    engine::testing::TestHost host;
    RegisterTestKind();
    auto* calc = engine::GameObject::Create("Calc")->AddComponent<GameScripts::CameraCalculator>();
    calc->SafeAreaWidth = 5;
    calc->GameAreaHeight = 10;
    calc->BotPanelYCorner = -4;
    auto config = std::make_shared<GameScripts::BasePlaceConfigSO>();
    // The templates are named, not built, so they have to be registered under these names before
    // Initialize runs.
    config->itemPlace = engine::Template{kPlaceTemplate};
    config->row = engine::Template{"QuendlePanelRow"};
    config->maxPlacesInARow = 3;
    config->xPadding = 0.2f;
    config->yPadding = 0.1f;
    config->itemPanelHeightInPercentsOfSafeArea = 30;
    auto* panel = engine::GameObject::Create("Panel")->AddComponent<TestPlaceSpawner>();
    panel->_cameraCalculator = calc;
    panel->Initialize(config, 6);
    // Six places at three a row make two rows. The panel is 30 % of 10 high, so a row has 1.5, and
    // less the 0.1 padding a place is 1.4. Three of those and two gaps of 0.2 come to 4.6, which
    // is within the width of 5, so the height decides.
    EXPECT_NEAR(panel->PlaceWidth(), 1.4f, 1e-5f);
    EXPECT_NEAR(panel->PanelHeight(), 3.0f, 1e-5f);
    EXPECT_NEAR(panel->PanelWidth(), 3 * 1.4f + 2 * 0.2f, 1e-5f);
    // The bottom edge at -4 plus the panel height of 3.
    EXPECT_NEAR(panel->TopYPos(), -1, 1e-5f);
    EXPECT_NEAR(panel->Position().y, -4 + 1.5f + 0.2f, 1e-5f);
    ASSERT_EQ(panel->ItemPlaces().size(), 6u);
    // Two centred rows of three, the first row on top.
    const auto& p = panel->ItemPlaces();
    // Neighbours are 1.4 + 0.2 = 1.6 apart and the middle one is at 0.
    EXPECT_NEAR(p[0]->GetPosition().x, -1.6f, 1e-4f);
    EXPECT_NEAR(p[1]->GetPosition().x, 0, 1e-4f);
    // Places are numbered row by row, so index 3 is the first of the second row.
    EXPECT_GT(p[0]->GetPosition().y, p[3]->GetPosition().y);
    EXPECT_NEAR(p[0]->Width(), 1.4f, 1e-4f);
    EXPECT_NE(p[0]->PlaceContainer(), nullptr);

    // Refused set-ups leave an empty panel with an error instead of dividing by zero.
    for (int perRow : {0, -1}) {
        // A copy, so the good config keeps its three per row for the case of no places further
        // down.
        auto bad = std::make_shared<GameScripts::BasePlaceConfigSO>(*config);
        bad->maxPlacesInARow = perRow;
        auto* other = engine::GameObject::Create("Bad")->AddComponent<TestPlaceSpawner>();
        other->_cameraCalculator = calc;
        host.ClearLog();
        other->Initialize(bad, 4);
        EXPECT_TRUE(other->ItemPlaces().empty());
        EXPECT_TRUE(host.LogContains("Incorrect maxPlacesAmount"));
    }
    auto* none = engine::GameObject::Create("None")->AddComponent<TestPlaceSpawner>();
    none->_cameraCalculator = calc;
    none->Initialize(config, 0);
    EXPECT_TRUE(none->ItemPlaces().empty());
    EXPECT_TRUE(none->rows().empty());
}

// Place 0 is taken and place 1 is the one free target, so whether a drop was accepted can be read
// from place 1 alone.
TEST_F(PieceFixture, ContainersDropIntoTheirFirstEmptyPlaceOnlyWhileActive) {
    Build(2, 1);
    engine::GameObject* go = engine::Instantiate(engine::Template{kPieceTemplate});
    auto* piece = go->GetComponent<TestPiece>();
    engine::PointerEventData data;
    // The container finds the piece through the dragged object of the event, so this must be set
    // before OnDrop.
    data.pointerDrag = go;
    // A piece nobody holds is not laid.
    container->OnDrop(data);
    EXPECT_TRUE(places[1]->IsEmpty());
    piece->OnBeginDrag(nullptr);
    ASSERT_TRUE(piece->isPicked());
    // The piece is held at this point, so the inactive container is the sole reason for the
    // refusal.
    container->SetIsActive(false);
    container->OnDrop(data);
    EXPECT_TRUE(places[1]->IsEmpty());
    container->SetIsActive(true);
    container->OnDrop(data);
    EXPECT_EQ(places[1]->ItemInPlace(), piece);
    // Ending the drag gives up the shared lock; the extra piece could not be picked otherwise.
    piece->OnEndDrag(nullptr);
    // Full: nothing more happens.
    engine::GameObject* extra = engine::Instantiate(engine::Template{kPieceTemplate});
    auto* extraPiece = extra->GetComponent<TestPiece>();
    extraPiece->OnBeginDrag(nullptr);
    ASSERT_TRUE(extraPiece->isPicked());
    data.pointerDrag = extra;
    EXPECT_EQ(container->GetFirstEmptyPlace(), nullptr);
    container->OnDrop(data);
    // The extra piece started with no place, so a null here shows that the full container did not
    // assign one.
    EXPECT_EQ(extraPiece->CurrentPlace(), nullptr);
}

}  // namespace
