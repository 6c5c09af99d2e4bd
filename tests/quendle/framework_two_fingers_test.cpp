// Two fingers on every kind whose pieces are dragged: while one finger holds a piece, a finger
// that rests on another piece neither moves it nor lays it anywhere and the held piece follows
// its own finger, a second finger on the held piece neither moves nor drops it, and no place ever
// holds a piece another place holds too.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "app/quendle_labyrinth_scene.h"
#include "app/quendle_sticks_equation_scene.h"
#include "app/quendle_sticks_grid_scene.h"
#include "engine/input/event_system.h"
#include "engine/input/touch_driver.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/abstract_item.h"
#include "quendle/framework/level_routing.h"
#include "tests/quendle/kind_stage.h"

namespace {

using GameScripts::GameType;
using GameScripts::LevelTracker;
using GameScripts::Abstractions::AbstractGameController;
using GameScripts::Abstractions::AbstractItem;
namespace touch = engine::testing;

// Plays two numbered fingers against a loaded level of each kind with dragged pieces. The fixture
// loads the level and looks for screen points where a press really reaches a piece; the tests then
// press, slide and release at those points. Through the slides and the frames after each release,
// the places are counted again and again, so a piece held twice is caught even if it lasts only a
// moment. In both tests finger 0 carries the piece and finger 1 is the one that must change
// nothing.
struct DraggedKind {
    const char* name;
    GameType type;
    const char* scene;  // for a scene no kind routes to, else null
    int level = 1;      // one with two pieces or more
    friend void PrintTo(const DraggedKind& k, std::ostream* os) { *os << k.name; }
};

class TwoFingers : public ::testing::TestWithParam<DraggedKind> {
protected:
    kind_test::KindStage stage;

    void SetUp() override {
        AbstractGameController::ClearStoredSceneParameters();
        if (const char* scene = GetParam().scene) {
            // The stage's constructor has already reset the tracker, so these settings must come
            // after it and before the load.
            LevelTracker::SetDifficulty(GetParam().level);
            LevelTracker::SetIsRandom(false);
            kind_test::SceneOnlyLoader loader(scene);
            ASSERT_TRUE(stage.LoadWith(loader, GetParam().level));
        } else {
            ASSERT_TRUE(stage.Load(GetParam().type, GetParam().level));
        }
        // The tests compare positions, so any opening motion gets two seconds to end before grips
        // are looked for.
        stage.host.StepSeconds(2);
    }
    // The tracker's state is static and outlives the fixture; without the reset, the level and
    // random setting would reach the next test.
    void TearDown() override { LevelTracker::Reset(); }

