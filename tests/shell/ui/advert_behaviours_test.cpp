// The rewarded and interstitial flows over a scripted advertising back end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/persistence/save_service.h"
#include "shell/core/settings_manager.h"
#include "shell/ui/advert_behaviours.h"
#include "shell/ui/message_popup_vc.h"
#include "tests/shell/support/scripted_ads.h"
#include "tests/shell/ui/ui_support.h"

using namespace Shell;
using PT = AdPlacementsConfig::PlacementType;
using Strings = std::vector<std::string>;
using shell_test::AdType;

namespace {

// Drives the rewarded and interstitial flows with a scripted provider in place of a real
// advertising network. The provider and the tests' own callbacks write to the same log, so one
// comparison checks both what happened and in which order. A test loads an advert or leaves it
// out, starts the flow, closes the advert by hand and drains the main-thread queue before it reads
// the log. SetUp must hand the placements and the provider to the adverts manager before a flow is
// started.
class AdvertBehavioursTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto config = std::make_shared<AppConfigData>();
        from_json(nlohmann::json{{"_adPlacementsConfig", AdPlacementsConfig::c_defaultPath}}, *config);
        engine::GameObject::Create("settings")->AddComponent<SettingsManager>()->configData = config;
        provider = std::make_shared<shell_test::ScriptedProvider>(log);
        policy.Initialize(20);
        GameAdsManager::Init(policy, provider);
        GameAdsManager::SetEnableAutoShowBannerWhenReady(false);
    }
    void Deliver() { engine::MainThreadQueue::Drain(); }
    // The returned callback holds a pointer to the fixture, so it must not be called after the
    // test has ended.
    std::function<void(bool)> Report() {
        return [this](bool watched) { log.push_back(watched ? "watched" : "not watched"); };
    }
    MessagePopupVC* Question() { return screen.popups()->GetCurrentPopupVC<MessagePopupVC>(); }

    uikit_test::Screen screen;
    // Declared ahead of the provider, which is built with it and adds its own lines.
    Strings log;
    std::shared_ptr<shell_test::ScriptedProvider> provider;
    Kestrova::Runtime::Services::AppPolicyService policy{
        std::make_shared<Kestrova::Runtime::Services::PlayerPrefsSaveService>()};
};

TEST_F(AdvertBehavioursTest, ReadyRewardedAdvertShowsAndReportsItsResult) {
    // One pass with an advert watched to the end and one with it closed early; both must report,
    // with different results.
    for (bool finished : {true, false}) {
        log.clear();
        provider->Load(AdType::Rewarded, "skip_level");
        Deliver();
        ShowRewardedAdBehaviour(screen.popups(), PT::RewardedSkip, Report());
        provider->Close(AdType::Rewarded, finished, "skip_level");
        Deliver();
        // The order matters: the result is reported before the next advert is requested for the
        // same placement.
        EXPECT_EQ(log, (Strings{"show Rewarded skip_level", finished ? "watched" : "not watched",
                                "preload Rewarded skip_level"}));
        EXPECT_FALSE(screen.popups()->HasActivePopup());
    }
}

TEST_F(AdvertBehavioursTest, SkipWithoutAdvertAsksOnceAndOnlyYesReportsFalse) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "background");
        log.clear();
        // The engine log outlives a pass, so without clearing it the second pass would count two
        // lines instead of one.
        screen.host().ClearLog();
        ShowRewardedAdBehaviour(screen.popups(), PT::RewardedSkip, Report());
        EXPECT_EQ(screen.host().LogCount("GameSC : Rewarded ad can't show!"), 1u);
        ASSERT_EQ(screen.popups()->CurrentPopups().size(), 1u);
        MessagePopupVC* question = Question();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->_messageLabel->text(), "kWantToGoToNextLevel");
        screen.host().StepSeconds(0.5f);
        if (yes)
            uikit_test::TapChild(screen.host(), question->transform(), "Body/YesButton");
        else
            engine::testing::Tap(screen.host(), {20, 20});
        screen.host().StepSeconds(0.5f);
        // Yes reports false because no advert was watched; closing by the background makes no
        // report at all.
        EXPECT_EQ(log, yes ? Strings{"not watched"} : Strings{});
        EXPECT_FALSE(screen.popups()->HasActivePopup());
    }
}

// Unlike the skip placement, the double reward asks no question when no advert is ready, and its
// callback is not called.
TEST_F(AdvertBehavioursTest, DoubleRewardWithoutAdvertOnlyLogs) {
    ShowRewardedAdBehaviour(screen.popups(), PT::RewardedX2, Report());
    screen.host().StepSeconds(0.5f);
    EXPECT_EQ(screen.host().LogCount("GameSC : Rewarded ad can't show!"), 1u);
    EXPECT_FALSE(screen.popups()->HasActivePopup());
    EXPECT_TRUE(log.empty());
}

TEST_F(AdvertBehavioursTest, InterstitialFollowsTheFadeAndTheFinishFollowsTheAdvertWhateverItDid) {
    struct Case {
        bool ready;
        Strings expected;
    };
    const std::vector<Case> cases = {
        {true, {"fade", "show Interstitial game_interstitial", "finish"}},
        {false, {"fade", "finish"}},  // nothing to show: the advert layer reports at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ready);
        log.clear();
        std::function<void()> fadeEnd;
        const std::string key = GameAdsManager::GetPlacement(PT::MainGameInterstitial);
        if (c.ready) {
            provider->Load(AdType::Interstitial, key);
            Deliver();
        }
        // The test stands in for the fade: it keeps the continuation and calls it later, so it
        // decides when the screen counts as dark.
        ShowInterstitialAndFadeBehaviour(
            [&](std::function<void()> next) {
                log.push_back("fade");
                fadeEnd = std::move(next);
            },
            [this] { log.push_back("finish"); });
        EXPECT_EQ(log, Strings{"fade"});  // nothing shows before the screen is dark
        fadeEnd();
        if (c.ready) {
            // Closed as not finished on purpose: the finish callback must still run.
            provider->Close(AdType::Interstitial, false, key);
            Deliver();
        }
        Strings expected = c.expected;
        // The key comes from the loaded placements, so the table's advert line is rebuilt with it
        // before comparing.
        if (c.ready) expected[1] = "show Interstitial " + key;
        EXPECT_EQ(log, expected);
    }
}

}  // namespace
