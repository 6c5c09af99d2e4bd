/*
 * Holds the cloud SDK and the remote configuration wrapper on top of it, and turns their tasks
 * into ready flags, an event and callbacks. InitializeAsync has to succeed first, because
 * EnableRemoteConfig answers false until the dependency check has set firebaseIsReady_.
 * Continuations may outlive the manager, so they take shared flags and weak pointers instead of
 * this.
 */
#include "core/cloud/firebase_manager.h"

#include "core/ads/engine_wide.h"
#include "core/cloud/desktop_cloud_sdk.h"
#include "engine/core/log.h"

namespace Rezuvoro::Managers::ZubFirebase {

FirebaseManager& FirebaseManager::Instance() {
    return Kestrova::EngineWide<FirebaseManager>(
        [] { return std::unique_ptr<FirebaseManager>(new FirebaseManager()); });
}

// Members are built in the order of their declaration, so sdk_ has to be declared before the
// wrapper that receives it.
FirebaseManager::FirebaseManager()
    : sdk_(std::make_shared<DesktopCloudSdk>()), remoteConfigWrapper_(sdk_) {}

void FirebaseManager::UseSdk(std::shared_ptr<ICloudSdk> sdk) {
    if (!sdk) {
        engine::Log::Error("FirebaseManager : UseSdk needs a back end; the current one stays");
        return;
    }
    sdk_ = std::move(sdk);
    // The wrapper is given the SDK separately, so both have to be switched together.
    remoteConfigWrapper_.UseSdk(sdk_);
}

Task<> FirebaseManager::InitializeAsync() {
    engine::Log::Info("Will initialize firebase");
    Task<> result;
    sdk_->CheckAndFixDependenciesAsync().ContinueWith(
        [result, ready = firebaseIsReady_, weakSdk = std::weak_ptr<ICloudSdk>(sdk_),
         sdk = sdk_.get()](const Task<DependencyStatus>& check) mutable {
            // Result() is read only after this test, as a failed or cancelled check has no status
            // to give.
            if (!check.IsCompletedSuccessfully()) {
                const std::string reason =
                    check.IsCanceled() ? std::string("cancelled") : check.Error();
                engine::Log::Error(engine::Format(
                    "FirebaseManager : The dependency check failed: {0}; the cloud SDK stays off",
                    reason));
            } else if (check.Result() == DependencyStatus::Available) {
                // Checked without owning the SDK: this may run on the SDK's own thread.
                const std::string name = weakSdk.expired() ? std::string() : sdk->DefaultAppName();
                engine::Log::Info("Firebase is initialized. Name: " + name);
                // Set before the task completes, so whoever continues from it already sees the
                // flag.
                ready->store(true);
            } else {
                engine::Log::Info(engine::Format("Could not resolve all Firebase dependencies: {0}",
                                                 ToText(check.Result())));
            }
            // Completed on each path, also after a failed check. Callers learn the outcome from
            // firebaseIsReady(), not from this task.
            result.TrySetResult();
        });
    return result;
}

void FirebaseManager::EnableRemoteConfig(bool isDeveloperMode,
                                         std::function<void(bool)> activationCallback,
                                         const RemoteConfigDefaults& defaultParameters) {
    // On this path the event and the callback run before the call returns; otherwise they run
    // later on the main thread. Callers must be ready for both.
    if (!firebaseIsReady()) {
        engine::Log::Error(
            "FirebaseManager is not initialized. Need to initialize it before using any of the "
            "firebase remote config "
            "stuff.");
        RemoteConfigActivationDidFinish.Invoke(false);
        if (activationCallback) activationCallback(false);
        return;
    }
    remoteConfigWrapper_.EnableRemoteConfigAsync(defaultParameters, isDeveloperMode)
        .ContinueOnMainThread([alive = std::weak_ptr<int>(alive_),
                               ready = remoteConfigWrapper_.isReady_,
                               callback = std::move(activationCallback)](const Task<>& enabled) {
            // Once the manager is gone, neither the event nor the callback runs.
            if (alive.expired()) return;
            // A fault is logged but does not end the work: listeners are still told, with whatever
            // the wrapper's ready flag holds.
            if (enabled.IsFaulted()) {
                engine::Log::Error(engine::Format(
                    "FirebaseManager : Remote config activation failed: {0}", enabled.Error()));
            }
            const bool isReady = ready->load();
            engine::Log::Info(std::string("Remote config activation finished. Result: ") +
                              (isReady ? "Is Ready" : "Is not ready"));
            RemoteConfigActivationDidFinish.Invoke(isReady);
            if (callback) callback(isReady);
        });
}

// Wraps the callback form in a task. When the SDK is not ready, the task is already complete with
// false on return; if the manager goes away before the answer, the callback is not called and does
// not complete it.
Task<bool> FirebaseManager::EnableRemoteConfigAsync(bool isDeveloperMode,
                                                    const RemoteConfigDefaults& defaultParameters) {
    Task<bool> task;
    EnableRemoteConfig(
        isDeveloperMode, [task](bool ready) mutable { task.TrySetResult(ready); },
        defaultParameters);
    return task;
}

}  // namespace Rezuvoro::Managers::ZubFirebase
