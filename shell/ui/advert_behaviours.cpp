/*
 * Both flows start in a constructor and carry on through callbacks, so the objects can be
 * temporaries. Whatever a later stage needs is moved or copied into its lambda, and empty
 * callbacks are tested before they are called.
 */
#include "shell/ui/advert_behaviours.h"

#include "shell/ui/message_popup_vc.h"

namespace Shell {

// A ready advert passes its shown result to the callback. Without one, only RewardedSkip with a
// popups controller leads to a question; otherwise the constructor returns and the callback never
// runs, so a caller must not wait for it.
ShowRewardedAdBehaviour::ShowRewardedAdBehaviour(Kestrova::PopupsController* popupsController,
                                                 PlacementType placementType,
                                                 std::function<void(bool)> finishWithAdShownResultCallback) {
    if (GameAdsManager::AdIsReadyForShow(AdType::Rewarded, placementType)) {
        TryShowRewardedAd(placementType, std::move(finishWithAdShownResultCallback));
        return;
    }
    engine::Log::Info("GameSC : Rewarded ad can't show!");
    if (placementType != PlacementType::RewardedSkip || !popupsController) return;
    auto* popup = popupsController->Create<MessagePopupVC>();
    // The callback moves into the popup's action, which reports false because no advert was
    // watched.
    MessagePopupExtensions::SetupWantToGoToNextLevelPopup(popup, [finish = std::move(finishWithAdShownResultCallback)] {
        if (finish) finish(false);
    });
}

void ShowRewardedAdBehaviour::TryShowRewardedAd(PlacementType placementType,
                                                std::function<void(bool)> rewardedAdShownCallback) {
    GameAdsManager::TryShowRewarded(placementType, [callback = std::move(rewardedAdShownCallback)](bool shown) {
        if (callback) callback(shown);
    });
}

ShowInterstitialAndFadeBehaviour::ShowInterstitialAndFadeBehaviour(FadeScene fadeScene,
                                                                   std::function<void()> finishCallback)
    : _fadeScene(std::move(fadeScene)), _finishCallback(std::move(finishCallback)) {
    // The body reads both members, so they have to be filled by the initialiser list before this
    // call.
    FadeSceneThenShowInterstitial();
}

void ShowInterstitialAndFadeBehaviour::FadeSceneThenShowInterstitial() {
    // The continuations own copies: this object is gone by the time they run.
    auto showInterstitial = [finish = _finishCallback] {
        GameAdsManager::TryShowInterstitial(PlacementType::MainGameInterstitial, [finish](bool) {
            if (finish) finish();
        });
    };
    // The fade function must run the continuation it is given, or neither the advert nor the
    // finish callback follows. With no fade function the advert is requested at once.
    if (_fadeScene)
        _fadeScene(showInterstitial);
    else
        showInterstitial();
}

// Not used by the constructor, which starts the other order. The finish callback is handed to the
// fade untested, so the fade may receive an empty continuation.
void ShowInterstitialAndFadeBehaviour::ShowInterstitialThenFade() {
    GameAdsManager::TryShowInterstitial(PlacementType::MainGameInterstitial,
                                        [fade = _fadeScene, finish = _finishCallback](bool) {
                                            if (fade)
                                                fade(finish);
                                            else if (finish)
                                                finish();
                                        });
}

}  // namespace Shell
