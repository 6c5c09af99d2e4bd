/*
 * Looks a name up in the scene's tables and passes the platform identifier on to the running
 * GameServicesManager.
 */
#include "core/services/achievements_checker.h"

#include "core/services/game_services_manager.h"

namespace Kestrova::Runtime::Managers::Misc {

namespace {
// Fetched anew for each report and not kept, so a manager that starts later is still found.
GameServicesManager* Manager() {
    GameServicesManager* manager = GameServicesManager::Instance();
    if (!manager)
        engine::Log::Warning(
            "BaseAchievementsChecker : No GameServicesManager is running; add one to the first "
            "scene");
    return manager;
}
}  // namespace

void BaseAchievementsChecker::UnlockAchievement(const std::string& achievementName) {
    auto it = achievements.find(achievementName);
    // Tested before the manager is fetched, so an unknown name does not log the missing-manager
    // warning.
    if (it == achievements.end()) return;
    if (GameServicesManager* manager = Manager())
        manager->ReportAchievementProgress(it->second.achievementId(), 100);
}

void BaseAchievementsChecker::ReportScore(const std::string& leaderboardName, int64_t score) {
    auto it = leaderboards.find(leaderboardName);
    if (it == leaderboards.end()) return;
    if (GameServicesManager* manager = Manager())
        manager->ReportScore(score, it->second.leaderboardId());
}

}  // namespace Kestrova::Runtime::Managers::Misc
