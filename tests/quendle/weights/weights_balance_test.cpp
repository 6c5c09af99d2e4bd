// The pans, the beam and the controller's arithmetic: stones stacked in columns that fill in
// turn, stones sinking when one below them leaves, each pan's weight summed from what it holds,
// the glide and the turn landing exactly on their targets, and the drawn shares of a tilt.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/quendle_scene_parts.h"
#include "app/quendle_weights_scene.h"
#include "engine/core/engine.h"
#include "engine/input/touch_driver.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/testing/test_host.h"
#include "quendle/games/weights/weights_game_controller.h"
#include "quendle/games/weights/weights_pans.h"

namespace {

using namespace GameScripts::Weights;

// Builds pans, stones and beams by hand in a test host, with no game controller, and reads the
// results straight from their components. MakePan and MakeStone create the pieces. A test then
// either places stones directly or sends them through Move, which goes by way of a drag so that a
// stone can leave the pan it lies on. Pans are animated by calling Animate, while the beam turns
// as the host steps frames. The last two tests need no host: they feed plain numbers to the
// controller's tilt and balance functions.
class PanFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host;

    void SetUp() override {
        // Both registrations run before the test body, and so before MakePan and MakeStone ask for
        // their templates by name.
        app::quendle::RegisterQuendleFramework();
        app::RegisterWeightsScene();
    }

    WeightsPlaceContainer* MakePan(int columns, engine::Vector3 at = {}) {
        engine::GameObject* go = engine::GameObject::Create("Pan");
        go->transform()->SetPosition(at);
        go->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::LoadSprite("Weights/pan"));
        auto* pan = go->AddComponent<WeightsPlaceContainer>();
        // Only an active pan is expected to raise OnWeightChanged; the inactive-pan test switches
        // this off again after MakePan returns.
        pan->SetIsActive(true);
        pan->_placePrefab = engine::Template{app::quendle::kWeightsItemPlaceTemplate};
        pan->_scalePlacesInARow = columns;
        pan->_scalePlacesInARowPadding = 1.2f;
        pan->_bottomColumnTopPointOffset = 0.38f;
        // The fields are set before this frame runs. The test with no columns looks for its log
        // line as soon as MakePan returns, so the column count has to be read by the end of this
        // step.
        host.Step(1);
        return pan;
    }
    WeightsItem* MakeStone(float weight) {
        engine::GameObject* go = engine::Instantiate(engine::Template{app::kWeightsStone});
        auto* stone = go->GetComponent<WeightsItem>();
        stone->SetItemData(WeightsModelBuilder().SetWeight(weight).SetDisplay(true).Build());
        stone->SetData();
        stone->SetSprite(engine::LoadSprite("Weights/stone_1", 200));
        return stone;
    }
    // Picks a stone up as a held finger would, and lays it on `pan`.
    void Move(WeightsItem* stone, WeightsPlaceContainer* pan) {
        // The drag start is called on the stone itself, so the press does not have to hit it; it
        // only keeps a finger down while the stone changes pans. Nothing here tells the old pan
        // that its stone has left: the drag calls must bring that about.
        engine::testing::Press(host, {1, 1});
        stone->OnBeginDrag(nullptr);
        pan->TryPlaceItemInFirstEmptyPlace(stone);
        engine::testing::Release(host);
        host.Step(1);
    }
    // Searches place by place and skips missing or empty places before asking for their stone.
    // Returns -1 when the pan does not hold the stone.
    static int ColumnOf(const WeightsPlaceContainer* pan, const WeightsItem* stone) {
        for (size_t c = 0; c < pan->columns().size(); ++c)
            for (const auto& place : pan->columns()[c])
                if (place && !place->IsEmpty() && place->ItemInPlace() == stone) return static_cast<int>(c);
        return -1;
    }
};

