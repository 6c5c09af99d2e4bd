/*
 * Links the screens to the core ads manager: ad roles become placement keys, and core events come
 * back to the shell's handlers. Init must run first, as it fills the static handler, banner key
 * and subscription tokens and then starts the provider. Shows and preloads look up their key and
 * forward it with a callback. The auto-show flag ties TryShowBanner, HideBanner and AdLoaded
 * together, so a banner that loads late can still appear.
 */
#include "shell/core/game_ads_manager.h"

#include "core/sound/sounds_manager.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "shell/core/app_config_helper.h"
#include "shell/core/localization_manager.h"

namespace Shell {

namespace {
using Kestrova::Runtime::Managers::Ads::AdsManager;
using Kestrova::Runtime::Managers::Ads::AppodealAdsProvider;
using Rezuvoro::Managers::Sounds::SoundsManager;

// Swaps an empty callback for one that does nothing, since calling an empty std::function throws.
// The gap is logged and the advert still goes ahead.
GameAdsManager::FinishCallback Required(GameAdsManager::FinishCallback callback, const char* caller) {
    if (callback) return callback;
    engine::Log::Error(engine::Format("GameAdsManager : {0} needs a finish callback", caller));
    return [](bool) {};
}
}  // namespace

void IOSAdsEventsHandler::OnAdDidShow(AdType adType, const std::string&) {
    // Banners and rewarded adverts leave the music and the clock alone.
    if (adType != AdType::Interstitial) return;
    engine::Log::Info("TEST : OnInterstitialAdDidShow");
    if (SoundsManager* sounds = SoundsManager::Instance()) sounds->PauseMusic();
    engine::Time::SetTimeScale(0);
}

void IOSAdsEventsHandler::OnAdDidHide(AdType adType, const std::string&) {
    if (adType != AdType::Interstitial) return;
    engine::Log::Info("TEST : OnInterstitialAdDidHide");
    if (SoundsManager* sounds = SoundsManager::Instance()) sounds->ResumeMusic();
    // The scale goes to a fixed 1, not to a value remembered from before the show.
    engine::Time::SetTimeScale(1);
}

void DummyAdsProvider::Initialize(Kestrova::Runtime::Managers::Ads::IAdsListener*,
                                  std::function<void(bool)> completionCallback) {
    // Answers inside the call itself, so the caller's completion code runs before Initialize
    // returns.
    if (completionCallback) completionCallback(false);
}

AppodealAdsProvider::Config GameAdsManager::ProviderConfig(
    const Kestrova::Runtime::Services::AppPolicyService& appPolicyService) {
    const AppCommonConfigData& common = AppConfigHelper::GetAppConfigData().Common();
    return AppodealAdsProvider::Config(common.AppodealApiKey(), appPolicyService.HasTargetedAdsConsent(),
                                       appPolicyService.UserAge(), common.EnableTestAdsMode(), false);
}

// Any text function already in the settings is replaced. The string table is read when the back
// end asks for a text, not here.
std::shared_ptr<Kestrova::Runtime::Managers::Ads::IAdMediationSdk> GameAdsManager::DesktopSdk(
    Kestrova::Runtime::Managers::Ads::DesktopAdSettings settings) {
    settings.text = [](const std::string& key) { return LocalizedText::T(key); };
    return std::make_shared<Kestrova::Runtime::Managers::Ads::DesktopAdMediationSdk>(std::move(settings));
}

void GameAdsManager::Init(const Kestrova::Runtime::Services::AppPolicyService& appPolicyService,
                          std::shared_ptr<Kestrova::Runtime::Managers::Ads::IAdsProvider> provider) {
    // The app config and consent are read only when no provider is given.
    if (!provider) provider = std::make_shared<AppodealAdsProvider>(ProviderConfig(appPolicyService), DesktopSdk());
    s_adsEventsHandler = std::make_shared<DefaultAdsEventsHandler>();
    s_bannerPlacement = GetPlacement(PlacementType::Banner);

    // Dropping the old subscriptions first keeps a second Init from handling each event twice.
    Unsubscribe();
    s_tokens[0] = AdsManager::AdDidLoad.Add([](AdType t, const std::string& p) { AdLoaded(t, p); });
    // The handler is looked up when the event fires, so the subscription holds no handler of its
    // own.
    s_tokens[1] = AdsManager::AdDidShow.Add([](AdType t, const std::string& p) {
        if (s_adsEventsHandler) s_adsEventsHandler->OnAdDidShow(t, p);
    });
    s_tokens[2] = AdsManager::AdDidHide.Add([](AdType t, const std::string& p) {
        if (s_adsEventsHandler) s_adsEventsHandler->OnAdDidHide(t, p);
    });
    s_tokens[3] = AdsManager::RewardedAdDidLoad.Add([] { RewardedAdDidLoad.Invoke(); });

    // Started last, so events raised during the start already find the handlers and the banner
    // key.
    AdsManager::Instance().InitializeAdNetworks(std::move(provider));
}

// The token order must match Init: 0 load, 1 show, 2 hide, 3 rewarded load.
void GameAdsManager::Unsubscribe() {
    AdsManager::AdDidLoad.Remove(s_tokens[0]);
    AdsManager::AdDidShow.Remove(s_tokens[1]);
    AdsManager::AdDidHide.Remove(s_tokens[2]);
    AdsManager::RewardedAdDidLoad.Remove(s_tokens[3]);
    for (int& token : s_tokens) token = 0;
}

std::string GameAdsManager::GetPlacement(PlacementType placementType) {
    const auto& placements = AppConfigHelper::GetAppConfigData().AdPlacement();
    return placements ? placements->GetPlacement(placementType) : std::string();
}

bool GameAdsManager::AdIsReadyForShow(AdType adType, PlacementType placementType) {
    return AdsManager::Instance().AdIsReadyForShow(adType, GetPlacement(placementType));
}

void GameAdsManager::TryShowBanner(bool autoShowBannerWhenReady) {
    // Stored before the readiness test, so a banner that is not ready yet can be shown by
    // AdLoaded; passing false cancels an earlier request.
    s_autoShowBannerWhenReady = autoShowBannerWhenReady;
    if (AppConfigHelper::BannerAdEnabled() && AdIsReadyForShow(AdType::BannerBottom, PlacementType::Banner))
        ShowBanner();
}

// Checks neither readiness nor whether banners are enabled; TryShowBanner and AdLoaded do that
// before calling.
void GameAdsManager::ShowBanner() { AdsManager::Instance().ShowAd(AdType::BannerBottom, s_bannerPlacement, {}); }

void GameAdsManager::HideBanner() {
    // Cleared first so that a banner loading afterwards is not shown by AdLoaded.
    s_autoShowBannerWhenReady = false;
    AdsManager::Instance().HideBanner();
}

void GameAdsManager::TryShowInterstitial(PlacementType placementType, FinishCallback finishCallback) {
    AdsManager::Instance().ShowAd(AdType::Interstitial, GetPlacement(placementType),
                                  [callback = Required(std::move(finishCallback), "TryShowInterstitial")](
                                      bool success) { callback(success); });
}

void GameAdsManager::TryShowRewarded(PlacementType placementType, FinishCallback finishCallback) {
    // Resolved once and captured, so the show and the following preload use the same key.
    const std::string key = GetPlacement(placementType);
    AdsManager::Instance().ShowAd(
        AdType::Rewarded, key,
        [callback = Required(std::move(finishCallback), "TryShowRewarded"), key](bool success) {
            // The caller hears the result before the next preload is asked for, and that preload
            // follows a failed show as well.
            callback(success);
            AdsManager::Instance().PreloadAd(AdType::Rewarded, key, false);
        });
}

void GameAdsManager::TryPreloadAd(AdType adType, PlacementType placementType) {
    const std::string key = GetPlacement(placementType);
    if (!AdsManager::Instance().AdIsReadyForShow(adType, key)) AdsManager::Instance().PreloadAd(adType, key, false);
}

// The event's own placement is ignored; readiness is asked again for the banner role's key.
void GameAdsManager::AdLoaded(AdType adType, const std::string&) {
    if (adType != AdType::BannerBottom) return;
    if (AppConfigHelper::BannerAdEnabled() && AdIsReadyForShow(AdType::BannerBottom, PlacementType::Banner) &&
        s_autoShowBannerWhenReady)
        ShowBanner();
}

}  // namespace Shell
