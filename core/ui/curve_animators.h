#pragma once
// Components that drive a property along an animation curve over a fixed duration.
//
//   auto* a = go->AddComponent<ScaleAnimator>();
//   a->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
//   a->startScale = {0, 0, 0};
//   a->finishScale = {1, 1, 1};
//   a->Play();

#include "engine/core/engine.h"
#include "engine/tween/animation_curve.h"

namespace Kestrova::Runtime::UI {

class BaseCurveAnimator : public engine::Component {
public:
    // Maps progress 0..1 to an interpolation factor.
    engine::AnimationCurve curve;
    float duration = 0.4f;

    // Starts PlayCo as a routine of this component.
    void Play();
    // The base waits one frame.
    virtual engine::Routine PlayCo();

    bool IsAnimating() const { return _animationInProgress; }
    void SetIsAnimating(bool value) { _animationInProgress = value; }
    // Clears the flag and stops every routine of this component.
    void StopAllActions();

    // Deactivation stops the routines too, so it clears the flag as well.
    void OnDisable() override;
    void OnDestroy() override;

protected:
    bool _animationInProgress = false;
};

class ScaleAnimator : public BaseCurveAnimator {
public:
    engine::Vector3 startScale{};
    engine::Vector3 finishScale{1, 1, 1};

    // Scales from startScale towards finishScale by the curve, unclamped; a second call while
    // animating does nothing.
    engine::Routine PlayCo() override;
};

}  // namespace Kestrova::Runtime::UI
