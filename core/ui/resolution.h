#pragma once
// An orthographic size from a target resolution, and a singleton that polls the screen size.

#include "core/events/singleton_stagelet.h"
#include "engine/core/engine.h"

namespace engine {
class Camera;
}

namespace Kestrova {

// Sets its camera's orthographic size once, at start: the target height (or the height the
// target width gives at the screen's aspect), rounded half to even, in world units.
class ResolutionMonitor : public engine::Component {
public:
    float pixelsPerUnit = 100;
    int targetWidth = 480;
    int targetHeight = 320;
    bool fitToWidth = false;

    void Start() override;

private:
    engine::Ref<engine::Camera> _camera;
};

}  // namespace Kestrova

namespace Kestrova::Runtime::Managers::Misc {

// Checks the screen size about once per check period and announces a change (after clearing the
// cached diagonal). Main thread.
class ScreenResolutionChangeNotifier
    : public Runtime::Singletons::SingletonStagelet<ScreenResolutionChangeNotifier> {
public:
    static inline engine::Event<> ResolutionDidChange;

    float _checkPeriod = 1.0f;

    void Update() override;
    void CheckScreenChanges();

protected:
    void OnSingletonAwake() override;

private:
    int _screenWidth = 0;
    int _screenHeight = 0;
    float _periodCounter = 0;
};

}  // namespace Kestrova::Runtime::Managers::Misc
