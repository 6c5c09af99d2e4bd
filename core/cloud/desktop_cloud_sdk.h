#pragma once
// The cloud SDK of this machine. Its tasks complete on the main thread, through the engine's
// main-thread queue, in a frame after they were asked: a stepped run gets each answer in the same
// frame on any machine, and a back end released first answers nothing. Remote values are fetched
// from "remote_config.json" in the persistent data directory, a flat JSON object whose values are
// read as text (numbers and booleans in their JSON form); a missing or damaged file makes the
// fetch fail. The directory is the one of the moment the back end is made. Analytics goes as JSON
// lines to "analytics_cloud.jsonl" in the persistent data directory.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/analytics/json_lines_file.h"
#include "core/cloud/cloud_sdk.h"

namespace Rezuvoro::Managers::ZubFirebase {

class DesktopCloudSdk : public ICloudSdk, private IRemoteConfigBackend, private ICloudAnalytics {
  public:
    static constexpr const char* c_remoteConfigFileName = "remote_config.json";
    static constexpr const char* c_analyticsFileName = "analytics_cloud.jsonl";

    DesktopCloudSdk();
    ~DesktopCloudSdk() override = default;

    Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
    std::string DefaultAppName() override { return "default"; }
    IRemoteConfigBackend& RemoteConfig() override { return *this; }
    ICloudAnalytics& Analytics() override { return *this; }

    // The remote values file's flat object, each value as text (a string's own characters, else
    // its JSON); nullopt (logged under `nameForLog`) when the text is no JSON object.
    static std::optional<std::map<std::string, std::string>> ParseRemoteValues(std::string_view text,
                                                                              const std::string& nameForLog);

  private:
    // Runs `job` from the main-thread queue while this back end lives.
    void Answer(std::function<void()> job);

    Task<> SetDefaultsAsync(const RemoteConfigDefaults& defaults) override;
    Task<> FetchAsync(std::chrono::seconds cacheExpiration) override;
    Task<bool> ActivateAsync() override;
    Task<RemoteConfigInfo> EnsureInitializedAsync() override;
    RemoteConfigRead GetValue(const std::string& key) override;

    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name,
                  const std::vector<CloudAnalyticsParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    const std::filesystem::path remoteConfigFile_;
    std::mutex mutex_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    bool fetchedPending_ = false;
    RemoteConfigInfo info_;

    Rezuvoro::Analytics::JsonLinesFile analyticsFile_{c_analyticsFileName};
    // Queued answers check this, so none runs after the back end is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Rezuvoro::Managers::ZubFirebase
