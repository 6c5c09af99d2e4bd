// Routing a shell request to a kind's scene: the fixed entry of every kind in the shipped
// rotation asset, the level state it leaves, and the requests that are refused.

#include <gtest/gtest.h>

#include <limits>

#include "engine/assets/resources.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/level_routing.h"

namespace {

using GameScripts::GameType;
using GameScripts::LevelRotationManager;
using GameScripts::LevelRotationSO;
using GameScripts::LevelTracker;
using GameScripts::SceneLoader;
using Controller = GameScripts::Abstractions::AbstractGameController;

// Tracker, rotation and stored scene parameters are all static, so each is cleared before a test;
// otherwise an earlier route could pass for the result of the current one.
class RoutingTest : public ::testing::Test {
protected:
    engine::testing::TestHost host;
    void SetUp() override {
        LevelTracker::Reset();
        LevelRotationManager::Reset();
        Controller::ClearStoredSceneParameters();
    }
    // Builds the request a shell would send. The index counts from 0, while levels count from 1.
    std::shared_ptr<Kestrova::CommonInputLogicGameData> Input(int index) {
        return std::make_shared<Kestrova::CommonInputLogicGameData>(index, nullptr);
    }
};

TEST_F(RoutingTest, EveryKindRoutesToItsFixedEntryOfTheShippedAsset) {
    struct Case {
        GameType type;
        int listIndex;
        const char* typeString;
        bool turns;
    };
    // The list positions cover 0 to 10 once each, in an order unlike this table's, so a kind
    // cannot be looked up by its place here. SticksFigures is the only kind with turns.
    const Case cases[] = {
        {GameType::Differences, 8, "Differences", false}, {GameType::Equations, 1, "Equations", false},
        {GameType::Figures, 4, "Figures", false},         {GameType::Maze, 3, "Maze", false},
        {GameType::Paths, 7, "Paths", false},             {GameType::PathsSingle, 9, "PathsSingle", false},
        {GameType::Sort, 6, "Sort", false},               {GameType::SticksFigures, 2, "SticksFigures", true},
        {GameType::Unblock, 10, "Unblock", false},        {GameType::Untangle, 5, "Untangle", false},
        {GameType::Weights, 0, "Weights", false},
    };
    LevelRotationManager::Initialize();
    ASSERT_TRUE(LevelRotationManager::Asset());
    ASSERT_EQ(LevelRotationManager::Asset()->levelTypeDatas.size(), 11u);
    // Goes up by one for each kind, so a level number left over from the previous kind would be
    // noticed.
    int level = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeString);
        EXPECT_EQ(LevelRotationManager::getTypeIndexByLogicGameType(c.type), c.listIndex);
        ASSERT_TRUE(SceneLoader::SetStaticValues(c.type, level));
        EXPECT_EQ(LevelTracker::CurrentType(), c.typeString);
        EXPECT_EQ(LevelTracker::LevelToLoad(), level);
        EXPECT_EQ(LevelTracker::Difficulty(), level);
        EXPECT_FALSE(LevelTracker::IsRandom());
        EXPECT_EQ(LevelRotationManager::IsHaveTurns(), c.turns);
        EXPECT_EQ(SceneLoader::SceneLoadedName(), std::string("Game") + c.typeString);
        ++level;
    }
}

