/*
 * Tests the ads manager singleton, mostly against a provider whose readiness, answers and reports
 * the test controls. Requests go down as recorded calls, and reports come back through the
 * listener handed over at initialisation. The manager applies reports on a later frame, so tests
 * send a report, step the host and only then compare the event lines. They count on a fresh
 * TestHost giving a manager without earlier state. The later tests cover the stored interstitial
 * time, music, worker threads, asynchronous initialisation and the dummy provider.
 */
#include "core/ads/ads_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ads_test_support.h"
#include "core/ads/dummy_ads_provider.h"
#include "core/sound/sounds_manager.h"
#include "engine/audio/audio.h"
#include "engine/platform/prefs.h"
#include "engine/testing/test_host.h"

using namespace Kestrova::Runtime::Managers::Ads;
using ads_test::AdEventLog;
using engine::testing::TestHost;
using Strings = std::vector<std::string>;

namespace {

// A back end the test drives: readiness is set by hand, calls are recorded, and reports are sent
// through `listener` when the test says so.
class FakeProvider : public IAdsProvider {
  public:
    // Borrowed from the manager and null until Initialize has run.
    IAdsListener* listener = nullptr;
    // Kept after its first use, so a test can answer late, twice or from another thread.
    std::function<void(bool)> answer;
    // Has three states: true or false answers inside Initialize, while empty leaves the answer to
    // the test.
    std::optional<bool> answerAtOnce = true;
    std::map<AdType, bool> ready;
    Strings calls;

    // Stores the listener and records the call before answering, so a completion that runs at once
    // finds both in place.
    void Initialize(IAdsListener* l, std::function<void(bool)> completion) override {
        listener = l;
        answer = std::move(completion);
        calls.push_back("Initialize");
        if (answerAtOnce) answer(*answerAtOnce);
    }
    void UpdateAdTrackingConsent(bool hasConsent) override {
        calls.push_back(std::string("Consent ") + (hasConsent ? "true" : "false"));
    }
    void PreloadAd(AdType t, const std::string& p) override {
        calls.push_back("Preload " + ToText(t) + " " + p);
    }
    // Readiness checks are not recorded, so calls holds requests only. A type that was not set
    // reads as not ready.
    bool AdIsReadyForShow(AdType t, const std::string&) override { return ready[t]; }
    void ShowAd(AdType t, const std::string& p) override {
        calls.push_back("Show " + ToText(t) + " " + p);
    }
    void HideBanner(const std::string& p) override { calls.push_back("HideBanner '" + p + "'"); }
    // A fixed height other than 0, so a manager that returns 0 has not passed the provider's value
    // on.
    int CurrentBannerHeight() override { return 50; }
};

// Holds what a completion was given. An empty value means it has not run, which tests must tell
// apart from a refusal, recorded as false.
struct Answer {
    std::optional<bool> value;
    std::function<void(bool)> Capture() {
        // The callback writes into this object, so the Answer must outlive it and must not be
        // moved.
        return [this](bool v) { value = v; };
    }
};

class AdsManagerTest : public ::testing::Test {
  protected:
    AdsManager& Ads() { return AdsManager::Instance(); }
    void Initialize() {
        Ads().InitializeAdNetworks(provider);
        // Removes the "Initialize" line, so tests compare only what they ask for themselves.
        provider->calls.clear();
    }

    TestHost host;
    std::shared_ptr<FakeProvider> provider = std::make_shared<FakeProvider>();
    AdEventLog events;
};

}  // namespace

