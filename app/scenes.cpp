/*
 * Gathers the registration calls of the game's scenes and templates in one place and names the
 * scenes for start-up. RegisterAll has to run before a scene is opened, because scenes and
 * templates are looked up by their registered names.
 */
#include "app/scenes.h"

#include "app/contract_scenes.h"
#include "app/consent_popups.h"
#include "app/demo_scene.h"
#include "app/pollund_laser_scene.h"
#include "app/pollund_memory_scene.h"
#include "app/pollund_pipes_scene.h"
#include "app/pollund_puzzle_scene.h"
#include "app/pollund_ropes_scene.h"
#include "app/rank_badge.h"
#include "app/shell_popups.h"
#include "app/settings_screen.h"
#include "app/tutorial_parts.h"
#include "app/shell_screens.h"
#include "app/quendle_equations_scene.h"
#include "app/quendle_labyrinth_scene.h"
#include "app/quendle_differences_scene.h"
#include "app/quendle_maze_scene.h"
#include "app/quendle_paths_scene.h"
#include "app/quendle_scene_parts.h"
#include "app/quendle_sort_scene.h"
#include "app/quendle_sticks_equation_scene.h"
#include "app/quendle_sticks_grid_scene.h"
#include "app/quendle_sticks_scene.h"
#include "app/quendle_unblock_scene.h"
#include "app/quendle_untangle_scene.h"
#include "app/quendle_figures_scene.h"
#include "app/quendle_weights_scene.h"
#include "engine/core/engine.h"

namespace app {

// A new scene or template set needs its own call here. The calls hand over builders, and the scene
// builders shown in these sources run later, when their scene is opened.
void RegisterAll() {
    RegisterDemoScene();
    RegisterContractScenes();
    RegisterConsentPopups();
    RegisterShellPopups();
    RegisterRankBadgeParts();
    RegisterTutorialParts();
    RegisterPollundPuzzleScene();
    RegisterPollundMemoryScene();
    RegisterPollundPipesScene();
    RegisterPollundRopesScene();
    RegisterPollundLaserScene();
    RegisterShellScreens();
    RegisterSettingsScreen();
    // Comes ahead of the quendle scenes, which build on shared parts; the balance pans, for one,
    // refer to a stone place template of that family.
    quendle::RegisterQuendleFramework();
    RegisterSticksFiguresScene();
    RegisterSticksEquationScene();
    RegisterSticksGridScene();
    RegisterLabyrinthScene();
    RegisterUntangleScene();
    RegisterEquationsScene();
    RegisterSortScene();
    RegisterMazeScene();
    RegisterUnblockScene();
    RegisterPathsScenes();
    RegisterWeightsScene();
    RegisterFiguresScene();
    RegisterDifferencesScene();
}

// The same constant heads SceneNames, so the first scene can also be asked for by name.
std::string FirstScene() { return kSplashSceneName; }

// Kept by hand and not derived from the registrations, so registering a scene does not add it
// here. The names written as literals have to match the registered ones letter for letter.
std::vector<std::string> SceneNames() {
    return {kSplashSceneName,        "MainMenuScene",          "GameScene",
            "LevelCompleteScene",    kSettingsSceneName,       kPollundPuzzleSceneName,  kPollundMemorySceneName,
            kPollundPipesSceneName,  kPollundLaserSceneName,   kPollundRopesSceneName,  kSticksEquationScene,
            kSticksGridScene,        kLabyrinthScene,          kLabyrinthMazeTestScene};
}

}  // namespace app