// The callback is not called by the routing itself when a load is accepted. The scene registered
// here holds a bare object and no controller, so nobody answers and calledBack stays false.
TEST_F(RoutingTest, TheShellsIndexBecomesTheLevelNumberAndTheSceneLoadsBesideTheShell) {
    engine::SceneManager::Register("GameEquations", [](engine::Scene&) { engine::GameObject::Create("EquationsRoot"); });
    bool calledBack = false;
    ASSERT_TRUE(SceneLoader::LoadLevel(Input(0), GameType::Equations, true,
                                       [&](Kestrova::LogicGameAdapterRef) { calledBack = true; }));
    EXPECT_EQ(LevelTracker::LevelToLoad(), 1);
    EXPECT_EQ(LevelTracker::Difficulty(), 1);
    EXPECT_EQ(LevelTracker::CurrentType(), "Equations");
    ASSERT_TRUE(Controller::StoredSceneParameters());
    EXPECT_EQ(Controller::StoredSceneParameters()->sceneLoadedName, "GameEquations");
    // The stored type is Differences although Equations was asked for, so the routed kind is read
    // from the tracker or the scene name, not from this field.
    EXPECT_EQ(Controller::StoredSceneParameters()->gameType, GameType::Differences);
    // The load is finished by later frames, so the scene is looked up only after stepping.
    host.Step(2);
    EXPECT_NE(engine::SceneManager::GetSceneByName("GameEquations"), nullptr);
    // The game scene is added without becoming the active one.
    EXPECT_NE(engine::SceneManager::GetActiveScene(), engine::SceneManager::GetSceneByName("GameEquations"));
    // Index 10 is level 11, the tutorial limit.
    SceneLoader::SetStaticValues(GameType::Equations, 11);
    EXPECT_EQ(LevelTracker::LevelToLoad(), LevelTracker::LevelsCycle());
    EXPECT_FALSE(calledBack);
}

