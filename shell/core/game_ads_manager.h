#pragma once
// The screens' gate to adverts: they name an advert by its role and this turns the role into the
// placement key of the app config's placements and forwards to the core ads manager.
//
//   GameAdsManager::Init(policyService);                          // the start-up's ads step
//   GameAdsManager::TryPreloadAd(AdType::Rewarded, PlacementType::RewardedSkip);
//   GameAdsManager::TryShowRewarded(PlacementType::RewardedSkip, [](bool rewarded) { ... });
//
// A role without a placement uses the empty key. Until the ad back end has started nothing is
// ready and every show answers false at once. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "core/ads/ads_manager.h"
#include "core/ads/appodeal_ads_provider.h"
#include "core/ads/desktop_ad_mediation_sdk.h"
#include "core/ads/concurrent_event.h"
#include "core/consent/app_policy_service.h"
#include "shell/core/ad_placements_config.h"

namespace Shell {

using AdType = Kestrova::Runtime::Managers::Ads::AdType;

class IAdsEventsHandler {
public:
    virtual ~IAdsEventsHandler() = default;
    virtual void OnAdDidShow(AdType adType, const std::string& placement) = 0;
    virtual void OnAdDidHide(AdType adType, const std::string& placement) = 0;
};

class DefaultAdsEventsHandler : public IAdsEventsHandler {
public:
    void OnAdDidShow(AdType, const std::string&) override {}
    void OnAdDidHide(AdType, const std::string&) override {}
};

// Pauses the music and the game clock while an interstitial is on screen.
class IOSAdsEventsHandler : public IAdsEventsHandler {
public:
    void OnAdDidShow(AdType adType, const std::string& placement) override;
    void OnAdDidHide(AdType adType, const std::string& placement) override;
};

// A back end that is never ready and shows nothing; its start answers false.
class DummyAdsProvider : public Kestrova::Runtime::Managers::Ads::IAdsProvider {
public:
    void Initialize(Kestrova::Runtime::Managers::Ads::IAdsListener*) {}
    void Initialize(Kestrova::Runtime::Managers::Ads::IAdsListener* adsListener,
                    std::function<void(bool)> completionCallback) override;
    void UpdateAdTrackingConsent(bool) override {}
    void PreloadAd(AdType, const std::string&) override {}
    bool AdIsReadyForShow(AdType, const std::string&) override { return false; }
    void ShowAd(AdType, const std::string&) override {}
    void HideBanner(const std::string&) override {}
    int CurrentBannerHeight() override { return 0; }
};

class GameAdsManager {
public:
    using PlacementType = AdPlacementsConfig::PlacementType;
    using FinishCallback = std::function<void(bool)>;

    // Raised whenever the core ads manager reports a loaded rewarded advert.
    static inline Kestrova::ConcurrentEvent<> RewardedAdDidLoad;

    // Starts the mediation provider configured from the app config and the consent service; a
    // given provider is started instead. A second call replaces the first.
    static void Init(const Kestrova::Runtime::Services::AppPolicyService& appPolicyService,
                     std::shared_ptr<Kestrova::Runtime::Managers::Ads::IAdsProvider> provider = nullptr);
    // The desktop mediation back end Init starts, its adverts worded by the current string table.
    static std::shared_ptr<Kestrova::Runtime::Managers::Ads::IAdMediationSdk> DesktopSdk(
        Kestrova::Runtime::Managers::Ads::DesktopAdSettings settings = {});
    // The mediation provider's settings Init uses.
    static Kestrova::Runtime::Managers::Ads::AppodealAdsProvider::Config ProviderConfig(
        const Kestrova::Runtime::Services::AppPolicyService& appPolicyService);

    static bool AdIsReadyForShow(AdType adType, PlacementType placementType);
    // Shows a ready banner; with the flag set, also a banner that loads later.
    static void TryShowBanner(bool autoShowBannerWhenReady);
    static void ShowBanner();
    // Clears the auto-show flag and hides the banner.
    static void HideBanner();
    static void SetEnableAutoShowBannerWhenReady(bool enable) { s_autoShowBannerWhenReady = enable; }
    // The callback gets the success flag (false when the advert cannot show).
    static void TryShowInterstitial(PlacementType placementType, FinishCallback finishCallback);
    // The callback gets whether the reward was earned; the next advert of the key is then asked for.
    static void TryShowRewarded(PlacementType placementType, FinishCallback finishCallback);
    // Asks for an advert unless one is ready.
    static void TryPreloadAd(AdType adType, PlacementType placementType);

    static std::string GetPlacement(PlacementType placementType);
    static bool AutoShowBannerWhenReady() { return s_autoShowBannerWhenReady; }
    static const std::string& BannerPlacement() { return s_bannerPlacement; }
    static IAdsEventsHandler* AdsEventsHandler() { return s_adsEventsHandler.get(); }

private:
    static void AdLoaded(AdType adType, const std::string& placement);
    static void Unsubscribe();

    static inline bool s_autoShowBannerWhenReady = false;
    static inline std::string s_bannerPlacement;
    static inline std::shared_ptr<IAdsEventsHandler> s_adsEventsHandler;
    static inline int s_tokens[4] = {0, 0, 0, 0};
};

}  // namespace Shell