TEST(AdsManagerGateTest, ShowAdIsRefusedUnlessInitialisedAndReady) {
    const AdType unknown = static_cast<AdType>(7);
    struct Case {
        std::optional<bool> initialisation;  // nullopt: never initialised
        bool ready;
        AdType type;
        std::optional<bool> answer;  // what the completion got at once
        bool shown;
    };
    // Each refused case fails one condition: no initialisation, a failed one, an advert that is
    // not ready, or an unknown type. A show that goes through leaves the completion open, since
    // the advert has only started.
    const Case cases[] = {
        {std::nullopt, true, AdType::Rewarded, false, false},
        {false, true, AdType::Interstitial, false, false},
        {true, false, AdType::Rewarded, false, false},
        {true, false, AdType::BannerBottom, false, false},
        {true, true, AdType::BannerBottom, std::nullopt, true},
        {true, true, AdType::Rewarded, std::nullopt, true},
        {true, true, AdType::Interstitial, std::nullopt, true},
        {true, true, unknown, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << ToText(c.type) << " ready " << c.ready << " init "
                     << (c.initialisation ? (*c.initialisation ? "true" : "false") : "none"));
        TestHost host;
        AdEventLog events;
        auto provider = std::make_shared<FakeProvider>();
        provider->ready[c.type] = c.ready;
        provider->answerAtOnce = c.initialisation;
        // In the case without initialisation the manager never gets this provider, so its
        // readiness cannot matter and its call list stays empty.
        if (c.initialisation) AdsManager::Instance().InitializeAdNetworks(provider);

        Answer answer;
        AdsManager::Instance().ShowAd(c.type, "menu", answer.Capture());

        EXPECT_EQ(answer.value, c.answer);
        // The empty check must come first, because back() on an empty list is undefined and one
        // case leaves the list empty.
        const bool shown = !provider->calls.empty() &&
                           provider->calls.back() == "Show " + ToText(c.type) + " menu";
        EXPECT_EQ(shown, c.shown);
        // No frame has been stepped, so AdWillShow must be raised within the ShowAd call, and a
        // refused show raises nothing.
        EXPECT_EQ(events.lines, c.shown ? Strings{"AdWillShow " + ToText(c.type)} : Strings{});
        EXPECT_EQ(AdsManager::Instance().CurrentBannerHeight(),
                  c.initialisation.value_or(false) ? 50 : 0);
        EXPECT_EQ(host.LogContains("AdsManager : adType is out of range: 7"), c.type == unknown);
    }
}

// Before initialisation, requests reach neither the provider nor the event log. Afterwards a hide
// raises its event within the call, without waiting for a frame.
TEST_F(AdsManagerTest, NothingReachesTheProviderBeforeInitialisation) {
    Ads().PreloadAd(AdType::Rewarded, "skip", true);
    Ads().UpdateAdTrackingConsent(true);
    Ads().HideBanner();
    EXPECT_FALSE(Ads().AdIsReadyForShow(AdType::BannerBottom, ""));
    EXPECT_TRUE(provider->calls.empty());
    EXPECT_TRUE(events.lines.empty());

    Initialize();
    Ads().UpdateAdTrackingConsent(false);
    Ads().HideBanner();
    EXPECT_EQ(provider->calls, (Strings{"Consent false", "HideBanner ''"}));
    EXPECT_EQ(events.lines, Strings{"AdDidHide BannerBottom ''"});
}

TEST_F(AdsManagerTest, RewardedPreloadIsAskedOnceUntilItsLoadReportUnlessForced) {
    Initialize();
    Ads().PreloadAd(AdType::Rewarded, "skip", false);
    Ads().PreloadAd(AdType::Rewarded, "skip", false);
    Ads().PreloadAd(AdType::Rewarded, "skip", true);
    // Three requests give two calls: the second is held back because a load is already under way,
    // and the third gets through because it is forced.
    EXPECT_EQ(provider->calls, (Strings{"Preload Rewarded skip", "Preload Rewarded skip"}));

    // A failed load clears the request and raises nothing.
    provider->listener->OnAdDidFinishLoading(AdType::Rewarded, false, "");
    host.Step();
    EXPECT_TRUE(events.lines.empty());
    EXPECT_TRUE(host.LogContains("OnAdDidFinishLoading: Rewarded. Success: false"));
    Ads().PreloadAd(AdType::Rewarded, "skip", false);
    // The third call shows that the failed load cleared the pending request; otherwise this
    // unforced one would have been held back.
    EXPECT_EQ(provider->calls.size(), 3u);

    provider->listener->OnAdDidFinishLoading(AdType::Rewarded, true, "unit");
    host.Step();
    // A rewarded load raises its own event first and the general one after it.
    EXPECT_EQ(events.lines, (Strings{"RewardedAdDidLoad", "AdDidLoad Rewarded 'unit'"}));

    // A ready advert of any type is not asked for again.
    provider->calls.clear();
    provider->ready[AdType::Rewarded] = true;
    provider->ready[AdType::Interstitial] = true;
    // Forcing only gets past a pending request, not past an advert that is ready.
    Ads().PreloadAd(AdType::Rewarded, "skip", true);
    Ads().PreloadAd(AdType::Interstitial, "menu", false);
    provider->ready[AdType::Interstitial] = false;
    // Interstitials have no pending check: once not ready, two unforced requests in a row both
    // reach the provider.
    Ads().PreloadAd(AdType::Interstitial, "menu", false);
    Ads().PreloadAd(AdType::Interstitial, "menu", false);
    EXPECT_EQ(provider->calls, (Strings{"Preload Interstitial menu", "Preload Interstitial menu"}));
}

