// The balance under two fingers: a stone that a second finger touches while another stone is held
// is never laid on a pan without leaving the one it lies on, only the finger that lifted a stone
// moves and drops it, and the level completes only when the stones really lie balanced.

#include <gtest/gtest.h>

#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/weights/weights_game_controller.h"
#include "tests/quendle/kind_stage.h"

namespace {

using namespace GameScripts::Weights;
namespace touch = engine::testing;

class WeightsTwoFingers : public ::testing::Test {
protected:
    kind_test::KindStage stage;
    WeightsGameController* c = nullptr;

    void SetUp() override {
        ASSERT_TRUE(stage.Load(GameScripts::GameType::Weights, 1));
        stage.host.StepSeconds(2);
        c = kind_test::KindStage::FindComponent<WeightsGameController>();
        ASSERT_NE(c, nullptr);
    }
    WeightsPlaceContainer* Pan(int i) { return c->_weightsContainers[static_cast<size_t>(i)].get(); }
    WeightsItem* Stone(float weight) {
        for (WeightsItem* s : c->Stones())
            if (s->Weight() == weight) return s;
        return nullptr;
    }
    static engine::Vector2 At(WeightsItem* stone) {
        return touch::WorldToScreen(stone->transform()->position() + engine::Vector3{0, -0.1f, 0});
    }
    engine::Vector2 AtPan(int i) { return touch::WorldToScreen(Pan(i)->transform()->position()); }
    float Sum(int pan) { return Pan(pan)->WeightsInThisContainer(); }
    // How many pan places hold the stone.
    int Holders(WeightsItem* stone) {
        int n = 0;
        for (int p = 0; p < 2; ++p)
            for (WeightsItem* s : Pan(p)->Stones()) n += s == stone;
        return n;
    }
    // No pan place holds a stone another holds too, and the pans never carry more than the stones.
    void ExpectEachStoneOnce(const char* when) {
        EXPECT_LE(Sum(0) + Sum(1), 6.0f) << when;
        for (WeightsItem* s : c->Stones()) EXPECT_LE(Holders(s), 1) << when << ": stone " << s->Weight();
    }
    // Moves a pressed finger to `to` in a few steps, checking the pans at each.
    void Slide(engine::Vector2 from, engine::Vector2 to, int finger, const char* when) {
        for (int i = 1; i <= 8; ++i) {
            touch::MoveTo(stage.host, engine::Vector2::Lerp(from, to, i / 8.0f), finger);
            ExpectEachStoneOnce(when);
        }
    }
    void Settle(const char* when) {
        for (int i = 0; i < 60; ++i) {
            stage.host.Step();
            ExpectEachStoneOnce(when);
        }
    }
};

// Level 1 holds 3, 2 and 1, all on pan 0.
TEST_F(WeightsTwoFingers, AStoneTouchedByASecondFingerIsNeverLaidOnAPanTwice) {
    WeightsItem* one = Stone(1);
    WeightsItem* three = Stone(3);
    ASSERT_TRUE(one && three && Stone(2));
    ASSERT_FLOAT_EQ(Sum(0), 6);

    const engine::Vector2 oneAt = At(one), threeAt = At(three), lifted = threeAt + engine::Vector2{0, 150};
    touch::Press(stage.host, oneAt, 1);
    touch::Press(stage.host, threeAt, 0);
    Slide(threeAt, lifted, 0, "finger 0 lifts the 3");
    ASSERT_TRUE(three->isPicked());
    Slide(oneAt, AtPan(0), 1, "finger 1 drags the 1 onto pan 0");
    touch::Release(stage.host, 1);
    Settle("finger 1 let go on pan 0");
    EXPECT_FLOAT_EQ(Sum(0), 3) << "the 1 still lies on pan 0 once, beside the 2";
    EXPECT_TRUE(three->isPicked()) << "finger 0 still holds the 3";
    Slide(lifted, AtPan(1), 0, "finger 0 carries the 3 to pan 1");
    touch::Release(stage.host, 0);
    Settle("finger 0 dropped the 3 on pan 1");
    EXPECT_FLOAT_EQ(Sum(1), 3);
    EXPECT_FLOAT_EQ(Sum(0), 3);

    // The pans balance for real now; the 1 is lifted and dropped on pan 1 after it.
    const engine::Vector2 oneNow = At(one);
    touch::Press(stage.host, oneNow, 0);
    Slide(oneNow, oneNow + engine::Vector2{0, 150}, 0, "finger 0 lifts the 1");
    Slide(oneNow + engine::Vector2{0, 150}, AtPan(1), 0, "finger 0 carries the 1 to pan 1");
    touch::Release(stage.host, 0);
    Settle("finger 0 dropped the 1 on pan 1");
    stage.host.StepSeconds(3);
    EXPECT_EQ(stage.shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(stage.host.LogCount("WeightsGameController : Match!"), 1u);
    EXPECT_FLOAT_EQ(Sum(0), 3);
    EXPECT_FLOAT_EQ(Sum(1), 3);
}

// Two fingers on one stone: the one that lifted it alone carries and drops it.
TEST_F(WeightsTwoFingers, OnlyTheFingerThatLiftedAStoneMovesAndDropsIt) {
    WeightsItem* three = Stone(3);
    ASSERT_TRUE(three);
    const engine::Vector2 at = At(three), lifted = at + engine::Vector2{0, 150};
    touch::Press(stage.host, at, 0);
    touch::Press(stage.host, at, 1);
    Slide(at, lifted, 0, "finger 0 lifts the 3");
    ASSERT_TRUE(three->isPicked());
    const engine::Vector3 held = three->transform()->position();
    Slide(at, AtPan(1), 1, "finger 1 slides to pan 1");
    EXPECT_LT((three->transform()->position() - held).Magnitude(), 0.05f) << "the 3 stays under finger 0";
    touch::Release(stage.host, 1);
    Settle("finger 1 let go on pan 1");
    EXPECT_TRUE(three->isPicked()) << "finger 1's release does not drop the 3";
    EXPECT_FLOAT_EQ(Sum(1), 0);
    Slide(lifted, AtPan(1), 0, "finger 0 carries the 3 to pan 1");
    touch::Release(stage.host, 0);
    Settle("finger 0 dropped the 3 on pan 1");
    EXPECT_FALSE(three->isPicked());
    EXPECT_FLOAT_EQ(Sum(1), 3);
    EXPECT_FLOAT_EQ(Sum(0), 3);
    EXPECT_EQ(Holders(three), 1);
}

}  // namespace
