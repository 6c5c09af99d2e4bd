#pragma once
// Sign-in, leaderboards and achievements of the platform's social service.

#include <cstdint>
#include <functional>
#include <string>

namespace Kestrova::Runtime::Managers::Misc {

class ISocialService {
  public:
    virtual ~ISocialService() = default;
    virtual bool Authenticated() const = 0;
    virtual void Setup() = 0;
    virtual void Authenticate(std::function<void(bool)> callback) = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ReportScore(int64_t score, const std::string& leaderboardId) = 0;
    virtual void ReportProgress(const std::string& achievementId, double progress) = 0;
};

// Over the platform's social service and its local user (SocialPlatform); logs the outcome of
// every report.
class SocialServiceStandard : public ISocialService {
  public:
    bool Authenticated() const override;
    void Setup() override {}
    void Authenticate(std::function<void(bool)> callback) override;
    void ShowLeaderboardUI() override;
    void ShowAchievementsUI() override;
    // Logs "Reported score for leaderboard <id>. Value: <score>. Success: true|false".
    void ReportScore(int64_t score, const std::string& leaderboardId) override;
    // Percent, narrowed to single precision; logs "Reported progress on <id>. Value: <progress>.
    // Success: true|false".
    void ReportProgress(const std::string& achievementId, double progress) override;
};

}  // namespace Kestrova::Runtime::Managers::Misc
