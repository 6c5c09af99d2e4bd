/*
 * Runs each animation as a routine that samples the curve once per frame, with
 * _animationInProgress keeping a second run from overlapping the first. StopAllActions has to
 * clear that flag itself, because a stopped routine doesn't reach its own last line.
 */
#include "core/ui/curve_animators.h"

namespace Kestrova::Runtime::UI {

void BaseCurveAnimator::Play() { StartRoutine(PlayCo()); }

engine::Routine BaseCurveAnimator::PlayCo() { co_await engine::NextFrame(); }

void BaseCurveAnimator::StopAllActions() {
    _animationInProgress = false;
    StopAllRoutines();
}

void BaseCurveAnimator::OnDisable() { StopAllActions(); }

void BaseCurveAnimator::OnDestroy() { StopAllActions(); }

engine::Routine ScaleAnimator::PlayCo() {
    if (_animationInProgress) co_return;
    _animationInProgress = true;
    float elapsed = 0;
    transform()->SetLocalScale(startScale);
    // Tests the time before the step, so the last sample lies past the end: with duration 0.4 and
    // frames of 0.15 s, elapsed 0.45 gives progress 1.125.
    while (elapsed <= duration) {
        elapsed += engine::Time::deltaTime();
        float f = curve.Evaluate(duration > 0 ? elapsed / duration : 1.0f);
        transform()->SetLocalScale(startScale + (finishScale - startScale) * f);
        co_await engine::NextFrame();
    }
    _animationInProgress = false;
}

}  // namespace Kestrova::Runtime::UI