TEST_F(RoutingTest, RefusedRequestsLoadNothingAndCallBackEmptyAtOnce) {
    // Registered so that its absence later means it was not loaded, not that it was unknown.
    engine::SceneManager::Register("GameWeights", [](engine::Scene&) {});
    auto shortAsset = std::make_shared<LevelRotationSO>();
    shortAsset->levelTypeDatas.resize(5, {"Weights", 0, false, false});
    auto full = std::make_shared<LevelRotationSO>(*shortAsset);
    // Starts as a copy of the five entries and grows to eleven, so a refusal with this asset is
    // due to the kind or the index, not to a missing entry.
    full->levelTypeDatas.resize(11, {"Weights", 0, false, false});
    auto untyped = std::make_shared<LevelRotationSO>(*shortAsset);
    // The six added entries are empty. Unblock's position is 10, so it finds an entry without a
    // type here, and none at all in the asset of five.
    untyped->levelTypeDatas.resize(11);
    struct Case {
        const char* name;
        std::shared_ptr<LevelRotationSO> asset;
        GameType type;
        int index;
        const char* logged;
    };
    // Kinds 11 and -1 lie just outside the valid range. Index -1 would be level 0, and the largest
    // int has no level number at all, because adding one overflows.
    const Case cases[] = {
        {"kind 11", full, static_cast<GameType>(11), 0, "Not exist LevelTypeData for LogicGameType = 11"},
        {"kind -1", full, static_cast<GameType>(-1), 0, "Not exist LevelTypeData for LogicGameType = -1"},
        {"no asset", nullptr, GameType::Weights, 0, "No Levels/LevelRotationSO; Weights is not routed"},
        {"short asset", shortAsset, GameType::Unblock, 0, "holds 5 entries"},
        {"entry without type", untyped, GameType::Unblock, 0, "has no type string"},
        {"negative index", shortAsset, GameType::Weights, -1, "is not a level"},
        {"largest index", full, GameType::Weights, std::numeric_limits<int>::max(), "is not a level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null asset stands for a build without the file.
        LevelRotationManager::SetAssetForTests(c.asset);
        // Puts the tracker back to Weights and level 1, so the checks below show that a refused
        // request changes neither.
        LevelTracker::Reset();
        host.ClearLog();
        int callbacks = 0;
        bool empty = false;
        EXPECT_FALSE(SceneLoader::LoadLevel(Input(c.index), c.type, true, [&](Kestrova::LogicGameAdapterRef a) {
            ++callbacks;
            empty = !a;
        }));
        // Counted before any frame is stepped, so the answer came during the call, and exactly
        // once.
        EXPECT_EQ(callbacks, 1);
        EXPECT_TRUE(empty);
        EXPECT_TRUE(host.LogContains(c.logged)) << c.logged;
        EXPECT_FALSE(Controller::StoredSceneParameters());
        EXPECT_EQ(LevelTracker::CurrentType(), "Weights");
        EXPECT_EQ(LevelTracker::LevelToLoad(), 1);
        // A load that had started after all would appear within these frames.
        host.Step(2);
        EXPECT_EQ(engine::SceneManager::GetSceneByName("GameWeights"), nullptr);
    }
}

// An index past a kind's last level, the largest int among them, is a load that cannot be served:
// for every kind the shipped loader asset calls back at once with no game and nothing loads, while
// the last level itself is routed.
TEST_F(RoutingTest, AnIndexPastTheLastLevelIsRefusedForEveryKind) {
    for (int i = 0; i < GameScripts::c_gameTypesCount; ++i) {
        const auto type = static_cast<GameType>(i);
        const int count = GameScripts::LevelsCount(type);
        ASSERT_GT(count, 0) << GameScripts::ToText(type);
        const std::string scene = "Game" + GameScripts::ToText(type);
        engine::SceneManager::Register(scene, [](engine::Scene&) {});
        // The loader's path is the kind's text with "Loader" added, inside the folder for kind
        // assets, so a kind without such an asset stops the test at the next check.
        auto asset = engine::Resources::LoadConfig<GameScripts::LogicGameSceneLoader>(
            std::string(GameScripts::c_kindAssetsFolder) + "/" + GameScripts::ToText(type) + "Loader");
        ASSERT_TRUE(asset);
        GameScripts::LogicGameSceneLoader loader = *asset;
        // The number of levels is held both in the asset and in LevelsCount, and the two have to
        // agree for every kind.
        ASSERT_EQ(loader._levelsCount, count);
        // Indexes run from 0 to count - 1, so count is the first one outside. With 20 levels,
        // index 20 is refused and 19 is level 20. The largest int shows that the check comes
        // before one is added.
        for (int index : {count, std::numeric_limits<int>::max()}) {
            SCOPED_TRACE(scene + " " + std::to_string(index));
            host.ClearLog();
            int callbacks = 0;
            bool empty = false;
            loader.LoadLogicGame(Input(index), [&](Kestrova::LogicGameAdapterRef a) {
                ++callbacks;
                empty = !a;
            });
            EXPECT_EQ(callbacks, 1);
            EXPECT_TRUE(empty);
            EXPECT_TRUE(host.LogContains(engine::Format("Level index {0} is outside the {1} levels", index, count)));
            EXPECT_FALSE(Controller::StoredSceneParameters());
            host.Step(2);
            EXPECT_EQ(engine::SceneManager::GetSceneByName(scene), nullptr);
        }
        // The same loader still accepts a good index after two refusals, and the last index gives
        // a level number equal to the count.
        loader.LoadLogicGame(Input(count - 1), [](Kestrova::LogicGameAdapterRef) {});
        EXPECT_EQ(LevelTracker::LevelToLoad(), count) << scene;
        host.Step(2);
        EXPECT_NE(engine::SceneManager::GetSceneByName(scene), nullptr) << scene;
        (void)engine::SceneManager::UnloadSceneAsync(scene);
        // Unloading is asynchronous, so it gets frames to finish before the next kind is tried.
        host.Step(2);
        // The accepted load stored its parameters. Left in place, they would fail the next kind's
        // check that a refusal stores none.
        Controller::ClearStoredSceneParameters();
    }
}

// The fixture's reset makes the first Initialize do the reading. The second has to keep the same
// object, which comparing the pointers shows, and must not log that the asset was null.
TEST_F(RoutingTest, TheAssetIsReadOncePerRun) {
    LevelRotationManager::Initialize();
    auto first = LevelRotationManager::Asset();
    host.ClearLog();
    LevelRotationManager::Initialize();
    EXPECT_EQ(LevelRotationManager::Asset(), first);
    EXPECT_FALSE(host.LogContains("_levelRotationSo == null"));
}

}  // namespace
