#pragma once
// A back end without adverts, for platforms without one: everything it loads is ready at once and
// every show closes at once (rewarded as finished). All its reports are synchronous.

#include <map>

#include "core/ads/ads_manager.h"

namespace Kestrova::Runtime::Managers::Ads {

class DummyAdsProvider : public IAdsProvider {
  public:
    static constexpr int c_currentBannerHeight = 50;

    // Preloads the banner, then answers true.
    void Initialize(IAdsListener* adsListener,
                    std::function<void(bool)> completionCallback) override;
    void UpdateAdTrackingConsent(bool) override {}
    void PreloadAd(AdType adType, const std::string& placement) override;
    bool AdIsReadyForShow(AdType adType, const std::string& placement) override;
    // Reports the close at once, with no show report; a banner stays ready.
    void ShowAd(AdType adType, const std::string& placement) override;
    void HideBanner(const std::string&) override {}
    int CurrentBannerHeight() override { return c_currentBannerHeight; }

  private:
    IAdsListener* adsListener_ = nullptr;
    std::map<AdType, bool> preloadedAds_;
};

}  // namespace Kestrova::Runtime::Managers::Ads
