#pragma once
// The one gate between the app and an advertising back end.
//
//   auto& ads = AdsManager::Instance();
//   ads.InitializeAdNetworks(provider, [](bool ok) { ... });     // answer comes on the main thread
//   ads.PreloadAd(AdType::Rewarded, "skip", false);
//   ads.ShowAd(AdType::Rewarded, "skip", [](bool rewarded) { ... });
//
// The manager is made on first use and lives as long as the engine (an app restart starts it
// afresh). Back-end reports may come on any thread; they are carried to the main thread through
// engine::MainThreadQueue before anything is changed, so every event, callback, log line and
// preference write happens there. Only the back end's initialisation answer is taken on the
// thread that delivers it (the initialised flag is atomic); the caller's completion is then
// posted to the main thread. The static events may be subscribed to from any thread.
// While a rewarded advert plays, the music of the running SoundsManager (if any) is paused.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/ads/concurrent_event.h"
#include "core/ads/task.h"
#include "core/utils/date_time.h"

namespace Kestrova::Runtime::Managers::Ads {

enum class AdType : int32_t { BannerBottom = 0, Interstitial = 1, Rewarded = 2 };

// The member name, or "AdType(<n>)" for a value outside the enum.
std::string ToText(AdType type);
bool IsKnown(AdType type);

// One paid impression as the back end reported it.
class AdRevenueData {
  public:
    AdRevenueData(std::string adType, std::string networkName, std::string adUnitName,
                  std::string demandSource, std::string placement, double revenue,
                  std::string currency, std::string revenuePrecision);

    // The back end's own name of the advert format.
    const std::string& adType() const { return adType_; }
    const std::string& networkName() const { return networkName_; }
    const std::string& adUnitName() const { return adUnitName_; }
    const std::string& demandSource() const { return demandSource_; }
    const std::string& placement() const { return placement_; }
    double revenue() const { return revenue_; }
    const std::string& currency() const { return currency_; }
    const std::string& revenuePrecision() const { return revenuePrecision_; }

  private:
    std::string adType_, networkName_, adUnitName_, demandSource_, placement_;
    double revenue_;
    std::string currency_, revenuePrecision_;
};

// How a back end reports; any thread.
class IAdsListener {
  public:
    virtual ~IAdsListener() = default;
    virtual void OnAdDidFinishLoading(AdType adType, bool success,
                                      const std::string& unitIdOrPlacement) = 0;
    virtual void OnAdDidShow(AdType adType, bool success, const std::string& unitIdOrPlacement) = 0;
    virtual void OnAdDidClose(AdType adType, bool rewardedFinished,
                              const std::string& unitIdOrPlacement) = 0;
    virtual void OnAdDidClick(AdType adType, const std::string& unitIdOrPlacement) = 0;
    virtual void OnAdRevenueDidReceive(const AdRevenueData& adRevenueData) = 0;
};

// An advertising back end. The manager keeps it and releases it before it goes away itself; a
// back end stops reporting once released.
class IAdsProvider {
  public:
    virtual ~IAdsProvider() = default;
    // Keeps the listener; calls the completion exactly once, from any thread.
    virtual void Initialize(IAdsListener* adsListener,
                            std::function<void(bool)> completionCallback) = 0;
    virtual void UpdateAdTrackingConsent(bool hasConsent) = 0;
    // The outcome comes back through OnAdDidFinishLoading.
    virtual void PreloadAd(AdType adType, const std::string& placement) = 0;
    virtual bool AdIsReadyForShow(AdType adType, const std::string& placement) = 0;
    // Reports OnAdDidShow, then OnAdDidClose; a failed interstitial or rewarded show is reported
    // as a close with false.
    virtual void ShowAd(AdType adType, const std::string& placement) = 0;
    virtual void HideBanner(const std::string& placement) = 0;
    // Density-independent pixels.
    virtual int CurrentBannerHeight() = 0;
};

class AdsManager : public IAdsListener {
  public:
    using AdType = Ads::AdType;
    using Completion = std::function<void(bool)>;

    // Date-time, default 1970-01-01 00:00:00 UTC.
    static constexpr const char* k_interstitialLastPresentedTime = "VTR_interstitialTime";