TEST_F(PanFixture, NewStonesFillTheColumnsInTurnAndStackUpwards) {
    for (int columns : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << columns << " columns");
        WeightsPlaceContainer* pan = MakePan(columns);
        std::vector<WeightsItem*> stones;
        for (int i = 0; i < 5; ++i) {
            stones.push_back(MakeStone(1));
            pan->TryPlaceItemInFirstEmptyPlace(stones.back());
        }
        ASSERT_EQ(pan->ColumnCount(), columns);
        // With three columns the five stones go to columns 0, 1, 2, 0, 1; with two they go to 0,
        // 1, 0, 1, 0.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(ColumnOf(pan, stones[static_cast<size_t>(i)]), i % columns);
        // a stone a full row later sits in the same column, higher by half a stone
        if (columns < 5) {
            const engine::Transform* low = pan->columns()[0][0]->transform();
            // A second place exists in column 0 for each count tried: with three columns the
            // fourth stone makes it.
            const engine::Transform* high = pan->columns()[0][1]->transform();
            EXPECT_FLOAT_EQ(high->localPosition().x, low->localPosition().x);
            EXPECT_NEAR(high->localPosition().y - low->localPosition().y, stones[0]->Size().y / 2, 1e-5);
        }
        EXPECT_FLOAT_EQ(pan->WeightsInThisContainer(), 5);
    }
}

TEST_F(PanFixture, APanOfNoColumnsIsLaidOutAsOneWithALogLine) {
    WeightsPlaceContainer* pan = MakePan(0);
    EXPECT_TRUE(host.LogContains("_scalePlacesInARow 0 is below 1"));
    WeightsItem* a = MakeStone(2);
    WeightsItem* b = MakeStone(3);
    pan->TryPlaceItemInFirstEmptyPlace(a);
    pan->TryPlaceItemInFirstEmptyPlace(b);
    // The second stone shows that there is a single column, since with two it would have gone to
    // column 1.
    EXPECT_EQ(ColumnOf(pan, b), 0);
    EXPECT_FLOAT_EQ(pan->WeightsInThisContainer(), 5);
}

TEST_F(PanFixture, StonesSinkWhenOneBelowThemLeavesAndTheEmptyPlaceIsReused) {
    WeightsPlaceContainer* pan = MakePan(1);
    WeightsPlaceContainer* other = MakePan(1, {5, 0, 0});
    std::vector<WeightsItem*> stones;
    for (float w : {1.f, 2.f, 3.f}) {
        stones.push_back(MakeStone(w));
        pan->TryPlaceItemInFirstEmptyPlace(stones.back());
    }
    // The heights are kept as numbers before the move, because the pan shifts its places when a
    // stone leaves.
    const float bottom = pan->columns()[0][0]->transform()->localPosition().y;
    const float middle = pan->columns()[0][1]->transform()->localPosition().y;
    Move(stones[0], other);
    // the stones above moved down one place each; the emptied place is on top
    ASSERT_EQ(pan->columns()[0].size(), 3u);
    EXPECT_EQ(pan->columns()[0][0]->ItemInPlace(), stones[1]);
    EXPECT_FLOAT_EQ(pan->columns()[0][0]->transform()->localPosition().y, bottom);
    EXPECT_EQ(pan->columns()[0][1]->ItemInPlace(), stones[2]);
    EXPECT_FLOAT_EQ(pan->columns()[0][1]->transform()->localPosition().y, middle);
    EXPECT_TRUE(pan->columns()[0][2]->IsEmpty());
    EXPECT_FLOAT_EQ(pan->WeightsInThisContainer(), 5);
    // removing the top stone moves nothing
    Move(stones[2], other);
    EXPECT_FLOAT_EQ(pan->columns()[0][0]->transform()->localPosition().y, bottom);
    // One stone is left, so the top is the pan's half height plus half that stone; the two emptied
    // places above it must not count.
    EXPECT_EQ(pan->ColumnTop(0), pan->halfHeight() + stones[1]->Size().y / 2);
    // a stone coming back takes an emptied place: no new place is made
    Move(stones[0], pan);
    EXPECT_EQ(pan->columns()[0].size(), 3u);
    // This pan now holds the stones of weight 2 and 1, the other pan the single stone of weight 3,
    // so both sums are 3.
    EXPECT_FLOAT_EQ(pan->WeightsInThisContainer(), 3);
    EXPECT_FLOAT_EQ(other->WeightsInThisContainer(), 3);
}

