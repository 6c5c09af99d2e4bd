/*
 * Decides after a completed level whether to ask if the player likes the game, and wires the
 * answer to the review controller. The question needs a matching level count and an unset "already
 * shown" flag; a positive answer starts the review and sets that flag.
 */
#include "shell/ui/like_game_prompt.h"

#include "core/persistence/player_prefs_helper.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/settings_manager.h"
#include "shell/ui/message_popup_vc.h"

namespace Shell {

using Kestrova::Runtime::Utils::PlayerPrefsHelper;

// With a threshold of 5, a total of 10 gives true and 12 gives false. The threshold is tested
// first, which also keeps the remainder from dividing by zero.
bool PopupsControllerExtension::IsPromptLevel(int total, int threshold) {
    // A threshold of 0 or less means the question is never asked.
    return threshold > 0 && total % threshold == 0;
}

// On a false result hideLikeGamePopupCallback has not been run, so the caller has to carry on by
// itself.
bool PopupsControllerExtension::TryShowLikeGamePopup(Kestrova::PopupsController* popupsController,
                                                     Kestrova::Runtime::Plugins::NativeAppReview::BaseReviewController* reviewController,
                                                     std::function<void()> hideLikeGamePopupCallback) {
    GameDataManager* data = GameDataManager::Instance();
    SettingsManager* settings = SettingsManager::Instance();
    if (!popupsController || !data || !settings) return false;
    const int total = data->gameProgressData().GetTotalCompletedLevelsCount();
    const int threshold = settings->GetAppConfigData().Common().LikeGamePopupLevelsThreeshold();
    if (!IsPromptLevel(total, threshold) || PlayerPrefsHelper::GetBool(k_reviewPopupAlreadyShown, false))
        return false;
    auto* popup = popupsController->Create<MessagePopupVC>();
    if (!popup) return false;
    // The answer comes later, so the lambda holds references that it can test again instead of raw
    // pointers.
    engine::Ref<Kestrova::PopupsController> popups(popupsController);
    engine::Ref<Kestrova::Runtime::Plugins::NativeAppReview::BaseReviewController> review(reviewController);
    MessagePopupExtensions::SetupLikeGamePopup(
        popup,
        [popups, review] {
            // Android opens the review from a routine after 0.4 seconds; other platforms ask for
            // it within the callback.
            if (engine::Application::Platform() == engine::RuntimePlatform::Android) {
                if (popups) popups->StartRoutine(ShowNativeReviewPopupOrOpenReviewLinkAfterDelay(review, 0.4f));
            } else if (review) {
                review->ShowNativeReviewPopupOrOpenReviewLink(true, true);
            }
            // Stored and saved at once, without waiting for the delayed routine to finish.
            PlayerPrefsHelper::SetBool(k_reviewPopupAlreadyShown, true);
            engine::PlayerPrefs::Save();
        },
        std::move(hideLikeGamePopupCallback));
    return true;
}

// The reference is taken by value so that it lives in the coroutine's own frame across the wait,
// and it is tested again afterwards.
engine::Routine PopupsControllerExtension::ShowNativeReviewPopupOrOpenReviewLinkAfterDelay(
    engine::Ref<Kestrova::Runtime::Plugins::NativeAppReview::BaseReviewController> reviewController, float delay) {
    co_await engine::WaitForSeconds(delay);
    if (reviewController) reviewController->ShowNativeReviewPopupOrOpenReviewLink(true, true);
}

}  // namespace Shell
