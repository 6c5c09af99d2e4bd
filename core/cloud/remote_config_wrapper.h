#pragma once
// Remote configuration over the cloud SDK: defaults, fetch, activation and typed reads. Reads give
// empty values until enabling has started; after that they come from the SDK (fetched values or
// defaults), whether or not the last fetch succeeded. Reads are for the main thread; the flags may
// be read from any thread.

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "core/cloud/cloud_sdk.h"

namespace Rezuvoro::Managers::ZubFirebase {

class RemoteConfigWrapper {
  public:
    // The last completed fetch succeeded.
    bool isReady() const { return isReady_->load(); }

    // Sets the defaults (when there are any), fetches (cache expiry 0 in developer mode, else 12
    // hours), activates and reads the fetch status. A failing step ends the task faulted and leaves
    // isReady as it was.
    Task<> EnableRemoteConfigAsync(const RemoteConfigDefaults& defaultParameters,
                                   bool isDeveloperMode);

    // "" while not enabled or when the SDK cannot read the value (logged).
    std::string GetConfigString(const std::string& key) const;
    // Invariant-culture integer: blanks around and a sign allowed; (0, false) otherwise.
    std::pair<int, bool> GetConfigInt(const std::string& key) const;
    // Invariant-culture float: blanks, sign, decimal point and exponent; (0, false) otherwise.
    std::pair<float, bool> GetConfigFloat(const std::string& key) const;
    // (false, false) for an empty text; else true exactly for "true" or "1".
    std::pair<bool, bool> GetConfigBool(const std::string& key) const;

  private:
    friend class FirebaseManager;
    explicit RemoteConfigWrapper(std::shared_ptr<ICloudSdk> sdk) : sdk_(std::move(sdk)) {}
    void UseSdk(std::shared_ptr<ICloudSdk> sdk) { sdk_ = std::move(sdk); }

    std::shared_ptr<ICloudSdk> sdk_;
    // Shared with work that completes on the SDK's threads.
    std::shared_ptr<std::atomic<bool>> isReady_ = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> isEnabled_{false};
};

}  // namespace Rezuvoro::Managers::ZubFirebase
