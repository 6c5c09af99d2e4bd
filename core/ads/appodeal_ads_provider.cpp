/*
 * Calls from the ads manager go down to the mediation SDK once the advert type is turned into the
 * SDK's code, and SDK reports come back through the private listener methods to one IAdsListener.
 * ShowAd queues the placement of an interstitial or rewarded advert; the shown and clicked reports
 * read the front of that queue, and the closed or show-failed report removes it. Initialize has to
 * run first, since it hands over the listener, settings and callbacks before starting the SDK. One
 * mutex guards the queues and the completion, and is released before the SDK or a listener is
 * called.
 */
#include "core/ads/appodeal_ads_provider.h"

#include <utility>

#include "core/ads/desktop_ad_mediation_sdk.h"
#include "engine/core/log.h"

namespace Kestrova::Runtime::Managers::Ads {

namespace {

// Switched off one by one in Initialize when the configured age is within the child limit.
constexpr const char* kChildDisabledNetworks[] = {
    "amazon_ads", "appnext",  "avocarrot", "facebook",  "flurry",    "inmobi",    "inner-active",
    "mailru",     "mmedia",   "mopub",     "mobvista",  "ogury",     "openx",     "pubnative",
    "smaato",     "tapjoy",   "yandex",    "appodealx", "my_target", "mintegral", "appnexus",
    "mraid",      "mraid_va", "nast",      "vast",      "vpaid",
};

// Banner reports carry this fixed name, because ShowAd queues no placement for a banner.
constexpr const char* kBannerPlacement = "banner";

}  // namespace

AppodealAdsProvider::Config::Config(std::string apiKey, bool userHasConsent, int age,
                                    bool enableTestMode, bool enableLogs)
    : apiKey_(std::move(apiKey)),
      userHasConsent_(userHasConsent),
      age_(age),
      enableTestMode_(enableTestMode),
      enableLogs_(enableLogs) {}

AppodealAdsProvider::AppodealAdsProvider(Config config, std::shared_ptr<IAdMediationSdk> sdk)
    : config_(std::move(config)),
      sdk_(sdk ? std::move(sdk) : std::make_shared<DesktopAdMediationSdk>()) {}

AppodealAdsProvider::~AppodealAdsProvider() {
    // No report may reach this provider once it is gone; an SDK of its own is stopped here.
    sdk_->SetBannerCallbacks(nullptr);
    sdk_->SetInterstitialCallbacks(nullptr);
    sdk_->SetRewardedVideoCallbacks(nullptr);
    sdk_->SetAdRevenueCallbacks(nullptr);
    // Released in the body, while the mutex and the queues still exist. This gives up only the
    // provider's own share: an SDK with other owners lives on, which is why its callbacks are
    // cleared first.
    sdk_.reset();
}

// The switch has no default, so a value cast from outside the enum falls through to the log line
// and nullopt. Callers then skip the SDK call altogether.
std::optional<int> AppodealAdsProvider::MediationCode(AdType adType) {
    switch (adType) {
        case AdType::BannerBottom:
            return MediationAdTypes::BannerBottom;
        case AdType::Interstitial:
            return MediationAdTypes::Interstitial;
        case AdType::Rewarded:
            return MediationAdTypes::RewardedVideo;
    }
    engine::Log::Error(engine::Format("AppodealAdsProvider : adType is out of range: {0}",
                                      static_cast<int32_t>(adType)));
    return std::nullopt;
}

void AppodealAdsProvider::Initialize(IAdsListener* adsListener,
                                     std::function<void(bool)> completionCallback) {
    {
        std::lock_guard lock(mutex_);
        // Stored before the SDK starts, because the SDK may answer from another thread.
        initCompletionCallback_ = std::move(completionCallback);
    }
    adsListener_.store(adsListener);

    sdk_->SetTesting(config_.enableTestMode());
    sdk_->SetSmartBanners(true);
    sdk_->SetCustomFilter("appodeal_user_age", config_.age());
    sdk_->SetLocationPermissionCheck(false);
    sdk_->MuteVideosIfCallsMuted(true);
    sdk_->SetLogLevel(config_.enableLogs() ? MediationLogLevel::Verbose : MediationLogLevel::None);
    // Rewarded videos are not loaded ahead by the SDK, so each has to be asked for through
    // PreloadAd. Interstitials and banners reload by themselves.
    sdk_->SetAutoCache(MediationAdTypes::RewardedVideo, false);
    sdk_->SetAutoCache(MediationAdTypes::Interstitial, true);
    sdk_->SetAutoCache(MediationAdTypes::Banner, true);
    // The limit itself counts as a child: 13 gets the restrictions, 14 does not.
    if (config_.age() <= c_childAgeLimit) {
        sdk_->SetChildDirectedTreatment(true);
        for (const char* network : kChildDisabledNetworks) sdk_->DisableNetwork(network);
    }
    // The callbacks are in place before Initialize, so the first automatic loads already find
    // their listener.
    sdk_->SetBannerCallbacks(this);
    sdk_->SetInterstitialCallbacks(this);
    sdk_->SetRewardedVideoCallbacks(this);
    sdk_->SetAdRevenueCallbacks(this);
    sdk_->Initialize(config_.apiKey(), c_initializationAdTypes, this);
}

void AppodealAdsProvider::PreloadAd(AdType adType, const std::string&) {
    if (std::optional<int> code = MediationCode(adType)) sdk_->Cache(*code);
}

bool AppodealAdsProvider::AdIsReadyForShow(AdType adType, const std::string& placement) {
    std::optional<int> code = MediationCode(adType);
    // An unknown type counts as not ready, and the SDK is not asked.
    return code && sdk_->CanShow(*code, placement);
}

void AppodealAdsProvider::ShowAd(AdType adType, const std::string& placement) {
    std::optional<int> code = MediationCode(adType);
    if (!code) return;
    {
        // The placement is queued before Show, so a report arriving at once from another thread
        // finds it. The lock ends with this block because such a report may also come on this
        // thread, and Peek and Dequeue lock the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        if (adType == AdType::Rewarded) showingRewarded_.push_back(placement);
        if (adType == AdType::Interstitial) showingInterstitials_.push_back(placement);
    }
    // A failed show comes back through the show-failed report.
    sdk_->Show(*code, placement);
}

void AppodealAdsProvider::HideBanner(const std::string&) {
    sdk_->Hide(MediationAdTypes::BannerBottom);
}

// Leaves the entry in place for the reports still to come. After ShowAd with "level_end", shown
// and clicked both read "level_end" here, and closed then takes it out with Dequeue. An empty
// queue gives an empty string.
std::string AppodealAdsProvider::Peek(std::deque<std::string>& queue) {
    std::lock_guard lock(mutex_);
    return queue.empty() ? std::string() : queue.front();
}

// Used by the reports that end a show, so that the next show's placement moves to the front. An
// empty queue is not an error and gives an empty string.
std::string AppodealAdsProvider::Dequeue(std::deque<std::string>& queue) {
    std::lock_guard lock(mutex_);
    if (queue.empty()) return {};
    std::string placement = std::move(queue.front());
    queue.pop_front();
    return placement;
}

void AppodealAdsProvider::OnInitializationFinished(
    const std::optional<std::vector<std::string>>& errors) {
    engine::Log::Error("TEST : onInitializationFinished");
    if (errors) {
        for (const std::string& error : *errors) engine::Log::Error("TEST : error " + error);
    }
    std::function<void(bool)> completion;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock and called after it, so the completion may call back into this
        // provider without blocking on the mutex.
        completion = initCompletionCallback_;
    }
    // Success means no error list or an empty one; a list with one entry gives false.
    if (completion) completion(!errors || errors->empty());
}

