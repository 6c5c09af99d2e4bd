#pragma once
// A busy indicator: a rotating spinner that pops in over an optional touch-blocking background
// and disappears on request or after a time-out.
//
// The indicator's object starts inactive; Show activates it, and it deactivates itself once
// hidden. Its background covers the screen and blocks touches while shown.

#include "engine/core/engine.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Kestrova::Runtime::UI {

class Spinner : public engine::Component {
public:
    // The rotating graphic.
    engine::Ref<engine::RectTransform> _spinner;
    // Seconds per turn, 0 to 10.
    float _period = 5;

    // Activates this object and turns the graphic clockwise once every period, forever.
    void StartAnimation();
    // Cancels the graphic's tweens and deactivates this object.
    void StopAnimation();
};

class ActivityIndicator : public engine::Component {
public:
    engine::Ref<engine::Image> _backgroundImage;
    float _defaultTimeout = 0;
    engine::Ref<Spinner> _spinner;
    float _showDuration = 0.5f;
    float _hideDuration = 0.5f;

    // Ignored while the indicator is active (disappearing included). A timeout of zero or less
    // uses _defaultTimeout.
    void Show(bool blockTouches, float timeout);
    // Cancels the time-out and animates the disappearance; nothing when inactive.
    void Hide();

    float timeout() const { return _timeout; }

    void Awake() override;

protected:
    // What pops in and out: the spinner here.
    virtual engine::Transform* AnimatedBody() const;
    // The busy loop, started as the body pops in and stopped with the other animations.
    virtual void StartBusyAnimation();
    virtual void StopBusyAnimation();
    // Hiding switches the touch blocker off at once instead of fading it.
    bool _backgroundOffWhileHiding = false;

private:
    engine::Routine TimeoutCo();
    void CancelAnimations();

    float _timeout = 0;
    float _initialBgAlpha = 1;
    engine::RoutineHandle _timeoutRoutine;
};

}  // namespace Kestrova::Runtime::UI
