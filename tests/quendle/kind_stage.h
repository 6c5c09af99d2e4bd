#pragma once
// A kind loaded beside the shell's stand-in at a phone's size, with nothing of GoogleTest: the
// kinds' tests and their benchmarks stand on it alike.

#include <memory>
#include <string>

#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/level_routing.h"

namespace kind_test {

// The resource path of a shipped level: Levels/<type>/<n>/levelJSON.
inline std::string LevelResource(const std::string& type, int n) {
    return "Levels/" + type + "/" + std::to_string(n) + "/levelJSON";
}

// Hands the shell's record to a scene that no kind of the catalogue routes to, at the level the
// index names.
class SceneOnlyLoader : public Kestrova::ILogicGameLoader {
public:
    explicit SceneOnlyLoader(std::string scene) : _scene(std::move(scene)) {}
    void LoadLogicGame(std::shared_ptr<Kestrova::CommonInputLogicGameData> input,
                       Kestrova::LoadingFinishCallback callback) override {
        GameScripts::LevelTracker::SetLevelToLoad(input->Index() + 1);
        GameScripts::Abstractions::AbstractGameController::SceneParameters parameters;
        parameters.sceneLoadedName = _scene;
        parameters.inputLogicGameData = std::move(input);
        parameters.loadFinishCallback = std::move(callback);
        GameScripts::Abstractions::AbstractGameController::LoadScene(parameters, true);
    }

private:
    std::string _scene;
};

class KindStage {
public:
    engine::testing::TestHost host;
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    // Level progress and the rotation forgotten, every scene and template registered.
    KindStage() : KindStage(engine::testing::TestHostOptions{.screen_width = 1080, .screen_height = 1920}) {}
    // The same on a screen of the given size and safe area.
    explicit KindStage(engine::testing::TestHostOptions options) : host(options) {
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        app::RegisterAll();
    }

    // Level `levelNumber` (from 1) through `loader`, then the shell's camera fit when `fit`. False
    // when the loader did not call back in time or the fit failed. Earlier loads' stand-ins and
    // kind scenes stay, and a search by name finds theirs first: one stage a level.
    bool LoadWith(Kestrova::ILogicGameLoader& loader, int levelNumber, bool fit = true) {
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        if (!shell->LoadAndWait(host, loader, levelNumber - 1, 60)) return false;
        return !fit || shell->FitCamera();
    }

    // The same through the kind's loader asset, as the shell's registry routes it.
    bool Load(GameScripts::GameType type, int levelNumber, bool fit = true) {
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = type;
        return LoadWith(loader, levelNumber, fit);
    }

    // The first live object holding a T, e.g. the kind's controller on its scene's root.
    template <class T>
    static T* FindComponent() {
        for (const auto& object : engine::Engine::Current().objects())
            if (object)
                if (T* c = object->GetComponent<T>()) return c;
        return nullptr;
    }
};

}  // namespace kind_test