void AppodealAdsProvider::OnBannerLoaded(int height, bool) {
    // Stored before the listener hears of the load, so CurrentBannerHeight already gives the new
    // height inside that callback.
    currentBannerHeight_.store(height);
    if (IAdsListener* l = Listener())
        l->OnAdDidFinishLoading(AdType::BannerBottom, true, kBannerPlacement);
}

void AppodealAdsProvider::OnBannerFailedToLoad() {
    if (IAdsListener* l = Listener())
        l->OnAdDidFinishLoading(AdType::BannerBottom, false, kBannerPlacement);
}

void AppodealAdsProvider::OnBannerShown() {
    if (IAdsListener* l = Listener()) l->OnAdDidShow(AdType::BannerBottom, true, kBannerPlacement);
}

void AppodealAdsProvider::OnBannerClicked() {
    if (IAdsListener* l = Listener()) l->OnAdDidClick(AdType::BannerBottom, kBannerPlacement);
}

void AppodealAdsProvider::OnInterstitialLoaded(bool) {
    // A load belongs to no particular show, so the queue is neither read nor changed.
    if (IAdsListener* l = Listener()) l->OnAdDidFinishLoading(AdType::Interstitial, true, "");
}

void AppodealAdsProvider::OnInterstitialFailedToLoad() {
    if (IAdsListener* l = Listener()) l->OnAdDidFinishLoading(AdType::Interstitial, false, "");
}

