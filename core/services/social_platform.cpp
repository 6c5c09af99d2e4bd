/*
 * Imitates a sign-in and score service in memory, with one state behind all the static calls. Each
 * request is recorded at once, while any callback runs later from the main-thread queue. Signing
 * in changes the authenticated flag only when its queued step runs, so reports made before the
 * first sign-in completes are answered with false.
 */
#include "core/services/social_platform.h"

#include "engine/core/engine.h"

namespace Kestrova::Runtime::Managers::Misc {

namespace {
struct State {
    bool authenticated = false;
    bool accepted = true;
    std::vector<SocialPlatform::Request> requests;
};
State& TheState() {
    static State state;
    return state;
}

// The result is fixed at the time of the call and only delivered later; an empty callback queues
// nothing.
void Answer(std::function<void(bool)> callback, bool result) {
    if (!callback) return;
    engine::MainThreadQueue::Enqueue(
        [callback = std::move(callback), result] { callback(result); });
}
}  // namespace

bool SocialPlatform::localUserAuthenticated() {
    return TheState().authenticated;
}

void SocialPlatform::AuthenticateLocalUser(std::function<void(bool)> callback) {
    State& s = TheState();
    s.requests.push_back({RequestKind::Authenticate, "", 0});
    // Sampled at the request, so a SetSignInAccepted call made before the answer arrives affects
    // only later requests.
    bool accepted = s.accepted;
    // Queued even without a callback, because this step is what sets the authenticated flag.
    engine::MainThreadQueue::Enqueue([callback = std::move(callback), accepted] {
        TheState().authenticated = accepted;
        if (callback) callback(accepted);
    });
}

void SocialPlatform::ShowLeaderboardUI() {
    TheState().requests.push_back({RequestKind::ShowLeaderboardUI, "", 0});
}

void SocialPlatform::ShowAchievementsUI() {
    TheState().requests.push_back({RequestKind::ShowAchievementsUI, "", 0});
}

void SocialPlatform::ReportScore(int64_t score, const std::string& leaderboardId,
                                 std::function<void(bool)> callback) {
    // The shared value field is a double, which holds whole scores exactly up to 2^53.
    TheState().requests.push_back(
        {RequestKind::ReportScore, leaderboardId, static_cast<double>(score)});
    Answer(std::move(callback), TheState().authenticated);
}

void SocialPlatform::ReportProgress(const std::string& achievementId, double progress,
                                    std::function<void(bool)> callback) {
    TheState().requests.push_back({RequestKind::ReportProgress, achievementId, progress});
    Answer(std::move(callback), TheState().authenticated);
}

void SocialPlatform::SetSignInAccepted(bool accepted) {
    TheState().accepted = accepted;
}

const std::vector<SocialPlatform::Request>& SocialPlatform::requests() {
    return TheState().requests;
}

void SocialPlatform::Reset() {
    TheState() = State{};
}

}  // namespace Kestrova::Runtime::Managers::Misc
