#pragma once
// Helpers of the differences tests: the kind loaded beside the shell's stand-in, and taps on a
// target's or a picture's screen point.

#include <gtest/gtest.h>

#include <memory>

#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/differences/differences_game.h"

namespace differences_test {

using namespace GameScripts::Differences;

inline DifferencesGameController* Controller() {
    engine::GameObject* go = engine::GameObject::Find("DifferencesGame");
    return go ? go->GetComponent<DifferencesGameController>() : nullptr;
}

inline DifferencesImage* Picture(DifferencesGameController* c, size_t i) {
    return c->Images()[i]->GetComponent<DifferencesImage>();
}

inline engine::Vector2 ScreenOf(engine::Component* c) { return engine::testing::WorldToScreen(c->transform()->position()); }

// Taps every difference once, on the lower picture's target, waiting out the tap timer.
inline void FindAll(engine::testing::TestHost& host, DifferencesGameController* c) {
    for (const auto& point : Picture(c, 1)->DifferencesPoints) {
        engine::testing::Tap(host, ScreenOf(point.get()));
        host.StepSeconds(0.6f);
    }
}

class DifferencesFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    void SetUp() override {
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        app::RegisterAll();
    }

    void Load(int levelNumber, bool fit = true) {
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameScripts::GameType::Differences;
        ASSERT_TRUE(shell->LoadAndWait(host, loader, levelNumber - 1, 60));
        if (fit) {
            ASSERT_TRUE(shell->FitCamera());
        }
        host.Step(5);
        ASSERT_NE(Controller(), nullptr);
    }
};

}  // namespace differences_test