TEST_F(AdsManagerTest, RewardedCloseAnswersTheCallbackOnTheNextFrame) {
    // Both passes use the same manager and provider, so the second also covers initialising again.
    // The event lines are cleared for that reason.
    for (bool finished : {true, false}) {
        SCOPED_TRACE(finished);
        Initialize();
        events.lines.clear();
        provider->ready[AdType::Rewarded] = true;
        Answer answer;
        Ads().ShowAd(AdType::Rewarded, "skip", answer.Capture());
        provider->listener->OnAdDidShow(AdType::Rewarded, true, "skip");
        provider->listener->OnAdDidClose(AdType::Rewarded, finished, "skip");
        EXPECT_FALSE(answer.value);  // nothing is handled on the reporting call

        host.Step();
        EXPECT_EQ(answer.value, finished);
        // The completion is answered either way, but the reward event comes only for a finished
        // advert, between the show and the hide.
        Strings expected{"AdWillShow Rewarded", "AdDidShow Rewarded 'skip'"};
        if (finished) expected.push_back("AdRewardDidReceive skip");
        expected.push_back("AdDidHide Rewarded 'skip'");
        EXPECT_EQ(events.lines, expected);
        EXPECT_TRUE(host.LogContains(std::string("OnAdDidClose: Rewarded. RewardedFinished: ") +
                                     (finished ? "true" : "false")));
    }
}

// The manager keeps one pending completion for rewarded adverts. A newer show answers the old one
// with false, while ClearAdsCallbacks forgets pending ones without any answer.
TEST_F(AdsManagerTest, PendingCallbacksAreAnsweredFalseWhenReplacedAndDroppedWhenCleared) {
    Initialize();
    provider->ready[AdType::Rewarded] = true;
    provider->ready[AdType::Interstitial] = true;
    Answer first, second, interstitial;
    Ads().ShowAd(AdType::Rewarded, "a", first.Capture());
    Ads().ShowAd(AdType::Rewarded, "b", second.Capture());
    // Checked without a step: the replaced completion is answered inside the second ShowAd.
    EXPECT_EQ(first.value, false);
    EXPECT_FALSE(second.value);

    provider->listener->OnAdDidClose(AdType::Rewarded, true, "b");
    host.Step();
    EXPECT_EQ(second.value, true);

    Answer cleared;
    Ads().ShowAd(AdType::Rewarded, "c", cleared.Capture());
    Ads().ShowAd(AdType::Interstitial, "d", interstitial.Capture());
    Ads().ClearAdsCallbacks();
    // The close reports still arrive after the clearing and must find no completion to call.
    provider->listener->OnAdDidClose(AdType::Rewarded, true, "c");
    provider->listener->OnAdDidClose(AdType::Interstitial, false, "d");
    host.Step();
    EXPECT_FALSE(cleared.value);
    EXPECT_FALSE(interstitial.value);
}

// A hide asked for before initialisation is remembered until the banner loads. A banner show
// cancels it even when that show is itself refused, as it is here.
TEST(AdsManagerBannerTest, BannerLoadedAfterAHideRequestIsHiddenAgainUnlessShownSince) {
    for (bool showInBetween : {false, true}) {
        SCOPED_TRACE(showInBetween);
        // A new host for each pass keeps the hide request of the first pass out of the second.
        TestHost fresh;
        AdEventLog log;
        auto backend = std::make_shared<FakeProvider>();
        auto& ads = AdsManager::Instance();
        ads.HideBanner();
        Answer refused;
        if (showInBetween) ads.ShowAd(AdType::BannerBottom, "", refused.Capture());
        EXPECT_EQ(refused.value, showInBetween ? std::optional<bool>(false) : std::nullopt);

        ads.InitializeAdNetworks(backend);
        backend->listener->OnAdDidFinishLoading(AdType::BannerBottom, true, "banner");
        fresh.Step();
        if (showInBetween) {
            EXPECT_EQ(log.lines, Strings{"AdDidLoad BannerBottom 'banner'"});
        } else {
            // The remembered hide is carried out before the load event is raised, hence this
            // order, and it reaches the provider as a call of its own.
            EXPECT_EQ(log.lines,
                      (Strings{"AdDidHide BannerBottom ''", "AdDidLoad BannerBottom 'banner'"}));
            EXPECT_EQ(backend->calls.back(), "HideBanner ''");
        }
    }
}

