// A level record of a puzzle kind that reads one level folder at a time: the first byte picks the
// kind (0 to 13), the rest is the text of its record ("levelJSON", or the maze's "MazeSO" and the
// differences kind's "DiffLevelSO"). The text
// replaces level 1 of the kind in a copy of the assets, and the kind's scene is loaded at that
// level the way the shell loads it, then played for a few frames. FUZZ_ECHO=1 prints the log.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "fuzz/fuzz_support.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/level_loading.h"
#include "quendle/framework/level_routing.h"

namespace {

namespace fs = std::filesystem;
using GameScripts::GameType;

// Every kind, in a fixed order so that seeds keep their meaning. The last entries are the
// matchstick-equation game, the labyrinth and the matchsticks on cells, which their scenes open
// on their own. Every folder of Levels/ must be one of them, with its scene and its level 1.
constexpr int kRoutedKinds = GameScripts::c_gameTypesCount;
const char* const kOwnSceneKinds[] = {"Sticks", "Labyrinth", "SticksGrid"};
constexpr int kKindCount = kRoutedKinds + static_cast<int>(std::size(kOwnSceneKinds));

std::string FolderName(int kind) {
    return kind < kRoutedKinds ? GameScripts::ToText(static_cast<GameType>(kind))
                               : std::string(kOwnSceneKinds[kind - kRoutedKinds]);
}
std::string SceneName(int kind) { return "Game" + FolderName(kind); }

fs::path g_assets;  // a copy of the assets, whose level 1 of each kind the input replaces
std::vector<std::string> g_recordFile;  // the file of level 1 that holds the kind's record

// The level record's file in a level folder: "levelJSON", or the maze's or the differences kind's
// own asset.
std::string RecordFile(const fs::path& folder) {
    for (const char* name : {"levelJSON.json", "MazeSO.json", "DiffLevelSO.json"})
        if (fs::exists(folder / name)) return name;
    return {};
}

[[noreturn]] void Refuse(const std::string& why) {
    std::fprintf(stderr, "quendle_levels: %s\n", why.c_str());
    std::exit(1);
}

void MakeAssetsCopy() {
    const fs::path real = engine::Application::AssetsPath();
    g_assets = fuzz::Host().dataDir() / "assets";
    fs::remove_all(g_assets);
    fs::copy(real, g_assets, fs::copy_options::recursive);
    std::set<std::string> covered;
    for (int kind = 0; kind < kKindCount; ++kind) {
        g_recordFile.push_back(RecordFile(g_assets / "Levels" / FolderName(kind) / "1"));
        if (g_recordFile.back().empty()) Refuse("no level 1 record in Levels/" + FolderName(kind));
        if (!engine::SceneManager::IsRegistered(SceneName(kind)))
            Refuse("no scene " + SceneName(kind));
        covered.insert(FolderName(kind));
    }
    for (const auto& entry : fs::directory_iterator(g_assets / "Levels"))
        if (entry.is_directory() && !covered.count(entry.path().filename().string()))
            Refuse("the levels of " + entry.path().filename().string() + " are not covered");
    engine::Application::SetAssetsPath(g_assets);
}

void LoadLevel(int kind) {
    static std::unique_ptr<Kestrova::testing::ShellStandIn> shell;
    fuzz::Host().LoadScene("FuzzEmpty");  // unloads the last level and its shell
    GameScripts::LevelTracker::Reset();
    shell = std::make_unique<Kestrova::testing::ShellStandIn>();
    if (kind < kRoutedKinds) {
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = static_cast<GameType>(kind);
        shell->LoadAndWait(fuzz::Host(), loader, 0, 60);
    } else {
        GameScripts::Abstractions::AbstractGameController::SceneParameters parameters;
        parameters.sceneLoadedName = SceneName(kind);
        GameScripts::Abstractions::AbstractGameController::LoadScene(parameters, false);
    }
    fuzz::Host().Step(10);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    engine::SceneManager::Register("FuzzEmpty", [](engine::Scene&) {});
    app::RegisterAll();
    MakeAssetsCopy();
    if (getenv("FUZZ_ECHO")) engine::Log::SetEcho(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int kind = data[0] % kKindCount;
    {
        std::ofstream out(g_assets / "Levels" / FolderName(kind) / "1" / g_recordFile[static_cast<size_t>(kind)], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    LoadLevel(kind);
    return 0;
}
