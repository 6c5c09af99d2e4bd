/*
 * Answers the cloud SDK's calls from local files and memory. Each asynchronous method makes a
 * task, queues a job holding a copy of it through Answer and returns at once; the job does the
 * work and completes the task. Remote values move in steps: FetchAsync fills fetched_,
 * ActivateAsync copies that to active_, and GetValue reads active_ before defaults_. The mutex
 * guards these maps, the pending flag and the fetch status, while the analytics calls write
 * straight to their file without it.
 */
#include "core/cloud/desktop_cloud_sdk.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/utils/platform_semantics.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/json.h"

namespace Rezuvoro::Managers::ZubFirebase {

namespace {

// Booleans get their JSON spelling, so a default true and a fetched true both read as "true".
std::string DefaultText(const RemoteConfigDefault& value) {
    struct Visitor {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return Kestrova::ToInvariantString(i); }
        std::string operator()(double d) const { return Kestrova::ToInvariantString(d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

// The flat object's values as text; nullopt (logged) for a missing or damaged file.
std::optional<std::map<std::string, std::string>> ReadRemoteValues(
    const std::filesystem::path& file) {
    std::optional<std::string> text = engine::Files::ReadStored(file);
    if (!text) {
        engine::Log::Info(engine::Format(
            "DesktopCloudSdk : No remote values at {0}; the fetch fails", file.string()));
        return std::nullopt;
    }
    return DesktopCloudSdk::ParseRemoteValues(*text, file.string());
}

}  // namespace

std::optional<std::map<std::string, std::string>> DesktopCloudSdk::ParseRemoteValues(
    std::string_view text, const std::string& nameForLog) {
    std::optional<nlohmann::json> parsed = engine::json::Parse(text);
    // Text that does not parse becomes a null value, so the one check below turns away both
    // damaged text and valid JSON such as [1].
    const nlohmann::json j = parsed ? std::move(*parsed) : nlohmann::json();
    if (!j.is_object()) {
        engine::Log::Warning(engine::Format(
            "DesktopCloudSdk : {0} is not a JSON object of remote values; the fetch fails",
            nameForLog));
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    // dump() would keep the quotes of a string, so strings are taken as they are. The number 5
    // becomes "5", null becomes "null" and a nested object its compact JSON.
    for (const auto& [key, value] : j.items())
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return values;
}

DesktopCloudSdk::DesktopCloudSdk()
    : remoteConfigFile_(engine::Application::PersistentDataPath() / c_remoteConfigFileName) {}

void DesktopCloudSdk::Answer(std::function<void()> job) {
    // Jobs capture a bare this, so the weak pointer is tested before the job runs. A job that is
    // skipped does not complete its task.
    engine::MainThreadQueue::Enqueue([alive = std::weak_ptr<int>(alive_), job = std::move(job)] {
        if (!alive.expired()) job();
    });
}

Task<DependencyStatus> DesktopCloudSdk::CheckAndFixDependenciesAsync() {
    Task<DependencyStatus> task;
    Answer([task]() mutable { task.TrySetResult(DependencyStatus::Available); });
    return task;
}

Task<> DesktopCloudSdk::SetDefaultsAsync(const RemoteConfigDefaults& defaults) {
    Task<> task;
    // The defaults are captured by value because the caller's map may be gone when the job runs.
    // They are merged: a key from an earlier call stays unless it is given again.
    Answer([this, task, defaults]() mutable {
        {
            std::lock_guard lock(mutex_);
            for (const auto& [key, value] : defaults) defaults_[key] = DefaultText(value);
        }
        // Completed after the lock is released: a continuation run from here may call GetValue,
        // which takes the same non-recursive mutex.
        task.TrySetResult();
    });
    return task;
}

// The cache time is ignored, so each fetch reads the file again. The task completes normally even
// when the read fails; the failure shows only in lastFetchStatus, and values fetched before are
// kept.
Task<> DesktopCloudSdk::FetchAsync(std::chrono::seconds) {
    Task<> task;
    Answer([this, task]() mutable {
        // Read before the lock is taken, so GetValue on another thread does not wait for the disk.
        std::optional<std::map<std::string, std::string>> values =
            ReadRemoteValues(remoteConfigFile_);
        {
            std::lock_guard lock(mutex_);
            if (values) {
                fetched_ = std::move(*values);
                fetchedPending_ = true;
            }
            // Moving the map out leaves the optional engaged, so this test still tells success
            // from failure.
            info_.lastFetchStatus = values ? LastFetchStatus::Success : LastFetchStatus::Failure;
        }
        task.TrySetResult();
    });
    return task;
}

Task<bool> DesktopCloudSdk::ActivateAsync() {
    Task<bool> task;
    Answer([this, task]() mutable {
        bool applied;
        {
            std::lock_guard lock(mutex_);
            // One fetch can be applied once: after a good fetch the first activation gives true
            // and the next false, with active_ unchanged. The copy replaces the whole map, so a
            // key that left the file falls back to its default.
            applied = fetchedPending_;
            if (applied) active_ = fetched_;
            fetchedPending_ = false;
        }
        task.TrySetResult(applied);
    });
    return task;
}

Task<RemoteConfigInfo> DesktopCloudSdk::EnsureInitializedAsync() {
    Task<RemoteConfigInfo> task;
    Answer([this, task]() mutable {
        RemoteConfigInfo info;
        {
            std::lock_guard lock(mutex_);
            // The status is the one at the time the job runs, not at the time of the call.
            info = info_;
        }
        task.TrySetResult(info);
    });
    return task;
}

RemoteConfigRead DesktopCloudSdk::GetValue(const std::string& key) {
    std::lock_guard lock(mutex_);
    // The test is whether the key exists, so an activated empty text still wins over a default.
    if (auto it = active_.find(key); it != active_.end()) return {it->second, {}};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, {}};
    return {};
}

void DesktopCloudSdk::LogEvent(const std::string& name) {
    analyticsFile_.Append({{"event", name}});
}

void DesktopCloudSdk::LogEvent(const std::string& name,
                               const std::vector<CloudAnalyticsParameter>& parameters) {
    // Starts as an object so that an empty list is written as {} and not as null.
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    // Numbers stay JSON numbers; if a name comes twice, the last value is kept.
    for (const CloudAnalyticsParameter& p : parameters)
        std::visit([&](const auto& v) { values[p.name] = v; }, p.value);
    analyticsFile_.Append({{"event", name}, {"parameters", values}});
}

void DesktopCloudSdk::SetUserProperty(const std::string& name, const std::string& value) {
    analyticsFile_.Append({{"userProperty", name}, {"value", value}});
}

}  // namespace Rezuvoro::Managers::ZubFirebase
