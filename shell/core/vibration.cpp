/*
 * Picks one vibrator for the running platform and passes short-vibration requests to it while the
 * player's stored switch allows them. Initialize has to come first: it puts the controller and the
 * chosen vibrator on one lasting scene object and keeps a static reference to the vibrator.
 * PlayShortVibration checks the switch and that reference, then calls through IVibrator without
 * knowing the platform.
 */
#include "shell/core/vibration.h"

#include "core/persistence/player_prefs_helper.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"

namespace Shell {

namespace {
using engine::Log;
using Kestrova::Runtime::Utils::PlayerPrefsHelper;
}  // namespace

void AndroidVibration::Start() {
    Log::Info("AndroidVibration : vibrator service is not reachable; calls are logged only");
}

void AndroidVibration::VibrateShort() {
    Log::Info("Vibrate");
    // The short vibration is a custom one with the static duration, 100 ms until
    // SetShortVibrationTime changes it.
    VibrateCustom(s_androidShortVibrationTime);
}

void AndroidVibration::VibrateCustom(int64_t milliseconds) {
    Log::Info(engine::Format("AndroidVibration : vibrate {0} ms", milliseconds));
}

void AndroidVibration::VibratePattern(const std::vector<int64_t>& pattern, int32_t repeat) {
    Log::Info(engine::Format("AndroidVibration : vibrate pattern of {0} repeat {1}", pattern.size(), repeat));
}

void AndroidVibration::Cancel() { Log::Info("AndroidVibration : cancel"); }

void IOSVibration::VibrateCustom(int64_t) { Log::Error("IOSVibration : VibrateCustom is not supported"); }

void IOSVibration::VibratePattern(const std::vector<int64_t>&, int32_t) {
    Log::Error("IOSVibration : VibratePattern is not supported");
}

void IOSVibration::Cancel() { Log::Error("IOSVibration : Cancel is not supported"); }

void IOSVibration::Vibrate() { Log::Info("IOSVibration : Vibrate"); }

void DummyVibration::VibrateShort() { Log::Info("DummyVibration : VibrateShort"); }
void DummyVibration::VibrateCustom(int64_t) { Log::Info("DummyVibration : VibrateCustom"); }
void DummyVibration::VibratePattern(const std::vector<int64_t>&, int32_t) {
    Log::Info("DummyVibration : VibratePattern");
}
void DummyVibration::Cancel() { Log::Info("DummyVibration : Cancel"); }

bool VibrationController::VibrationIsEnabled() { return PlayerPrefsHelper::GetBool(k_vibrationIsEnabled, true); }

void VibrationController::SetEnable(bool enable, bool safeStateToPrefs) {
    // An absent switch reads as true, so SetEnable(true, true) on a fresh install writes nothing,
    // while SetEnable(false, true) stores and flushes.
    if (!safeStateToPrefs || enable == VibrationIsEnabled()) return;
    PlayerPrefsHelper::SetBool(k_vibrationIsEnabled, enable);
    engine::PlayerPrefs::Save();
}

// The flag is static and stays true when the scene object is destroyed, so the reference is
// checked too; this lets Initialize build a new object.
bool VibrationController::IsInitialized() { return s_isInitialized && s_vibrator.alive(); }

void VibrationController::Initialize() {
    if (IsInitialized()) return;
    if (!engine::Engine::HasCurrent()) {
        Log::Error("VibrationController : Initialize needs a running engine");
        return;
    }
    engine::GameObject* object = engine::GameObject::Create("vibrationController");
    object->AddComponent<VibrationController>();
    engine::DontDestroyOnLoad(object);
    switch (engine::Application::Platform()) {
        case engine::RuntimePlatform::Android:
            s_vibrator = object->AddComponent<AndroidVibration>();
            break;
        case engine::RuntimePlatform::IPhonePlayer:
            s_vibrator = object->AddComponent<IOSVibration>();
            break;
        default:
            s_vibrator = object->AddComponent<DummyVibration>();
            break;
    }
    s_isInitialized = true;
}

void VibrationController::SetAndroidShortVibrationTime(int64_t milliseconds) {
    // The cast gives null before Initialize and for the other platforms' vibrators, so the
    // duration changes only once Android's vibrator is in place.
    if (dynamic_cast<AndroidVibration*>(Vibrator()) != nullptr) AndroidVibration::SetShortVibrationTime(milliseconds);
}

void VibrationController::PlayShortVibration() {
    if (!VibrationIsEnabled() || !IsInitialized()) return;
    if (IVibrator* vibrator = Vibrator()) vibrator->VibrateShort();
}

// IVibrator is not a base of Component, so the cast goes across the concrete object; an empty
// reference gives null.
IVibrator* VibrationController::Vibrator() { return dynamic_cast<IVibrator*>(s_vibrator.get()); }

}  // namespace Shell
