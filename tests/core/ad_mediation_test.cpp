/*
 * Tests the ad provider against an SDK that only records, then the desktop SDK behind the real ads
 * manager. The first group calls the provider directly, compares the exact list of SDK calls it
 * makes, plays callbacks through the listeners it registered and compares the text of its reports.
 * The second group mostly runs the whole path from manager through provider to desktop SDK,
 * stepping the host's frames until a load, a show or an answer arrives. Each test makes its
 * TestHost before the objects under test, because they run on its stepped time and the checks read
 * its log and scene objects.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ads_test_support.h"
#include "core/ads/appodeal_ads_provider.h"
#include "core/ads/desktop_ad_mediation_sdk.h"
#include "core/events/device_events_manager.h"
#include "engine/input/input.h"
#include "engine/input/touch_driver.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"

using namespace Kestrova::Runtime::Managers::Ads;
using ads_test::AdEventLog;
using engine::testing::TestHost;
using Strings = std::vector<std::string>;

namespace {

// Records what the provider asks of the SDK and keeps its listeners for the test to call.
class RecordingSdk : public IAdMediationSdk {
  public:
    // One line of text per recorded call, in call order, so a test can compare a whole sequence at
    // once. Registering a listener leaves no line here.
    Strings calls;
    // Readiness by type code, set by the test. A code that was never set reads as false.
    std::map<int, bool> canShow;
    // The five listeners are borrowed pointers. They stay null until the provider registers them,
    // so a test may call through them only after the provider's Initialize.
    IMediationInitializationListener* init = nullptr;
    IMediationBannerListener* banner = nullptr;
    IMediationInterstitialListener* interstitial = nullptr;
    IMediationRewardedListener* rewarded = nullptr;
    IMediationRevenueListener* revenue = nullptr;

    void SetTesting(bool on) override { Add("testing", on); }
    void SetSmartBanners(bool on) override { Add("smartBanners", on); }
    void SetCustomFilter(const std::string& name, int value) override {
        calls.push_back("filter " + name + " " + std::to_string(value));
    }
    void SetLocationPermissionCheck(bool on) override { Add("locationCheck", on); }
    void MuteVideosIfCallsMuted(bool on) override { Add("muteVideos", on); }
    void SetLogLevel(MediationLogLevel level) override {
        // The level is recorded by its number, so the expected lines depend on the enum's numeric
        // values.
        calls.push_back("logLevel " + std::to_string(static_cast<int>(level)));
    }
    void SetAutoCache(int types, bool on) override {
        Add("autoCache " + std::to_string(types), on);
    }
    void SetChildDirectedTreatment(bool on) override { Add("childDirected", on); }
    void DisableNetwork(const std::string& network) override {
        calls.push_back("disable " + network);
    }
    void SetBannerCallbacks(IMediationBannerListener* l) override { banner = l; }
    void SetInterstitialCallbacks(IMediationInterstitialListener* l) override { interstitial = l; }
    void SetRewardedVideoCallbacks(IMediationRewardedListener* l) override { rewarded = l; }
    void SetAdRevenueCallbacks(IMediationRevenueListener* l) override { revenue = l; }
    // Keeps the listener and answers nothing. The test calls OnInitializationFinished itself,
    // which lets it look at the provider while the answer is still open.
    void Initialize(const std::string& key, int types,
                    IMediationInitializationListener* l) override {
        init = l;
        calls.push_back("initialize " + key + " " + std::to_string(types));
    }
    void Cache(int types) override { calls.push_back("cache " + std::to_string(types)); }
    bool CanShow(int types, const std::string& placement) override {
        calls.push_back("canShow " + std::to_string(types) + " " + placement);
        // The lookup adds a false entry for a code that is not in the map yet, so asking about an
        // unset type is a valid "not ready".
        return canShow[types];
    }
    // Accepts every show, so in these tests a failed show reaches the provider only through a
    // listener callback such as OnInterstitialShowFailed.
    bool Show(int types, const std::string& placement) override {
        calls.push_back("show " + std::to_string(types) + " " + placement);
        return true;
    }
    void Hide(int types) override { calls.push_back("hide " + std::to_string(types)); }

  private:
    void Add(const std::string& name, bool on) {
        calls.push_back(name + (on ? " true" : " false"));
    }
};

// Records the provider's reports as text.
class RecordingListener : public IAdsListener {
  public:
    Strings reports;
    void OnAdDidFinishLoading(AdType t, bool s, const std::string& u) override {
        Add("load", t, s, u);
    }
    void OnAdDidShow(AdType t, bool s, const std::string& u) override { Add("show", t, s, u); }
    void OnAdDidClose(AdType t, bool f, const std::string& u) override { Add("close", t, f, u); }
    void OnAdDidClick(AdType t, const std::string& u) override {
        reports.push_back("click " + ToText(t) + " '" + u + "'");
    }
    void OnAdRevenueDidReceive(const AdRevenueData& d) override {
        // std::to_string writes six decimals, so a revenue of 0.25 is expected as 0.250000.
        reports.push_back("revenue " + d.adType() + " " + d.networkName() + " " + d.adUnitName() +
                          " " + d.demandSource() + " " + d.placement() + " " +
                          std::to_string(d.revenue()) + " " + d.currency() + " " +
                          d.revenuePrecision());
    }

  private:
    // The flag is the success of a load or a show, but for a close it tells whether the advert was
    // finished. The quotes keep a missing unit or placement visible in the compared text.
    void Add(const char* what, AdType t, bool flag, const std::string& u) {
        reports.push_back(std::string(what) + " " + ToText(t) + (flag ? " true" : " false") + " '" +
                          u + "'");
    }
};

// The networks that must be disabled for a child, in the order of the calls. The whole call list
// is compared, so a reordered, added or dropped name fails the child cases.
const Strings kChildNetworks = {
    "amazon_ads", "appnext",  "avocarrot", "facebook",  "flurry",    "inmobi",    "inner-active",
    "mailru",     "mmedia",   "mopub",     "mobvista",  "ogury",     "openx",     "pubnative",
    "smaato",     "tapjoy",   "yandex",    "appodealx", "my_target", "mintegral", "appnexus",
    "mraid",      "mraid_va", "nast",      "vast",      "vpaid",
};

// Builds a provider around a recording SDK and initialises it at once. The sdk member must stay
// declared before provider, because members are built in declaration order and the provider's
// constructor takes it.
struct ProviderFixture {
    explicit ProviderFixture(int age = 20, bool logs = false)
        : provider(AppodealAdsProvider::Config("key", true, age, false, logs), sdk) {
        // The body runs after all members are built, so the callback may write answer although it
        // is declared last. The callback holds this, so the fixture must stay where it was made.
        provider.Initialize(&listener, [this](bool ok) { answer = ok; });
    }
    std::shared_ptr<RecordingSdk> sdk = std::make_shared<RecordingSdk>();
    RecordingListener listener;
    AppodealAdsProvider provider;
    // Empty until the completion runs, which tells "no answer yet" apart from a failed
    // initialisation.
    std::optional<bool> answer;
};

}  // namespace

// Sets the child boundary between 13 and 14: ages 0 and 13 get the child treatment and the
// disabled networks, 14 does not. The logs flag varies too, choosing level 2 or 0.
TEST(AppodealAdsProviderTest, InitialisationConfiguresTheSdkByAge) {
    struct Case {
        int age;
        bool logs;
        bool child;
    };
    for (const Case c : {Case{0, false, true}, Case{13, true, true}, Case{14, false, false}}) {
        SCOPED_TRACE(c.age);
        TestHost host;
        ProviderFixture f(c.age, c.logs);
        // The comparison is exact and ordered, so this list also states that every setting reaches
        // the SDK before initialize. A new setting in the provider needs its line here, at the
        // right place.
        Strings expected = {
            "testing false",
            "smartBanners true",
            "filter appodeal_user_age " + std::to_string(c.age),
            "locationCheck false",
            "muteVideos true",
            c.logs ? "logLevel 2" : "logLevel 0",
            "autoCache 128 false",
            "autoCache 3 true",
            "autoCache 4 true",
        };
        // The child calls sit between the caching settings and initialize; the flag comes first,
        // then one disable per network.
        if (c.child) {
            expected.push_back("childDirected true");
            for (const std::string& n : kChildNetworks) expected.push_back("disable " + n);
        }
        // 135 is 128 + 4 + 3, the three codes given to autoCache above. Code 128 is part of it
        // although its automatic caching is switched off.
        expected.push_back("initialize key 135");
        EXPECT_EQ(f.sdk->calls, expected);
        EXPECT_TRUE(f.sdk->banner && f.sdk->interstitial && f.sdk->rewarded && f.sdk->revenue &&
                    f.sdk->init);
        // The recording SDK has not answered, so the completion must not have run yet.
        EXPECT_FALSE(f.answer);
    }
}

// A missing error list and an empty one both count as success; a list with entries counts as
// failure, and each entry gets a log line of its own.
TEST(AppodealAdsProviderTest, InitialisationAnswerFollowsTheErrorList) {
    using Errors = std::optional<Strings>;
    struct Case {
        Errors errors;
        bool answer;
    };
    for (const Case& c : {Case{std::nullopt, true}, Case{Strings{}, true},
                          Case{Strings{"no key", "offline"}, false}}) {
        TestHost host;
        ProviderFixture f;
        f.sdk->init->OnInitializationFinished(c.errors);
        // Compares an optional with a plain bool, so a completion that never ran fails this check
        // as well.
        EXPECT_EQ(f.answer, c.answer);
        EXPECT_TRUE(host.LogContains("TEST : onInitializationFinished"));
        // Neither error line may appear in the two successful cases, and both must appear in the
        // failed one.
        EXPECT_EQ(host.LogContains("TEST : error no key"), !c.answer);
        EXPECT_EQ(host.LogContains("TEST : error offline"), !c.answer);
    }
}

// Rewarded travels to the SDK as 128, Interstitial as 3 and BannerBottom as 8, whichever request
// is made. Preloading and hiding do not pass the placement on; readiness checks and shows do.
TEST(AppodealAdsProviderTest, RequestsUseTheTypeCodes) {
    TestHost host;
    ProviderFixture f;
    // Drops the calls made during initialisation, so the comparison below sees the requests alone.
    f.sdk->calls.clear();
    // Only code 128 is made ready. The banner's code 8 falls back to false, which gives the second
    // readiness check its expected answer.
    f.sdk->canShow[128] = true;
    f.provider.PreloadAd(AdType::Rewarded, "skip");
    f.provider.PreloadAd(AdType::Interstitial, "menu");
    f.provider.PreloadAd(AdType::BannerBottom, "bottom");
    EXPECT_TRUE(f.provider.AdIsReadyForShow(AdType::Rewarded, "skip"));
    EXPECT_FALSE(f.provider.AdIsReadyForShow(AdType::BannerBottom, "bottom"));
    f.provider.ShowAd(AdType::Interstitial, "menu");
    f.provider.HideBanner("bottom");
    // A value outside the known types stops in the provider: it leaves a log line and no SDK call,
    // so the list ends with the hide.
    f.provider.PreloadAd(static_cast<AdType>(5), "x");
    EXPECT_EQ(f.sdk->calls, (Strings{"cache 128", "cache 3", "cache 8", "canShow 128 skip",
                                     "canShow 8 bottom", "show 3 menu", "hide 8"}));
    EXPECT_TRUE(host.LogContains("AppodealAdsProvider : adType is out of range: 5"));
}

// Shows queue their placements by type. Shown and clicked reports read the front entry and leave
// it there, while a close or a failed show takes it off. With "first" and "second" queued, the
// first close reports "first", the failed show reports "second" as an unfinished close, and the
// next close finds the queue empty and reports no placement.
TEST(AppodealAdsProviderTest, SdkReportsBecomeListenerReportsWithQueuedPlacements) {
    TestHost host;
    ProviderFixture f;
    f.provider.ShowAd(AdType::Interstitial, "first");
    f.provider.ShowAd(AdType::Interstitial, "second");
    f.provider.ShowAd(AdType::Rewarded, "skip");
    // The banner does not use the queue in its reports: they carry the fixed name "banner", not
    // the "bottom" given here.
    f.provider.ShowAd(AdType::BannerBottom, "bottom");

    f.sdk->banner->OnBannerLoaded(90, false);
    f.sdk->banner->OnBannerFailedToLoad();
    f.sdk->banner->OnBannerShown();
    f.sdk->banner->OnBannerClicked();
    // A failed banner show and an expired banner produce no listener report, so the six banner
    // callbacks give four expected lines.
    f.sdk->banner->OnBannerShowFailed();
    f.sdk->banner->OnBannerExpired();
    f.sdk->interstitial->OnInterstitialLoaded(true);
    f.sdk->interstitial->OnInterstitialFailedToLoad();
    f.sdk->interstitial->OnInterstitialShown();
    f.sdk->interstitial->OnInterstitialClicked();
    f.sdk->interstitial->OnInterstitialClosed();
    f.sdk->interstitial->OnInterstitialShowFailed();
    f.sdk->interstitial->OnInterstitialClosed();
    f.sdk->interstitial->OnInterstitialExpired();
    f.sdk->rewarded->OnRewardedVideoLoaded(false);
    f.sdk->rewarded->OnRewardedVideoFailedToLoad();
    f.sdk->rewarded->OnRewardedVideoShown();
    f.sdk->rewarded->OnRewardedVideoClicked();
    // Finishing only writes a log line. The reward is decided by the flag of the close that
    // follows, here true.
    f.sdk->rewarded->OnRewardedVideoFinished(1, "coins");
    f.sdk->rewarded->OnRewardedVideoClosed(true);
    // The close above has already emptied the rewarded queue, so this failed show is reported as
    // an unfinished close without a placement.
    f.sdk->rewarded->OnRewardedVideoShowFailed();
    f.sdk->rewarded->OnRewardedVideoExpired();
    // The revenue report takes its placement from the SDK's own data. By now the interstitial
    // queue is empty, and "first" is still expected.
    f.sdk->revenue->OnAdRevenueReceived(
        {"Interstitial", "net", "unit", "src", "first", 0.25, "EUR", "estimated"});

    EXPECT_EQ(f.listener.reports,
              (Strings{
                  "load BannerBottom true 'banner'",
                  "load BannerBottom false 'banner'",
                  "show BannerBottom true 'banner'",
                  "click BannerBottom 'banner'",
                  "load Interstitial true ''",
                  "load Interstitial false ''",
                  "show Interstitial true 'first'",
                  "click Interstitial 'first'",
                  "close Interstitial false 'first'",
                  "close Interstitial false 'second'",
                  "close Interstitial false ''",
                  "load Rewarded true ''",
                  "load Rewarded false ''",
                  "show Rewarded true 'skip'",
                  "click Rewarded 'skip'",
                  "close Rewarded true 'skip'",
                  "close Rewarded false ''",
                  "revenue Interstitial net unit src first 0.250000 EUR estimated",
              }));
    // The height given with the loaded banner stays, although a failed load, a failed show and an
    // expiry came after it.
    EXPECT_EQ(f.provider.CurrentBannerHeight(), 90);
    // Covers the callbacks that leave a log line, including those that never become a listener
    // report, such as the expiries and the finished video.
    for (const char* line :
         {"Failed to show interstitial ad. Placement: second", "Interstitial ad expired",
          "Rewarded video finished loading", "Rewarded video failed to load",
          "Rewarded video finished", "Rewarded video closed",
          "Rewarded video show failed. Placement: ", "Rewarded ad expired"}) {
        EXPECT_TRUE(host.LogContains(line)) << line;
    }
}

namespace {

// Joins manager, provider and desktop SDK on one host. The host is declared first, so it is
// running before the constructor's body needs it and is destroyed after the other members.
struct DesktopFixture {
    explicit DesktopFixture(bool failToLoad = false) {
        DesktopAdSettings settings;
        settings.loadDelaySeconds = 0;
        // Leaves time for a test to close the advert early, while a test that waits for the end
        // needs only about a second of stepped time.
        settings.advertSeconds = 1;
        settings.failToLoad = failToLoad;
        auto provider = std::make_shared<AppodealAdsProvider>(
            AppodealAdsProvider::Config("key", true, 20, true, false),
            std::make_shared<DesktopAdMediationSdk>(settings));
        // This only starts the initialisation. Tests step the host until initialised holds a value
        // before they rely on the answer.
        AdsManager::Instance().InitializeAdNetworks(provider,
                                                    [this](bool ok) { initialised = ok; });
    }
    TestHost host;
    AdEventLog events;
    std::optional<bool> initialised;
};

// Returns the first live object of that name, or null. Objects already marked for destruction are
// skipped, so a closed advert counts as gone even while the engine still lists it. The engine owns
// the object, so do not keep the pointer across frames that may destroy it.
engine::GameObject* FindObject(const std::string& name) {
    for (auto& go : engine::Engine::Current().objects())
        if (go->name() == name && !go->destroying()) return go.get();
    return nullptr;
}

}  // namespace

// Lets the advert run to its end without touching the close button, the one way in these desktop
// tests to a true answer.
TEST(DesktopAdMediationSdkTest, RewardedAdvertShowsAnOverlayAndRewardsAfterItsTime) {
    DesktopFixture f;
    auto& ads = AdsManager::Instance();
    ASSERT_TRUE(f.host.StepUntil([&] { return f.initialised.has_value(); }));
    EXPECT_TRUE(*f.initialised);
    // The test asks for no banner, so the height of 50 has to come from a load that starts by
    // itself after the initialisation.
    ASSERT_TRUE(f.host.StepUntil([&] { return ads.CurrentBannerHeight() == 50; }));

    ads.PreloadAd(AdType::Rewarded, "skip", false);
    ASSERT_TRUE(
        f.host.StepUntil([&] { return ads.AdIsReadyForShow(AdType::Rewarded, "skip"); }));
    std::optional<bool> rewarded;
    ads.ShowAd(AdType::Rewarded, "skip", [&](bool r) { rewarded = r; });

    // No frame is stepped between ShowAd and this lookup, so the overlay must be built within the
    // call.
    engine::GameObject* overlay = FindObject("DesktopAdvert");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetComponent<engine::Canvas>()->sortingOrder(), 32000);
    auto* title =
        overlay->transform()->Find("Panel/Text")->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(title->text(), "Advert");
    EXPECT_NE(overlay->transform()
                  ->Find("Panel/SafeArea/CloseButton")
                  ->gameObject()
                  ->GetComponent<engine::Button>(),
              nullptr);

    ASSERT_TRUE(f.host.StepUntil([&] { return rewarded.has_value(); }));
    EXPECT_TRUE(*rewarded);
    // By the time the answer arrives the overlay must already be gone, so the app is not called
    // back beneath a visible advert.
    EXPECT_EQ(FindObject("DesktopAdvert"), nullptr);
    // On a close the manager raises the hide event last, so once that line is there the show,
    // revenue and reward lines must be there too. Their order is not checked here.
    ASSERT_TRUE(f.host.StepUntil([&] {
        return std::find(f.events.lines.begin(), f.events.lines.end(),
                         "AdDidHide Rewarded 'skip'") != f.events.lines.end();
    }));
    for (const char* line :
         {"AdDidShow Rewarded 'skip'", "AdRevenueDidReceive skip", "AdRewardDidReceive skip"}) {
        EXPECT_NE(std::find(f.events.lines.begin(), f.events.lines.end(), line),
                  f.events.lines.end())
            << line;
    }
}

// Closes the advert before its one second has passed. The completion must still run, with false.
TEST(DesktopAdMediationSdkTest, ClosingARewardedAdvertEarlyGivesNoReward) {
    DesktopFixture f;
    auto& ads = AdsManager::Instance();
    ASSERT_TRUE(f.host.StepUntil([&] { return f.initialised.has_value(); }));
    ads.PreloadAd(AdType::Rewarded, "skip", false);
    ASSERT_TRUE(
        f.host.StepUntil([&] { return ads.AdIsReadyForShow(AdType::Rewarded, "skip"); }));
    std::optional<bool> rewarded;
    ads.ShowAd(AdType::Rewarded, "skip", [&](bool r) { rewarded = r; });

    engine::GameObject* overlay = FindObject("DesktopAdvert");
    ASSERT_NE(overlay, nullptr);
    // Invokes the click handler directly, so layout and hit testing play no part here; the back
    // key test below taps the button through the input.
    overlay->transform()
        ->Find("Panel/SafeArea/CloseButton")
        ->gameObject()
        ->GetComponent<engine::Button>()
        ->onClick.Invoke();
    ASSERT_TRUE(f.host.StepUntil([&] { return rewarded.has_value(); }));
    EXPECT_FALSE(*rewarded);
}

// While a full-screen advert shows, the back key is the advert's: it closes the advert and
// reaches nothing else. When the advert goes (by the key, its button or its time), a tap that
// lands at once still reaches nothing beneath; a moment later the app has its touches and its key
// again.
TEST(DesktopAdMediationSdkTest, TheBackKeyIsTheAdvertsAndATapAsItClosesReachesNothingBeneath) {
    enum class End { BackKey, CloseButton, Time };
    struct Case {
        AdType type;
        End end;
    };
    // The cases spread three ways of closing over both types rather than trying each pair.
    for (Case c : {Case{AdType::Rewarded, End::BackKey}, Case{AdType::Interstitial, End::BackKey},
                   Case{AdType::Rewarded, End::CloseButton}, Case{AdType::Interstitial, End::Time}}) {
        SCOPED_TRACE(testing::Message() << ToText(c.type) << " " << static_cast<int>(c.end));
        DesktopFixture f;
        // The app's own receiver of the back key. The final check, where backs reaches 1, shows
        // that the zeros before it mean a blocked key and not a missing receiver.
        engine::GameObject::Create("DeviceEvents")->AddComponent<Kestrova::DeviceEventsManager>();
        int backs = 0;
        // The event is static and the handler refers to this pass's local counter, so the token is
        // kept to remove the handler at the end of the pass.
        const int backToken = Kestrova::DeviceEventsManager::HardwareBackBtnTappedEvent.Add([&backs] { ++backs; });
        // A button over the whole screen beneath the advert.
        auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Screen");
        canvas->AddComponent<engine::Canvas>();
        auto* under = engine::GameObject::CreateWith<engine::RectTransform>("Beneath", canvas->transform());
        auto* rect = static_cast<engine::RectTransform*>(under->transform());
        // Anchors from 0 to 1 with no size delta stretch the button to its parent's edges, so the
        // middle of the screen lies on it.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        under->AddComponent<engine::Image>();
        int taps = 0;
        under->AddComponent<engine::Button>()->onClick.AddListener([&taps] { ++taps; });
        const engine::Vector2 middle{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
        // Holds the key for one frame and releases it in the next. Each change gets its own step,
        // so both edges are seen.
        auto pressBack = [&] {
            engine::Input::InjectKey(engine::KeyCode::Escape, true);
            f.host.Step();
            engine::Input::InjectKey(engine::KeyCode::Escape, false);
            f.host.Step();
        };

        auto& ads = AdsManager::Instance();
        ASSERT_TRUE(f.host.StepUntil([&] { return f.initialised.has_value(); }));
        ads.PreloadAd(c.type, "place", false);
        ASSERT_TRUE(f.host.StepUntil([&] { return ads.AdIsReadyForShow(c.type, "place"); }));
        std::optional<bool> result;
        ads.ShowAd(c.type, "place", [&](bool r) { result = r; });
        ASSERT_NE(FindObject("DesktopAdvert"), nullptr);
        f.host.Step();
        engine::testing::Tap(f.host, middle);
        EXPECT_EQ(taps, 0) << "the advert covers the screen";

        if (c.end == End::BackKey) pressBack();
        // Taps at the button's real position, so the input has to reach it through the overlay.
        if (c.end == End::CloseButton)
            engine::testing::Tap(f.host, engine::testing::CenterOf(static_cast<engine::RectTransform*>(
                                             FindObject("CloseButton")->transform())));
        // Waits for the one-second advert to end by itself. The limit of 120 frames keeps an
        // advert that never ends from hanging the test; the assertion below then reports it.
        if (c.end == End::Time)
            for (int frame = 0; frame < 120 && FindObject("DesktopAdvert"); ++frame) f.host.Step();
        ASSERT_EQ(FindObject("DesktopAdvert"), nullptr) << "the advert went";
        // The advert is gone but its close guard still stands, so this tap and the key press after
        // it must both be swallowed.
        engine::testing::Tap(f.host, middle);
        pressBack();
        EXPECT_EQ(taps, 0) << "a tap as the advert closes reaches nothing beneath";
        EXPECT_EQ(backs, 0) << "the back key never reaches the app while the advert has it";
        ASSERT_TRUE(f.host.StepUntil([&] { return result.has_value(); }));
        // True needs a rewarded advert that ran its full time. None of the four cases is one, so
        // each expects false; the first desktop test covers the rewarded end.
        EXPECT_EQ(*result, c.type == AdType::Rewarded && c.end == End::Time);

        // After 0.6 seconds the guard must be gone. The same tap and key now count once each,
        // which also shows that the swallowed ones were dropped and not merely delayed.
        f.host.StepSeconds(0.6f);
        EXPECT_EQ(FindObject("DesktopAdvertCloseGuard"), nullptr);
        engine::testing::Tap(f.host, middle);
        pressBack();
        EXPECT_EQ(taps, 1);
        EXPECT_EQ(backs, 1);
        Kestrova::DeviceEventsManager::HardwareBackBtnTappedEvent.Remove(backToken);
    }
}

// One look for every full-screen advert: opaque, its title from the text source, its close button
// inside the safe area and a fifth of the safe area's height below its top.
TEST(DesktopAdMediationSdkTest, FullScreenAdvertsAreOpaqueWithTheirTitleFromTheTexts) {
    for (AdType type : {AdType::Rewarded, AdType::Interstitial}) {
        SCOPED_TRACE(ToText(type));
        TestHost host({.screen_width = 1125, .screen_height = 2436, .safe_area = engine::Rect{0, 102, 1125, 2202}});
        DesktopAdSettings settings;
        settings.loadDelaySeconds = 0;
        // Knows a single key and returns any other unchanged, so the title check fails if the
        // overlay asks for a different key or uses a fixed text.
        settings.text = [](const std::string& key) { return key == "kAdvert" ? std::string("Реклама") : key; };
        auto provider = std::make_shared<AppodealAdsProvider>(AppodealAdsProvider::Config("key", true, 20, true, false),
                                                              std::make_shared<DesktopAdMediationSdk>(settings));
        std::optional<bool> initialised;
        AdsManager::Instance().InitializeAdNetworks(provider, [&](bool ok) { initialised = ok; });
        auto& ads = AdsManager::Instance();
        ASSERT_TRUE(host.StepUntil([&] { return initialised.has_value(); }));
        ads.PreloadAd(type, "place", false);
        ASSERT_TRUE(host.StepUntil([&] { return ads.AdIsReadyForShow(type, "place"); }));
        ads.ShowAd(type, "place", [](bool) {});
        host.Step(2);
        engine::GameObject* overlay = FindObject("DesktopAdvert");
        ASSERT_NE(overlay, nullptr);
        auto* panel = overlay->transform()->Find("Panel")->gameObject()->GetComponent<engine::Image>();
        EXPECT_EQ(panel->color().a, 1.0f);
        EXPECT_EQ(overlay->transform()->Find("Panel/Text")->gameObject()->GetComponent<engine::Text>()->text(), "Реклама");
        // The checks below use entry 0 as the bottom-left corner and entry 2 as the top-right one.
        engine::Vector3 corners[4];
        static_cast<engine::RectTransform*>(FindObject("CloseButton")->transform())->GetWorldCorners(corners);
        const engine::Rect safe = engine::Screen::safeArea();
        // Screen-overlay world units are screen pixels, origin bottom-left.
        EXPECT_GE(corners[0].x, safe.x);
        EXPECT_LE(corners[2].x, safe.x + safe.width);
        EXPECT_GE(corners[0].y, safe.y);
        // On this screen the button's top edge is expected at 102 + 2202 * 0.8 = 1863.6, give or
        // take one pixel.
        EXPECT_NEAR(corners[2].y, safe.y + safe.height * 0.8f, 1.0f);
    }
}

// With every load failing, the show is refused before any overlay is built.
TEST(DesktopAdMediationSdkTest, FailingLoadsLeaveShowsRefused) {
    DesktopFixture f(true);
    auto& ads = AdsManager::Instance();
    ASSERT_TRUE(f.host.StepUntil([&] { return f.initialised.has_value(); }));
    ads.PreloadAd(AdType::Rewarded, "skip", false);
    // A failed load raises no ad event, so the manager's log line is the sign to wait for.
    ASSERT_TRUE(f.host.StepUntil([&] {
        return f.host.LogContains("OnAdDidFinishLoading: Rewarded. Success: false");
    }));

    std::optional<bool> rewarded;
    ads.ShowAd(AdType::Rewarded, "skip", [&](bool r) { rewarded = r; });
    // No frame passes after ShowAd, so the refusal must be answered within the call.
    EXPECT_EQ(rewarded, false);
    EXPECT_EQ(FindObject("DesktopAdvert"), nullptr);
    // The banner's own load fails too, so no height is ever reported.
    EXPECT_EQ(ads.CurrentBannerHeight(), 0);
}

// An error reported by the desktop back end must pass through the provider's log and come out of
// the manager as a false answer, not as a missing one.
TEST(DesktopAdMediationSdkTest, EmptyAppKeyFailsTheInitialisation) {
    TestHost host;
    DesktopAdSettings settings;
    settings.loadDelaySeconds = 0;
    auto provider = std::make_shared<AppodealAdsProvider>(
        AppodealAdsProvider::Config("", false, 0, false, false),
        std::make_shared<DesktopAdMediationSdk>(settings));
    std::optional<bool> initialised;
    AdsManager::Instance().InitializeAdNetworks(provider, [&](bool ok) { initialised = ok; });
    ASSERT_TRUE(host.StepUntil([&] { return initialised.has_value(); }));
    EXPECT_FALSE(*initialised);
    EXPECT_TRUE(host.LogContains("TEST : error The app key is empty"));
}

// Reports come on the main thread once their delay of the host's stepped time has passed, however
// fast the frames run; a back end released first reports nothing.
TEST(DesktopAdMediationSdkTest, ReportsComeOnTheMainThreadOnceTheirSteppedDelayHasPassed) {
    // Counts the answers and notes the thread of the latest, so the test can tell a missing
    // answer, a repeated one and one from another thread apart.
    struct InitRecorder : IMediationInitializationListener {
        int answers = 0;
        std::thread::id thread;
        void OnInitializationFinished(const std::optional<std::vector<std::string>>&) override {
            ++answers;
            thread = std::this_thread::get_id();
        }
    };
    TestHost host;
    // Lives outside the block below because the SDK keeps a pointer to it and the last check reads
    // it after the SDK is gone.
    InitRecorder rec;
    {
        DesktopAdMediationSdk sdk(DesktopAdSettings{.loadDelaySeconds = 0.5});
        sdk.Initialize("key", MediationAdTypes::RewardedVideo, &rec);
        // 0.4 seconds is short of the 0.5 second delay; the further 0.2 brings the total to 0.6
        // and past it.
        host.StepSeconds(0.4f);
        EXPECT_EQ(rec.answers, 0);
        host.StepSeconds(0.2f);
        EXPECT_EQ(rec.answers, 1);
        EXPECT_EQ(rec.thread, std::this_thread::get_id());
        // The automatic load after the initialisation takes its own delay.
        EXPECT_FALSE(sdk.CanShow(MediationAdTypes::RewardedVideo, "place"));
        // The load starts with the answer, so at 0.6 seconds in total its own half second is not
        // over. Another 0.6 takes it past the end.
        host.StepSeconds(0.6f);
        EXPECT_TRUE(sdk.CanShow(MediationAdTypes::RewardedVideo, "place"));
        // Starts a second answer that would be due in half a second; the block ends first and
        // releases the SDK with the answer pending.
        sdk.Initialize("key", MediationAdTypes::RewardedVideo, &rec);
    }
    // Steps well past the time the pending answer was due, so the count would be 2 if it had
    // survived.
    host.StepSeconds(1);
    EXPECT_EQ(rec.answers, 1) << "a released back end reports nothing";
}
