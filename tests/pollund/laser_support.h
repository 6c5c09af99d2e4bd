#pragma once
// Loads the laser scene through its loader beside the shell stand-in, and plays it by touches
// at the board's screen positions.

#include <gtest/gtest.h>

#include <memory>

#include "app/pollund_laser_scene.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "engine/render/line_renderer.h"
#include "engine/testing/test_host.h"
#include "pollund/laser/laser_scene.h"

namespace laser_test {

using Kestrova::Core::Coord;

inline engine::GameObject* Game() { return engine::GameObject::Find("LaserGame"); }
inline Kestrova::LaserBoardController* Board() {
    return Game() ? Game()->GetComponent<Kestrova::LaserBoardController>() : nullptr;
}
inline Kestrova::LaserSceneController* Scene() {
    return Game() ? Game()->GetComponent<Kestrova::LaserSceneController>() : nullptr;
}
inline Kestrova::LaserObstacleMovingController* Input() {
    engine::GameObject* go = engine::GameObject::Find("LaserInput");
    return go ? go->GetComponent<Kestrova::LaserObstacleMovingController>() : nullptr;
}

inline engine::Vector2 ScreenOf(engine::Vector2 world) { return engine::testing::WorldToScreen({world.x, world.y, 0}); }
// Coord is (row, col); the cell sits at world (col, row).
inline engine::Vector2 ScreenOfCell(const Coord& c) {
    return ScreenOf({static_cast<float>(c.col), static_cast<float>(c.row)});
}

class LaserSceneFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    void SetUp() override { app::RegisterPollundLaserScene(); }

    void LoadLevel(int index) {
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        Kestrova::GameLoader loader(app::PollundLaserLevelsConfig());
        ASSERT_TRUE(shell->LoadAndWait(host, loader, index));
        ASSERT_TRUE(shell->FitCamera());
        ASSERT_NE(Board(), nullptr);
    }

    // Builds a level text on the loaded scene's board and traces its beams.
    void Build(const std::string& json) {
        Board()->SetupBoard(json);
        Relaunch();
    }
    void Relaunch() {
        Board()->StartRoutine(Board()->TryLaunchLasers(nullptr));
        host.Step(3);
    }
    void DragCell(const Coord& from, const Coord& to) {
        engine::testing::Drag(host, ScreenOfCell(from), ScreenOfCell(to));
        host.Step(3);
    }
};

}  // namespace laser_test
