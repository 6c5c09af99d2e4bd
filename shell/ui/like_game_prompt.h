#pragma once
// After every N-th completed level, asks whether the player likes the game; a yes leads to the
// store review and is never asked again ("reviewPopupAlreadyShown"). N is the app
// configuration's like-prompt threshold; 0 or less never asks.
//
//   if (!PopupsControllerExtension::TryShowLikeGamePopup(popups, review, [] { OpenNext(); })) OpenNext();

#include <functional>

#include "core/popups/popups_controller.h"
#include "core/review/base_review_controller.h"

namespace Shell {

class PopupsControllerExtension {
public:
    static constexpr const char* k_reviewPopupAlreadyShown = "reviewPopupAlreadyShown";

    // True when the question was shown; hideLikeGamePopupCallback then runs once it has closed.
    static bool TryShowLikeGamePopup(Kestrova::PopupsController* popupsController,
                                     Kestrova::Runtime::Plugins::NativeAppReview::BaseReviewController* reviewController,
                                     std::function<void()> hideLikeGamePopupCallback);
    static engine::Routine ShowNativeReviewPopupOrOpenReviewLinkAfterDelay(
        engine::Ref<Kestrova::Runtime::Plugins::NativeAppReview::BaseReviewController> reviewController, float delay);
    // Whether `total` completed levels call for the question under `threshold`.
    static bool IsPromptLevel(int total, int threshold);
};

}  // namespace Shell
