/*
 * Forwards social calls to the static SocialPlatform and logs how reports ended, since their
 * outcome comes back through a callback and not to the caller.
 */
#include "core/services/social_service.h"

#include "core/services/social_platform.h"
#include "engine/core/log.h"

namespace Kestrova::Runtime::Managers::Misc {

bool SocialServiceStandard::Authenticated() const {
    return SocialPlatform::localUserAuthenticated();
}

void SocialServiceStandard::Authenticate(std::function<void(bool)> callback) {
    SocialPlatform::AuthenticateLocalUser(std::move(callback));
}

void SocialServiceStandard::ShowLeaderboardUI() {
    SocialPlatform::ShowLeaderboardUI();
}

void SocialServiceStandard::ShowAchievementsUI() {
    SocialPlatform::ShowAchievementsUI();
}

void SocialServiceStandard::ReportScore(int64_t score, const std::string& leaderboardId) {
    // The id and score are captured by value because the answer arrives on a later pass of the
    // queue, when the caller's string may be gone.
    SocialPlatform::ReportScore(score, leaderboardId, [leaderboardId, score](bool success) {
        engine::Log::Info("Reported score for leaderboard " + leaderboardId + ". Value: " +
                          std::to_string(score) + ". Success: " + (success ? "true" : "false"));
    });
}

void SocialServiceStandard::ReportProgress(const std::string& achievementId, double progress) {
    // The round trip through float drops digits: 0.1 is sent as about 0.1000000015, while the log
    // below is given the progress as passed in.
    double narrowed = static_cast<float>(progress);
    SocialPlatform::ReportProgress(
        achievementId, narrowed, [achievementId, progress](bool success) {
            engine::Log::Info("Reported progress on " + achievementId +
                              ". Value: " + engine::ValueText(progress) +
                              ". Success: " + (success ? "true" : "false"));
        });
}

}  // namespace Kestrova::Runtime::Managers::Misc
