#pragma once
// Loads the picture puzzle's scene through its loader beside the shell stand-in, and plays it
// by touches at the tiles' screen positions.

#include <gtest/gtest.h>

#include <memory>

#include "app/pollund_puzzle_scene.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_host.h"
#include "pollund/puzzle/puzzle_scene.h"

namespace puzzle_test {

using Kestrova::PuzzleBoardController;
using Kestrova::PuzzleBoardTileData;

inline Kestrova::PuzzleBoardController* Board() {
    engine::GameObject* game = engine::GameObject::Find("PuzzleGame");
    return game ? game->GetComponent<Kestrova::PuzzleBoardController>() : nullptr;
}

inline Kestrova::PuzzleSceneController* Scene() {
    engine::GameObject* game = engine::GameObject::Find("PuzzleGame");
    return game ? game->GetComponent<Kestrova::PuzzleSceneController>() : nullptr;
}

// Screen point of a cell's centre (or any world point on the board).
inline engine::Vector2 ScreenOf(engine::Vector2 world) {
    return engine::testing::WorldToScreen({world.x, world.y, 0});
}
inline engine::Vector2 ScreenOfCell(const Kestrova::Core::Coord& c) {
    return ScreenOf({static_cast<float>(c.col), static_cast<float>(c.row)});
}

class PuzzleSceneFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    void SetUp() override { app::RegisterPollundPuzzleScene(); }

    // Loads level `index` with a fixed shuffle seed and fits the camera.
    void LoadLevel(int index, uint32_t seed = 11) {
        engine::Random::InitState(seed);
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        Kestrova::GameLoader loader(app::PollundPuzzleLevelsConfig());
        ASSERT_TRUE(shell->LoadAndWait(host, loader, index));
        ASSERT_TRUE(shell->FitCamera());
        ASSERT_NE(Board(), nullptr);
    }

    void TapCell(const Kestrova::Core::Coord& c) { engine::testing::Tap(host, ScreenOfCell(c)); }
    // Lets a running swap finish.
    void Settle() { host.StepSeconds(Board()->_animateSwipeDuration + 0.1f); }
};

}  // namespace puzzle_test
