#pragma once
// Decides when to ask the user for a store review and sends the user to the store's review page.
// A subclass supplies its own rate-the-app popup and calls Setup once start-up has finished.
//
// Every earlier ask is remembered in the preference store (each write is flushed at once): the app
// version last asked for, the count towards the first presentation and its done flag, and the start
// of the current waiting period. Once asked (or declined), the user is asked again only from the
// next major version; a stored or current version that does not read as one counts as never asked.

#include <memory>
#include <string>

#include "core/popups/popups_controller.h"
#include "core/review/native_app_review_presenter.h"
#include "engine/core/engine.h"

namespace Kestrova::Runtime::Plugins::NativeAppReview {

class BaseReviewController : public engine::Component {
  public:
    static constexpr const char* c_reviewAskedAppVersion = "c_reviewAskedAppVersion";
    static constexpr const char* c_firstShowTries = "c_firstReviewShowTries";
    static constexpr const char* c_firstPresentationHappened = "c_firstPresentationHappened";
    static constexpr const char* c_dayCounterBegan = "c_dayCounterBegan";

    // The automatic rule: after the version check, the first presentation (the store page, after
    // firstPresentationThresholdLevels calls), then the custom popup once every reviewThresholdDays
    // days; the first call that reaches the day rule only starts the waiting period. True when
    // something was shown.
    bool TryShowReviewPopup();
    // Remembers the version and now, then opens the review link when enableBackupStoreLink is set.
    void ShowNativeReviewPopupOrOpenReviewLink(bool checkForAvailability,
                                               bool enableBackupStoreLink);
    // Remembers the version and now, then opens the review link at once.
    void ShowApplicationStoreForReview();

  protected:
    void Setup(PopupsController* popupsController, int reviewThresholdDays,
               int firstPresentationThresholdLevels, std::string nativeStoreReviewLink);
    virtual void ShowCustomReviewPopup() = 0;
    // For the subclass's popup.
    void ReviewBtnTapped();
    // Blocks further asks for the rest of the major version; the waiting period goes on.
    void NoThanksBtnTapped();

    engine::Ref<PopupsController> popupsController_;

  private:
    static bool CanPresentReviewPopupForCurrentAppVersion();
    bool ThresholdLevelsReachedForFirstPresentation();
    bool ThresholdDaysReached();
    static void StoreAskedVersion();
    static void StoreDayCounterBegan();

    int reviewThresholdDays_ = 0;
    std::unique_ptr<NativeAppReviewPresenter> nativeAppReviewPresenter_ =
        std::make_unique<NativeAppReviewPresenter>("");
    int firstPresentationThresholdLevels_ = 0;
    std::string nativeStoreReviewLink_;
};

}  // namespace Kestrova::Runtime::Plugins::NativeAppReview
