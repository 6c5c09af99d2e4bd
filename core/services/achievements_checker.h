#pragma once
// Maps the app's own achievement and leaderboard names to the platform's identifiers and reports
// through GameServicesManager. Subclasses decide when an achievement is earned.

#include <cstdint>
#include <map>
#include <string>

#include "core/utils/data_records.h"
#include "engine/core/engine.h"

namespace Kestrova::Runtime::Managers::Misc {

class BaseAchievementsChecker : public engine::Component {
  public:
    using StringAchievementDictionary = std::map<std::string, Data::AchievementData, std::less<>>;
    using StringLeaderboardDictionary = std::map<std::string, Data::LeaderboardData, std::less<>>;

    // Set by the scene builder.
    StringAchievementDictionary achievements;
    StringLeaderboardDictionary leaderboards;

    // Unknown names do nothing.
    void ReportScore(const std::string& leaderboardName, int64_t score);

  protected:
    // Reports 100 percent; unknown names do nothing.
    void UnlockAchievement(const std::string& achievementName);
};

}  // namespace Kestrova::Runtime::Managers::Misc
