#pragma once
// A kind through the real game screen: progress and the rotation forgotten, a level opened as the
// shell's registry routes it, played by the app's touch solver for the kind to one heard
// completion, and the screen's restart button.

#include <ostream>

#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/level_routing.h"
#include "tests/app/app_flow_support.h"

namespace kind_test {

// The app from a fresh install with no level progress, rotation or stored scene parameters left
// by an earlier test.
class FreshGameScreenFixture : public app_flow::AppFlowFixture {
protected:
    void SetUp() override {
        AppFlowFixture::SetUp();
        GameScripts::LevelTracker::Reset();
        GameScripts::LevelRotationManager::Reset();
        GameScripts::Abstractions::AbstractGameController::ClearStoredSceneParameters();
    }
};

class KindScreenFixture : public FreshGameScreenFixture {
protected:
    explicit KindScreenFixture(Kestrova::LogicGameType type) : _type(type) {}

    Shell::GameSC* Open(int index) { return OpenLevel(_type, index); }

    // The open level played by touches to its end; the shell hears the win exactly once.
    void PlayToOneCompletion(Shell::GameSC* screen) {
        engine::Ref<Shell::GameSC> ref(screen);
        Solve(screen);
        host.StepUntil([&] { return !ref || ref->completed(); }, 240);
        ASSERT_TRUE(!ref || ref->completed());
        host.StepSeconds(1);
        EXPECT_EQ(host.LogCount("GameSC : OnGameCompleted True"), 1u);
    }

    // The screen's restart button, then the reloaded level a second on; null when either failed.
    Shell::GameSC* Restart() {
        if (!app_flow::TapNamed(host, "RestartButton")) return nullptr;
        host.Step(2);
        Shell::GameSC* screen = WaitGame();
        if (screen) host.StepSeconds(1);
        return screen;
    }

private:
    Kestrova::LogicGameType _type;
};

// A level index and the picture's file name.
struct ShotCase {
    int index;
    const char* file;
    friend void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.file; }
};

}  // namespace kind_test
