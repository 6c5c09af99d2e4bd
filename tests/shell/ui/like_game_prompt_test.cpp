// The like-the-game question after every N-th completed level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/review/base_review_controller.h"
#include "engine/platform/application.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/logic_games_catalogue.h"
#include "shell/core/settings_manager.h"
#include "shell/ui/like_game_prompt.h"
#include "shell/ui/message_popup_vc.h"
#include "tests/shell/support/shell_fixtures.h"
#include "tests/shell/ui/ui_support.h"

using namespace Shell;

namespace {

// The tests complete puzzle levels in the real game data, ask the like question through
// PopupsControllerExtension and answer it by tapping the popup. The threshold comes from the app
// config held by the settings manager, so Start must run before any level is completed or the
// question is asked. A yes travels through the review controller to the application's list of
// opened URLs, while closing the popup raises the hidden counter. Both are read only after frames
// have been stepped, because the popup needs time to show and hide.
class RecordingReviewController : public Kestrova::Runtime::Plugins::NativeAppReview::BaseReviewController {
public:
    void Prepare(Kestrova::PopupsController* popups) { Setup(popups, 1, 1, "https://example.com/review"); }

protected:
    void ShowCustomReviewPopup() override {}
};

class LikePromptTest : public ::testing::Test {
protected:
    // The assets are cleared through a static call, so what one test loaded would otherwise
    // outlive its fixture.
    void TearDown() override { LogicGameAssets::Clear(); }

    // Settings get their config before the game data and the review controller are made. The URL
    // list is static, so it is emptied last to keep an earlier test's entries out of the checks.
    void Start(int threshold) {
        auto config = std::make_shared<AppConfigData>();
        config->SetCommon(std::make_shared<AppCommonConfigData>(
            nlohmann::json{{"_likeGamePopupLevelsThreeshold", threshold}}.get<AppCommonConfigData>()));
        engine::GameObject::Create("Settings")->AddComponent<SettingsManager>()->configData = config;
        data = uikit_test::StartGameData(screen.host());
        review = engine::GameObject::Create("Review")->AddComponent<RecordingReviewController>();
        review->Prepare(screen.popups());
        engine::Application::ClearOpenedUrls();
    }
    // The count is a running total, not an increment: Complete(5) after Complete(4) completes only
    // level index 4, and a count already reached does nothing.
    void Complete(int count) {
        while (completed < count) data->SetLogicGameComplete(LogicGameType::Puzzle, completed++);
    }
    bool Ask() {
        return PopupsControllerExtension::TryShowLikeGamePopup(screen.popups(), review, [this] { ++hidden; });
    }
    void Answer(const char* button) {
        // The popup needs this half second to come in before its button is tapped; the later one
        // lets it hide, which is when the hidden callback runs.
        screen.host().StepSeconds(0.5f);
        auto* popup = screen.popups()->GetCurrentPopupVC<MessagePopupVC>();
        ASSERT_NE(popup, nullptr);
        uikit_test::TapChild(screen.host(), popup->transform(), button);
        screen.host().StepSeconds(0.5f);
    }

    uikit_test::Screen screen;
    GameDataManager* data = nullptr;
    RecordingReviewController* review = nullptr;
    int completed = 0;
    int hidden = 0;
};

TEST_F(LikePromptTest, AsksAtEveryMultipleOfTheThresholdUntilAYes) {
    Start(5);
    std::vector<int> askedAt;
    for (int level = 1; level <= 16; ++level) {
        Complete(level);
        if (!Ask()) continue;
        askedAt.push_back(level);
        // The first two answers are no, so the question returns at 10 and 15; the yes at 15 must
        // keep level 20 silent.
        Answer(level == 15 ? "Body/YesButton" : "Body/NoButton");
    }
    EXPECT_EQ(askedAt, (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(hidden, 3);  // every answer leads on
    screen.host().StepSeconds(0.5f);
    EXPECT_EQ(engine::Application::OpenedUrls(), std::vector<std::string>{"https://example.com/review"});
    Complete(20);
    EXPECT_FALSE(Ask());  // never again after a yes
}

TEST_F(LikePromptTest, BackgroundTapLeadsOnAndAsksAgainLater) {
    Start(2);
    Complete(2);
    ASSERT_TRUE(Ask());
    screen.host().StepSeconds(0.5f);
    // The point lies near the screen's corner, outside the popup body, so the tap counts as
    // neither yes nor no.
    engine::testing::Tap(screen.host(), {20, 20});
    screen.host().StepSeconds(0.5f);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(engine::Application::OpenedUrls().empty());
    Complete(4);
    EXPECT_TRUE(Ask());
}

TEST_F(LikePromptTest, AThresholdOfZeroOrLessNeverAsks) {
    // In C++ 6 % -3 is 0 and 6 % 0 is undefined, so a bare remainder test would not do for these
    // values. Level 0 divides evenly by -3 as well.
    for (int threshold : {0, -3}) {
        EXPECT_FALSE(PopupsControllerExtension::IsPromptLevel(6, threshold)) << threshold;
        EXPECT_FALSE(PopupsControllerExtension::IsPromptLevel(0, threshold)) << threshold;
    }
    Start(0);
    Complete(3);
    EXPECT_FALSE(Ask());
    EXPECT_FALSE(screen.popups()->HasActivePopup());
}

}  // namespace