// A banner has no completion and no reward, so its close report raises no event, unlike a close of
// the full-screen types.
TEST_F(AdsManagerTest, ABannerCloseReportOnlyLogs) {
    Initialize();
    provider->listener->OnAdDidClose(AdType::BannerBottom, false, "banner");
    host.Step();
    EXPECT_TRUE(events.lines.empty());
    EXPECT_TRUE(host.LogContains("OnAdDidClose: BannerBottom. RewardedFinished: false"));
}

TEST(AdsManagerInterstitialTest, CloseIsStoredAndFlushedAndStartsTheInterval) {
    // The prefs go to a real file, which the test can read back and which is still there after the
    // restart.
    TestHost host({.file_prefs = true});
    AdEventLog events;
    auto provider = std::make_shared<FakeProvider>();
    provider->ready[AdType::Interstitial] = true;
    auto& ads = AdsManager::Instance();
    ads.InitializeAdNetworks(provider);
    ads.SetInterstitialInterval(600);
    EXPECT_TRUE(host.LogContains("Set interstitial interval = 600"));

    // The stored default (1970) lets the first one through.
    Answer first;
    ads.ShowAd(AdType::Interstitial, "menu", first.Capture());
    provider->listener->OnAdDidClose(AdType::Interstitial, false, "menu");
    host.Step();
    // An interstitial has no reward, so its normal end also answers false. The recorded show event
    // tells it apart from a refusal.
    EXPECT_EQ(first.value, false);
    EXPECT_EQ(events.lines, (Strings{"AdWillShow Interstitial", "AdDidHide Interstitial 'menu'"}));

    // The cast throws if the store is not a file store. Reading the file directly shows that the
    // close time was written out, not just held in memory.
    const auto& store = dynamic_cast<const engine::FilePrefStore&>(engine::PlayerPrefs::Store());
    std::ifstream in(store.File());
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_NE(saved.str().find(AdsManager::k_interstitialLastPresentedTime), std::string::npos);

    // Within the interval, also after a restart: refused without an event or a show.
    host.Restart();
    AdEventLog afterRestart;
    auto second = std::make_shared<FakeProvider>();
    second->ready[AdType::Interstitial] = true;
    // Fetched again because the earlier reference belongs to the run before the restart.
    auto& restarted = AdsManager::Instance();
    restarted.InitializeAdNetworks(second);
    // The interval is given again here; the close time has to come back from the stored prefs for
    // the refusal below.
    restarted.SetInterstitialInterval(600);
    Answer refused;
    restarted.ShowAd(AdType::Interstitial, "menu", refused.Capture());
    EXPECT_EQ(refused.value, false);
    EXPECT_TRUE(afterRestart.lines.empty());
    // Without any show in this run, only the stored time can cause the refusal, and the provider
    // is never asked to show.
    EXPECT_EQ(second->calls, Strings{"Initialize"});

    // An interval of 0 lifts the limit although the stored close time is still recent.
    restarted.SetInterstitialInterval(0);
    restarted.ShowAd(AdType::Interstitial, "menu", refused.Capture());
    EXPECT_EQ(second->calls.back(), "Show Interstitial menu");
}

// The stored text has the shape of a date but is none: neither 13 nor 45 leaves a valid day and
// month in either order, and 99 is no hour. It must not block the show.
TEST(AdsManagerInterstitialTest, DamagedStoredCloseTimeCountsAsNeverShown) {
    TestHost host;
    engine::PlayerPrefs::SetString(AdsManager::k_interstitialLastPresentedTime,
                                   "13/45/2024 99:00:00");
    auto provider = std::make_shared<FakeProvider>();
    provider->ready[AdType::Interstitial] = true;
    auto& ads = AdsManager::Instance();
    ads.InitializeAdNetworks(provider);
    ads.SetInterstitialInterval(600);
    Answer answer;
    ads.ShowAd(AdType::Interstitial, "menu", answer.Capture());
    // Empty means the show was accepted and waits for its close; a refusal would have given false
    // at once.
    EXPECT_FALSE(answer.value);
    EXPECT_EQ(provider->calls.back(), "Show Interstitial menu");
}

