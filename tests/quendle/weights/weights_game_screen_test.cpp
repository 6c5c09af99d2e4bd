// The balance game through the real game screen, by touches only: routed by the shell's
// registry, the first level won by dragging stones from the left pan to the right, the win heard
// once; the restart button reloads the level with every stone back in the left pan; pictures of
// the first and a hard level at phone size.

#include "tests/app/app_flow_support.h"
#include "tests/quendle/kind_screen_support.h"

#include "quendle/framework/level_routing.h"
#include "quendle/games/weights/weights_game_controller.h"
#include "tests/quendle/test_kind.h"

namespace {

using namespace GameScripts::Weights;

// Opens a level by way of the menu, then finds the running controller by its object's name and
// reads stones, pans and beam from it. Each test calls Open first, because Game returns null while
// the scene has no WeightsGame object. Moves are made on the screen, and their effect is checked
// on the controller; completion is read from the game screen and from the log.
WeightsGameController* Game() {
    engine::GameObject* go = engine::GameObject::Find("WeightsGame");
    return go ? go->GetComponent<WeightsGameController>() : nullptr;
}

class WeightsScreenFixture : public kind_test::FreshGameScreenFixture {
protected:
    Shell::GameSC* Open(int index) {
        StartToMenu(true);
        Shell::GameSC::Load({Kestrova::LogicGameType::Weights, index}, false);
        Shell::GameSC* screen = WaitGame();
        host.StepSeconds(2);
        return screen;
    }
    void DragStone(WeightsGameController* c, WeightsItem* stone, int pan) {
        // The finger goes down 0.1 units below the stone's position and is led to the position of
        // the pan itself.
        const engine::Vector3 from = stone->transform()->position() + engine::Vector3{0, -0.1f, 0};
        const engine::Vector3 to = c->_weightsContainers[static_cast<size_t>(pan)]->transform()->position();
        engine::testing::Drag(host, app_flow::ScreenOf({from.x, from.y}), app_flow::ScreenOf({to.x, to.y}), 12);
        // Gives the pans and the beam time to move before the caller reads them.
        host.StepSeconds(1.0f);
    }
    float BeamAngle(WeightsGameController* c) {
        // Turns an angle given as 0 to 360 into a signed one: 350 becomes -10, so a slight tilt
        // either way stays close to zero.
        float z = c->_rotatingPart->transform()->localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
};

TEST_F(WeightsScreenFixture, TheFirstLevelIsWonFromTheGameScreenByTouchesOnce) {
    Shell::GameSC* screen = Open(0);
    ASSERT_NE(screen, nullptr);
    WeightsGameController* c = Game();
    ASSERT_NE(c, nullptr);
    // The screen has to be connected to the very controller found in the scene, not to another
    // adapter.
    EXPECT_EQ(screen->adapter(), static_cast<Kestrova::ILogicGameAdapter*>(c));
    ASSERT_EQ(c->_weightsContainers[0]->Stones().size(), c->Stones().size()) << "every stone starts on the left";
    EXPECT_GT(BeamAngle(c), 5.0f) << "the loaded left pan hangs low";
    EXPECT_LT(c->_weightsContainers[0]->transform()->position().y, c->_weightsContainers[1]->transform()->position().y);
    ASSERT_TRUE(quendle_test::SaveScreenshot(host, "quendle_weights_level1_phone.png"));

    SolveWeights(nullptr);
    engine::Ref<Shell::GameSC> screenRef(screen);
    host.StepSeconds(0.5f);
    EXPECT_NEAR(BeamAngle(c), 0.0f, 0.01f) << "balanced pans hang level";
    EXPECT_NEAR(c->_weightsContainers[0]->transform()->position().y, c->_weightsContainers[1]->transform()->position().y,
                1e-4);
    // The wait also ends when the screen is gone, and the assertion after it then fails without
    // reading a destroyed screen.
    host.StepUntil([&] { return !screenRef || screenRef->completed(); }, 240);
    ASSERT_TRUE(screenRef && screenRef->completed());
    EXPECT_EQ(host.LogCount("GameSC : OnGameCompleted True"), 1u);
    EXPECT_EQ(host.LogCount("WeightsGameController : Match!"), 1u);
}

TEST_F(WeightsScreenFixture, TheRestartButtonReloadsTheLevelWithEveryStoneOnTheLeft) {
    ASSERT_NE(Open(0), nullptr);
    WeightsGameController* c = Game();
    ASSERT_NE(c, nullptr);
    DragStone(c, c->Stones().back(), 1);
    // Makes sure the drag really moved a stone; otherwise the restart would have nothing to put
    // back.
    ASSERT_EQ(c->_weightsContainers[1]->Stones().size(), 1u);
    ASSERT_TRUE(app_flow::TapNamed(host, "RestartButton"));
    host.Step(2);
    ASSERT_NE(WaitGame(), nullptr);
    host.StepSeconds(2);
    // The controller is looked up again because the old pointer belongs to the level before the
    // reload.
    c = Game();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->_weightsContainers[1]->Stones().size(), 0u);
    EXPECT_EQ(c->_weightsContainers[0]->Stones().size(), c->Stones().size());
    EXPECT_FALSE(c->matched());
}

TEST_F(WeightsScreenFixture, AHardLevelIsWonByTouchesAndPictured) {
    // Indexes count from 0, so this is the fortieth level.
    Shell::GameSC* screen = Open(39);
    ASSERT_NE(screen, nullptr);
    WeightsGameController* c = Game();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Stones().size(), 16u);
    ASSERT_TRUE(quendle_test::SaveScreenshot(host, "quendle_weights_hard_phone.png"));
    SolveWeights(nullptr);
    engine::Ref<Shell::GameSC> screenRef(screen);
    host.StepUntil([&] { return !screenRef || screenRef->completed(); }, 240);
    ASSERT_TRUE(screenRef && screenRef->completed());
    EXPECT_EQ(host.LogCount("GameSC : OnGameCompleted True"), 1u);
}

}  // namespace
