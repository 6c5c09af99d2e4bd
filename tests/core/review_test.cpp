/*
 * Drives a review-prompt controller and its store presenter, and judges them by what they leave
 * behind: keys in the player prefs, opened URLs, log lines and a popup counter. The controller
 * tests create a host and set the application version before they make the controller. Time is
 * never waited out; the tests write an earlier start of the wait into the prefs instead. A prompt
 * has to get past a count of tries, a number of days and a comparison of versions, and the tests
 * set up two of these to pass when they examine the third.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/persistence/player_prefs_helper.h"
#include "core/review/base_review_controller.h"
#include "core/utils/date_time.h"
#include "core/utils/platform_semantics.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/testing/test_host.h"

using namespace Kestrova::Runtime::Plugins::NativeAppReview;
using engine::Application;
using engine::PlayerPrefs;
using engine::testing::TestHost;
using Kestrova::DateTime;
using Kestrova::Runtime::Utils::PlayerPrefsHelper;

namespace {

constexpr const char* kLink = "market://details?id=puzzle.ladder";

// Makes the protected button handlers callable and replaces the custom popup with a counter, so a
// test can tell a prompt that took the custom route from one that did not.
class TestReviewController : public BaseReviewController {
  public:
    int customPopups = 0;
    void Configure(int days, int levels, std::string link = kLink) {
        Setup(nullptr, days, levels, std::move(link));
    }
    void NoThanks() { NoThanksBtnTapped(); }
    void Review() { ReviewBtnTapped(); }

  protected:
    void ShowCustomReviewPopup() override { ++customPopups; }
};

TestReviewController* MakeController(int days, int levels, std::string link = kLink) {
    auto* controller = engine::GameObject::Create("Review")->AddComponent<TestReviewController>();
    controller->Configure(days, levels, std::move(link));
    return controller;
}

// The product is computed in 64 bits because 30 days are 2592000000 ms, more than a 32-bit int can
// hold. A day here is exactly 24 hours, whatever the local calendar does.
DateTime DaysAgo(int days) {
    DateTime out;
    const int64_t ms = DateTime::Now().unixMilliseconds() - int64_t{days} * 86400000;
    EXPECT_TRUE(DateTime::TryFromUnixMilliseconds(ms, Kestrova::DateTimeKind::Local, out));
    return out;
}

}  // namespace

TEST(ReviewControllerTest, FirstPresentationAfterTheThresholdThenTheDayRule) {
    TestHost host;
    Application::SetVersion("1.0");
    // Seven days of waiting and a threshold of three tries: two calls are refused and the third
    // presents.
    auto* review = MakeController(7, 3);

    // The first call that reaches the day rule only starts the waiting period.
    EXPECT_FALSE(review->TryShowReviewPopup());
    EXPECT_TRUE(PlayerPrefs::HasKey(BaseReviewController::c_dayCounterBegan));
    EXPECT_FALSE(review->TryShowReviewPopup());
    EXPECT_EQ(PlayerPrefs::GetInt(BaseReviewController::c_firstShowTries), 2);
    EXPECT_TRUE(review->TryShowReviewPopup());
    EXPECT_TRUE(
        PlayerPrefsHelper::GetBool(BaseReviewController::c_firstPresentationHappened, false));
    // The call that presents does not add to the counter, so it stays at 2 after the third call.
    EXPECT_EQ(PlayerPrefs::GetInt(BaseReviewController::c_firstShowTries), 2);
    EXPECT_TRUE(Application::OpenedUrls().empty());  // the backup link is off
    // The first presentation goes by a route other than the custom popup; the counter moves only
    // once the day rule has let a later prompt through.
    EXPECT_EQ(review->customPopups, 0);

    // From then on the day rule decides.
    EXPECT_FALSE(review->TryShowReviewPopup());

    // A start exactly seven days back already satisfies a wait of seven days, so the limit itself
    // counts as reached.
    PlayerPrefsHelper::SetDateTime(BaseReviewController::c_dayCounterBegan, DaysAgo(7));
    EXPECT_TRUE(review->TryShowReviewPopup());
    EXPECT_EQ(review->customPopups, 1);
    EXPECT_FALSE(review->TryShowReviewPopup());  // the period began again
}

// Only a higher major number permits another prompt: 1.4 to 1.9.3 is refused, 1.4 to 2.0 is
// allowed, and going back from 2.0 to 1.4 is refused. If either side cannot be read as a version,
// the controller prompts and logs it. The rows show that two, three and four parts are readable,
// while one part, five parts, a negative part and an empty string are not.
TEST(ReviewControllerTest, VersionRuleAsksAgainOnlyFromTheNextMajorVersion) {
    struct Case {
        std::optional<std::string> asked;
        std::string current;
        bool asks;
        bool logged;
    };
    const Case cases[] = {
        {std::nullopt, "1.4", true, false}, {"1.4", "1.4", false, false},
        {"1.4", "1.9.3", false, false},     {"1.4", "2.0", true, false},
        {"2.0", "1.4", false, false},       {"1.4.0.7", "10.0", true, false},
        {"garbage", "1.4", true, true},     {"1.4", "", true, true},
        {"1", "2.0", true, true},           {"1.2.3.4.5", "1.4", true, true},
        {"-1.0", "1.4", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.value_or("(none)") + " -> " + c.current);
        TestHost host;
        Application::SetVersion(c.current);
        // With no earlier prompt the key stays absent, which must prompt without logging; storing
        // an empty string instead would be a different case.
        if (c.asked)
            PlayerPrefs::SetString(BaseReviewController::c_reviewAskedAppVersion, *c.asked);
        // Two days back against a wait of one day, with a threshold of zero, leaves the version as
        // the only rule that can refuse.
        PlayerPrefsHelper::SetDateTime(BaseReviewController::c_dayCounterBegan, DaysAgo(2));
        auto* review = MakeController(1, 0);
        EXPECT_EQ(review->TryShowReviewPopup(), c.asks);
        EXPECT_EQ(host.LogContains("do not both read as versions"), c.logged);
    }
}

TEST(ReviewControllerTest, SendingToTheStoreRemembersTheVersionAndRestartsTheWait) {
    TestHost host;
    Application::SetVersion("1.4");
    PlayerPrefsHelper::SetDateTime(BaseReviewController::c_dayCounterBegan, DaysAgo(30));
    auto* review = MakeController(7, 0);
    review->ShowNativeReviewPopupOrOpenReviewLink(true, true);
    EXPECT_EQ(Application::OpenedUrls(), std::vector<std::string>{kLink});
    EXPECT_EQ(PlayerPrefs::GetString(BaseReviewController::c_reviewAskedAppVersion), "1.4");

    // Moves the start of the wait back again, so that the day rule passes whatever the call above
    // stored and a refusal can only come from the version.
    PlayerPrefsHelper::SetDateTime(BaseReviewController::c_dayCounterBegan, DaysAgo(30));
    // 1.99 shows that no jump in the minor number, however large, counts as a new major version.
    for (const char* version : {"1.4", "1.5", "1.99"}) {
        Application::SetVersion(version);
        EXPECT_FALSE(review->TryShowReviewPopup()) << version;
    }
    Application::SetVersion("2.0");
    EXPECT_TRUE(review->TryShowReviewPopup());

    // Without the backup link nothing is opened; the version is still remembered.
    Application::ClearOpenedUrls();
    review->ShowNativeReviewPopupOrOpenReviewLink(true, false);
    EXPECT_TRUE(Application::OpenedUrls().empty());
    EXPECT_EQ(PlayerPrefs::GetString(BaseReviewController::c_reviewAskedAppVersion), "2.0");
}

TEST(ReviewControllerTest, ReviewButtonOpensTheLinkUnlessBlankAndNoThanksKeepsTheWait) {
    // The second link holds only a space and a tab. It must open nothing, yet the version and the
    // start of the wait are still stored.
    for (const std::string& link : {std::string(kLink), std::string(" \t")}) {
        TestHost host;
        Application::SetVersion("3.1");
        auto* review = MakeController(7, 0, link);
        review->Review();
        EXPECT_EQ(Application::OpenedUrls().size(), link == kLink ? 1u : 0u);
        EXPECT_EQ(PlayerPrefs::GetString(BaseReviewController::c_reviewAskedAppVersion), "3.1");
        EXPECT_TRUE(PlayerPrefs::HasKey(BaseReviewController::c_dayCounterBegan));
    }

    // A new host is needed because the loop above stored a start of the wait, and the check below
    // expects that key to be absent.
    TestHost host;
    Application::SetVersion("3.1");
    auto* review = MakeController(7, 0);
    review->NoThanks();
    EXPECT_EQ(PlayerPrefs::GetString(BaseReviewController::c_reviewAskedAppVersion), "3.1");
    EXPECT_FALSE(PlayerPrefs::HasKey(BaseReviewController::c_dayCounterBegan));
    EXPECT_FALSE(review->TryShowReviewPopup());
}

TEST(ReviewControllerTest, DamagedWaitStartCountsAsNotStored) {
    TestHost host;
    Application::SetVersion("1.0");
    PlayerPrefs::SetString(BaseReviewController::c_dayCounterBegan, "not a date");
    // With zero days and zero tries a readable start would let the prompt through at once. The
    // refusal therefore shows that the damaged text was handled as a first call, which stores a
    // new, readable start.
    auto* review = MakeController(0, 0);
    EXPECT_FALSE(review->TryShowReviewPopup());
    DateTime stored;
    EXPECT_TRUE(Kestrova::TryParseInvariantDateTime(
        PlayerPrefs::GetString(BaseReviewController::c_dayCounterBegan), stored));
}

TEST(NativeAppReviewPresenterTest, StoreSpecificRoutinesOpenTheLinkOrEndSilently) {
    TestHost host;
    for (const char* link : {"https://store.example.com/review", "  "}) {
        SCOPED_TRACE(link);
        engine::Application::ClearOpenedUrls();
        Kestrova::Runtime::Plugins::NativeAppReview::NativeAppReviewPresenter presenter(link);
        engine::RoutineHandle samsung = engine::Routines::Start(presenter.ShowNativeReviewPopupSamsung());
        // Starting the routine runs it up to its first wait, so it is still running until the host
        // steps one frame.
        EXPECT_TRUE(samsung.IsRunning()) << "waits its frame";
        host.Step();
        EXPECT_FALSE(samsung.IsRunning());
        const bool usable = std::string(link) != "  ";
        EXPECT_EQ(engine::Application::OpenedUrls(),
                  usable ? std::vector<std::string>{link} : std::vector<std::string>{});

        // No bridge to the Android side here: the routine ends at once, opens nothing, says nothing.
        engine::Application::ClearOpenedUrls();
        // Empties the log so that the final check sees only what the next routine writes.
        host.ClearLog();
        engine::RoutineHandle huawei = engine::Routines::Start(presenter.ShowNativeReviewPopupHuawei());
        EXPECT_FALSE(huawei.IsRunning());
        EXPECT_TRUE(engine::Application::OpenedUrls().empty());
        EXPECT_TRUE(host.LogLines().empty());
    }
}
