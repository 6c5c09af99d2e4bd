// The balance game played by touches only: routed by the kind's loader asset beside the shell's
// stand-in, stones dragged between the pans, the pans and the beam moving, one completion when the
// pans balance, and the same through the real game screen.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scenes.h"
#include "engine/physics/physics2d.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/weights/weights_game_controller.h"
#include "quendle/games/weights/weights_pans.h"
#include "tests/quendle/test_kind.h"
#include "app/quendle_scene_parts.h"

namespace {

using namespace GameScripts::Weights;
using GameScripts::LevelRotationManager;
using GameScripts::LevelTracker;

// The controller is looked up by its object's name on each call, so tests get the one in the
// current scene and null when there is none.
WeightsGameController* Controller() {
    engine::GameObject* go = engine::GameObject::Find("WeightsGame");
    return go ? go->GetComponent<WeightsGameController>() : nullptr;
}

class WeightsPlayFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    // The shell is declared after the host and is therefore destroyed before it, while the host it
    // was loaded with still exists.
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    void SetUp() override {
        // Level and rotation state is static and outlives a test, so it is cleared before each
        // one. Registering the scenes again also undoes any scene a test has replaced.
        LevelTracker::Reset();
        LevelRotationManager::Reset();
        app::RegisterAll();
    }

    void Load(int levelNumber) {
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameScripts::GameType::Weights;
        // Levels are numbered from 1 here but the shell counts from 0, so Load(20) asks for index
        // 19.
        ASSERT_TRUE(shell->LoadAndWait(host, loader, levelNumber - 1, 60));
        // The camera has to be fitted before any touch, because the drags turn world positions
        // into screen points.
        ASSERT_TRUE(shell->FitCamera());
        host.StepSeconds(2);
        ASSERT_NE(Controller(), nullptr);
    }
    WeightsPlaceContainer* Pan(int i) { return Controller()->_weightsContainers[static_cast<size_t>(i)].get(); }
    void DragStone(WeightsItem* stone, int pan, float settle = 1.0f) {
        // The finger grabs the stone slightly below its position. The point is read at the moment
        // of the drag, since earlier moves may have shifted the pans and the stones on them.
        const engine::Vector3 from = stone->transform()->position() + engine::Vector3{0, -0.1f, 0};
        engine::testing::Drag(host, engine::testing::WorldToScreen(from),
                              engine::testing::WorldToScreen(Pan(pan)->transform()->position()), 12);
        // The wait lets the drop and the movement of the pans finish, so that the next drag reads
        // positions that are at rest.
        host.StepSeconds(settle);
    }
};

TEST_F(WeightsPlayFixture, TheFirstLevelIsWonByDraggingTheSolversStonesOnce) {
    Load(1);
    WeightsGameController* c = Controller();
    EXPECT_EQ(shell->loadCallbacks(), 1);
    std::vector<WeightsItem*> stones = c->Stones();
    ASSERT_EQ(stones.size(), 3u);
    // The stones all start on pan 0, which is why dragging those the solver assigns to pan 1 is
    // enough to reach its split.
    EXPECT_EQ(Pan(0)->Stones().size(), 3u);
    std::vector<float> weights;
    for (WeightsItem* s : stones) weights.push_back(s->Weight());
    auto split = SolveWeights(weights);
    ASSERT_TRUE(split);
    for (size_t i = 0; i < stones.size(); ++i)
        if ((*split)[i] == 1) DragStone(stones[i], 1);
    host.StepSeconds(2);
    // The list must hold exactly one entry, so a second completion during the two seconds would
    // fail as well. The log count below checks the same for the match itself.
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(host.LogCount("WeightsGameController : Match!"), 1u);
}

