/*
 * Runs one sign-in at a time against the social service and lets views and reports through only
 * once it has succeeded. LogIn queues the callback and starts a routine that asks the service; the
 * answer lands in OnLogInFinished, which records it and releases the queue. OnSingletonAwake must
 * have created the service first, or LogIn fails at once.
 */
#include "core/services/game_services_manager.h"

namespace Kestrova::Runtime::Managers::Misc {

void GameServicesManager::OnSingletonAwake() {
    socialService_ = std::make_unique<SocialServiceStandard>();
}

bool GameServicesManager::IsLoggedIn() const {
    // The flag drops when a new sign-in starts, and the service must agree too. True also means
    // socialService_ is not null, which the callers below rely on.
    return isLoggedIn_ && socialService_ && socialService_->Authenticated();
}

void GameServicesManager::LogIn(std::function<void(bool)> callback) {
    if (IsLoggedIn()) {
        if (callback) callback(true);
        return;
    }
    if (!socialService_) {
        engine::Log::Error("GameServicesManager : No social service; the manager has not woken");
        if (callback) callback(false);
        return;
    }
    if (callback) logInCallbacks_.push_back(std::move(callback));
    // The routine covers the wait and awaitingAnswer_ the time after asking; testing both keeps a
    // second call from asking twice.
    if (logInRoutine_.IsRunning() || awaitingAnswer_) return;
    socialService_->Setup();
    logInRoutine_ = StartRoutine(LogInRoutine());
}

engine::Routine GameServicesManager::LogInRoutine() {
    isLoggedIn_ = false;
    co_await engine::WaitForSeconds(0.1f);
    // Set before asking, because an answer given inside Authenticate clears it; set afterwards, it
    // would stay true and block later sign-ins.
    awaitingAnswer_ = true;
    engine::Ref<GameServicesManager> self(this);
    socialService_->Authenticate([self](bool success) {
        if (self) self->OnLogInFinished(success);
    });
}

void GameServicesManager::OnLogInFinished(bool success) {
    engine::Log::Info(std::string("Game services log in finished. Result: ") +
                      (success ? "Success" : "Failure"));
    isLoggedIn_ = success;
    awaitingAnswer_ = false;
    // Moved out first, so a callback that calls LogIn again cannot grow the vector being looped
    // over.
    std::vector<std::function<void(bool)>> callbacks = std::move(logInCallbacks_);
    logInCallbacks_.clear();
    // The routine ended when it asked (or ends right after an answer given inside the asking).
    logInRoutine_ = {};
    for (auto& callback : callbacks) callback(success);
}

void GameServicesManager::CancelLogIn() {
    // A request already made is not withdrawn: awaitingAnswer_ stays set, and a LogIn made
    // meanwhile joins it.
    logInCallbacks_.clear();
    if (logInRoutine_.IsRunning()) StopRoutine(logInRoutine_);
    logInRoutine_ = {};
}

void GameServicesManager::ShowLeaderboardsView() {
    if (IsLoggedIn()) {
        socialService_->ShowLeaderboardUI();
    } else {
        LogIn();
    }
}

void GameServicesManager::ShowAchievementsView() {
    if (IsLoggedIn()) {
        socialService_->ShowAchievementsUI();
    } else {
        LogIn();
    }
}

void GameServicesManager::ReportScore(int64_t score, const std::string& leaderboardId) {
    if (IsLoggedIn()) socialService_->ReportScore(score, leaderboardId);
}

void GameServicesManager::ReportAchievementProgress(const std::string& achievementId,
                                                    double progress) {
    if (IsLoggedIn()) socialService_->ReportProgress(achievementId, progress);
}

void GameServicesManager::UnlockAchievement(const std::string& achievementId) {
    ReportAchievementProgress(achievementId, 100);
}

}  // namespace Kestrova::Runtime::Managers::Misc
