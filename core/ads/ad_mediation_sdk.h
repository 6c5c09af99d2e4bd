#pragma once
// The advertising mediation SDK as the mediation provider uses it: settings, caching, readiness,
// showing, and five listeners through which the SDK reports, possibly from another thread.
// DesktopAdMediationSdk is the back end of this machine.

#include <optional>
#include <string>
#include <vector>

namespace Kestrova::Runtime::Managers::Ads {

// Ad-type codes; several combine by addition.
namespace MediationAdTypes {
constexpr int Interstitial = 3;
constexpr int Banner = 4;
constexpr int BannerBottom = 8;
constexpr int RewardedVideo = 128;
}  // namespace MediationAdTypes

enum class MediationLogLevel { None = 0, Debug = 1, Verbose = 2 };

// One paid impression as the SDK reports it.
struct MediationRevenue {
    std::string adType;
    std::string networkName;
    std::string adUnitName;
    std::string demandSource;
    std::string placement;
    double revenue = 0;
    std::string currency;
    std::string revenuePrecision;
};

class IMediationInitializationListener {
  public:
    virtual ~IMediationInitializationListener() = default;
    // No errors (nullopt or empty) means the SDK started.
    virtual void OnInitializationFinished(
        const std::optional<std::vector<std::string>>& errors) = 0;
};

class IMediationBannerListener {
  public:
    virtual ~IMediationBannerListener() = default;
    virtual void OnBannerLoaded(int height, bool isPrecache) = 0;
    virtual void OnBannerFailedToLoad() = 0;
    virtual void OnBannerShown() = 0;
    virtual void OnBannerShowFailed() = 0;
    virtual void OnBannerClicked() = 0;
    virtual void OnBannerExpired() = 0;
};

class IMediationInterstitialListener {
  public:
    virtual ~IMediationInterstitialListener() = default;
    virtual void OnInterstitialLoaded(bool isPrecache) = 0;
    virtual void OnInterstitialFailedToLoad() = 0;
    virtual void OnInterstitialShown() = 0;
    virtual void OnInterstitialShowFailed() = 0;
    virtual void OnInterstitialClicked() = 0;
    virtual void OnInterstitialClosed() = 0;
    virtual void OnInterstitialExpired() = 0;
};

class IMediationRewardedListener {
  public:
    virtual ~IMediationRewardedListener() = default;
    virtual void OnRewardedVideoLoaded(bool isPrecache) = 0;
    virtual void OnRewardedVideoFailedToLoad() = 0;
    virtual void OnRewardedVideoShown() = 0;
    virtual void OnRewardedVideoShowFailed() = 0;
    virtual void OnRewardedVideoClicked() = 0;
    virtual void OnRewardedVideoFinished(double amount, const std::string& name) = 0;
    virtual void OnRewardedVideoClosed(bool finished) = 0;
    virtual void OnRewardedVideoExpired() = 0;
};

class IMediationRevenueListener {
  public:
    virtual ~IMediationRevenueListener() = default;
    virtual void OnAdRevenueReceived(const MediationRevenue& revenue) = 0;
};

// Settings take effect for what is loaded after them. Listeners are not owned and must stay until
// the SDK is destroyed. Calls come from the main thread.
class IAdMediationSdk {
  public:
    virtual ~IAdMediationSdk() = default;
    virtual void SetTesting(bool testing) = 0;
    virtual void SetSmartBanners(bool enabled) = 0;
    virtual void SetCustomFilter(const std::string& name, int value) = 0;
    virtual void SetLocationPermissionCheck(bool enabled) = 0;
    virtual void MuteVideosIfCallsMuted(bool mute) = 0;
    virtual void SetLogLevel(MediationLogLevel level) = 0;
    virtual void SetAutoCache(int adTypes, bool autoCache) = 0;
    virtual void SetChildDirectedTreatment(bool childDirected) = 0;
    virtual void DisableNetwork(const std::string& network) = 0;

    virtual void SetBannerCallbacks(IMediationBannerListener* listener) = 0;
    virtual void SetInterstitialCallbacks(IMediationInterstitialListener* listener) = 0;
    virtual void SetRewardedVideoCallbacks(IMediationRewardedListener* listener) = 0;
    virtual void SetAdRevenueCallbacks(IMediationRevenueListener* listener) = 0;
    virtual void Initialize(const std::string& appKey, int adTypes,
                            IMediationInitializationListener* listener) = 0;

    virtual void Cache(int adTypes) = 0;
    virtual bool CanShow(int adTypes, const std::string& placement) = 0;
    // False when nothing of that type is loaded; a failed show is also reported to the listener.
    virtual bool Show(int adTypes, const std::string& placement) = 0;
    virtual void Hide(int adTypes) = 0;
};

}  // namespace Kestrova::Runtime::Managers::Ads
