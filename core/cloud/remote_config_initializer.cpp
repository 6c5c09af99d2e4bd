/*
 * Starts enabling remote configuration, then holds the start-up routine frame by frame until an
 * answer comes or the allowed time has passed.
 */
#include "core/cloud/remote_config_initializer.h"

#include <nlohmann/json.hpp>

#include "core/cloud/firebase_manager.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/json.h"

namespace Rezuvoro::Managers::ZubFirebase {

engine::Routine RemoteConfigInitializer::Initialize() {
    return Run(progress_, loadTimeout);
}

// Static, with its own share of the progress, so a callback that comes after the timeout still has
// a valid object to write to.
engine::Routine RemoteConfigInitializer::Run(std::shared_ptr<Progress> progress,
                                             float loadTimeout) {
    // The callback ignores its argument: a failed enabling ends the wait just as a successful one
    // does.
    FirebaseManager::Instance().EnableRemoteConfig(
        IsDeveloperMode(), [progress](bool) { progress->finishedLoading = true; }, {});
    while (!progress->finishedLoading) {
        progress->timeoutCount += engine::Time::deltaTime();
        if (progress->timeoutCount >= loadTimeout) {
            engine::Log::Info("Remote config load timeout. Will stop waiting for it and continue");
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void from_json(const nlohmann::json& j, RemoteConfigInitializer& initializer) {
    engine::json::Read(j, "_loadTimeout", initializer.loadTimeout);
}

}  // namespace Rezuvoro::Managers::ZubFirebase
