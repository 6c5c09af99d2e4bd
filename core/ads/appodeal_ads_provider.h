#pragma once
// The ads manager's back end over the advertising mediation SDK: configures and starts the SDK,
// maps the advert types to the SDK's codes, remembers which placement each shown interstitial and
// rewarded advert was for (oldest first), and turns every SDK report into a listener report on
// the thread the SDK used. An interstitial's close is always reported with false.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/ads/ad_mediation_sdk.h"
#include "core/ads/ads_manager.h"

namespace Kestrova::Runtime::Managers::Ads {

class AppodealAdsProvider : public IAdsProvider,
                            private IMediationInitializationListener,
                            private IMediationBannerListener,
                            private IMediationInterstitialListener,
                            private IMediationRewardedListener,
                            private IMediationRevenueListener {
  public:
    class Config {
      public:
        // userHasConsent is carried but not passed to the SDK.
        Config(std::string apiKey, bool userHasConsent, int age, bool enableTestMode,
               bool enableLogs);
        const std::string& apiKey() const { return apiKey_; }
        bool userHasConsent() const { return userHasConsent_; }
        int age() const { return age_; }
        bool enableTestMode() const { return enableTestMode_; }
        bool enableLogs() const { return enableLogs_; }

      private:
        std::string apiKey_;
        bool userHasConsent_;
        int age_;
        bool enableTestMode_;
        bool enableLogs_;
    };

    // Users of this age or younger get child-directed treatment.
    static constexpr int c_childAgeLimit = 13;
    // Asked for at initialisation: interstitial, banner and rewarded.
    static constexpr int c_initializationAdTypes =
        MediationAdTypes::Interstitial + MediationAdTypes::Banner + MediationAdTypes::RewardedVideo;

    // Without an SDK, the desktop one.
    explicit AppodealAdsProvider(Config config, std::shared_ptr<IAdMediationSdk> sdk = nullptr);
    ~AppodealAdsProvider() override;

    void Initialize(IAdsListener* adsListener,
                    std::function<void(bool)> completionCallback) override;
    void UpdateAdTrackingConsent(bool) override {}
    // The placement is not passed to the SDK.
    void PreloadAd(AdType adType, const std::string& placement) override;
    bool AdIsReadyForShow(AdType adType, const std::string& placement) override;
    void ShowAd(AdType adType, const std::string& placement) override;
    void HideBanner(const std::string& placement) override;
    int CurrentBannerHeight() override { return currentBannerHeight_.load(); }

    const Config& config() const { return config_; }

  private:
    // The SDK's code for caching, readiness and showing; nullopt (logged) outside the enum.
    static std::optional<int> MediationCode(AdType adType);
    IAdsListener* Listener() const { return adsListener_.load(); }
    std::string Peek(std::deque<std::string>& queue);
    std::string Dequeue(std::deque<std::string>& queue);

    void OnInitializationFinished(const std::optional<std::vector<std::string>>& errors) override;

    void OnBannerLoaded(int height, bool isPrecache) override;
    void OnBannerFailedToLoad() override;
    void OnBannerShown() override;
    void OnBannerShowFailed() override {}
    void OnBannerClicked() override;
    void OnBannerExpired() override {}

    void OnInterstitialLoaded(bool isPrecache) override;
    void OnInterstitialFailedToLoad() override;
    void OnInterstitialShown() override;
    void OnInterstitialShowFailed() override;
    void OnInterstitialClicked() override;
    void OnInterstitialClosed() override;
    void OnInterstitialExpired() override;

    void OnRewardedVideoLoaded(bool isPrecache) override;
    void OnRewardedVideoFailedToLoad() override;
    void OnRewardedVideoShown() override;
    void OnRewardedVideoShowFailed() override;
    void OnRewardedVideoClicked() override;
    void OnRewardedVideoFinished(double amount, const std::string& name) override;
    void OnRewardedVideoClosed(bool finished) override;
    void OnRewardedVideoExpired() override;

    void OnAdRevenueReceived(const MediationRevenue& revenue) override;

    std::atomic<int> currentBannerHeight_{0};
    std::atomic<IAdsListener*> adsListener_{nullptr};
    Config config_;
    // Guards the queues, filled on the main thread and emptied by SDK reports from any thread,
    // and the completion, answered from the SDK's thread.
    std::mutex mutex_;
    std::deque<std::string> showingInterstitials_;
    std::deque<std::string> showingRewarded_;
    std::function<void(bool)> initCompletionCallback_;
    std::shared_ptr<IAdMediationSdk> sdk_;
};

}  // namespace Kestrova::Runtime::Managers::Ads
