// Everything a Quendle kind makes belongs to the kind's scene: each kind and each of the three
// scenes no kind routes to, loaded beside the shell's stand-in (its camera fitted and, on the
// first level, its tutorial asked for, as the game screen does) and then unloaded, leaves the
// shell's scene as it was.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/quendle_labyrinth_scene.h"
#include "app/quendle_scene_parts.h"
#include "app/quendle_sticks_equation_scene.h"
#include "app/quendle_sticks_grid_scene.h"
#include "contract/testing/scene_contents.h"
#include "engine/assets/resources.h"
#include "quendle/framework/abstract_game_controller.h"
#include "tests/quendle/kind_stage.h"

namespace {

using GameScripts::GameType;
using GameScripts::LevelTracker;
using GameScripts::Abstractions::AbstractGameController;
using Kestrova::testing::ContentsOf;
using Kestrova::testing::RootNames;

// Gathers one case for each kind in the catalogue and for three scenes named directly, then runs
// them one after another on a single stage with a single shell scene. The shell scene's contents
// are recorded once, before the first load, and compared after each unload, so what one case
// leaves behind also shows in the cases after it. Each case carries a factory, because every load
// gets a loader of its own.
struct SceneCase {
    std::string scene;
    int levels;
    std::function<std::unique_ptr<Kestrova::ILogicGameLoader>()> loader;
};

std::vector<SceneCase> Cases() {
    std::vector<SceneCase> cases;
    for (int i = 0; i < GameScripts::c_gameTypesCount; ++i) {
        const auto type = static_cast<GameType>(i);
        const std::string name = GameScripts::ToText(type);
        auto getter = engine::Resources::LoadConfig<GameScripts::LogicGameDataGetter>(
            std::string(app::quendle::kKindAssetsFolder) + "/" + name + "DataGetter");
        // A config that fails to load counts as 0 levels, which the test's ASSERT_GT reports by
        // scene name. The lambda copies the type, as it runs after this loop has ended.
        cases.push_back({"Game" + name, getter ? getter->_logicGameData.GamesCount() : 0, [type] {
                             auto loader = std::make_unique<GameScripts::LogicGameSceneLoader>();
                             loader->_logicGameType = type;
                             return loader;
                         }});
    }
    for (auto [scene, levels] : {std::pair{app::kSticksEquationScene, 4}, std::pair{app::kSticksGridScene, 6},
                                 std::pair{app::kLabyrinthScene, 8}}) {
        const std::string name = scene;
        cases.push_back({name, levels, [name] { return std::make_unique<kind_test::SceneOnlyLoader>(name); }});
    }
    return cases;
}

TEST(SceneOwnershipTest, LoadingAndUnloadingEveryKindLeavesTheShellsSceneAsItWas) {
    kind_test::KindStage stage;
    stage.shell = std::make_unique<Kestrova::testing::ShellStandIn>();
    engine::Scene* shellScene = engine::SceneManager::GetActiveScene();
    // One frame passes first, so that whatever the shell does in it belongs to the recorded state.
    stage.host.Step();
    const Kestrova::testing::SceneContents before = ContentsOf(shellScene);
    for (const SceneCase& c : Cases()) {
        ASSERT_GT(c.levels, 0) << c.scene;
        // First and last level by zero-based index: 4 levels give 0 and 3.
        for (int index : {0, c.levels - 1}) {
            SCOPED_TRACE(c.scene + " " + std::to_string(index));
            AbstractGameController::ClearStoredSceneParameters();
            auto loader = c.loader();
            ASSERT_TRUE(stage.shell->LoadAndWait(stage.host, *loader, index, 90));
            ASSERT_TRUE(stage.shell->adapter());
            EXPECT_TRUE(stage.shell->FitCamera());
            if (index == 0) stage.shell->adapter()->StartTutorialIfExist([](bool) {});
            // Five frames let the level and a tutorial just started run before the unload.
            stage.host.Step(5);
            (void)engine::SceneManager::UnloadSceneAsync(c.scene);
            stage.host.Step(3);
            // The scene must be gone before the comparison, and before the next index loads the
            // same name again.
            ASSERT_EQ(engine::SceneManager::GetSceneByName(c.scene), nullptr);
            EXPECT_EQ(ContentsOf(shellScene), before) << RootNames(shellScene);
        }
    }
}

}  // namespace
