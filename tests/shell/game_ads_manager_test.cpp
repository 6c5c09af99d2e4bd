/*
 * Drives the static ads manager with a scripted provider and checks what the provider is asked to
 * do and what the game is told. The fixture publishes the placement keys through a settings object
 * before it calls Init. The provider and some of the test callbacks write into one shared log, so
 * comparing that vector also checks the order of events. A load or close report takes effect only
 * after the main-thread queue is drained. The last two tests need no fixture and read placement
 * data and a remote integer.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/cloud/firebase_manager.h"
#include "core/persistence/save_service.h"
#include "engine/assets/resources.h"
#include "engine/testing/test_host.h"
#include "shell/core/ad_placements_config.h"
#include "shell/core/app_config_helper.h"
#include "shell/core/game_ads_manager.h"
#include "shell/core/settings_manager.h"
#include "tests/core/cloud_test_support.h"
#include "tests/shell/support/scripted_ads.h"

using namespace Shell;
using engine::testing::TestHost;
using Kestrova::Runtime::Managers::Ads::ToText;
using Kestrova::Runtime::Services::AppPolicyService;
using Kestrova::Runtime::Services::PlayerPrefsSaveService;
using Rezuvoro::Managers::ZubFirebase::FirebaseManager;
using PT = AdPlacementsConfig::PlacementType;
using Strings = std::vector<std::string>;
using shell_test::ScriptedProvider;

namespace {

// Placement keys from the authored asset, reached through the settings manager.
class GameAdsManagerTest : public ::testing::Test {
protected:
    // The settings object must hold the config before Init, because the placement keys are reached
    // through it. Auto-show is a static flag that a previous test may have left on, so it is
    // switched off last.
    void SetUp() override {
        auto config = std::make_shared<AppConfigData>();
        from_json(nlohmann::json{{"_adPlacementsConfig", AdPlacementsConfig::c_defaultPath}}, *config);
        engine::GameObject::Create("settings")->AddComponent<SettingsManager>()->configData = config;
        provider = std::make_shared<ScriptedProvider>(log);
        policy.Initialize(20);
        GameAdsManager::Init(policy, provider);
        GameAdsManager::SetEnableAutoShowBannerWhenReady(false);
    }
    // Reports from the back end reach the ads manager through the main-thread queue.
    void Deliver() { engine::MainThreadQueue::Drain(); }

    TestHost host;
    // Holds the provider's calls next to answers pushed by the tests. It is declared before the
    // provider, so it is destroyed after it.
    Strings log;
    std::shared_ptr<ScriptedProvider> provider;
    AppPolicyService policy{std::make_shared<PlayerPrefsSaveService>()};
};

}  // namespace

// One row of the banner test; expected is the complete log, so an extra provider call fails the
// row as well.
struct BannerCase {
    const char* name;
    bool autoShow;
    bool hideBeforeLoad;
    Strings expected;
};

class BannerAutoShowTest : public GameAdsManagerTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerAutoShowTest, BannerShowsOnLaterLoadOnlyWhileAutoShowIsOn) {
    const BannerCase& c = GetParam();
    GameAdsManager::TryShowBanner(c.autoShow);
    if (c.hideBeforeLoad) GameAdsManager::HideBanner();
    // Only the hide row tests anything here: when hideBeforeLoad is false the condition is false
    // whatever the flag says. For that row, HideBanner must have cancelled the auto-show request
    // made two lines earlier.
    EXPECT_FALSE(c.hideBeforeLoad && GameAdsManager::AutoShowBannerWhenReady());
    provider->Load(AdType::BannerBottom, "bottom_strip");
    Deliver();
    EXPECT_EQ(log, c.expected);
}

// A banner that loads after a hide is hidden again by the core manager, never shown.
INSTANTIATE_TEST_SUITE_P(Cases, BannerAutoShowTest,
                         ::testing::Values(BannerCase{"NoAutoShow", false, false, {}},
                                           BannerCase{"AutoShow", true, false, {"show BannerBottom bottom_strip"}},
                                           BannerCase{"HiddenBeforeLoad", true, true, {"hide", "hide"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameAdsManagerTest, ReadyBannerShowsAtOnceUnderTheBannerKey) {
    EXPECT_EQ(GameAdsManager::BannerPlacement(), "bottom_strip");
    provider->Load(AdType::BannerBottom, "bottom_strip");
    Deliver();
    // Passing false rules out auto-show as the cause: the banner appears because it was already
    // loaded. The load itself logged nothing, since the fixture turned auto-show off.
    GameAdsManager::TryShowBanner(false);
    EXPECT_EQ(log, Strings{"show BannerBottom bottom_strip"});
}

TEST_F(GameAdsManagerTest, RewardedAnswersTheScreenBeforeTheNextPreload) {
    auto finish = [this](bool rewarded) { log.push_back(rewarded ? "rewarded" : "not rewarded"); };
    // Nothing ready: refused at once, and the next advert is still asked for.
    GameAdsManager::TryShowRewarded(PT::RewardedX2, finish);
    // The order matters: the screen gets its refusal first, then the preload goes out with the key
    // of the placement that was asked for.
    EXPECT_EQ(log, (Strings{"not rewarded", "preload Rewarded double_reward"}));

    log.clear();
    int loaded = 0;
    // The handler captures a local counter by reference, so it has to be removed by its token
    // before the test ends.
    const int token = GameAdsManager::RewardedAdDidLoad.Add([&] { ++loaded; });
    provider->Load(AdType::Rewarded, "skip_level");
    Deliver();
    EXPECT_EQ(loaded, 1);
    GameAdsManager::RewardedAdDidLoad.Remove(token);

    GameAdsManager::TryShowRewarded(PT::RewardedSkip, finish);
    provider->Close(AdType::Rewarded, true, "skip_level");
    Deliver();
    // The reward is answered before the preload, so a callback never waits for the next advert.
    // The preload reuses the key just shown, skip_level.
    EXPECT_EQ(log, (Strings{"show Rewarded skip_level", "rewarded", "preload Rewarded skip_level"}));
}

TEST_F(GameAdsManagerTest, InterstitialReportsFalseWhenItCannotShow) {
    std::vector<bool> answers;
    GameAdsManager::TryShowInterstitial(PT::MainGameInterstitial, [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    // Unlike a refused rewarded advert, a refused interstitial triggers no preload, so the log
    // stays empty.
    EXPECT_TRUE(log.empty());

    provider->Load(AdType::Interstitial, "between_levels");
    Deliver();
    GameAdsManager::TryShowInterstitial(PT::MainGameInterstitial, [&](bool ok) { answers.push_back(ok); });
    provider->Close(AdType::Interstitial, false, "between_levels");
    Deliver();
    EXPECT_EQ(log, Strings{"show Interstitial between_levels"});
    // The second false comes after an advert that was shown, as the log proves, and closed with
    // false. A false answer therefore does not mean that nothing appeared on screen.
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(GameAdsManagerTest, PreloadAsksOnlyWhenNothingIsReady) {
    provider->Load(AdType::Interstitial, "between_levels");
    Deliver();
    // This call leaves no trace because the interstitial is already loaded; only the rewarded
    // request below reaches the provider.
    GameAdsManager::TryPreloadAd(AdType::Interstitial, PT::MainGameInterstitial);
    GameAdsManager::TryPreloadAd(AdType::Rewarded, PT::RewardedSkip);
    EXPECT_EQ(log, Strings{"preload Rewarded skip_level"});
    EXPECT_TRUE(GameAdsManager::AdIsReadyForShow(AdType::Interstitial, PT::MainGameInterstitial));
    EXPECT_FALSE(GameAdsManager::AdIsReadyForShow(AdType::Rewarded, PT::RewardedSkip));
}

TEST_F(GameAdsManagerTest, ProviderConfigComesFromTheAppConfigAndConsent) {
    // Consent is given after Init, so the config has to be built from the policy's state at the
    // time of the call. The age of 20 comes from the fixture's policy.Initialize(20).
    policy.SetAdsConsent(true);
    const auto config = GameAdsManager::ProviderConfig(policy);
    EXPECT_EQ(config.age(), 20);
    EXPECT_TRUE(config.userHasConsent());
    EXPECT_FALSE(config.enableLogs());
    EXPECT_FALSE(config.enableTestMode());
    EXPECT_NE(dynamic_cast<DefaultAdsEventsHandler*>(GameAdsManager::AdsEventsHandler()), nullptr);
}

TEST(AdPlacementsConfigTest, RolesMapToAuthoredKeysAndMissingRolesToEmpty) {
    TestHost host;
    auto authored = engine::Resources::LoadConfig<AdPlacementsConfig>(AdPlacementsConfig::c_defaultPath);
    ASSERT_TRUE(authored);
    EXPECT_EQ(authored->placements().size(), 4u);
    EXPECT_EQ(authored->GetPlacement(PT::RewardedX2), "double_reward");

    AdPlacementsConfig partial;
    // Popup is no known role: it is logged and skipped, while the Banner entry in the same object
    // is still read.
    from_json(nlohmann::json::parse(R"({"_placements": {"Banner": {"key": "b"}, "Popup": {"key": "x"}}})"), partial);
    EXPECT_TRUE(host.LogContains("AdPlacementsConfig : unknown role Popup"));
    EXPECT_EQ(partial.GetPlacement(PT::Banner), "b");
    EXPECT_EQ(partial.GetPlacement(PT::RewardedSkip), "");
    EXPECT_EQ(partial.GetPlacementData(PT::RewardedSkip).Key(), "");
    // The two lookups of the missing role must not have added an entry, as indexing a std::map
    // would.
    EXPECT_TRUE(partial.placements().count(PT::RewardedSkip) == 0);
}

TEST(AppConfigHelperTest, FirstLevelToShowInterstitialIsTheRemoteIntegerOrOne) {
    struct Case {
        const char* remote;  // null: no value
        int expected;
    };
    // Text that is not a whole number falls back to 1 instead of being truncated, so "2.5" gives 1
    // and not 2.
    for (const Case& c : {Case{"3", 3}, Case{nullptr, 1}, Case{"three", 1}, Case{"2.5", 1}}) {
        TestHost host;
        auto sdk = std::make_shared<cloud_test::FakeCloudSdk>();
        if (c.remote) sdk->values[AppConfigHelper::c_firstLevelToShowInterstitialKey] = c.remote;
        // The manager is a singleton that outlives each round, so a new SDK is installed before
        // initialization and remote config are started again. The value is read after one host
        // step.
        FirebaseManager::Instance().UseSdk(sdk);
        FirebaseManager::Instance().InitializeAsync();
        FirebaseManager::Instance().EnableRemoteConfig(false, {}, {});
        host.Step();
        EXPECT_EQ(AppConfigHelper::GetFirstLevelToShowInterstitial(), c.expected) << (c.remote ? c.remote : "none");
    }
    EXPECT_TRUE(AppConfigHelper::BannerAdEnabled());
}
