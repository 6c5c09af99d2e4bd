// The game screen shows its debug toolbar only in a developer build.

#include "shell/core/settings_manager.h"
#include "tests/app/app_flow_support.h"

namespace app_flow {
namespace {

class GameScreenLayers : public AppFlowFixture {};

TEST_F(GameScreenLayers, TheDebugToolbarShowsOnlyInADeveloperBuild) {
    StartAnswered();
    Shell::SettingsManager::Instance()->GetDebugConfig().EnableDebugMode();
    Shell::GameSC* game = Play();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(Find("DebugToolbar") != nullptr, Shell::DeveloperModeBuilt());
}

}  // namespace
}  // namespace app_flow
