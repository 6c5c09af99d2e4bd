#pragma once
// Sends the user to the store's review page. On this platform, as on phones without an in-app
// review dialog, that means opening the review link through engine::Application::OpenURL.

#include <string>

#include "engine/core/routine.h"

namespace Kestrova::Runtime::Plugins::NativeAppReview {

class NativeAppReviewPresenter {
  public:
    static constexpr const char* c_nativePopupPresentedAppVersion = "c_nativePopupVersion";

    explicit NativeAppReviewPresenter(std::string nativeStoreReviewLink);

    // Opens the review link when enableBackupStoreLink is set and the link is not blank, then
    // waits one frame. checkForAvailability has no effect here.
    engine::Routine ShowNativeReviewPopup(bool checkForAvailability,
                                          bool enableBackupStoreLink) const;

    // The review page of the Samsung store: opens the link when it is not blank, then waits one
    // frame.
    engine::Routine ShowNativeReviewPopupSamsung() const;
    // The Huawei store's review dialog, shown by the app's Android helper through the platform
    // bridge. A failing bridge ends the routine at once and silently; this build has no bridge.
    engine::Routine ShowNativeReviewPopupHuawei() const;

    const std::string& nativeStoreReviewLink() const { return nativeStoreReviewLink_; }

  private:
    // Takes the link by value so that it never refers back to the presenter.
    static engine::Routine OpenStoreLink(std::string link, bool enableStoreLink);
    // Kept for an in-app review dialog, which this platform does not have.
    static void SetNativePopupPresentedVersion(const std::string& version);
    static bool CanPresentNativePopupForCurrentAppVersion(bool checkForAvailability);

    std::string nativeStoreReviewLink_;
};

// True for a link with a character other than white space.
bool LinkIsUsable(const std::string& link);

}  // namespace Kestrova::Runtime::Plugins::NativeAppReview