// Each stone shows the picture of its whole part and its label; hidden weights read "?".
TEST_F(WeightsPlayFixture, EveryStoneShowsItsWeightByThePictureOfItsWholePart) {
    Load(20);  // 3, 3, 4, 1.5, 9, 9 hidden, 2.5, 6 hidden
    WeightsGameController* c = Controller();
    std::vector<WeightsItem*> stones = c->Stones();
    ASSERT_EQ(stones.size(), 8u);
    const char* labels[] = {"3", "3", "4", "1.5", "9", "?", "2.5", "?"};
    for (size_t i = 0; i < stones.size(); ++i) EXPECT_EQ(stones[i]->LabelText(), labels[i]) << i;
    // The picture's index is the whole part of the weight minus one: 3 gives 2, 1.5 gives 0 and
    // 2.5 gives 1. Hidden stones follow the same rule, so the hidden 9 uses picture 8 and the
    // hidden 6 uses picture 5.
    const size_t pictures[] = {2, 2, 3, 0, 8, 8, 1, 5};
    for (size_t i = 0; i < stones.size(); ++i)
        EXPECT_EQ(stones[i]->_spriteRenderer->sprite(), c->_weightSprites[pictures[i]]) << i;
    EXPECT_GT(stones[3]->Size().y, 0.f);
    EXPECT_FALSE(host.LogContains("has no picture of its own"));
    // Hidden stones count in the total: 3 + 3 + 4 + 1.5 + 9 + 9 + 2.5 + 6 = 38.
    EXPECT_FLOAT_EQ(c->allItemsWeight(), 38);
}

TEST_F(WeightsPlayFixture, TheFirstLevelShowsTheArrowFromPanToPanAndADiscardOnlyLogs) {
    Load(1);
    WeightsGameController* c = Controller();
    bool ran = false;
    c->StartTutorialIfExist([&](bool r) { ran = r; });
    ASSERT_TRUE(c->tutorial());
    // The arrow's ends are compared with the pans' current positions, so this must run before any
    // stone is moved.
    EXPECT_EQ(c->tutorial()->waypoints().front(), Pan(0)->transform()->position());
    EXPECT_EQ(c->tutorial()->waypoints().back(), Pan(1)->transform()->position());
    c->DiscardLevel();
    EXPECT_TRUE(host.LogContains("DiscardLevel does nothing: a restart reloads the scene"));
    EXPECT_EQ(Pan(0)->Stones().size(), 3u);
    // The tap lands near a corner of the screen, which shows that a touch need not hit a stone to
    // end the arrow and run the callback with true.
    engine::testing::Tap(host, {20, 20});
    host.StepSeconds(0.5f);
    EXPECT_TRUE(ran) << "the first touch ends the arrow";
}

// Levels written into a copy of the assets.
class WeightsLevelFileFixture : public WeightsPlayFixture {
protected:
    quendle_test::TestKindAssets assets;
    void SetUp() override {
        // the copy holds no pictures: the balance's own are copied in
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(PUZZLE_ASSETS_DIR) / "Weights")) {
            // Pictures are binary data, so the files are opened in binary mode to be copied byte
            // for byte.
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            assets.WriteFile("Weights/" + entry.path().filename().string(), text.str());
        }
        // The base set-up runs after the files have been copied, so the pictures are already there
        // when the scenes are registered.
        WeightsPlayFixture::SetUp();
    }
    // This replaces level 1, so tests must call it before Load(1). Clearing the cache keeps an
    // earlier copy of the level from being served instead of the new text.
    void Write(const std::string& level) {
        assets.WriteFile("Levels/Weights/1/levelJSON.json", level);
        engine::Resources::ClearCache();
    }
};

