/*
 * Enables remote configuration as a chain of SDK tasks and reads typed values afterwards. Each
 * enabling makes one shared run that sets defaults, fetches, activates and reads the fetch status;
 * a step that is cancelled or faults ends the run's task the same way, and the later steps are not
 * started. Only the last step writes the ready flag. Reads depend on the enabled flag instead,
 * which is set before the first step, and the typed ones parse the text that GetConfigString
 * returns.
 */
#include "core/cloud/remote_config_wrapper.h"

#include "core/utils/platform_semantics.h"
#include "engine/core/log.h"

namespace Rezuvoro::Managers::ZubFirebase {

namespace {

constexpr std::chrono::seconds kReleaseCacheExpiration{12 * 60 * 60};

// The steps of one enabling, each started when the one before has ended. Steps run on the SDK's
// threads, so the run never owns the SDK (it would then be released there).
struct EnableRun : std::enable_shared_from_this<EnableRun> {
    // Checked before sdkRaw is used, since the raw pointer alone cannot tell that the SDK has been
    // released.
    std::weak_ptr<ICloudSdk> sdk;
    ICloudSdk* sdkRaw = nullptr;
    std::shared_ptr<std::atomic<bool>> isReady;
    bool isDeveloperMode = false;
    Task<> result;

    // The backend, or null when the step ended badly or the SDK is gone (the run is then over).
    template <class T>
    IRemoteConfigBackend* Next(const Task<T>& step) {
        if (step.IsCanceled()) {
            result.TrySetCanceled();
            return nullptr;
        }
        if (step.IsFaulted()) {
            result.TrySetFaulted(step.Error());
            return nullptr;
        }
        if (sdk.expired()) {
            result.TrySetFaulted("the cloud SDK was released");
            return nullptr;
        }
        return &sdkRaw->RemoteConfig();
    }

    void Start(const RemoteConfigDefaults& defaults) {
        if (!sdkRaw || sdk.expired()) {
            result.TrySetFaulted("there is no cloud SDK");
            return;
        }
        // With no defaults a finished task stands in, so the chain goes on through the same
        // continuation. That continuation, like the later ones, holds self, which keeps the run
        // alive once EnableRemoteConfigAsync has dropped its own pointer.
        Task<> defaultsSet = defaults.empty() ? Task<>::FromResult({})
                                              : sdkRaw->RemoteConfig().SetDefaultsAsync(defaults);
        defaultsSet.ContinueWith([self = shared_from_this()](const Task<>& t) { self->Fetch(t); });
    }

    void Fetch(const Task<>& defaultsSet) {
        IRemoteConfigBackend* backend = Next(defaultsSet);
        if (!backend) return;
        const auto expiration = isDeveloperMode ? std::chrono::seconds(0) : kReleaseCacheExpiration;
        backend->FetchAsync(expiration).ContinueWith([self = shared_from_this()](const Task<>& t) {
            self->Activate(t);
        });
    }

    void Activate(const Task<>& fetched) {
        IRemoteConfigBackend* backend = Next(fetched);
        if (!backend) return;
        backend->ActivateAsync().ContinueWith(
            [self = shared_from_this()](const Task<bool>& t) { self->ReadInfo(t); });
    }

    void ReadInfo(const Task<bool>& activated) {
        IRemoteConfigBackend* backend = Next(activated);
        if (!backend) return;
        // A false result is only logged: the run goes on, and the fetch status decides readiness.
        engine::Log::Info(std::string("Remote config activation result : ") +
                          (activated.Result() ? "success" : "failure"));
        backend->EnsureInitializedAsync().ContinueWith(
            [self = shared_from_this()](const Task<RemoteConfigInfo>& t) { self->Finish(t); });
    }

    void Finish(const Task<RemoteConfigInfo>& info) {
        // Called for its checks only; no further backend call follows.
        if (!Next(info)) return;
        const LastFetchStatus status = info.Result().lastFetchStatus;
        engine::Log::Info(engine::Format("Remote config last fetch status: {0}", ToText(status)));
        // Stored before the result is set, so code waiting on the task sees the new flag. A status
        // other than Success clears an earlier true, yet the task still ends successfully.
        isReady->store(status == LastFetchStatus::Success);
        result.TrySetResult();
    }
};

}  // namespace

Task<> RemoteConfigWrapper::EnableRemoteConfigAsync(const RemoteConfigDefaults& defaultParameters,
                                                    bool isDeveloperMode) {
    engine::Log::Info("Will activate remote config");
    isEnabled_.store(true);
    auto run = std::make_shared<EnableRun>();
    run->sdk = sdk_;
    run->sdkRaw = sdk_.get();
    run->isReady = isReady_;
    run->isDeveloperMode = isDeveloperMode;
    Task<> result = run->result;
    run->Start(defaultParameters);
    return result;
}

std::string RemoteConfigWrapper::GetConfigString(const std::string& key) const {
    if (!isEnabled_.load() || !sdk_) return "";
    RemoteConfigRead read = sdk_->RemoteConfig().GetValue(key);
    if (!read.error.empty()) {
        engine::Log::Info(
            engine::Format("Remote config failed to get string value. Exception: {0}", read.error));
        return "";
    }
    return read.text;
}

std::pair<int, bool> RemoteConfigWrapper::GetConfigInt(const std::string& key) const {
    int32_t value = 0;
    // The second value tells a configured "0", which gives (0, true), from a missing one, which
    // gives (0, false).
    if (Kestrova::TryParseInt32(GetConfigString(key), value)) return {value, true};
    return {0, false};
}

std::pair<float, bool> RemoteConfigWrapper::GetConfigFloat(const std::string& key) const {
    float value = 0;
    if (Kestrova::TryParseFloat(GetConfigString(key), value)) return {value, true};
    return {0.0f, false};
}

std::pair<bool, bool> RemoteConfigWrapper::GetConfigBool(const std::string& key) const {
    const std::string text = GetConfigString(key);
    if (text.empty()) return {false, false};
    // The comparison is exact, so "TRUE" or "yes" gives (false, true): found, but not true.
    return {text == "true" || text == "1", true};
}

}  // namespace Rezuvoro::Managers::ZubFirebase
