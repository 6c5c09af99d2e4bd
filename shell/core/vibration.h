#pragma once
// The player's vibration switch and a short vibration on the platform's vibrator.
//
//   if (VibrationController::VibrationIsEnabled()) ...
//   VibrationController::SetEnable(false, true);   // stored and flushed when it changes
//   VibrationController::Initialize();             // adds the platform vibrator to the scene
//   VibrationController::PlayShortVibration();
//
// The vibrator lives on a scene object kept across scene loads; once that object is gone (an
// engine restart) the controller reads as not initialised again. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

namespace Shell {

class IVibrator {
public:
    virtual ~IVibrator() = default;
    virtual void VibrateShort() = 0;
    virtual void VibrateCustom(int64_t milliseconds) = 0;
    virtual void VibratePattern(const std::vector<int64_t>& pattern, int32_t repeat) = 0;
    virtual void Cancel() = 0;
};

// Android's vibrator service. This build has no bridge to it: each call is logged.
class AndroidVibration : public engine::Component, public IVibrator {
public:
    void Start() override;
    void VibrateShort() override;
    void VibrateCustom(int64_t milliseconds) override;
    void VibratePattern(const std::vector<int64_t>& pattern, int32_t repeat) override;
    void Cancel() override;

    static void SetShortVibrationTime(int64_t milliseconds) { s_androidShortVibrationTime = milliseconds; }
    static int64_t ShortVibrationTime() { return s_androidShortVibrationTime; }

private:
    static inline int64_t s_androidShortVibrationTime = 100;
};

// iPhone haptics: the short vibration does nothing; the other calls are not supported and log
// an error.
class IOSVibration : public engine::Component, public IVibrator {
public:
    void VibrateShort() override {}
    void VibrateCustom(int64_t milliseconds) override;
    void VibratePattern(const std::vector<int64_t>& pattern, int32_t repeat) override;
    void Cancel() override;

    static void VibratePop() {}
    static void VibratePeek() {}
    static void VibrateNope() {}
    static bool HasVibrator() { return false; }
    static void Vibrate();
};

// Every other platform: each call only logs.
class DummyVibration : public engine::Component, public IVibrator {
public:
    void VibrateShort() override;
    void VibrateCustom(int64_t milliseconds) override;
    void VibratePattern(const std::vector<int64_t>& pattern, int32_t repeat) override;
    void Cancel() override;
};

class VibrationController : public engine::Component {
public:
    static constexpr const char* k_vibrationIsEnabled = "vibrationIsEnabled";

    // The stored switch; true when absent.
    static bool VibrationIsEnabled();
    // Stores and flushes only with safeStateToPrefs set and a changed value.
    static void SetEnable(bool enable, bool safeStateToPrefs);

    static bool IsInitialized();
    // Creates "vibrationController" with the platform's vibrator; again only once that is gone.
    static void Initialize();
    static void SetAndroidShortVibrationTime(int64_t milliseconds);
    static void PlayShortVibration();

    // The vibrator while it exists; null before Initialize.
    static IVibrator* Vibrator();

private:
    static inline engine::Ref<engine::Component> s_vibrator;
    static inline bool s_isInitialized = false;
};

}  // namespace Shell
