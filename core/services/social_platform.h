#pragma once
// The platform's social service (sign-in, leaderboards, achievements) as this desktop build has
// it: a local back end that answers like a real one, on a later pass of the main-thread queue,
// and records every request so tests and tools can see what was asked.
//
// Sign-in is accepted unless SetSignInAccepted(false); reports succeed only for a signed-in user.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kestrova::Runtime::Managers::Misc {

class SocialPlatform {
  public:
    enum class RequestKind {
        Authenticate,
        ShowLeaderboardUI,
        ShowAchievementsUI,
        ReportScore,
        ReportProgress
    };
    struct Request {
        RequestKind kind;
        std::string id;    // leaderboard or achievement
        double value = 0;  // score or percent
    };

    static bool localUserAuthenticated();
    static void AuthenticateLocalUser(std::function<void(bool)> callback);
    static void ShowLeaderboardUI();
    static void ShowAchievementsUI();
    static void ReportScore(int64_t score, const std::string& leaderboardId,
                            std::function<void(bool)> callback);
    static void ReportProgress(const std::string& achievementId, double progress,
                               std::function<void(bool)> callback);

    // The back end's controls.
    static void SetSignInAccepted(bool accepted);
    static const std::vector<Request>& requests();
    // Signed out, sign-in accepted, nothing recorded.
    static void Reset();
};

}  // namespace Kestrova::Runtime::Managers::Misc
