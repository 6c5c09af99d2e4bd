// A click on a button of the shell's screens plays the tap sound once under the player's Sounds
// switch: the family's button subscriber gives every button of the loaded scenes one tap listener
// after each scene load, and every screen plays the family's tap cue.

#include <string>
#include <utility>
#include <vector>

#include "app/settings_screen.h"
#include "engine/audio/audio.h"
#include "quendle/framework/audio.h"
#include "shell/core/settings_manager.h"
#include "tests/app/app_flow_support.h"

namespace app_flow {
namespace {

class ButtonSounds : public AppFlowFixture {
protected:
    static int Taps() {
        int n = 0;
        for (const auto& played : engine::AudioSystem::History()) n += played.clip == "tap";
        return n;
    }

    // Clicks the named button and lets the next screen come; the taps that the click started.
    int ClickAndCount(const std::string& name, const char* nextScene) {
        engine::AudioSystem::ClearHistory();
        EXPECT_TRUE(TapNamed(host, name)) << name;
        const int taps = Taps();
        EXPECT_TRUE(WaitReady(nextScene)) << "after " << name << " at " << ActiveScene();
        host.StepSeconds(1);
        return taps;
    }
};

TEST_F(ButtonSounds, EachClickOnAShellButtonPlaysOneTap) {
    StartAnswered();
    const std::pair<const char*, const char*> clicks[] = {
        {"SettingsButton", app::kSettingsSceneName}, {"BackButton", "MainMenuScene"}, {"PlayButton", "GameScene"},
        {"BackButton", "MainMenuScene"}, {"PlayButton", "GameScene"},
    };
    for (const auto& [button, next] : clicks) {
        SCOPED_TRACE(std::string(button) + " to " + next);
        host.StepSeconds(1);
        EXPECT_EQ(ClickAndCount(button, next), 1);
    }
    // A Quendle level loads its scene beside the game screen: the screen's buttons keep one
    // listener each, and so do those of the level-complete screen after it.
    ASSERT_TRUE(OpenLevel(LogicGameType::SticksFigures, 1));
    host.StepSeconds(6);
    engine::AudioSystem::ClearHistory();
    ASSERT_TRUE(TapNamed(host, "PauseButton"));
    EXPECT_EQ(Taps(), 1) << "Pause";
    host.StepSeconds(1);
    ASSERT_TRUE(Find("PausePopup"));
    Shell::GameSC* game = FindComponent<Shell::GameSC>();
    ASSERT_TRUE(game);
    game->WinLevelBtnTapped();
    ASSERT_TRUE(WaitReady("LevelCompleteScene"));
    host.StepSeconds(2);
    EXPECT_EQ(ClickAndCount("ContinueButton", "GameScene"), 1) << "Continue";
    EXPECT_GT(GameScripts::AudioBtnSubscriber::BoundButtonCount(), 0);
}

TEST_F(ButtonSounds, WithSoundsOffAClickPlaysNoTap) {
    StartAnswered();
    ASSERT_TRUE(Shell::SettingsManager::Instance());
    Shell::SettingsManager::Instance()->SetSoundsEnabled(false);
    host.StepSeconds(1);
    EXPECT_EQ(ClickAndCount("SettingsButton", app::kSettingsSceneName), 0);
    EXPECT_EQ(ClickAndCount("BackButton", "MainMenuScene"), 0);
}

}  // namespace
}  // namespace app_flow
