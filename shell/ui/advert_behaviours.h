#pragma once
// The two advert flows of the screens, each run from its constructor; keep no reference.
//
//   ShowRewardedAdBehaviour(popups, PlacementType::RewardedSkip, [](bool watched) { ... });
//   ShowInterstitialAndFadeBehaviour([fader](auto next) { fader->FadeScene(next); }, [] { LoadNext(); });
//
// With no rewarded advert ready, Skip asks whether to go on anyway (yes reports false); any
// other placement logs and reports nothing. The interstitial flow goes on whatever the advert did.

#include <functional>

#include "core/popups/popups_controller.h"
#include "shell/core/game_ads_manager.h"

namespace Shell {

using PlacementType = AdPlacementsConfig::PlacementType;

class ShowRewardedAdBehaviour {
public:
    ShowRewardedAdBehaviour(Kestrova::PopupsController* popupsController, PlacementType placementType,
                            std::function<void(bool)> finishWithAdShownResultCallback);
    static void TryShowRewardedAd(PlacementType placementType, std::function<void(bool)> rewardedAdShownCallback);
};

class ShowInterstitialAndFadeBehaviour {
public:
    using FadeScene = std::function<void(std::function<void()>)>;

    // Fades out, then shows the interstitial, then finishes.
    ShowInterstitialAndFadeBehaviour(FadeScene fadeScene, std::function<void()> finishCallback);
    void FadeSceneThenShowInterstitial();
    // The other order: the interstitial, then the fade with the finish as its continuation.
    void ShowInterstitialThenFade();

private:
    FadeScene _fadeScene;
    std::function<void()> _finishCallback;
};

}  // namespace Shell
