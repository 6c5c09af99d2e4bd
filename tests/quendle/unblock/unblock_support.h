/*
 * Plays a solver path by touch: PlaySolution asks SolveUnblock for the steps, and DragStep turns
 * one step into a press, ten moves and a release on the block at that step's cell. The helpers
 * look the controller up by object name at each call and reach the field and its views through it,
 * so a level has to be loaded first. Steps must be dragged in path order, since each is looked up
 * by the cell its block holds at that moment.
 */
#pragma once
// Playing unblock by drags in the test host: the kind loaded beside the shell's stand-in, each
// step of the solver dragged as one cell of its block.

#include <gtest/gtest.h>

#include "engine/input/touch_driver.h"
#include "tests/quendle/kind_test_support.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/unblock/unblock_controller.h"

namespace unblock_test {

using namespace GameScripts::Unblock;
using namespace GameScripts::Unblock::UnblockMVP;
using GameScripts::IntMatrix;

inline UnblockGameController* Controller() {
    engine::GameObject* go = engine::GameObject::Find("UnblockGame");
    return go ? go->GetComponent<UnblockGameController>() : nullptr;
}

inline UnblockFieldSpawner* Field() {
    UnblockGameController* c = Controller();
    return c ? c->_fieldSpawner.get() : nullptr;
}

inline UnblockItemView* ViewAt(int row, int column) {
    for (const auto& ref : Field()->ItemSpawner->ItemViews)
        if (ref && ref->Row == row && ref->Column == column) return ref.get();
    return nullptr;
}

inline engine::Vector2 Direction(MovementDirection d) {
    switch (d) {
        case MovementDirection::Up: return {0, 1};
        case MovementDirection::Down: return {0, -1};
        case MovementDirection::Left: return {-1, 0};
        case MovementDirection::Right: return {1, 0};
    }
    return {};
}

// Presses the block's body and moves the finger `cells` cells along the step's direction.
inline void DragStep(engine::testing::TestHost& host, const UnblockStep& step, float cells = 1.0f, bool release = true) {
    UnblockItemView* view = ViewAt(step.row, step.column);
    ASSERT_NE(view, nullptr) << "no block at " << step.row << ", " << step.column;
    const engine::Vector3 at = view->BodyPosition();
    const engine::Vector2 pitch = Field()->offset();
    const engine::Vector2 d = Direction(step.direction);
    // Both ends are worked out in world units and then projected, so Up stays +y whichever way the
    // screen's y runs.
    const engine::Vector2 from = engine::testing::WorldToScreen(at);
    const engine::Vector2 to =
        engine::testing::WorldToScreen({at.x + d.x * pitch.x * cells, at.y + d.y * pitch.y * cells, 0});
    engine::testing::Press(host, from);
    for (int i = 1; i <= 10; ++i) engine::testing::MoveTo(host, from + (to - from) * (static_cast<float>(i) / 10.0f));
    // With release false the finger stays down, so the caller has to lift it.
    if (release) {
        engine::testing::Release(host);
        host.Step(2);
    }
}

class UnblockPlayFixture : public kind_test::KindPlayFixture {
protected:
    void Load(int levelNumber, bool fit = true) {
        LoadKind(GameScripts::GameType::Unblock, levelNumber, fit);
        ASSERT_NE(Controller(), nullptr);
    }

    void PlaySolution() {
        std::vector<UnblockStep> path;
        // The whole path is taken from the matrix before the first drag moves a block.
        ASSERT_GE(SolveUnblock(*Controller()->levelModel()->Matrix, &path), 0);
        // A step to the right carries the finger 0.8 of a pitch: at a pitch of 1.5 it stops 1.2
        // units from the press.
        for (const UnblockStep& step : path) DragStep(host, step, step.direction == MovementDirection::Right ? 0.8f : 1.0f);
    }
};

}  // namespace unblock_test