// 0.1 + 0.6 and 0.7 are different floats, and so are either of them and half the total: the pans
// balance only within the tolerance.
class WeightsDecimalTest : public WeightsLevelFileFixture, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(WeightsDecimalTest, DecimalStonesBalanceWhicheverOfThemAreMovedAndInWhateverOrder) {
    // The total is 1.4, so each pan needs 0.7: either the 0.7 alone or 0.1 and 0.6 together.
    Write(R"({"LevelType": "Weights", "AmountOfPlaces": 3,
              "Weights": [["Stone", "0.1", "1"], ["Stone", "0.7", "1"], ["Stone", "0.6", "1"]]})");
    Load(1);
    std::vector<WeightsItem*> stones = Controller()->Stones();
    ASSERT_EQ(stones.size(), 3u);
    // a trip there and back first, as a player trying things would
    DragStone(stones[0], 1);
    // These two asserts prove that the drags really moved the stone. If they missed, the later
    // result would say nothing about round trips. With 0.1 against 1.3 the pans do not balance on
    // the way.
    ASSERT_EQ(Pan(1)->Stones().size(), 1u);
    DragStone(stones[0], 0);
    ASSERT_EQ(Pan(1)->Stones().size(), 0u);
    for (int i : GetParam()) DragStone(stones[static_cast<size_t>(i)], 1);
    host.StepSeconds(2);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

INSTANTIATE_TEST_SUITE_P(Orders, WeightsDecimalTest,
                         ::testing::Values(std::vector<int>{1}, std::vector<int>{0, 2}, std::vector<int>{2, 0}));

TEST_F(WeightsLevelFileFixture, AnUnreadableLevelBecomesTwoStonesOfOneAndStillPlays) {
    // Both weights are refused by the decoder, one for its comma and one for its minus sign.
    Write(R"({"LevelType": "Weights", "AmountOfPlaces": 2, "Weights": [["Stone", "1,5", "1"], ["Stone", "-1", "1"]]})");
    Load(1);
    WeightsGameController* c = Controller();
    EXPECT_TRUE(host.LogContains("the kind's fallback level is used"));
    ASSERT_EQ(c->Stones().size(), 2u);
    EXPECT_FLOAT_EQ(c->allItemsWeight(), 2);
    // Moving one of the two stones leaves 1 against 1, so the fallback level can be won with a
    // single drag.
    DragStone(c->Stones()[1], 1);
    host.StepSeconds(2);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

TEST_F(WeightsPlayFixture, ABalanceWithoutTwoPansIsRefusedAtStartAndStillReachesTheShell) {
    // The usual scene is replaced under the same name by one whose controller is given no pans.
    // The loader still finds it by that name, so the normal loading path is tested.
    engine::SceneManager::Register("GameWeights", [](engine::Scene&) {
        app::quendle::SceneBase base = app::quendle::BuildSceneBase("Weights Camera");
        engine::GameObject* game = app::quendle::CreateControllerObject("WeightsGame");
        auto* controller = game->AddComponent<WeightsGameController>();
        controller->_itemPrefab = engine::Template{"WeightsStone"};
        auto* panel = engine::GameObject::Create("Panel", game->transform())->AddComponent<WeightsPlaceSpawner>();
        panel->_cameraCalculator = base.calculator;
        controller->_placeSpawnerW = panel;
        auto* getter = game->AddComponent<WeightGameFieldParametersGetter>();
        getter->_gameFieldSize = {4, 4};
        controller->_baseGameFieldParametersGetter = getter;
    });
    shell = std::make_unique<Kestrova::testing::ShellStandIn>();
    GameScripts::LogicGameSceneLoader loader;
    loader._logicGameType = GameScripts::GameType::Weights;
    ASSERT_TRUE(shell->LoadAndWait(host, loader, 0, 60));
    host.StepSeconds(1);
    WeightsGameController* c = Controller();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(host.LogContains("the balance needs two pans, it has 0"));
    // The refusal must not keep the shell waiting: the load is still reported once, and the
    // level's three stones are still created.
    EXPECT_EQ(shell->loadCallbacks(), 1);
    EXPECT_EQ(c->Stones().size(), 3u);
    EXPECT_FALSE(c->CheckForMatch());
    // Completion is requested directly, and without two pans it must be turned down, so the
    // shell's list stays empty.
    c->TryCompleteLevel();
    host.StepSeconds(1);
    EXPECT_TRUE(shell->completions().empty());
    // The registration outlives this test, so the real scene is put back for whatever runs next.
    app::RegisterAll();
}

}  // namespace
