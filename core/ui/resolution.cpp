/*
 * Sizes an orthographic camera from a target resolution and, separately, polls for screen size
 * changes. The polling side records the size on awake, counts down in Update and compares when the
 * count runs out. Listeners of the static event are told only when the width or height differs
 * from the recorded pair.
 */
#include "core/ui/resolution.h"

#include "core/utils/screen_helper.h"
#include "engine/render/camera.h"

namespace Kestrova {

void ResolutionMonitor::Start() {
    _camera = GetComponent<engine::Camera>();
    float w = static_cast<float>(engine::Screen::width()),
          h = static_cast<float>(engine::Screen::height());
    if (!_camera || !(pixelsPerUnit > 0) || !(w > 0) || !(h > 0)) {
        engine::Log::Error(
            engine::Format("ResolutionMonitor : '{0}' needs a camera, a positive pixelsPerUnit and "
                           "a screen with a size",
                           gameObject()->name()));
        return;
    }
    // On a 960 by 640 screen, a target width of 480 gives 480 / 960 * 640 = 320; at 100 pixels per
    // unit the size is then 1.6, half the height.
    float p = fitToWidth ? static_cast<float>(targetWidth) / w * h
                         : static_cast<float>(targetHeight) / h * h;
    _camera->SetOrthographicSize(engine::Mathf::Round(p) * 0.5f / pixelsPerUnit);
}

}  // namespace Kestrova

namespace Kestrova::Runtime::Managers::Misc {

void ScreenResolutionChangeNotifier::OnSingletonAwake() {
    _screenWidth = engine::Screen::width();
    _screenHeight = engine::Screen::height();
    _periodCounter = _checkPeriod;
}

void ScreenResolutionChangeNotifier::Update() {
    _periodCounter -= engine::Time::deltaTime();
    if (_periodCounter < 0) {
        _periodCounter = _checkPeriod;
        CheckScreenChanges();
    }
}

void ScreenResolutionChangeNotifier::CheckScreenChanges() {
    int w = engine::Screen::width(), h = engine::Screen::height();
    if (w == _screenWidth && h == _screenHeight) return;
    // The size is stored and the diagonal reset before the event, so a listener that runs this
    // check again finds no change.
    _screenWidth = w;
    _screenHeight = h;
    Utils::ScreenHelper::ResetScreenDiagonal();
    if (ResolutionDidChange.size() > 0) ResolutionDidChange.Invoke();
}

}  // namespace Kestrova::Runtime::Managers::Misc