TEST(AdsManagerMusicTest, RewardedAdvertPausesTheMusicUnlessInteractionsAreDisabled) {
    using Rezuvoro::Managers::Sounds::SoundsManager;
    for (bool disabled : {false, true}) {
        SCOPED_TRACE(disabled);
        TestHost host;
        engine::AudioSource* music = nullptr;
        engine::BuildDeferred([&] {
            engine::GameObject* go = engine::GameObject::Create("Sounds");
            music = go->AddComponent<engine::AudioSource>();
            // Keeps the source silent at start, so the playing state checked below comes from
            // PlayMusic.
            music->SetPlayOnAwake(false);
            go->AddComponent<SoundsManager>()->musicSource = music;
        });
        host.Step();
        SoundsManager::Instance()->PlayMusic(engine::AudioClip::Create("theme", 600));
        ASSERT_TRUE(music->isPlaying());

        auto provider = std::make_shared<FakeProvider>();
        provider->ready[AdType::Rewarded] = true;
        auto& ads = AdsManager::Instance();
        ads.InitializeAdNetworks(provider);
        ads.DisableSoundManagerInteractions(disabled);
        // An empty completion is allowed; the close below must cope with having nobody to answer.
        ads.ShowAd(AdType::Rewarded, "skip", {});
        // Read before any frame is stepped, so the pause has to happen within ShowAd. With
        // interactions disabled the music plays on.
        EXPECT_EQ(music->isPlaying(), disabled);

        provider->listener->OnAdDidClose(AdType::Rewarded, true, "skip");
        host.Step();
        // The music plays in both passes: resumed by the close in the first, never paused in the
        // second.
        EXPECT_TRUE(music->isPlaying());
    }
}

// The scene has no SoundsManager, so the pausing and resuming around a rewarded advert must do
// without one and still answer.
TEST_F(AdsManagerTest, RewardedAdvertWithoutASoundManagerStillRuns) {
    Initialize();
    provider->ready[AdType::Rewarded] = true;
    Answer answer;
    Ads().ShowAd(AdType::Rewarded, "skip", answer.Capture());
    provider->listener->OnAdDidClose(AdType::Rewarded, true, "skip");
    host.Step();
    EXPECT_EQ(answer.value, true);
}

TEST_F(AdsManagerTest, ReportsFromAWorkerThreadAreAppliedOnTheMainThreadInOrder) {
    // Leaves the answer to the worker thread, so that it takes the same route as the reports after
    // it.
    provider->answerAtOnce = std::nullopt;
    std::optional<std::thread::id> answeredOn;
    Ads().InitializeAdNetworks(provider, [&](bool ok) {
        EXPECT_TRUE(ok);
        answeredOn = std::this_thread::get_id();
    });
    provider->ready[AdType::Rewarded] = true;

    std::thread sdk([this] {
        provider->answer(true);
        IAdsListener* l = provider->listener;
        l->OnAdDidFinishLoading(AdType::Rewarded, true, "unit");
        l->OnAdDidShow(AdType::Rewarded, true, "skip");
        l->OnAdDidClick(AdType::Rewarded, "skip");
        l->OnAdRevenueDidReceive(
            AdRevenueData("RewardedVideo", "net", "unit", "src", "skip", 0.5, "USD", "exact"));
        l->OnAdDidClose(AdType::Rewarded, true, "skip");
    });
    // Joining before the checks means the two threads never touch the fake or the event log at the
    // same time, so neither needs a lock.
    sdk.join();

    // The flag is set on the answering thread; everything else waits for the frame.
    EXPECT_TRUE(Ads().AdIsReadyForShow(AdType::Rewarded, "skip"));
    EXPECT_FALSE(answeredOn);
    EXPECT_TRUE(events.lines.empty());

    host.Step();
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    // The events keep the order of the reports. The single close at the end gives two lines, the
    // reward and then the hide.
    EXPECT_EQ(events.lines, (Strings{"RewardedAdDidLoad", "AdDidLoad Rewarded 'unit'",
                                     "AdDidShow Rewarded 'skip'", "AdDidClick Rewarded 'skip'",
                                     "AdRevenueDidReceive skip", "AdRewardDidReceive skip",
                                     "AdDidHide Rewarded 'skip'"}));
}

