#pragma once
// Signs the player in to the platform's social service, shows its views and reports scores and
// achievement progress.
//
// A persistent singleton: add it once to the first scene and reach it through Instance(). There
// is no sign-out. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/events/singleton_stagelet.h"
#include "core/services/social_service.h"

namespace Kestrova::Runtime::Managers::Misc {

class GameServicesManager : public Singletons::SingletonStagelet<GameServicesManager> {
  public:
    bool IsLoggedIn() const;
    // Signed in: callback(true) at once. Otherwise waits 0.1 s, asks the service and passes its
    // answer on, logging "Game services log in finished. Result: Success|Failure". A call while a
    // sign-in runs waits for that sign-in's answer.
    void LogIn(std::function<void(bool)> callback = {});
    // Forgets the callbacks and stops a sign-in that has not asked the service yet.
    void CancelLogIn();
    // Signed out: a sign-in without a callback instead (the view is not shown afterwards).
    void ShowLeaderboardsView();
    void ShowAchievementsView();
    // Dropped while signed out.
    void ReportScore(int64_t score, const std::string& leaderboardId);
    void ReportAchievementProgress(const std::string& achievementId, double progress);
    void UnlockAchievement(const std::string& achievementId);

  protected:
    void OnSingletonAwake() override;

  private:
    engine::Routine LogInRoutine();
    void OnLogInFinished(bool success);

    bool isLoggedIn_ = false;
    bool awaitingAnswer_ = false;
    std::vector<std::function<void(bool)>> logInCallbacks_;
    engine::RoutineHandle logInRoutine_;
    std::unique_ptr<ISocialService> socialService_;
};

}  // namespace Kestrova::Runtime::Managers::Misc
