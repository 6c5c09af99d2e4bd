/*
 * Checks sign-in, score and achievement reports, the mapping of names to platform ids, the dummy
 * saved games service and the reading of advert settings from JSON. SocialPlatform keeps a static
 * list of the requests made to it, and the tests read that list to see what reached the platform
 * and in what order. Because the list is static, the fixture resets it before and after each of
 * its tests. A sign-in first waits and then asks, so the tests step the host until the answer
 * comes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/services/achievements_checker.h"
#include "core/services/game_advert_config.h"
#include "core/services/game_services_manager.h"
#include "core/services/saved_games_service.h"
#include "core/services/social_platform.h"
#include "engine/testing/test_host.h"

using namespace Kestrova::Runtime::Managers::Misc;
using Dovuzeda::DevaDuv::GameAdvertConfig;
using Kind = SocialPlatform::RequestKind;
using engine::testing::TestHost;

namespace {

// Comparing the full list of kinds also shows that no extra request was made.
std::vector<Kind> Kinds() {
    std::vector<Kind> out;
    for (const auto& r : SocialPlatform::requests()) out.push_back(r.kind);
    return out;
}

class GameServicesTest : public ::testing::Test {
  protected:
    GameServicesTest() {
        // Requests left from elsewhere would shift the indexes that the tests use, so the reset
        // comes before the manager exists.
        SocialPlatform::Reset();
        manager_ = engine::GameObject::Create("GameServices")->AddComponent<GameServicesManager>();
    }
    ~GameServicesTest() override { SocialPlatform::Reset(); }

    // Signs in and steps until the answer came.
    std::optional<bool> SignIn() {
        // Stays empty when StepUntil gives up first, so a comparison with true or false fails for
        // a missing answer as well.
        std::optional<bool> result;
        manager_->LogIn([&](bool ok) { result = ok; });
        host_.StepUntil([&] { return result.has_value(); }, 60);
        return result;
    }

    // Declared first, so the host exists before the constructor's body creates objects in it and
    // still exists when the destructor's body runs.
    TestHost host_;
    GameServicesManager* manager_;
};

// Lets the tests earn achievements.
class TestAchievements : public BaseAchievementsChecker {
  public:
    using BaseAchievementsChecker::UnlockAchievement;
};

}  // namespace

TEST_F(GameServicesTest, SignInWaitsThenPassesTheAnswerOn) {
    std::optional<bool> result;
    manager_->LogIn([&](bool ok) { result = ok; });
    host_.StepSeconds(0.05f);
    EXPECT_TRUE(SocialPlatform::requests().empty());  // still within the 0.1 s wait
    host_.StepUntil([&] { return result.has_value(); }, 60);
    EXPECT_EQ(result, true);
    EXPECT_TRUE(manager_->IsLoggedIn());
    EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::Authenticate});
    EXPECT_TRUE(host_.LogContains("Game services log in finished. Result: Success"));

    // Signed in: at once, without asking again.
    std::optional<bool> again;
    manager_->LogIn([&](bool ok) { again = ok; });
    EXPECT_EQ(again, true);
    EXPECT_EQ(SocialPlatform::requests().size(), 1u);
}

TEST_F(GameServicesTest, ARefusedSignInLeavesThePlayerSignedOut) {
    SocialPlatform::SetSignInAccepted(false);
    // A refusal is still an answer: the callback gets false rather than never being called.
    EXPECT_EQ(SignIn(), false);
    EXPECT_FALSE(manager_->IsLoggedIn());
    EXPECT_TRUE(host_.LogContains("Game services log in finished. Result: Failure"));
}

TEST_F(GameServicesTest, CancelDuringTheWaitAsksNothing) {
    bool called = false;
    manager_->LogIn([&](bool) { called = true; });
    host_.Step();
    manager_->CancelLogIn();
    // Well past the 0.1 s wait, so a request that had survived the cancel would have been made by
    // now.
    host_.StepSeconds(0.5f);
    EXPECT_FALSE(called);
    EXPECT_TRUE(SocialPlatform::requests().empty());
    EXPECT_FALSE(manager_->IsLoggedIn());
}

TEST_F(GameServicesTest, CallsDuringASignInShareItsAnswer) {
    std::vector<bool> answers;
    manager_->LogIn([&](bool ok) { answers.push_back(ok); });
    manager_->LogIn([&](bool ok) { answers.push_back(ok); });
    // Past the 0.1 s wait, so the request is already out. The first two calls joined during the
    // wait and the next one joins after it, yet a single request serves all three.
    host_.StepSeconds(0.2f);
    manager_->LogIn([&](bool ok) { answers.push_back(ok); });  // while the answer is awaited
    host_.StepUntil([&] { return answers.size() == 3; }, 60);
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::Authenticate});
}

TEST_F(GameServicesTest, ReportsAndViewsNeedASignedInPlayer) {
    // Made before sign-in, these two are dropped and not queued: after the sign-in the list still
    // holds nothing but the Authenticate request.
    manager_->ReportScore(10, "board");
    manager_->UnlockAchievement("first");
    manager_->ShowLeaderboardsView();  // signs in instead
    host_.StepUntil([&] { return manager_->IsLoggedIn(); }, 60);
    EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::Authenticate});

    manager_->ShowLeaderboardsView();
    manager_->ShowAchievementsView();
    // A score too large for 32 bits, which would come out changed in the log if it were narrowed
    // on the way.
    manager_->ReportScore(1234567890123, "board");
    manager_->UnlockAchievement("first");
    manager_->ReportAchievementProgress("half", 50.5);
    host_.Step(2);
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Authenticate, Kind::ShowLeaderboardUI,
                                          Kind::ShowAchievementsUI, Kind::ReportScore,
                                          Kind::ReportProgress, Kind::ReportProgress}));
    // Index 4 is the unlock, after the sign-in, two views and the score. An unlock is sent as
    // progress of 100.
    EXPECT_EQ(SocialPlatform::requests()[4].value, 100);
    EXPECT_TRUE(host_.LogContains(
        "Reported score for leaderboard board. Value: 1234567890123. Success: true"));
    EXPECT_TRUE(host_.LogContains("Reported progress on first. Value: 100. Success: true"));
    EXPECT_TRUE(host_.LogContains("Reported progress on half. Value: 50.5. Success: true"));
}

TEST_F(GameServicesTest, AchievementsCheckerMapsNamesToPlatformIds) {
    auto* checker = engine::GameObject::Create("Checker")->AddComponent<TestAchievements>();
    // The iOS id comes first and the Android id second. The requests checked below carry the
    // second.
    checker->achievements["firstWin"] = {"ios.first", "android.first"};
    checker->leaderboards["best"] = {"ios.best", "android.best"};
    ASSERT_EQ(SignIn(), true);

    checker->UnlockAchievement("firstWin");
    checker->ReportScore("best", 42);
    checker->UnlockAchievement("unknown");
    checker->ReportScore("unknown", 1);
    const auto& requests = SocialPlatform::requests();
    // The sign-in and the two known names. An unknown name makes no request.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].id, "android.first");
    EXPECT_EQ(requests[1].value, 100);
    EXPECT_EQ(requests[2].id, "android.best");
    EXPECT_EQ(requests[2].value, 42);

    // From here on manager_ points to a destroyed component and must not be used. The checker has
    // to notice that the manager is gone, log it and send nothing.
    engine::DestroyImmediate(manager_->gameObject());
    checker->ReportScore("best", 43);
    EXPECT_EQ(SocialPlatform::requests().size(), 3u);
    EXPECT_TRUE(host_.LogContains("BaseAchievementsChecker : No GameServicesManager is running"));
}

TEST(SavedGamesServiceTest, DummyLoadsFiveDecodedSavesAndDeletesThemOneByOne) {
    TestHost host;
    auto service = SavedGamesServiceProvider::CreateGameService();
    // Confirms which service the provider chose, since the counts below hold for the dummy only.
    ASSERT_NE(dynamic_cast<SavedGamesServiceDummy*>(service.get()), nullptr);

    std::vector<bool> deletes;
    service->DeleteGame("any", [&](bool ok) { deletes.push_back(ok); });  // nothing loaded yet
    EXPECT_EQ(deletes, std::vector<bool>{false});

    std::vector<std::string> loaded;
    service->LoadAllGamesFromCloud([&](const std::vector<std::string>& games) { loaded = games; });
    const std::string decoded = R"({"level":12,"rank":3,"player":"Sample player"})";
    // No step comes before this check, so the load has to call back within the call itself.
    EXPECT_EQ(loaded, std::vector<std::string>(5, decoded));
    EXPECT_EQ(host.LogCount("Decoded game string: " + decoded), 5u);

    deletes.clear();
    // Five saves were loaded and six deletions are tried. The names match none of them, yet each
    // call uses up one save until the sixth finds none left.
    for (int i = 0; i < 6; ++i)
        service->DeleteGame("name " + std::to_string(i), [&](bool ok) { deletes.push_back(ok); });
    EXPECT_EQ(deletes, (std::vector<bool>{true, true, true, true, true, false}));

    std::optional<bool> saved;
    service->SaveGame("slot", "data", [&](bool ok) { saved = ok; });
    // The optional separates a reported failure from a callback that never ran.
    EXPECT_EQ(saved, false);
}

TEST(GameAdvertConfigTest, ReadsItsFieldsAndChecksLocales) {
    GameAdvertConfig config = nlohmann::json{
        {"_identifier", "ropes"},
        {"_name", "Ropes"},
        {"_appStoreLink", "https://apps.example/ropes"},
        {"_googlePlayLink", "market://details?id=ropes"},
        {"_probability", 0.25},
        {"_validLocales", {"ru", "en"}},
        {"_text", 5}}.get<GameAdvertConfig>();
    EXPECT_EQ(config.Identifier(), "ropes");
    EXPECT_EQ(config.Name(), "Ropes");
    EXPECT_FLOAT_EQ(config.Probability(), 0.25f);
    EXPECT_EQ(config.Text(), "");                                       // mistyped: default kept
    EXPECT_EQ(config.GetAppStoreLink(), "https://apps.example/ropes");  // not Android
    EXPECT_TRUE(config.IsValidForLocaleId("ru"));
    EXPECT_FALSE(config.IsValidForLocaleId("RU"));
    EXPECT_FALSE(config.IsValidForLocaleId("de"));

    // Without a locale list the advert is valid for each locale tried, even an empty one. With a
    // list the match is exact, including upper and lower case.
    GameAdvertConfig everywhere = nlohmann::json::object().get<GameAdvertConfig>();
    for (const char* locale : {"en", "ru", "", "zz"})
        EXPECT_TRUE(everywhere.IsValidForLocaleId(locale));
}