// The back end's first initialisation answer counts; a second one changes nothing.
TEST_F(AdsManagerTest, ASecondInitialisationAnswerIsIgnored) {
    for (bool first : {true, false}) {
        SCOPED_TRACE(first);
        auto twice = std::make_shared<FakeProvider>();
        twice->answerAtOnce = std::nullopt;
        twice->ready[AdType::Interstitial] = true;
        std::vector<bool> answers;
        Ads().InitializeAdNetworks(twice, [&answers](bool ok) { answers.push_back(ok); });
        twice->answer(first);
        // The second answer is the opposite of the first, so it would show both in the list and in
        // the readiness below.
        twice->answer(!first);
        // Two frames leave room for a second completion that was queued by mistake to run and be
        // counted.
        host.Step(2);
        EXPECT_EQ(answers, std::vector<bool>{first});
        // The second pass starts with a manager the first one left initialised, so a false answer
        // from the new provider must leave it not ready, although that provider has an advert.
        EXPECT_EQ(Ads().AdIsReadyForShow(AdType::Interstitial, ""), first);
    }
}

// A failed initialisation is a result, not an error: the task completes normally and holds false.
// It does so within the answer, without a frame.
TEST_F(AdsManagerTest, AsyncInitialisationCompletesWithTheAnswer) {
    provider->answerAtOnce = std::nullopt;
    Kestrova::Task<bool> inTime = Ads().InitializeAdNetworksAsync(provider, 1000);
    EXPECT_FALSE(inTime.IsCompleted());
    provider->answer(false);
    EXPECT_TRUE(inTime.IsCompletedSuccessfully());
    EXPECT_FALSE(inTime.Result());
    // Passes the 1000 millisecond timeout, which must not turn a completed task into a cancelled
    // one.
    host.StepSeconds(1.5f);
    EXPECT_TRUE(inTime.IsCompletedSuccessfully());
}

TEST(AdsManagerAsyncTest, AsyncInitialisationIsCancelledByTheTimeoutButALateAnswerCounts) {
    TestHost fresh;
    auto late = std::make_shared<FakeProvider>();
    late->answerAtOnce = std::nullopt;
    late->ready[AdType::Interstitial] = true;
    Kestrova::Task<bool> timedOut = AdsManager::Instance().InitializeAdNetworksAsync(late, 100);
    // The timeout is 100 milliseconds. At 0.05 seconds the task is still open; the next 0.1 brings
    // the total to 0.15 and cancels it.
    fresh.StepSeconds(0.05f);
    EXPECT_FALSE(timedOut.IsCompleted());
    fresh.StepSeconds(0.1f);
    EXPECT_TRUE(timedOut.IsCanceled());

    // A later answer still initialises the manager.
    EXPECT_FALSE(AdsManager::Instance().AdIsReadyForShow(AdType::Interstitial, ""));
    // The late answer takes effect on the manager at once, while the task keeps its cancelled
    // state. A caller that gave up waiting can still get adverts later.
    late->answer(true);
    EXPECT_TRUE(AdsManager::Instance().AdIsReadyForShow(AdType::Interstitial, ""));
    EXPECT_TRUE(timedOut.IsCanceled());
}

// The dummy provider has its banner ready from the start, while a rewarded advert must be
// preloaded before it can be shown.
TEST(DummyAdsProviderTest, ShowsCloseAtOnceRewardedAsFinished) {
    TestHost host;
    AdEventLog events;
    auto& ads = AdsManager::Instance();
    ads.InitializeAdNetworks(std::make_shared<DummyAdsProvider>());
    EXPECT_EQ(ads.CurrentBannerHeight(), DummyAdsProvider::c_currentBannerHeight);
    EXPECT_TRUE(ads.AdIsReadyForShow(AdType::BannerBottom, ""));
    EXPECT_FALSE(ads.AdIsReadyForShow(AdType::Rewarded, ""));

    ads.PreloadAd(AdType::Rewarded, "skip", false);
    ads.PreloadAd(AdType::Interstitial, "menu", false);
    Answer rewarded, interstitial;
    ads.ShowAd(AdType::Rewarded, "skip", rewarded.Capture());
    ads.ShowAd(AdType::Interstitial, "menu", interstitial.Capture());
    // Both shows were started in the same frame, and one step must answer both, so their
    // completions are kept apart by type.
    host.Step();

    EXPECT_EQ(rewarded.value, true);
    EXPECT_EQ(interstitial.value, false);
    // A show uses up the preloaded rewarded advert, so a second one needs a new preload. The
    // banner stays ready.
    EXPECT_FALSE(ads.AdIsReadyForShow(AdType::Rewarded, ""));
    EXPECT_TRUE(ads.AdIsReadyForShow(AdType::BannerBottom, ""));
    // Exactly one reward: the rewarded close gives it once and the interstitial's close adds none.
    EXPECT_EQ(std::count(events.lines.begin(), events.lines.end(), "AdRewardDidReceive skip"), 1);
}
