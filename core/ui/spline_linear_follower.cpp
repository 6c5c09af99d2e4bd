/*
 * Steers an object along a spline by feedback, since equal steps in progress can cover unequal
 * distances. Each Update places the object at the current progress, measures the distance covered,
 * adjusts the rate and only then advances. _finished starts true, so nothing moves until
 * StartMoving.
 */
#include "core/ui/spline_linear_follower.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

using engine::Vector3;

void SplineLinearFollower::StartMoving(std::function<void()> moveFinishCallback) {
    _moveFinishCallback = std::move(moveFinishCallback);
    _lastStepSize = 0;
    _paused = false;
    _finished = false;
    // Only a first guess: speed 6 starts at 0.06 progress per second with a target of 0.1 units
    // per frame, and Update corrects the rate from there.
    _speedFactor = speed / 100.0f;
    _targetStepSize = speed / 60.0f;
}

void SplineLinearFollower::Update() {
    if (_paused || _finished) return;
    ZubBezierSpline* path = spline.get();
    if (!path) {
        engine::Log::Error(
            engine::Format("SplineLinearFollower : No spline set on '{0}'; the follower stops",
                           gameObject()->name()));
        _finished = true;
        return;
    }
    engine::Transform* t = transform();
    Vector3 old = t->position();
    t->SetPosition(path->GetPoint(_progress));
    _lastStepSize = Vector3::Distance(old, t->position());
    _speedFactor *= _lastStepSize < _targetStepSize ? 1.1f : 0.9f;

    if (faceMoveDirection) {
        Vector3 direction = path->GetDirection(_progress);
        if (!engine::Mathf::Approximately(direction.x, 0)) {
            Vector3 scale = t->localScale();
            scale.x = direction.x < 0 ? -std::fabs(scale.x) : std::fabs(scale.x);
            t->SetLocalScale(scale);
        }
    }
    if (tracePrefab.valid())
        engine::Instantiate(tracePrefab, t->position(), engine::Quaternion::Identity());

    if (engine::Mathf::Approximately(_progress, 1)) {
        _finished = true;
        engine::Ref<SplineLinearFollower> self(this);
        // Moved out first so that the callback can call StartMoving with a new one. It may also
        // destroy this object, which the check of self detects before _progress is touched.
        auto callback = std::move(_moveFinishCallback);
        _moveFinishCallback = nullptr;
        if (callback) callback();
        if (!self) return;
    }
    // The clamp makes the object reach the exact end on a later frame, before the callback runs.
    _progress = std::min(_progress + _speedFactor * engine::Time::deltaTime(), 1.0f);
}

}  // namespace Kestrova
