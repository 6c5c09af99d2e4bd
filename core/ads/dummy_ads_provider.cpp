/*
 * Keeps a ready flag per advert kind: loading sets it, showing clears it except for the banner,
 * and both report to the listener before returning.
 */
#include "core/ads/dummy_ads_provider.h"

namespace Kestrova::Runtime::Managers::Ads {

void DummyAdsProvider::Initialize(IAdsListener* adsListener,
                                  std::function<void(bool)> completionCallback) {
    // Stored first, because the banner's load report below goes through it.
    adsListener_ = adsListener;
    PreloadAd(AdType::BannerBottom, "");
    if (completionCallback) completionCallback(true);
}

void DummyAdsProvider::PreloadAd(AdType adType, const std::string& placement) {
    preloadedAds_[adType] = true;
    if (adsListener_) adsListener_->OnAdDidFinishLoading(adType, true, placement);
}

bool DummyAdsProvider::AdIsReadyForShow(AdType adType, const std::string&) {
    auto it = preloadedAds_.find(adType);
    return it != preloadedAds_.end() && it->second;
}

void DummyAdsProvider::ShowAd(AdType adType, const std::string& placement) {
    // Cleared before the report, so a listener that preloads again from inside it keeps its new
    // flag.
    if (adType != AdType::BannerBottom) preloadedAds_[adType] = false;
    if (adsListener_) adsListener_->OnAdDidClose(adType, adType == AdType::Rewarded, placement);
}

}  // namespace Kestrova::Runtime::Managers::Ads
