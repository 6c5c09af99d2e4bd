#pragma once
// What the puzzle kinds' benchmarks share: the shipped levels read as resources, the largest of
// them by a kind's own measure, and a kind's level loaded beside the shell's stand-in at a phone's
// size with the draw list built every frame.

#include <functional>
#include <string>

#include "engine/assets/resources.h"
#include "engine/render/render_system.h"
#include "tests/quendle/kind_stage.h"

namespace quendle_bench {

using kind_test::LevelResource;

// How many levels Levels/<type>/1, 2, ... ship.
inline int ShippedCount(const std::string& type) {
    int n = 0;
    while (engine::Resources::LoadText(LevelResource(type, n + 1))) ++n;
    return n;
}

// The number of the shipped level whose text `size` measures largest; the first one at a tie.
inline int LargestLevel(const std::string& type, const std::function<size_t(const std::string& text)>& size) {
    int best = 1;
    size_t most = 0;
    const int count = ShippedCount(type);
    for (int n = 1; n <= count; ++n) {
        const size_t s = size(*engine::Resources::LoadText(LevelResource(type, n)));
        if (s > most) {
            most = s;
            best = n;
        }
    }
    return best;
}

// One level of a kind loaded and settled for `settleFrames` frames, its controller found.
template <class Controller>
struct KindWorld : kind_test::KindStage {
    Controller* controller = nullptr;
    int level = 1;

    KindWorld(GameScripts::GameType type, int levelNumber, int settleFrames = 30) : level(levelNumber) {
        engine::RenderSystem::Get();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = type;
        Settle(loader, settleFrames);
    }
    KindWorld(Kestrova::ILogicGameLoader& loader, int levelNumber, int settleFrames = 30) : level(levelNumber) {
        engine::RenderSystem::Get();
        Settle(loader, settleFrames);
    }

private:
    void Settle(Kestrova::ILogicGameLoader& loader, int settleFrames) {
        LoadWith(loader, level);
        host.Step(settleFrames);
        controller = FindComponent<Controller>();
    }
};

}  // namespace quendle_bench
