#pragma once
// Moves its object along a spline at a near-constant world speed: the progress rate is nudged
// up or down each frame until the step matches the wanted distance per frame.

#include <functional>

#include "core/utils/bezier.h"
#include "engine/core/engine.h"

namespace Kestrova {

class SplineLinearFollower : public engine::Component {
public:
    // Editor-set.
    engine::Ref<ZubBezierSpline> spline;
    // World units per second at 60 frames per second.
    float speed = 0;
    // Mirrors the object horizontally to face its motion.
    bool faceMoveDirection = false;
    // Optional: a copy is left at every frame's position.
    engine::Template tracePrefab;

    // Moves on from the current progress; the callback runs once at the end.
    void StartMoving(std::function<void()> moveFinishCallback);
    void PauseMovement(bool pause) { _paused = pause; }
    // Not clamped.
    void SetProgress(float progress) { _progress = progress; }

    float progress() const { return _progress; }
    bool finished() const { return _finished; }
    float lastStepSize() const { return _lastStepSize; }
    float speedFactor() const { return _speedFactor; }
    float targetStepSize() const { return _targetStepSize; }

    void Update() override;

private:
    float _progress = 0;
    std::function<void()> _moveFinishCallback;
    bool _paused = false;
    bool _finished = true;
    float _lastStepSize = 0;
    float _speedFactor = 0;
    float _targetStepSize = 0;
};

}  // namespace Kestrova