void AppodealAdsProvider::OnInterstitialShown() {
    std::string placement = Peek(showingInterstitials_);
    if (IAdsListener* l = Listener()) l->OnAdDidShow(AdType::Interstitial, true, placement);
}

void AppodealAdsProvider::OnInterstitialShowFailed() {
    // The entry must go even though nothing was shown, or the next interstitial would be reported
    // under this placement. The listener learns of the failure as a close with false.
    std::string placement = Dequeue(showingInterstitials_);
    engine::Log::Info("Failed to show interstitial ad. Placement: " + placement);
    if (IAdsListener* l = Listener()) l->OnAdDidClose(AdType::Interstitial, false, placement);
}

void AppodealAdsProvider::OnInterstitialClicked() {
    std::string placement = Peek(showingInterstitials_);
    if (IAdsListener* l = Listener()) l->OnAdDidClick(AdType::Interstitial, placement);
}

void AppodealAdsProvider::OnInterstitialClosed() {
    std::string placement = Dequeue(showingInterstitials_);
    if (IAdsListener* l = Listener()) l->OnAdDidClose(AdType::Interstitial, false, placement);
}

void AppodealAdsProvider::OnInterstitialExpired() {
    engine::Log::Info("Interstitial ad expired");
}

void AppodealAdsProvider::OnRewardedVideoLoaded(bool) {
    engine::Log::Info("Rewarded video finished loading");
    if (IAdsListener* l = Listener()) l->OnAdDidFinishLoading(AdType::Rewarded, true, "");
}

void AppodealAdsProvider::OnRewardedVideoFailedToLoad() {
    engine::Log::Info("Rewarded video failed to load");
    if (IAdsListener* l = Listener()) l->OnAdDidFinishLoading(AdType::Rewarded, false, "");
}

void AppodealAdsProvider::OnRewardedVideoShown() {
    std::string placement = Peek(showingRewarded_);
    if (IAdsListener* l = Listener()) l->OnAdDidShow(AdType::Rewarded, true, placement);
}

void AppodealAdsProvider::OnRewardedVideoShowFailed() {
    // Removes the placement queued by ShowAd, as a close would; the listener gets false, so it has
    // no finished view to reward.
    std::string placement = Dequeue(showingRewarded_);
    engine::Log::Info("Rewarded video show failed. Placement: " + placement);
    if (IAdsListener* l = Listener()) l->OnAdDidClose(AdType::Rewarded, false, placement);
}

void AppodealAdsProvider::OnRewardedVideoClicked() {
    std::string placement = Peek(showingRewarded_);
    if (IAdsListener* l = Listener()) l->OnAdDidClick(AdType::Rewarded, placement);
}

// Only logged: the listener learns whether the video was watched to its end from the flag of the
// closed report.
void AppodealAdsProvider::OnRewardedVideoFinished(double, const std::string&) {
    engine::Log::Info("Rewarded video finished");
}

void AppodealAdsProvider::OnRewardedVideoClosed(bool finished) {
    engine::Log::Info("Rewarded video closed");
    std::string placement = Dequeue(showingRewarded_);
    if (IAdsListener* l = Listener()) l->OnAdDidClose(AdType::Rewarded, finished, placement);
}

void AppodealAdsProvider::OnRewardedVideoExpired() {
    engine::Log::Info("Rewarded ad expired");
}

// The placement comes from the revenue record itself, not from the queues, so this report does not
// depend on its order among the others.
void AppodealAdsProvider::OnAdRevenueReceived(const MediationRevenue& revenue) {
    if (IAdsListener* l = Listener()) {
        l->OnAdRevenueDidReceive(AdRevenueData(
            revenue.adType, revenue.networkName, revenue.adUnitName, revenue.demandSource,
            revenue.placement, revenue.revenue, revenue.currency, revenue.revenuePrecision));
    }
}

}  // namespace Kestrova::Runtime::Managers::Ads