    // Main thread only.
    static AdsManager& Instance();
    ~AdsManager() override;

    // Raised on the main thread.
    static inline ConcurrentEvent<> RewardedAdDidLoad;
    static inline ConcurrentEvent<AdType, const std::string&> AdDidClick;
    static inline ConcurrentEvent<AdType> AdWillShow;
    static inline ConcurrentEvent<AdType, const std::string&> AdDidHide;
    static inline ConcurrentEvent<AdType, const std::string&> AdDidLoad;
    static inline ConcurrentEvent<AdType, const std::string&> AdDidShow;
    static inline ConcurrentEvent<const std::string&> AdRewardDidReceive;
    static inline ConcurrentEvent<const AdRevenueData&> AdRevenueDidReceive;

    // Keeps the provider (releasing any earlier one) and starts it. Its answer sets the
    // initialised flag at once; the completion, when given, gets it on the main thread.
    void InitializeAdNetworks(std::shared_ptr<IAdsProvider> adsProvider,
                              Completion completionCallback = {});
    // Completes with the provider's answer; with timeoutMs above 0 it ends cancelled when no
    // answer came within that many milliseconds of real time (a later answer still counts).
    Task<bool> InitializeAdNetworksAsync(std::shared_ptr<IAdsProvider> adsProvider, int timeoutMs);

    // Not passed on before initialisation.
    void UpdateAdTrackingConsent(bool hasConsent);
    // A refusal answers the completion with false; a shown banner never calls it. A pending
    // rewarded or interstitial completion that is replaced gets false first.
    void ShowAd(AdType adType, const std::string& placement, Completion completionCallback);
    void PreloadAd(AdType adType, const std::string& placement, bool forced);
    bool AdIsReadyForShow(AdType adType, const std::string& placement) const;
    // The banner stays hidden until the next banner show request.
    void HideBanner();
    int CurrentBannerHeight() const;
    // Forgets both pending completions without calling them.
    void ClearAdsCallbacks();
    // When true, rewarded adverts leave the music alone.
    void DisableSoundManagerInteractions(bool disable);
    // Minimum seconds between interstitials; 0 (the default) means no limit.
    void SetInterstitialInterval(float intervalSeconds);

    // IAdsListener: each report is queued for the main thread.
    void OnAdDidFinishLoading(AdType adType, bool success,
                              const std::string& unitIdOrPlacement) override;
    void OnAdDidShow(AdType adType, bool success, const std::string& unitIdOrPlacement) override;
    void OnAdDidClose(AdType adType, bool rewardedFinished,
                      const std::string& unitIdOrPlacement) override;
    void OnAdDidClick(AdType adType, const std::string& unitIdOrPlacement) override;
    void OnAdRevenueDidReceive(const AdRevenueData& adRevenueData) override;

  private:
    AdsManager();

    void StartProvider(std::shared_ptr<IAdsProvider> adsProvider,
                       std::function<void(bool)> onAnswer);
    bool Initialized() const { return isInitialized_->load(); }
    bool InterstitialIntervalElapsed() const;
    void PauseMusic() const;
    void ResumeMusic() const;
    // Runs `work` on the main thread while this manager exists.
    void Post(std::function<void(AdsManager&)> work);

    void HandleLoadFinished(AdType adType, bool success, const std::string& unitIdOrPlacement);
    void HandleShown(AdType adType, bool success, const std::string& unitIdOrPlacement);
    void HandleClosed(AdType adType, bool rewardedFinished, const std::string& unitIdOrPlacement);

    // Shared with the provider's answer, which may outlive a replaced provider.
    std::shared_ptr<std::atomic<bool>> isInitialized_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<IAdsProvider> adsProvider_;
    bool rewardedAdIsPreloading_ = false;
    Completion rewardedCallback_;
    Completion interstitialCallback_;
    bool soundManagerInteractionsDisabled_ = false;
    float interstitialInterval_ = 0;
    DateTime interstitialLastPresentedTime_;
    bool bannerMustBeHidden_ = false;

    std::thread::id mainThread_;
    // Work queued for the main thread checks this before touching the manager.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kestrova::Runtime::Managers::Ads