    // The piece the event system finds under a screen point, if any.
    static AbstractItem* PieceUnder(engine::Vector2 at) {
        // Only the front hit counts, so a piece covered by something else is not found. The hit
        // may be a picture below the piece's root, hence the climb through the parents to the
        // nearest item.
        const std::vector<engine::RaycastResult> hits = engine::EventSystem::RaycastAll(at);
        if (hits.empty() || !hits.front().gameObject) return nullptr;
        for (engine::Transform* t = hits.front().gameObject->transform(); t; t = t->parent())
            if (auto* item = t->gameObject()->GetComponent<AbstractItem>()) return item;
        return nullptr;
    }
    // A point of the screen where a press takes the piece: its root or one of its pictures.
    static std::optional<engine::Vector2> GripOf(AbstractItem* piece) {
        // The root comes first, but it may lie where the piece has no picture or under another
        // object, so the centres of its pictures are tried as well.
        std::vector<engine::Vector3> spots{piece->transform()->position()};
        for (auto* sr : piece->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>())
            if (sr->HasContent()) spots.push_back(sr->bounds().center());
        for (const engine::Vector3& spot : spots) {
            const engine::Vector2 at = touch::WorldToScreen(spot);
            // A spot counts only if the event system finds this very piece there, not a neighbour
            // lying over it.
            if (PieceUnder(at) == piece) return at;
        }
        return std::nullopt;
    }
    struct Grip {
        AbstractItem* piece;
        engine::Vector2 at;
    };
    // Pieces that a press takes, in scene order.
    static std::vector<Grip> Grips() {
        // Inactive and disabled pieces, and those without a reachable spot, are left out, so the
        // tests may press any grip returned.
        std::vector<Grip> found;
        for (const auto& object : engine::Engine::Current().objects())
            if (object && object->activeInHierarchy())
                if (auto* piece = object->GetComponent<AbstractItem>(); piece && !piece->IsDisabled())
                    if (std::optional<engine::Vector2> at = GripOf(piece)) found.push_back({piece, *at});
        return found;
    }
    // Which place holds each piece: none holds a piece twice.
    static std::map<const GameScripts::IItem*, int> Holders() {
        // Counts places per piece. A piece lying in no place has no entry at all, and a count of 2
        // means two places claim it.
        std::map<const GameScripts::IItem*, int> held;
        for (const auto& object : engine::Engine::Current().objects())
            if (object)
                for (auto* place : object->GetComponents<GameScripts::IItemPlace>())
                    if (!place->IsEmpty() && place->ItemInPlace()) ++held[place->ItemInPlace()];
        return held;
    }
    static void ExpectEachPieceInOnePlaceAtMost(const std::string& when) {
        for (const auto& [piece, places] : Holders())
            EXPECT_LE(places, 1) << when << ": " << piece->GetGameObject()->name() << " lies in " << places << " places";
    }
    // Moves in eighths of the way and checks after each: a slide of 150 goes in steps of 18.75.
    // The starting point itself is not sent, as the finger is already there.
    void Slide(engine::Vector2 from, engine::Vector2 to, int finger, const std::string& when) {
        for (int i = 1; i <= 8; ++i) {
            touch::MoveTo(stage.host, engine::Vector2::Lerp(from, to, i / 8.0f), finger);
            ExpectEachPieceInOnePlaceAtMost(when);
        }
    }
    // Steps 60 frames one at a time, not in one call, so that a piece held twice while it is on
    // its way is also seen.
    void Settle(const std::string& when) {
        for (int i = 0; i < 60; ++i) {
            stage.host.Step();
            ExpectEachPieceInOnePlaceAtMost(when);
        }
    }
    // Screen offsets, not world units. The first test applies them in turn, which leaves finger 0
    // at 230 from its grip.
    static constexpr engine::Vector2 kLift{0, 150};
    static constexpr engine::Vector2 kFurther{0, 80};
};

TEST_P(TwoFingers, AFingerRestingOnAPieceNeitherMovesNorLaysItWhileAnotherIsHeld) {
    const std::vector<Grip> grips = Grips();
    ASSERT_GE(grips.size(), 2u) << "two pieces a press takes";
    const Grip held = grips[0], rested = grips[1];
    // Position and places are noted before any touch, as the state the rested piece must still
    // have at the end.
    const engine::Vector3 restedAt = rested.piece->transform()->position();
    const auto before = Holders();

    // The resting finger goes down first although it has the higher number, so neither mistaking
    // the first touch for the holder nor mixing up the fingers can pass.
    touch::Press(stage.host, rested.at, 1);
    touch::Press(stage.host, held.at, 0);
    Slide(held.at, held.at + kLift, 0, "finger 0 lifts a piece");
    ASSERT_TRUE(held.piece->isPicked());
    // the held piece goes with finger 0, not with the finger that touched first
    stage.host.Step(20);
    // Two readings are subtracted, so a fixed offset between finger and piece cancels out and only
    // the further travel of 80 is compared.
    const engine::Vector2 lifted = touch::WorldToScreen(held.piece->transform()->position());
    Slide(held.at + kLift, held.at + kLift + kFurther, 0, "finger 0 goes on");
    stage.host.Step(20);
    const engine::Vector2 moved = touch::WorldToScreen(held.piece->transform()->position()) - lifted;
    EXPECT_NEAR(moved.x, kFurther.x, 20) << "the held piece follows its own finger";
    // A piece tied to the resting finger would show a change near 0 here, well outside 80 plus or
    // minus 20.
    EXPECT_NEAR(moved.y, kFurther.y, 20) << "the held piece follows its own finger";
    // finger 1 slides to where the held piece lay, a place it left empty, and lets go there
    Slide(rested.at, held.at, 1, "finger 1 slides");
    touch::Release(stage.host, 1);
    Settle("finger 1 let go");
    EXPECT_FALSE(rested.piece->isPicked());
    EXPECT_TRUE(held.piece->isPicked()) << "finger 0 still holds its piece";
    // Measured in world units, unlike the screen distances above.
    EXPECT_LT((rested.piece->transform()->position() - restedAt).Magnitude(), 0.05f) << "the resting piece stays";
    const auto during = Holders();
    // A piece in no place is missing from the map, so it is read as 0 on both sides; at() on a
    // missing key would throw.
    EXPECT_EQ(during.count(rested.piece) ? during.at(rested.piece) : 0, before.count(rested.piece) ? before.at(rested.piece) : 0)
        << "the resting piece lies where it lay";
    touch::Release(stage.host, 0);
    Settle("finger 0 let go");
    // Where the piece ends up differs by kind, so the test asks only that it is let go and that no
    // two places hold it.
    EXPECT_FALSE(held.piece->isPicked());
}

TEST_P(TwoFingers, ASecondFingerOnTheHeldPieceNeitherMovesNorDropsIt) {
    const std::vector<Grip> grips = Grips();
    ASSERT_FALSE(grips.empty());
    const Grip held = grips[0];
    touch::Press(stage.host, held.at, 0);
    // Both fingers press the same point, so the second one lands on the piece the first has just
    // pressed.
    touch::Press(stage.host, held.at, 1);
    Slide(held.at, held.at + kLift, 0, "finger 0 lifts the piece");
    ASSERT_TRUE(held.piece->isPicked());
    stage.host.Step(10);
    // Read after finger 0 has stopped and ten frames have passed, so a later change can only come
    // from what finger 1 does.
    const engine::Vector3 at = held.piece->transform()->position();
    // Finger 1 leaves from the original grip and ends 200 away on each axis; a piece following it
    // would move far more than the 0.05 allowed.
    Slide(held.at, held.at + engine::Vector2{200, -200}, 1, "finger 1 slides away");
    stage.host.Step(10);
    EXPECT_LT((held.piece->transform()->position() - at).Magnitude(), 0.05f) << "the piece follows finger 0 alone";
    touch::Release(stage.host, 1);
    Settle("finger 1 let go");
    EXPECT_TRUE(held.piece->isPicked()) << "finger 1's release drops nothing";
    touch::Release(stage.host, 0);
    Settle("finger 0 let go");
    EXPECT_FALSE(held.piece->isPicked());
}

// Entries with a scene name are loaded by that name, so their type is not read. SticksEquation
// opens at level 4; the others keep the default level 1.
INSTANTIATE_TEST_SUITE_P(Kinds, TwoFingers,
                         ::testing::Values(DraggedKind{"Weights", GameType::Weights, nullptr},
                                           DraggedKind{"Equations", GameType::Equations, nullptr},
                                           DraggedKind{"Figures", GameType::Figures, nullptr},
                                           DraggedKind{"SticksFigures", GameType::SticksFigures, nullptr},
                                           DraggedKind{"SticksEquation", GameType::SticksFigures, app::kSticksEquationScene, 4},
                                           DraggedKind{"SticksGrid", GameType::SticksFigures, app::kSticksGridScene},
                                           DraggedKind{"Labyrinth", GameType::SticksFigures, app::kLabyrinthScene},
                                           DraggedKind{"Untangle", GameType::Untangle, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
