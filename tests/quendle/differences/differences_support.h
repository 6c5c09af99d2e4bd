#pragma once
// Helpers of the differences tests: the kind loaded beside the shell's stand-in, and taps on a
// target's or a picture's screen point.

#include <gtest/gtest.h>

#include "engine/input/touch_driver.h"
#include "quendle/games/differences/differences_game.h"
#include "tests/quendle/kind_test_support.h"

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

class DifferencesFixture : public kind_test::KindPlayFixture {
protected:
    void Load(int levelNumber, bool fit = true) {
        LoadKind(GameScripts::GameType::Differences, levelNumber, fit);
        ASSERT_NE(Controller(), nullptr);
    }
};

}  // namespace differences_test