// Each pan's weight is what its stones weigh, however many trips the stones made.
TEST_F(PanFixture, APansWeightIsTheSumOfTheStonesItHoldsAfterAnyMoves) {
    WeightsPlaceContainer* left = MakePan(2);
    WeightsPlaceContainer* right = MakePan(2, {5, 0, 0});
    // Most of these weights have no exact float form, so a total kept by adding and subtracting on
    // each trip could drift. The exact comparisons at the end would show that.
    const std::vector<float> weights = {0.1f, 0.2f, 0.3f, 0.7f, 2.5f, 0.3f};
    std::vector<WeightsItem*> stones;
    for (float w : weights) {
        stones.push_back(MakeStone(w));
        left->TryPlaceItemInFirstEmptyPlace(stones.back());
    }
    int changes = 0;
    // The listener is added after the left pan is filled and hears the right pan only, so the
    // first placements are not counted.
    right->OnWeightChanged.Add([&] { ++changes; });
    for (int round = 0; round < 3; ++round) {
        for (WeightsItem* s : stones) Move(s, right);
        for (WeightsItem* s : stones) Move(s, left);
    }
    // Leaves 0.1, 0.3 and 0.7 on the right and 0.2, 2.5 and 0.3 on the left, so both pans have a
    // sum to check.
    for (size_t i : {size_t{0}, size_t{2}, size_t{3}}) Move(stones[i], right);
    auto sumOf = [](const WeightsPlaceContainer* pan) {
        // Adds up in double and rounds to float once at the end; the pan's own sum has to arrive
        // at the very same float.
        double sum = 0;
        for (const WeightsItem* s : pan->Stones()) sum += s->Weight();
        return static_cast<float>(sum);
    };
    EXPECT_EQ(left->WeightsInThisContainer(), sumOf(left));
    EXPECT_EQ(right->WeightsInThisContainer(), sumOf(right));
    EXPECT_EQ(right->Stones().size(), 3u);
    // Three rounds of six stones, each laid on and later lifted off, give 36 changes; the last
    // three stones laid on make 39.
    EXPECT_EQ(changes, 2 * 3 * 6 + 3) << "one change per stone laid on or lifted off";
    host.Step(1);
}

TEST_F(PanFixture, AnInactivePanSumsButRaisesNoChange) {
    WeightsPlaceContainer* pan = MakePan(2);
    pan->SetIsActive(false);
    int changes = 0;
    pan->OnWeightChanged.Add([&] { ++changes; });
    pan->TryPlaceItemInFirstEmptyPlace(MakeStone(4));
    // Even an explicit refresh must stay silent on an inactive pan, though the sum itself is kept
    // up to date.
    pan->RefreshWeight();
    EXPECT_FLOAT_EQ(pan->WeightsInThisContainer(), 4);
    EXPECT_EQ(changes, 0);
}

