/*
 * Gates advert requests on an initialised provider and turns the provider's reports into events
 * and completions. StartProvider installs the back end and records its answer in a shared flag
 * that the other calls consult. ShowAd stores a completion for a rewarded or interstitial advert,
 * and the matching close report takes it out and answers it. Reports go through Post, so the
 * Handle methods run from the main-thread queue and change the manager's state without locks.
 */
#include "core/ads/ads_manager.h"

#include <utility>

#include "core/ads/engine_wide.h"
#include "core/persistence/player_prefs_helper.h"
#include "core/sound/sounds_manager.h"
#include "core/utils/time_helper.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"

namespace Kestrova::Runtime::Managers::Ads {

using Kestrova::Runtime::Utils::PlayerPrefsHelper;
using Kestrova::Runtime::Utils::TimeHelper;
using Rezuvoro::Managers::Sounds::SoundsManager;

namespace {

const char* Flag(bool value) {
    return value ? "true" : "false";
}

void LogOutOfRange(AdType adType) {
    engine::Log::Error(
        engine::Format("AdsManager : adType is out of range: {0}", static_cast<int32_t>(adType)));
}

// Holds its own handle to the task, so the timer needs nothing from the manager.
engine::Routine CancelAfter(Task<bool> task, float seconds) {
    co_await engine::WaitForSecondsRealtime(seconds);
    task.TrySetCanceled();
}

}  // namespace

std::string ToText(AdType type) {
    switch (type) {
        case AdType::BannerBottom:
            return "BannerBottom";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::Rewarded:
            return "Rewarded";
    }
    return "AdType(" + std::to_string(static_cast<int32_t>(type)) + ")";
}

// Lists the members by hand, so a new AdType has to be added here as well as in ToText and the
// switches below.
bool IsKnown(AdType type) {
    return type == AdType::BannerBottom || type == AdType::Interstitial || type == AdType::Rewarded;
}

AdRevenueData::AdRevenueData(std::string adType, std::string networkName, std::string adUnitName,
                             std::string demandSource, std::string placement, double revenue,
                             std::string currency, std::string revenuePrecision)
    : adType_(std::move(adType)),
      networkName_(std::move(networkName)),
      adUnitName_(std::move(adUnitName)),
      demandSource_(std::move(demandSource)),
      placement_(std::move(placement)),
      revenue_(revenue),
      currency_(std::move(currency)),
      revenuePrecision_(std::move(revenuePrecision)) {}

AdsManager& AdsManager::Instance() {
    // The constructor is private, which std::make_unique could not reach; a lambda inside this
    // member can.
    return EngineWide<AdsManager>([] { return std::unique_ptr<AdsManager>(new AdsManager()); });
}

// The saved time is read back so that the interstitial interval carries over an app restart. The
// thread that first calls Instance is taken as the main thread.
AdsManager::AdsManager()
    : interstitialLastPresentedTime_(PlayerPrefsHelper::GetDateTime(k_interstitialLastPresentedTime,
                                                                    TimeHelper::EpochStartTime())),
      mainThread_(std::this_thread::get_id()) {}

AdsManager::~AdsManager() {
    // A released provider stops reporting before the manager goes.
    adsProvider_.reset();
}

void AdsManager::StartProvider(std::shared_ptr<IAdsProvider> adsProvider,
                               std::function<void(bool)> onAnswer) {
    adsProvider_ = std::move(adsProvider);
    // The answer captures the flag itself instead of the manager, so it can arrive on another
    // thread, or after the manager is gone, without touching it.
    auto flag = isInitialized_;
    auto answered = std::make_shared<std::atomic<bool>>(false);
    auto answer = [flag, answered, onAnswer = std::move(onAnswer)](bool success) {
        // Only the first answer counts; exchange makes that hold even when two threads answer at
        // once.
        if (answered->exchange(true)) return;
        // Stored before onAnswer runs, so a completion that asks for an advert straight away
        // already finds the manager initialised.
        flag->store(success);
        onAnswer(success);
    };
    if (!adsProvider_) {
        engine::Log::Error("AdsManager : No ads provider was given; adverts stay off");
        answer(false);
        return;
    }
    adsProvider_->Initialize(this, answer);
}

void AdsManager::InitializeAdNetworks(std::shared_ptr<IAdsProvider> adsProvider,
                                      Completion completionCallback) {
    // The thread id and the weak alive_ handle are copied in, so the answer can choose its path
    // without reading the manager.
    StartProvider(std::move(adsProvider),
                  [mainThread = mainThread_, alive = std::weak_ptr<int>(alive_),
                   completion = std::move(completionCallback)](bool success) {
                      if (!completion) return;
                      // An answer on the main thread completes at once, possibly before
                      // InitializeAdNetworks has returned. One from another thread waits for the
                      // queue.
                      if (std::this_thread::get_id() == mainThread) {
                          completion(success);
                          return;
                      }
                      // Dropped when the manager (and its engine) went away meanwhile.
                      engine::MainThreadQueue::Enqueue([alive, completion, success] {
                          if (!alive.expired()) completion(success);
                      });
                  });
}

Task<bool> AdsManager::InitializeAdNetworksAsync(std::shared_ptr<IAdsProvider> adsProvider,
                                                 int timeoutMs) {
    Task<bool> task;
    StartProvider(std::move(adsProvider),
                  [task](bool success) mutable { task.TrySetResult(success); });
    // The timer is skipped if the provider has already answered, and also without a current
    // engine, since it runs as an engine routine. A timeout of 1500 waits 1.5 seconds. Cancelling
    // ends only the task: a later true answer still sets the flag and turns adverts on.
    if (timeoutMs > 0 && !task.IsCompleted() && engine::Engine::HasCurrent()) {
        engine::Routines::Start(CancelAfter(task, static_cast<float>(timeoutMs) / 1000.0f));
    }
    return task;
}

void AdsManager::UpdateAdTrackingConsent(bool hasConsent) {
    // The value is not remembered, so consent given before initialisation has to be passed again
    // afterwards.
    if (Initialized() && adsProvider_) adsProvider_->UpdateAdTrackingConsent(hasConsent);
}

void AdsManager::ShowAd(AdType adType, const std::string& placement,
                        Completion completionCallback) {
    auto refuse = [&completionCallback] {
        if (completionCallback) completionCallback(false);
    };
    // Cleared even if the show is then refused, so a banner that finishes loading later is no
    // longer hidden by HandleLoadFinished.
    if (adType == AdType::BannerBottom) bannerMustBeHidden_ = false;
    // The readiness check also covers a null provider, which the provider call at the end relies
    // on.
    if (!Initialized() || !AdIsReadyForShow(adType, placement)) return refuse();

    Completion replaced;
    switch (adType) {
        case AdType::BannerBottom:
            // The completion is neither stored nor called for a banner.
            break;
        case AdType::Rewarded:
            // Paused before the provider is asked to show; HandleClosed resumes it, also for a
            // failed show, which providers report as a close with false.
            if (!soundManagerInteractionsDisabled_) PauseMusic();
            replaced = std::exchange(rewardedCallback_, std::move(completionCallback));
            break;
        case AdType::Interstitial:
            // Checked before the completion is moved away, because refuse still needs it here.
            if (!InterstitialIntervalElapsed()) return refuse();
            replaced = std::exchange(interstitialCallback_, std::move(completionCallback));
            break;
        default:
            LogOutOfRange(adType);
            return refuse();
    }
    // The earlier show of this type never reported its close.
    if (replaced) replaced(false);

    AdWillShow.Invoke(adType);
    adsProvider_->ShowAd(adType, placement);
}

void AdsManager::PreloadAd(AdType adType, const std::string& placement, bool forced) {
    if (!Initialized() || !adsProvider_) return;
    if (adType == AdType::Rewarded) {
        if (AdIsReadyForShow(adType, placement)) return;
        // A preload already under way absorbs repeated requests unless forced. The flag is cleared
        // by HandleLoadFinished on success and on failure. Even a forced request does nothing when
        // an advert is ready.
        if (rewardedAdIsPreloading_ && !forced) return;
        rewardedAdIsPreloading_ = true;
    } else if (AdIsReadyForShow(adType, placement)) {
        return;
    }
    adsProvider_->PreloadAd(adType, placement);
}

bool AdsManager::AdIsReadyForShow(AdType adType, const std::string& placement) const {
    return Initialized() && adsProvider_ && adsProvider_->AdIsReadyForShow(adType, placement);
}

void AdsManager::HideBanner() {
    // Set before the initialisation check, so a request made early still hides a banner that loads
    // later.
    bannerMustBeHidden_ = true;
    if (!Initialized() || !adsProvider_) return;
    adsProvider_->HideBanner("");
    AdDidHide.Invoke(AdType::BannerBottom, "");
}

int AdsManager::CurrentBannerHeight() const {
    return Initialized() && adsProvider_ ? adsProvider_->CurrentBannerHeight() : 0;
}

// A close that arrives afterwards still resumes the music and raises its events; only the
// completion is missing.
void AdsManager::ClearAdsCallbacks() {
    rewardedCallback_ = nullptr;
    interstitialCallback_ = nullptr;
}

void AdsManager::DisableSoundManagerInteractions(bool disable) {
    soundManagerInteractionsDisabled_ = disable;
}

void AdsManager::SetInterstitialInterval(float intervalSeconds) {
    engine::Log::Info(engine::Format("Set interstitial interval = {0}", intervalSeconds));
    interstitialInterval_ = intervalSeconds;
}

bool AdsManager::InterstitialIntervalElapsed() const {
    // A negative interval also means no limit.
    if (interstitialInterval_ <= 0) return true;
    const int64_t elapsedMs =
        DateTime::Now().unixMilliseconds() - interstitialLastPresentedTime_.unixMilliseconds();
    // Reaching the interval exactly is enough. With 30 seconds set, 29,999 ms gives 29.999 and
    // refuses, while 30,000 ms passes. With no saved time the epoch default makes the first check
    // pass for ordinary intervals.
    return static_cast<double>(elapsedMs) / 1000.0 >= static_cast<double>(interstitialInterval_);
}

void AdsManager::PauseMusic() const {
    if (SoundsManager* sounds = SoundsManager::Instance()) sounds->PauseMusic();
}

void AdsManager::ResumeMusic() const {
    if (SoundsManager* sounds = SoundsManager::Instance()) sounds->ResumeMusic();
}

void AdsManager::Post(std::function<void(AdsManager&)> work) {
    // The weak handle is tested when the work runs, not when it is queued, so reports still
    // waiting when the manager is destroyed are dropped.
    engine::MainThreadQueue::Enqueue(
        [alive = std::weak_ptr<int>(alive_), self = this, work = std::move(work)] {
            if (!alive.expired()) work(*self);
        });
}

void AdsManager::OnAdDidFinishLoading(AdType adType, bool success,
                                      const std::string& unitIdOrPlacement) {
    // Captured by value, because the caller's string may be gone by the time the queue runs this.
    Post([adType, success, unitIdOrPlacement](AdsManager& m) {
        m.HandleLoadFinished(adType, success, unitIdOrPlacement);
    });
}

void AdsManager::OnAdDidShow(AdType adType, bool success, const std::string& unitIdOrPlacement) {
    Post([adType, success, unitIdOrPlacement](AdsManager& m) {
        m.HandleShown(adType, success, unitIdOrPlacement);
    });
}

void AdsManager::OnAdDidClose(AdType adType, bool rewardedFinished,
                              const std::string& unitIdOrPlacement) {
    Post([adType, rewardedFinished, unitIdOrPlacement](AdsManager& m) {
        m.HandleClosed(adType, rewardedFinished, unitIdOrPlacement);
    });
}

void AdsManager::OnAdDidClick(AdType adType, const std::string& unitIdOrPlacement) {
    // The event is static and needs no manager, yet going through Post drops clicks reported after
    // the manager is gone.
    Post(
        [adType, unitIdOrPlacement](AdsManager&) { AdDidClick.Invoke(adType, unitIdOrPlacement); });
}

void AdsManager::OnAdRevenueDidReceive(const AdRevenueData& adRevenueData) {
    Post([adRevenueData](AdsManager&) { AdRevenueDidReceive.Invoke(adRevenueData); });
}

void AdsManager::HandleLoadFinished(AdType adType, bool success,
                                    const std::string& unitIdOrPlacement) {
    engine::Log::Info(
        engine::Format("OnAdDidFinishLoading: {0}. Success: {1}", ToText(adType), Flag(success)));
    switch (adType) {
        case AdType::Rewarded:
            // Cleared before the success check, otherwise one failed load would block every later
            // unforced preload.
            rewardedAdIsPreloading_ = false;
            if (!success) return;
            RewardedAdDidLoad.Invoke();
            break;
        case AdType::BannerBottom:
            // A banner that loaded after a hide request is hidden again.
            if (bannerMustBeHidden_) HideBanner();
            break;
        case AdType::Interstitial:
            break;
        default:
            LogOutOfRange(adType);
            return;
    }
    if (success) AdDidLoad.Invoke(adType, unitIdOrPlacement);
}

void AdsManager::HandleShown(AdType adType, bool success, const std::string& unitIdOrPlacement) {
    engine::Log::Info(
        engine::Format("OnAdDidShow: {0}. Success: {1}", ToText(adType), Flag(success)));
    // A failed show is only logged here; its completion is answered by the close report.
    if (success) AdDidShow.Invoke(adType, unitIdOrPlacement);
}

void AdsManager::HandleClosed(AdType adType, bool rewardedFinished,
                              const std::string& unitIdOrPlacement) {
    engine::Log::Info(engine::Format("OnAdDidClose: {0}. RewardedFinished: {1}", ToText(adType),
                                     Flag(rewardedFinished)));
    switch (adType) {
        case AdType::BannerBottom:
            // AdDidHide for banners comes from HideBanner, so raising it here too would announce
            // one hide twice.
            return;
        case AdType::Rewarded: {
            // The slot is emptied before the call, so a completion that starts another rewarded
            // show can store its own callback without losing it.
            Completion callback = std::exchange(rewardedCallback_, nullptr);
            if (callback) callback(rewardedFinished);
            if (!soundManagerInteractionsDisabled_) ResumeMusic();
            // Raised only when the advert was watched to its end, after the completion and before
            // AdDidHide.
            if (rewardedFinished) AdRewardDidReceive.Invoke(unitIdOrPlacement);
            break;
        }
        case AdType::Interstitial: {
            Completion callback = std::exchange(interstitialCallback_, nullptr);
            if (callback) callback(rewardedFinished);
            // The interval is measured from the close, not the start. With 60 seconds set, an
            // advert closed at 12:00:00 allows the next from 12:01:00.
            interstitialLastPresentedTime_ = DateTime::Now();
            PlayerPrefsHelper::SetDateTime(k_interstitialLastPresentedTime,
                                           interstitialLastPresentedTime_);
            engine::PlayerPrefs::Save();
            break;
        }
        default:
            LogOutOfRange(adType);
            return;
    }
    AdDidHide.Invoke(adType, unitIdOrPlacement);
}

}  // namespace Kestrova::Runtime::Managers::Ads
