#pragma once
// The owner of the cloud SDK: checks its dependencies once, remembers whether it is ready (from
// not ready to ready once, never back) and owns the remote configuration.
//
//   auto& cloud = FirebaseManager::Instance();
//   co_await cloud.InitializeAsync();
//   cloud.EnableRemoteConfig(false, [](bool ready) { ... }, {{"first_level_to_show_interstitial",
//   int64_t{3}}}); auto [level, found] =
//   cloud.remoteConfigWrapper().GetConfigInt("first_level_to_show_interstitial");
//
// Made on first use with the desktop back end; lives as long as the engine. The SDK's tasks
// may complete on any thread; activation results, the event and callbacks come on the main thread.

#include <atomic>
#include <functional>
#include <memory>

#include "core/ads/concurrent_event.h"
#include "core/cloud/cloud_sdk.h"
#include "core/cloud/remote_config_wrapper.h"

namespace Rezuvoro::Managers::ZubFirebase {

class FirebaseManager {
  public:
    // Main thread only.
    static FirebaseManager& Instance();

    // Raised on the main thread with the readiness of remote configuration after each enable
    // attempt; may be subscribed to from any thread.
    static inline Kestrova::ConcurrentEvent<bool> RemoteConfigActivationDidFinish;

    // Chooses the SDK's back end; call before InitializeAsync.
    void UseSdk(std::shared_ptr<ICloudSdk> sdk);
    ICloudSdk& sdk() const { return *sdk_; }

    // Any thread.
    bool firebaseIsReady() const { return firebaseIsReady_->load(); }
    RemoteConfigWrapper& remoteConfigWrapper() { return remoteConfigWrapper_; }

    // Ends once the dependency check has ended; a failed check is logged and leaves the manager
    // not ready, and the task still ends successfully so that start-up goes on.
    Task<> InitializeAsync();

    // Not ready: answers false at once. Else enables remote configuration and answers its
    // readiness on the main thread; the event is raised before the callback is called.
    void EnableRemoteConfig(bool isDeveloperMode, std::function<void(bool)> activationCallback,
                            const RemoteConfigDefaults& defaultParameters);
    Task<bool> EnableRemoteConfigAsync(bool isDeveloperMode,
                                       const RemoteConfigDefaults& defaultParameters);

  private:
    FirebaseManager();

    std::shared_ptr<ICloudSdk> sdk_;
    RemoteConfigWrapper remoteConfigWrapper_;
    // Shared with work that completes on the SDK's threads.
    std::shared_ptr<std::atomic<bool>> firebaseIsReady_ =
        std::make_shared<std::atomic<bool>>(false);
    // Work posted to the main thread checks this, so none outlives the manager's engine.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Rezuvoro::Managers::ZubFirebase