TEST_F(PanFixture, APanGlidesAFixedStepPerFrameAndLandsExactlyWithinATenth) {
    struct Case {
        float distance;
        float step;
        // Frames until the pan has landed, with the distance checked after each step. For 0.155 by
        // 0.01, five steps leave 0.105, still too far; the sixth leaves 0.095 and the pan jumps to
        // the target. For 1.0 by 0.3, three steps leave 0.1, which is close enough.
        int frames;
    };
    // 0.1 units from the target is close enough, however small the step
    for (const Case& c : {Case{1.0f, 0.25f, 4}, Case{1.0f, 0.3f, 3}, Case{0.155f, 0.01f, 6}, Case{0.05f, 0.001f, 1}}) {
        SCOPED_TRACE(testing::Message() << c.distance << " by " << c.step);
        WeightsPlaceContainer* pan = MakePan(2);
        pan->_animationStep = c.step;
        const engine::Vector3 target{c.distance, 0, 0};
        pan->SetTargetPos(target);
        pan->SetIsAnimating(true);
        int frames = 0;
        // The cap turns a pan that never lands into a failed frame count instead of an endless
        // loop.
        while (pan->IsAnimating() && frames < 1000) {
            pan->Animate();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(pan->transform()->position(), target);
    }
}

TEST_F(PanFixture, TheBeamTurnsAStepAFrameAndItsCopyJumps) {
    engine::GameObject* go = engine::GameObject::Create("Beam");
    auto* beam = go->AddComponent<WeightsRotatingPart>();
    // At 2 degrees a frame towards 9, the beam passes 2, 4, 6 and 8. The fifth frame has only 1
    // degree left and must stop at 9, not run on to 10.
    beam->_rotationStep = 2;
    const engine::Quaternion target = engine::Quaternion::Euler(0, 0, 9);
    beam->SetTargetRotation(target);
    beam->SetIsAnimating(true);
    host.Step(1);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 2, 1e-3);
    host.Step(3);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 8, 1e-3);
    host.Step(1);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 9, 1e-3);
    host.Step(1);
    // Exact equality is asked for only after a sixth frame; the fifth is checked within a
    // tolerance.
    EXPECT_EQ(go->transform()->localRotation(), target);
    host.Step(2);
    EXPECT_TRUE(beam->IsAnimating()) << "it keeps holding the angle";
    EXPECT_EQ(go->transform()->localRotation(), target);

    auto* copy = engine::GameObject::Create("Copy")->AddComponent<WeightsRotatingPartInvisible>();
    copy->_rotationStep = 2;
    copy->SetToTargetRotation(target);
    copy->SetIsAnimating(true);
    EXPECT_EQ(copy->transform()->localRotation(), target);
    // A part that turned by itself would be 6 degrees off its angle after these three frames.
    copy->SetTargetRotation(engine::Quaternion::Identity());
    host.Step(3);
    EXPECT_EQ(copy->transform()->localRotation(), target) << "the copy never turns by itself";
}

TEST(WeightsTiltTest, SharesNearOneHalfArePushedAwayFromIt) {
    struct Case {
        // Shares close to one half move 0.05 away from it: 0.36 is drawn as 0.31 and 0.6 as 0.65.
        // Exactly one half goes up, to 0.55, while 0.3 and 0.7 are far enough out to stay as they
        // are.
        float share;
        float drawn;
    };
    for (const Case& c : {Case{1.0f, 1.0f}, Case{0.0f, 0.0f}, Case{0.4f, 0.35f}, Case{0.6f, 0.65f}, Case{0.5f, 0.55f},
                          Case{0.36f, 0.31f}, Case{0.3f, 0.3f}, Case{0.7f, 0.7f}}) {
        EXPECT_NEAR(WeightsGameController::DrawnShare(c.share), c.drawn, 1e-6) << c.share;
    }
}

TEST(WeightsTiltTest, PanSumsBalanceWithinTheToleranceWhateverTheirOrder) {
    struct Case {
        std::vector<float> sums;
        float total;
        bool balanced;
    };
    // 0.1 + 0.6 and 0.7 are different floats; so are the total's halves
    const float tenths = 0.1f + 0.6f;
    const float total = 0.1f + 0.7f + 0.6f;
    // Equal pans are not enough: 3 and 3 out of 7 fail, because a weight of 1 lies on neither pan.
    // A single pan holding the whole total does not balance either, nor does an empty list.
    for (const Case& c : {Case{{0.7f, tenths}, total, true}, Case{{tenths, 0.7f}, total, true}, Case{{3, 3}, 6, true}, Case{{3.5f, 3.5f}, 7, true},
                          Case{{3, 4}, 7, false}, Case{{6, 0}, 6, false}, Case{{3, 3}, 7, false}, Case{{6}, 6, false},
                          Case{{}, 0, false}}) {
        EXPECT_EQ(PansBalance(c.sums, c.total), c.balanced) << testing::PrintToString(c.sums);
    }
}

}  // namespace
