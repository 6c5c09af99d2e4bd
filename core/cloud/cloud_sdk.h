#pragma once
// The cloud SDK as the core uses it: a dependency check, the default app's name, remote
// configuration and analytics. Its tasks may complete on any thread. DesktopCloudSdk is the back
// end of this machine.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/ads/task.h"

namespace Rezuvoro::Managers::ZubFirebase {

template <class T = Kestrova::NoResult>
using Task = Kestrova::Task<T>;

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableMissing,
    UnavailableUpdateRequired,
    UnavailableOther
};
std::string ToText(DependencyStatus status);

enum class LastFetchStatus { Success, Failure, Pending };
std::string ToText(LastFetchStatus status);

struct RemoteConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
};

// A default value of the remote configuration; read back as text.
using RemoteConfigDefault = std::variant<bool, int64_t, double, std::string>;
using RemoteConfigDefaults = std::map<std::string, RemoteConfigDefault>;

// The text under a key (empty when nothing is known), or why it could not be read.
struct RemoteConfigRead {
    std::string text;
    std::string error;
};

class IRemoteConfigBackend {
  public:
    virtual ~IRemoteConfigBackend() = default;
    virtual Task<> SetDefaultsAsync(const RemoteConfigDefaults& defaults) = 0;
    // Values fetched less than `cacheExpiration` ago may be kept instead of fetched again.
    virtual Task<> FetchAsync(std::chrono::seconds cacheExpiration) = 0;
    // True when fetched values were applied.
    virtual Task<bool> ActivateAsync() = 0;
    virtual Task<RemoteConfigInfo> EnsureInitializedAsync() = 0;
    // The activated value, else the default.
    virtual RemoteConfigRead GetValue(const std::string& key) = 0;
};

// One event parameter: text or a number.
struct CloudAnalyticsParameter {
    std::string name;
    std::variant<std::string, double> value;
};

namespace CloudAnalyticsNames {
constexpr const char* EventAdImpression = "ad_impression";
constexpr const char* ParameterAdFormat = "ad_format";
constexpr const char* ParameterAdSource = "ad_source";
constexpr const char* ParameterAdUnitName = "ad_unit_name";
constexpr const char* ParameterCurrency = "currency";
constexpr const char* ParameterValue = "value";
}  // namespace CloudAnalyticsNames

// Main thread only.
class ICloudAnalytics {
  public:
    virtual ~ICloudAnalytics() = default;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name,
                          const std::vector<CloudAnalyticsParameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

class ICloudSdk {
  public:
    virtual ~ICloudSdk() = default;
    virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
    virtual std::string DefaultAppName() = 0;
    virtual IRemoteConfigBackend& RemoteConfig() = 0;
    virtual ICloudAnalytics& Analytics() = 0;
};

}  // namespace Rezuvoro::Managers::ZubFirebase
