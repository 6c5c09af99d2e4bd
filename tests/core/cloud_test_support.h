/*
 * Plays the SDK, its remote configuration and its analytics in one object, which hands itself out
 * for both parts. A test sets the public fields first, runs the code under test and then compares
 * the recorded texts. The remote configuration tasks go through Step, which decides between no
 * answer, a fault and a result.
 */
#pragma once
// A cloud SDK the remote configuration and analytics tests drive: its tasks complete at once (or
// never), and it records what it was asked.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/cloud/cloud_sdk.h"

namespace cloud_test {

using namespace Rezuvoro::Managers::ZubFirebase;

class FakeCloudSdk : public ICloudSdk, public IRemoteConfigBackend, public ICloudAnalytics {
  public:
    // nullopt: the dependency check faults.
    std::optional<DependencyStatus> dependencies = DependencyStatus::Available;
    // False: remote configuration tasks never complete.
    bool answers = true;
    // The remote configuration step ("defaults", "fetch", "activate", "info") that faults.
    std::string faultingStep;
    // What the "info" step reports about the last fetch. It is independent of whether the fetch
    // task itself faults, so a test can combine the two.
    LastFetchStatus fetchStatus = LastFetchStatus::Success;
    // False makes activation complete with the result false, which is not the same as a fault.
    bool activationApplies = true;
    std::map<std::string, std::string> values;
    // Error texts by key. An entry here wins over a value stored under the same key.
    std::map<std::string, std::string> readErrors;

    // Remote configuration calls as text, in the order made, such as "fetch 60". A call is noted
    // before its task is decided, so faulted and unanswered ones appear too.
    std::vector<std::string> calls;
    std::vector<std::string> analytics;

    Task<DependencyStatus> CheckAndFixDependenciesAsync() override {
        Task<DependencyStatus> task;
        // This check does not look at `answers`, so it completes even when the remote
        // configuration stays silent.
        if (dependencies)
            task.TrySetResult(*dependencies);
        else
            task.TrySetFaulted("dependency check crashed");
        return task;
    }
    std::string DefaultAppName() override { return "fake-app"; }
    IRemoteConfigBackend& RemoteConfig() override { return *this; }
    ICloudAnalytics& Analytics() override { return *this; }

    Task<> SetDefaultsAsync(const RemoteConfigDefaults& defaults) override {
        std::string keys;
        // Joins the keys with commas, so defaults for a and b are noted as "defaults a,b". The
        // values are not recorded.
        for (const auto& [key, value] : defaults) keys += (keys.empty() ? "" : ",") + key;
        calls.push_back("defaults " + keys);
        return Step<Kestrova::NoResult>("defaults", {});
    }
    Task<> FetchAsync(std::chrono::seconds expiration) override {
        calls.push_back("fetch " + std::to_string(expiration.count()));
        return Step<Kestrova::NoResult>("fetch", {});
    }
    Task<bool> ActivateAsync() override {
        calls.push_back("activate");
        return Step("activate", activationApplies);
    }
    Task<RemoteConfigInfo> EnsureInitializedAsync() override {
        calls.push_back("info");
        return Step("info", RemoteConfigInfo{fetchStatus});
    }
    RemoteConfigRead GetValue(const std::string& key) override {
        if (auto it = readErrors.find(key); it != readErrors.end()) return {"", it->second};
        auto it = values.find(key);
        // An unknown key gives an empty text and no error, exactly like a key whose value is
        // empty.
        return {it == values.end() ? "" : it->second, ""};
    }

    void LogEvent(const std::string& name) override { analytics.push_back("event " + name); }
    void LogEvent(const std::string& name,
                  const std::vector<CloudAnalyticsParameter>& parameters) override {
        // An event "buy" with id "x" and price 2 is noted as "event buy
        // {id=x;price=(number)2.000000;}". The mark keeps a number apart from a string with the
        // same digits, and to_string writes six decimals.
        std::string text = "event " + name + " {";
        for (const auto& p : parameters) {
            text += p.name + "=";
            if (const auto* s = std::get_if<std::string>(&p.value))
                text += *s + ";";
            else
                text += "(number)" + std::to_string(std::get<double>(p.value)) + ";";
        }
        analytics.push_back(text + "}");
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        analytics.push_back("property " + name + "=" + value);
    }

  private:
    template <class T>
    Task<T> Step(const std::string& name, T value) {
        // Silence comes before faulting: with `answers` false the task is returned incomplete even
        // if this step is set to fault. The name has to match `faultingStep` exactly.
        Task<T> task;
        if (!answers) return task;
        if (faultingStep == name)
            task.TrySetFaulted(name + " failed");
        else
            task.TrySetResult(value);
        return task;
    }
};

}  // namespace cloud_test
