#pragma once
// The shell's busy indicator: the core indicator's pop-in, time-out and touch blocker, with a
// body (_container) that scales in and out and a heart picture that plays its frames in a loop.
//
//   indicator->Show(true, 0);   // blocks touches; hides itself after _defaultTimeout
//
// _showUpAnimationTime and _hideAnimationTime are the pop-in and pop-out times; the indicator's
// object starts inactive.

#include <vector>

#include "core/ui/activity_indicator.h"
#include "engine/render/texture.h"

namespace Shell {

class ActivityIndicator : public Kestrova::Runtime::UI::ActivityIndicator {
public:
    ActivityIndicator() { _backgroundOffWhileHiding = true; }

    // Set by the scene builder.
    engine::Ref<engine::RectTransform> _container;
    // Holds the picture that plays the frames.
    engine::Ref<engine::RectTransform> _heart;
    std::vector<engine::SpritePtr> _heartAnimation;
    float _showUpAnimationTime = 0.5f;
    float _hideAnimationTime = 0.5f;
    // One pass over all frames.
    float _heartAnimationTime = 1;

    // The core indicator's, with this indicator's pop-in and pop-out times.
    void Show(bool blockTouches, float timeout);
    void Hide();

protected:
    engine::Transform* AnimatedBody() const override;
    void StartBusyAnimation() override;
    void StopBusyAnimation() override;

private:
    engine::Routine Animation();
    // The time-out of the current showing.
    float _timeout = 0;
    engine::RoutineHandle _animation;
};

}  // namespace Shell
