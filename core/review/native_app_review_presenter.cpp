/*
 * Opens the review link through one shared routine, to which the general and the Samsung entry
 * points each pass a copy of the link and a switch. Two helpers keep an app version in PlayerPrefs
 * and compare it with the running one.
 */
#include "core/review/native_app_review_presenter.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/application.h"
#include "engine/platform/prefs.h"

namespace Kestrova::Runtime::Plugins::NativeAppReview {

// The unsigned char parameter matters: std::isspace is undefined for the negative values a plain
// char can give.
bool LinkIsUsable(const std::string& link) {
    return std::any_of(link.begin(), link.end(), [](unsigned char c) { return !std::isspace(c); });
}

NativeAppReviewPresenter::NativeAppReviewPresenter(std::string nativeStoreReviewLink)
    : nativeStoreReviewLink_(std::move(nativeStoreReviewLink)) {}

engine::Routine NativeAppReviewPresenter::ShowNativeReviewPopup(bool,
                                                                bool enableBackupStoreLink) const {
    return OpenStoreLink(nativeStoreReviewLink_, enableBackupStoreLink);
}

engine::Routine NativeAppReviewPresenter::OpenStoreLink(std::string link, bool enableStoreLink) {
    if (enableStoreLink && LinkIsUsable(link)) engine::Application::OpenURL(link);
    // Awaited whether or not a link was opened, so the routine takes a frame in either case.
    co_await engine::NextFrame{};
}

engine::Routine NativeAppReviewPresenter::ShowNativeReviewPopupSamsung() const {
    return OpenStoreLink(nativeStoreReviewLink_, true);
}

engine::Routine NativeAppReviewPresenter::ShowNativeReviewPopupHuawei() const {
    // The helper class "HuaweiAppReviewHelper" and its "ShowAppReviewPopupFromCustomActivity"
    // are reached only through the Android bridge; without it the call fails here.
    co_return;
}

void NativeAppReviewPresenter::SetNativePopupPresentedVersion(const std::string& version) {
    engine::PlayerPrefs::SetString(c_nativePopupPresentedAppVersion, version);
    engine::PlayerPrefs::Save();
}

bool NativeAppReviewPresenter::CanPresentNativePopupForCurrentAppVersion(
    bool checkForAvailability) {
    if (!checkForAvailability) return true;
    // Whole strings are compared, not major numbers: after a presentation stored for 2.1, version
    // 2.1.1 passes.
    return engine::PlayerPrefs::GetString(c_nativePopupPresentedAppVersion, "") !=
           engine::Application::Version();
}

}  // namespace Kestrova::Runtime::Plugins::NativeAppReview
