// The five kinds through their loaders beside the shell stand-in: a load that cannot be served
// fails back to the shell, unreadable levels still load a board, and loading then unloading a
// kind leaves the shell's scene as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/pollund_laser_scene.h"
#include "app/pollund_memory_scene.h"
#include "app/pollund_pipes_scene.h"
#include "app/pollund_puzzle_scene.h"
#include "app/pollund_ropes_scene.h"
#include "contract/testing/scene_contents.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "engine/platform/application.h"
#include "engine/testing/test_host.h"
#include "pollund/laser/laser_scene.h"
#include "pollund/puzzle/puzzle_scene.h"

namespace {

using Kestrova::BaseLevelsConfig;
using Kestrova::GameLoader;
using Kestrova::testing::ContentsOf;
using Kestrova::testing::SceneContents;

struct Kind {
    const char* name;
    std::function<void()> registerScene;
    std::function<std::shared_ptr<BaseLevelsConfig>()> config;
};

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"puzzle", app::RegisterPollundPuzzleScene, [] { return app::PollundPuzzleLevelsConfig(); }},
        {"memory", app::RegisterPollundMemoryScene, [] { return app::PollundMemoryLevelsConfig(); }},
        {"pipes", app::RegisterPollundPipesScene, [] { return app::PollundPipesLevelsConfig(); }},
        {"laser", app::RegisterPollundLaserScene, [] { return app::PollundLaserLevelsConfig(); }},
        {"ropes", app::RegisterPollundRopesScene, [] { return app::PollundRopesLevelsConfig(); }},
    };
    return kinds;
}

class KindsLoaderFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    void SetUp() override {
        for (const Kind& kind : Kinds()) kind.registerScene();
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
    }
};

// An index outside a kind's levels is no level: the load fails at once, logged, with no game
// and no scene, so the shell can take its way back.
TEST_F(KindsLoaderFixture, AnIndexOutsideTheLevelsFailsTheLoadForEveryKind) {
    const int scenes = engine::SceneManager::sceneCount();
    for (const Kind& kind : Kinds()) {
        auto config = kind.config();
        const int count = config->GetLevelsCount();
        ASSERT_GT(count, 0) << kind.name;
        for (int index : {count, -1}) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(index));
            host.ClearLog();
            GameLoader loader(config);
            const int before = shell->loadCallbacks();
            shell->Load(loader, index);
            EXPECT_EQ(shell->loadCallbacks(), before + 1);
            EXPECT_FALSE(shell->adapter());
            EXPECT_TRUE(host.LogContains(engine::Format("Level index {0} is outside the {1} levels", index, count)));
            host.Step(3);
            EXPECT_EQ(engine::SceneManager::sceneCount(), scenes);
            EXPECT_EQ(shell->loadCallbacks(), before + 1);
        }
    }
}

// Loading a level of each kind and unloading its scene, twice, leaves nothing of the kind in
// the shell's scene: no object, no renderer, no draw command.
TEST_F(KindsLoaderFixture, LoadingAndUnloadingAKindLeavesTheShellsSceneAsItWas) {
    engine::Scene* shellScene = engine::SceneManager::GetActiveScene();
    host.Step();
    const SceneContents before = ContentsOf(shellScene);
    for (const Kind& kind : Kinds()) {
        auto config = kind.config();
        for (int index : {0, config->GetLevelsCount() - 1}) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(index));
            GameLoader loader(config);
            ASSERT_TRUE(shell->LoadAndWait(host, loader, index));
            ASSERT_TRUE(shell->adapter());
            host.Step(5);
            (void)engine::SceneManager::UnloadSceneAsync(config->SceneName());
            host.Step(3);
            ASSERT_EQ(engine::SceneManager::GetSceneByName(config->SceneName()), nullptr);
            EXPECT_EQ(ContentsOf(shellScene), before) << Kestrova::testing::RootNames(shellScene);
        }
    }
}

// Kinds read their levels from a levels file of the test's own, in an assets folder of its own.
class BrokenLevelsFixture : public KindsLoaderFixture {
protected:
    std::filesystem::path root = host.dataDir() / "assets";
    std::shared_ptr<BaseLevelsConfig> config;
    std::string savedPath;

    // Points the kind's shared config at a file holding `levels` for the length of the test.
    void UseLevels(std::shared_ptr<BaseLevelsConfig> kindConfig, const std::string& levels) {
        config = std::move(kindConfig);
        savedPath = config->_levelsJson;
        std::filesystem::create_directories(root / "Levels");
        std::ofstream(root / "Levels" / "broken.json") << levels;
        engine::Application::SetAssetsPath(root);
        config->_levelsJson = "Levels/broken";
    }
    void TearDown() override {
        if (config) config->_levelsJson = savedPath;
        engine::Application::SetAssetsPath({});
    }
};

// A picture-puzzle level with a missing key or a bad number builds the debug board and calls back.
TEST_F(BrokenLevelsFixture, AnUnreadablePuzzleLevelLoadsTheDebugBoard) {
    UseLevels(app::PollundPuzzleLevelsConfig(),
              R"([{"boardRows": 2, "spriteName": "fish"}, {"boardRows": "two", "boardCols": 2, "spriteName": "fish"}])");
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        host.ClearLog();
        GameLoader loader(config);
        ASSERT_TRUE(shell->LoadAndWait(host, loader, index));
        ASSERT_TRUE(shell->adapter());
        EXPECT_TRUE(host.LogContains("PuzzleBoardController : The level cannot be read; building the debug level"));
        auto* board = engine::GameObject::Find("PuzzleGame")->GetComponent<Kestrova::PuzzleBoardController>();
        EXPECT_EQ(board->Tiles().size(), 9u);
        EXPECT_EQ(shell->adapter()->GetGameFieldSize().x, 3);
        (void)engine::SceneManager::UnloadSceneAsync(config->SceneName());
        host.Step(2);
    }
}

// A laser level missing one of its keys is not built from what was read: the default board, with
// nothing to win, and the shell is called back.
TEST_F(BrokenLevelsFixture, ALaserLevelMissingAKeyLoadsTheDefaultBoard) {
    UseLevels(app::PollundLaserLevelsConfig(),
              R"([{"boardCols":3,"boardRows":1,"tilesData":[{"id":0,"tileType":1},{"id":1,"tileType":1},)"
              R"({"id":2,"tileType":1}],"obstacles":[{"id":2,"colorName":0}],"lasers":[]}])");
    GameLoader loader(config);
    ASSERT_TRUE(shell->LoadAndWait(host, loader, 0));
    ASSERT_TRUE(shell->adapter());
    ASSERT_TRUE(shell->FitCamera());
    EXPECT_TRUE(host.LogContains("LaserBoardState : Level has no key 'targets'"));
    auto* board = engine::GameObject::Find("LaserGame")->GetComponent<Kestrova::LaserBoardController>();
    EXPECT_EQ(board->Tiles().size(), 25u);
    EXPECT_TRUE(board->Obstacles().empty());
    engine::testing::Tap(host, engine::testing::WorldToScreen({2, 0, 0}));
    host.Step(5);
    EXPECT_TRUE(shell->completions().empty());
}

}  // namespace
