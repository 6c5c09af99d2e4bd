/*
 * Runs the gates between a request for a review and the user, with their state in PlayerPrefs so
 * that it outlasts the run. TryShowReviewPopup asks the version gate, then the first-presentation
 * counter, then the day counter; the order matters because the last two write to the store while
 * being asked. The direct paths skip the gates and record the ask themselves. Setup must run
 * first, as it brings the thresholds and the link.
 */
#include "core/review/base_review_controller.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/persistence/player_prefs_helper.h"
#include "core/utils/date_time.h"
#include "core/utils/platform_semantics.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"

namespace Kestrova::Runtime::Plugins::NativeAppReview {

using engine::PlayerPrefs;
using Kestrova::Runtime::Utils::PlayerPrefsHelper;

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

// The major number of a version of two to four dot-separated non-negative integers.
std::optional<int32_t> VersionMajor(std::string_view version) {
    int parts = 0;
    std::optional<int32_t> major;
    size_t start = 0;
    while (true) {
        const size_t dot = version.find('.', start);
        const std::string_view part =
            version.substr(start, dot == std::string_view::npos ? dot : dot - start);
        int32_t number = 0;
        // The digit test bars signs and blanks whatever the parser accepts. An empty part, as in
        // "1..2" or "3.", fails here too.
        const bool digits =
            !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
        if (!digits || !TryParseInt32(part, number)) return std::nullopt;
        // Later parts are parsed only to validate them: "2.10.3" gives 2, "2.x" gives nothing.
        if (++parts == 1) major = number;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts < 2 || parts > 4) return std::nullopt;
    return major;
}

}  // namespace

void BaseReviewController::Setup(PopupsController* popupsController, int reviewThresholdDays,
                                 int firstPresentationThresholdLevels,
                                 std::string nativeStoreReviewLink) {
    popupsController_ = popupsController;
    reviewThresholdDays_ = reviewThresholdDays;
    firstPresentationThresholdLevels_ = firstPresentationThresholdLevels;
    nativeStoreReviewLink_ = std::move(nativeStoreReviewLink);
    // Replaces the presenter that the header builds with a blank link. It reads the member, since
    // the parameter has been moved from by now.
    nativeAppReviewPresenter_ = std::make_unique<NativeAppReviewPresenter>(nativeStoreReviewLink_);
}

bool BaseReviewController::TryShowReviewPopup() {
    // A call stopped here does not count towards the first presentation.
    if (!CanPresentReviewPopupForCurrentAppVersion()) return false;
    if (ThresholdLevelsReachedForFirstPresentation()) {
        StartRoutine(nativeAppReviewPresenter_->ShowNativeReviewPopup(false, false));
        return true;
    }
    if (!ThresholdDaysReached()) return false;
    ShowCustomReviewPopup();
    // Puts the next popup another reviewThresholdDays_ days away. The version is not stored here;
    // the user's answer does that.
    StoreDayCounterBegan();
    return true;
}

void BaseReviewController::ShowNativeReviewPopupOrOpenReviewLink(bool checkForAvailability,
                                                                 bool enableBackupStoreLink) {
    // Recorded before the routine starts, so the ask counts even if the app is closed while the
    // user is away from it.
    StoreAskedVersion();
    StoreDayCounterBegan();
    StartRoutine(nativeAppReviewPresenter_->ShowNativeReviewPopup(checkForAvailability,
                                                                  enableBackupStoreLink));
}

void BaseReviewController::ShowApplicationStoreForReview() {
    StoreAskedVersion();
    StoreDayCounterBegan();
    if (LinkIsUsable(nativeStoreReviewLink_)) engine::Application::OpenURL(nativeStoreReviewLink_);
}

void BaseReviewController::ReviewBtnTapped() {
    ShowApplicationStoreForReview();
}

void BaseReviewController::NoThanksBtnTapped() {
    StoreAskedVersion();
}

bool BaseReviewController::CanPresentReviewPopupForCurrentAppVersion() {
    if (!PlayerPrefs::HasKey(c_reviewAskedAppVersion)) return true;
    const std::string asked = PlayerPrefs::GetString(c_reviewAskedAppVersion, "");
    const std::string current = engine::Application::Version();
    const std::optional<int32_t> askedMajor = VersionMajor(asked);
    const std::optional<int32_t> currentMajor = VersionMajor(current);
    if (!askedMajor || !currentMajor) {
        engine::Log::Warning(
            engine::Format("BaseReviewController : The versions {0} (asked) and {1} (current) do "
                           "not both read as versions; "
                           "counting as never asked",
                           asked, current));
        return true;
    }
    // Only major numbers count: after an ask at 2.9, version 2.10 stays blocked and 3.0 passes. A
    // lower major, as after a downgrade, is blocked too.
    return *askedMajor < *currentMajor;
}

// Counts its own calls. With a threshold of 3 the stored tries go to 1 and 2, and the third call
// sets the done flag instead of storing a 3; from then on it returns false. A threshold of zero or
// less turns the rule off.
bool BaseReviewController::ThresholdLevelsReachedForFirstPresentation() {
    if (firstPresentationThresholdLevels_ <= 0 ||
        PlayerPrefsHelper::GetBool(c_firstPresentationHappened, false)) {
        return false;
    }
    // Added in 64 bits so that a stored count at the 32-bit maximum cannot overflow. The cast back
    // below fits, because tries is then under an int threshold.
    const int64_t tries = static_cast<int64_t>(PlayerPrefs::GetInt(c_firstShowTries, 0)) + 1;
    if (tries >= firstPresentationThresholdLevels_) {
        PlayerPrefsHelper::SetBool(c_firstPresentationHappened, true);
        PlayerPrefs::Save();
        return true;
    }
    PlayerPrefs::SetInt(c_firstShowTries, static_cast<int32_t>(tries));
    PlayerPrefs::Save();
    return false;
}

bool BaseReviewController::ThresholdDaysReached() {
    const DateTime now = DateTime::Now();
    // A missing or damaged date reads as now: the waiting period starts.
    const DateTime began = PlayerPrefsHelper::GetDateTime(c_dayCounterBegan, now);
    // The same `now` served as the default, so equality is the sign that no date was read.
    if (began == now) {
        StoreDayCounterBegan();
        return false;
    }
    // Fractions are kept: with a threshold of 3, 2.9 days are too few. A clock set back gives a
    // negative number, which stays under a positive threshold.
    const double days = static_cast<double>(now.unixMilliseconds() - began.unixMilliseconds()) /
                        kMillisecondsPerDay;
    return days >= reviewThresholdDays_;
}

void BaseReviewController::StoreAskedVersion() {
    PlayerPrefs::SetString(c_reviewAskedAppVersion, engine::Application::Version());
    PlayerPrefs::Save();
}

void BaseReviewController::StoreDayCounterBegan() {
    PlayerPrefsHelper::SetDateTime(c_dayCounterBegan, DateTime::Now());
    PlayerPrefs::Save();
}

}  // namespace Kestrova::Runtime::Plugins::NativeAppReview
