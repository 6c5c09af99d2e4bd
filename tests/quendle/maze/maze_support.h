#pragma once
// Helpers of the rotating-maze tests: the kind loaded through its loader asset beside the shell's
// stand-in, the ball's place in the maze's own units, and a pilot that turns the maze's body as a
// player would, at most the rotator's limit per physics step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/maze/maze_controller.h"
#include "quendle/games/maze/maze_pilot.h"

namespace maze_test {

using namespace GameScripts::Maze;

inline MazeGameController* Controller() {
    engine::GameObject* go = engine::GameObject::Find("MazeGame");
    return go ? go->GetComponent<MazeGameController>() : nullptr;
}

inline TapAngleRigidbody2DRotator* Rotator() {
    engine::GameObject* go = engine::GameObject::Find("MazeRotator");
    return go ? go->GetComponent<TapAngleRigidbody2DRotator>() : nullptr;
}

inline engine::Vector2 BallLocal(MazeGameController* c) {
    const engine::Vector3 p = c->Maze()->transform()->InverseTransformPoint(c->Ball()->transform()->position());
    return {p.x, p.y};
}

inline float MazeAngle(MazeGameController* c) { return c->Maze()->GetComponent<engine::Rigidbody2D>()->rotation(); }

// The turn a player may make in one physics step on this level.
inline float StepLimit() {
    TapAngleRigidbody2DRotator* r = Rotator();
    return r->maxAnglePerFrame * r->speed * engine::Time::fixedDeltaTime();
}

// Turns the maze's body each physics step as the pilot says.
class PilotDriver : public engine::Component {
public:
    void FixedUpdate() override {
        MazeGameController* c = Controller();
        if (!c || !c->Maze() || !c->Ball() || !pilot || c->levelCompleted()) return;
        auto* rb = c->Maze()->GetComponent<engine::Rigidbody2D>();
        rb->MoveRotation(rb->rotation() + pilot->NextTurn(BallLocal(c), rb->rotation(), limit));
        ++steps;
    }
    std::unique_ptr<MazePilot> pilot;
    float limit = 1;
    int steps = 0;
};

// Plays the loaded level as a player would: one finger pressed beside the maze circles around its
// centre by as much as the pilot wants the maze turned, a frame at a time, until the level is
// complete or `seconds` have passed. True when it completed.
inline bool PlayByTouches(engine::testing::TestHost& host, float seconds, float degreesPerFrame = 1.6f) {
    engine::Ref<MazeGameController> c(Controller());
    if (!c || !c->Maze() || !c->layout()) return false;
    MazePilot pilot(*c->layout());
    const engine::Vector3 centre = c->Maze()->transform()->position();
    const float radius = 0.6f * c->Maze()->transform()->localScale().x;
    float phi = 0;
    auto at = [&](float degrees) {
        const float r = degrees * engine::Mathf::Deg2Rad;
        return engine::testing::WorldToScreen({centre.x + radius * std::cos(r), centre.y + radius * std::sin(r), 0});
    };
    engine::testing::Press(host, at(phi));
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames && c && !c->levelCompleted(); ++i) {
        if (c->Ball() && c->Ball()->GetComponent<engine::Rigidbody2D>())
            phi += pilot.NextTurn(BallLocal(c.get()), MazeAngle(c.get()), degreesPerFrame);
        engine::testing::MoveTo(host, at(phi));
    }
    engine::testing::Release(host);
    return c && c->levelCompleted();
}

class MazeFixture : public ::testing::Test {
protected:
    explicit MazeFixture(engine::testing::TestHostOptions screen = {.screen_width = 1080, .screen_height = 1920})
        : host(screen) {}

    engine::testing::TestHost host;
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    void SetUp() override {
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        app::RegisterAll();
    }

    void Load(int levelNumber, bool fit = true) {
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameScripts::GameType::Maze;
        ASSERT_TRUE(shell->LoadAndWait(host, loader, levelNumber - 1, 60));
        if (fit) {
            ASSERT_TRUE(shell->FitCamera());
        }
        ASSERT_NE(Controller(), nullptr);
    }
};

}  // namespace maze_test
