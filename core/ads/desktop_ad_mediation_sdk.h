#pragma once
// The mediation SDK of this machine. Adverts become ready a short while after they are asked for;
// a full-screen advert is an opaque dark screen-overlay panel with its title and a close button in
// the safe area, below the screens' top toolbars, and stays for a few seconds; while it shows, the
// back key closes it and reaches nothing else. A banner is a dark strip along the bottom of the
// screen. When a full-screen advert goes, a clear guard stays over the app for half a second (and
// while a touch begun on it is held), so a tap meant for the advert reaches nothing beneath.
// Every report comes on the main thread once its delay of the engine's real time has passed, each
// scheduled once for its due time: a stepped run gets each report in the same frame on any
// machine, and a back end released first reports nothing. Rewarded adverts count as finished
// when they stayed their full time; closing one early gives no reward. Each shown advert reports
// a small revenue. With failToLoad set every load fails, for the fallback paths.

#include <functional>
#include <memory>
#include <string>

#include "core/ads/ad_mediation_sdk.h"

namespace Kestrova::Runtime::Managers::Ads {

struct DesktopAdSettings {
    // Seconds of the engine's real time from a load request (or initialisation) to its report.
    double loadDelaySeconds = 1.0;
    // Unscaled game seconds that a full-screen advert stays.
    float advertSeconds = 5.0f;
    bool failToLoad = false;
    // Density-independent pixels.
    int bannerHeight = 50;
    double revenuePerImpression = 0.002;
    std::string currency = "USD";
    // The adverts' texts by string-table key; without it the title reads kDefaultTitle.
    std::function<std::string(const std::string& key)> text;

    static constexpr const char* kTitleKey = "kAdvert";
    static constexpr const char* kDefaultTitle = "Advert";
};

class DesktopAdMediationSdk : public IAdMediationSdk {
  public:
    explicit DesktopAdMediationSdk(DesktopAdSettings settings = {});
    ~DesktopAdMediationSdk() override;

    // Loads asked for from now on fail (true) or succeed.
    void SetFailToLoad(bool fail);

    void SetTesting(bool testing) override;
    void SetSmartBanners(bool enabled) override;
    void SetCustomFilter(const std::string& name, int value) override;
    void SetLocationPermissionCheck(bool enabled) override;
    void MuteVideosIfCallsMuted(bool mute) override;
    void SetLogLevel(MediationLogLevel level) override;
    void SetAutoCache(int adTypes, bool autoCache) override;
    void SetChildDirectedTreatment(bool childDirected) override;
    void DisableNetwork(const std::string& network) override;

    void SetBannerCallbacks(IMediationBannerListener* listener) override;
    void SetInterstitialCallbacks(IMediationInterstitialListener* listener) override;
    void SetRewardedVideoCallbacks(IMediationRewardedListener* listener) override;
    void SetAdRevenueCallbacks(IMediationRevenueListener* listener) override;
    // An empty app key fails the initialisation.
    void Initialize(const std::string& appKey, int adTypes,
                    IMediationInitializationListener* listener) override;

    void Cache(int adTypes) override;
    bool CanShow(int adTypes, const std::string& placement) override;
    bool Show(int adTypes, const std::string& placement) override;
    void Hide(int adTypes) override;

    class Core;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace Kestrova::Runtime::Managers::Ads
