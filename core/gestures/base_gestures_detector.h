#pragma once
// One finger on the screen as touch started / moved / finished, tap and four-way swipe, reported
// in world units of the main camera to one receiver.
//
// A receiver or touch listener that is a scene component is held weakly: once destroyed it
// reads as unset and is skipped.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine {
class Camera;
}

namespace Rezuvoro::Controls {

class IGesturesDetectorDelegate;

class IGesturesDetector {
public:
    virtual ~IGesturesDetector() = default;
    virtual void SetDelegate(IGesturesDetectorDelegate* gesturesDelegate) = 0;
    virtual engine::Vector2 GetSwipeDirection() const = 0;
    virtual engine::Vector2 GetTouchStartWorldPosition() const = 0;
    virtual float GetTouchMoveMaxDelta(engine::Vector3 touchWorldPos) const = 0;
    virtual std::string GetSwipeDirectionDescription() const = 0;
};

// For one touch: TouchStarted, TouchMoved (a SwipeWasDetected just before the move that made
// it, at most once), at most one TapWasDetected, TouchFinished. Never both a tap and a swipe.
class IGesturesDetectorDelegate {
public:
    virtual ~IGesturesDetectorDelegate() = default;
    virtual void SwipeWasDetected(IGesturesDetector* sender) = 0;
    virtual void TapWasDetected(IGesturesDetector* sender) = 0;
    virtual void TouchStarted(IGesturesDetector* sender, engine::Vector3 touchWorldPos) = 0;
    virtual void TouchMoved(IGesturesDetector* sender, engine::Vector3 touchWorldPos) = 0;
    virtual void TouchFinished(IGesturesDetector* sender, engine::Vector3 touchWorldPos) = 0;
};

class ITouchesListener {
public:
    virtual ~ITouchesListener() = default;
    virtual void OnTouchBegan(const engine::Touch& touch) = 0;
    virtual void OnTouchMoved(const engine::Touch& touch) = 0;
    virtual void OnTouchEndedOrCanceled(const engine::Touch& touch) = 0;
};

template <class I>
using WeakInterface = engine::InterfaceRef<I>;

class BaseGesturesDetector : public engine::Component, public IGesturesDetector {
public:
    BaseGesturesDetector() = default;

    // Replaces the one receiver; null clears it.
    void SetDelegate(IGesturesDetectorDelegate* gesturesDelegate) override;
    engine::Vector2 GetSwipeDirection() const override { return _swipeDirection; }
    engine::Vector2 GetTouchStartWorldPosition() const override { return _touchStartWorldPos; }
    // The larger of the x and y distances from the touch start.
    float GetTouchMoveMaxDelta(engine::Vector3 touchWorldPos) const override;
    // "(x, y)" with two decimals, as "(1.00, 0.00)".
    std::string GetSwipeDirectionDescription() const override;

    // Appends unless already listed.
    void AddTouchesListener(ITouchesListener* touchesListener);
    void RemoveTouchesListener(ITouchesListener* touchesListener);

    // While set, a detector that follows a finger ignores all other fingers.
    bool allowSingleTouchOnly() const { return allow_single_touch_only_; }
    void SetAllowSingleTouchOnly(bool on) { allow_single_touch_only_ = on; }

protected:
    // The receiver, or null.
    IGesturesDetectorDelegate* gesturesDelegate() const { return _delegate.get(); }
    // Direction of a swipe by its dominant axis; a tie goes to the vertical axis.
    static engine::Vector2 SwipeDirectionFor(float dx, float dy);
    // Marks the swipe begun or in action once the finger at `world` has moved past the thresholds
    // from its start, and tells the receiver (as `sender`) when the swipe came fast enough.
    void TrackSwipe(engine::Vector3 world, float init_threshold, float threshold, float duration,
                    float duration_threshold, bool& swipe_began, bool& swipe_in_action,
                    IGesturesDetector* sender);
    // World point of a screen point at depth 0; false (logged once) without a camera.
    bool ScreenToWorld(const engine::Camera* camera, engine::Vector2 screen,
                       engine::Vector3& world);

    WeakInterface<IGesturesDetectorDelegate> _delegate;
    engine::Vector2 _swipeDirection;
    engine::Vector3 _touchStartWorldPos;
    std::vector<WeakInterface<ITouchesListener>> _touchesListeners;
    std::optional<int> _currentTouchFingerId;

private:
    bool allow_single_touch_only_ = false;
    bool warned_camera_ = false;
};

}  // namespace Rezuvoro::Controls
