// A kind's levels file: the first byte picks the kind, the rest is the file's text. Each of its
// first levels goes through the kind's own board set-up in the kind's loaded scene, and the
// water, beams or win test run once over the result.

#include <functional>
#include <memory>

#include "app/pollund_laser_scene.h"
#include "app/pollund_memory_scene.h"
#include "app/pollund_pipes_scene.h"
#include "app/pollund_puzzle_scene.h"
#include "app/pollund_ropes_scene.h"
#include "contract/testing/shell_stand_in.h"
#include "fuzz/fuzz_support.h"
#include "pollund/laser/laser_scene.h"
#include "pollund/memory/memory_scene.h"
#include "pollund/pipes/pipes_scene.h"
#include "pollund/puzzle/puzzle_scene.h"
#include "pollund/ropes/ropes_scene.h"

namespace {

using Kestrova::BaseLevelsConfig;

// One playable kind: the name of the root object to look for once its scene is loaded, a maker for
// its levels config, and the step that puts one level's text on its board.
struct Kind {
    const char* game;
    // A function and not a stored config, because kKinds is built during static initialisation,
    // before LLVMFuzzerInitialize has made the engine.
    std::function<std::shared_ptr<BaseLevelsConfig>()> config;
    std::function<void(engine::GameObject*, const std::string&)> setUp;
};

// The first input byte indexes this table: with five rows, byte 7 gives 7 % 5 = 2, the memory
// game.
const Kind kKinds[] = {
    {"PipesGame", [] { return app::PollundPipesLevelsConfig(); },
     [](engine::GameObject* game, const std::string& level) {
         auto* board = game->GetComponentInChildren<Kestrova::Pipes::PipesBoardController>(true);
         board->SetupBoard(level);
         // Made anew for each level, so no water state passes from one level to the next.
         Kestrova::Pipes::WaterController water;
         water.SetBoard(board);
         water.UpdateWater();
         (void)water.IsWon();
     }},
    {"LaserGame", [] { return app::PollundLaserLevelsConfig(); },
     [](engine::GameObject* game, const std::string& level) {
         auto* board = game->GetComponentInChildren<Kestrova::LaserBoardController>(true);
         board->SetupBoard(level);
         // Starts the beams' routine; the Step after each set-up in the input loop then lets the
         // engine run on.
         board->StartRoutine(board->TryLaunchLasers(nullptr));
     }},
    {"MemoryGame", [] { return app::PollundMemoryLevelsConfig(); },
     [](engine::GameObject* game, const std::string& level) {
         game->GetComponentInChildren<Kestrova::MemoryBoardController>(true)->SetupBoard(level);
     }},
    {"PuzzleGame", [] { return app::PollundPuzzleLevelsConfig(); },
     [](engine::GameObject* game, const std::string& level) {
         game->GetComponentInChildren<Kestrova::PuzzleBoardController>(true)->SetupBoard(level);
     }},
    {"RopesGame", [] { return app::PollundRopesLevelsConfig(); },
     [](engine::GameObject* game, const std::string& level) {
         // This board also needs the line width and colour, which come from the config and not
         // from the level text.
         auto config = app::PollundRopesLevelsConfig();
         game->GetComponentInChildren<Kestrova::RopesBoardController>(true)->SetupBoard(
             level, config->StaticLineWidth(), config->StaticLineColor());
     }},
};
constexpr size_t kKindCount = sizeof(kKinds) / sizeof(kKinds[0]);

// Loads the kind's scene at its first level when another kind's scene is showing.
engine::GameObject* Scene(size_t kind) {
    // Starts at a value no kind has, so the first call loads a scene whichever kind it is asked
    // for.
    static size_t loaded = kKindCount;
    static std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    engine::GameObject* game = engine::GameObject::Find(kKinds[kind].game);
    // The object is looked up by name on each call and not kept in a pointer, so a scene whose
    // object has gone is loaded again.
    if (loaded == kind && game) return game;
    fuzz::Host().LoadScene("FuzzEmpty");  // unloads the last kind's scenes and shell
    shell = std::make_unique<Kestrova::testing::ShellStandIn>();
    // The loader is a local, so LoadAndWait has to be done with it before this function returns.
    Kestrova::GameLoader loader(kKinds[kind].config());
    shell->LoadAndWait(fuzz::Host(), loader, 0);
    loaded = kind;
    return engine::GameObject::Find(kKinds[kind].game);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    // The builder adds nothing, which makes this a blank scene to switch to between kinds. Scenes
    // are loaded by name, so they are registered before the first input.
    engine::SceneManager::Register("FuzzEmpty", [](engine::Scene&) {});
    app::RegisterPollundPipesScene();
    app::RegisterPollundLaserScene();
    app::RegisterPollundMemoryScene();
    app::RegisterPollundPuzzleScene();
    app::RegisterPollundRopesScene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t kind = data[0] % kKindCount;
    // Text that cannot be split ends the run here, before the cost of loading a scene.
    auto levels = BaseLevelsConfig::SplitLevels(fuzz::Text(data + 1, size - 1));
    if (!levels) return 0;
    engine::GameObject* game = Scene(kind);
    if (!game) return 0;
    // At most three levels are played per input. The scene stays loaded between levels, and
    // between inputs of the same kind, so SetupBoard has to cope with the board the last level
    // left behind.
    for (size_t i = 0; i < levels->size() && i < 3; ++i) {
        kKinds[kind].setUp(game, (*levels)[i]);
        fuzz::Host().Step(1);
    }
    return 0;
}
