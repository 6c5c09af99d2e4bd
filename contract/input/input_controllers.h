#pragma once
// Touch input of a game scene: the gesture detector of every device and the input controllers
// that receive its gestures as its delegate. A kind's controller sits on the detector's object.

#include "contract/interface_ref.h"
#include "contract/interfaces.h"
#include "core/gestures/base_gestures_detector.h"

namespace engine {
class Canvas;
}

namespace Kestrova {

// A core gesture detector whose input can be blocked.
class IGesturesDetector : public Rezuvoro::Controls::IGesturesDetector, public IInputBlocker {};

class BaseInputController : public engine::Component,
                            public Rezuvoro::Controls::IGesturesDetectorDelegate,
                            public IInputBlocker {
public:
    using Sender = Rezuvoro::Controls::IGesturesDetector;

    void BlockInput(bool block) override = 0;
    void SwipeWasDetected(Sender* sender) override = 0;
    void TapWasDetected(Sender* sender) override = 0;
    void TouchFinished(Sender* sender, engine::Vector3 touchWorldPos) override = 0;
    void TouchMoved(Sender* sender, engine::Vector3 touchWorldPos) override = 0;
    void TouchStarted(Sender* sender, engine::Vector3 touchWorldPos) override = 0;
};

// Ignores everything.
class InputController : public BaseInputController {
public:
    void BlockInput(bool) override {}
    void SwipeWasDetected(Sender*) override {}
    void TapWasDetected(Sender*) override {}
    void TouchFinished(Sender*, engine::Vector3) override {}
    void TouchMoved(Sender*, engine::Vector3) override {}
    void TouchStarted(Sender*, engine::Vector3) override {}
};

// Base of every kind's controller: takes the detector on its own object at start and forwards
// blocking to it. Kinds override the gestures they need and call SetDelegate(this) on the
// detector once their board is built.
class LogicGameInputController : public BaseInputController {
public:
    void Start() override;

    // Forwards to the detector (looked up again when Start has not run yet).
    void BlockInput(bool block) override;
    void SwipeWasDetected(Sender*) override {}
    void TapWasDetected(Sender*) override {}
    void TouchFinished(Sender*, engine::Vector3) override {}
    void TouchMoved(Sender*, engine::Vector3) override {}
    void TouchStarted(Sender*, engine::Vector3) override {}

    // The detector found at start, or null.
    IGesturesDetector* gesturesDetector() const { return _gesturesDetector.get(); }

protected:
    Rezuvoro::Controls::WeakInterface<IGesturesDetector> _gesturesDetector;
};

// Taps, swipes and touch start / move / end in world units of the main camera, from the first
// touch on a handheld or the primary mouse button elsewhere.
//
// A touch that begins over a UI element is ignored until it ends; one that begins over the game
// is followed to its end (a cancelled touch counts as ended) wherever it goes.
class AllDevicesGesturesDetector : public Rezuvoro::Controls::BaseGesturesDetector,
                                   public IGesturesDetector {
public:
    enum class DeviceType { Unknown, Handheld, Console, Desktop };

    static constexpr float SWIPE_INIT_TRESHOLD = 0.1f;

    // World distance along the dominant axis that makes a move a swipe.
    float swipeTreshold = 1.0f;
    // Longest touch, in seconds, whose swipe is still reported.
    float swipeDurationTreshold = 0.4f;
    // Which input is read; from the platform, settable for tests.
    DeviceType deviceType = DefaultDeviceType();

    static DeviceType DefaultDeviceType();

    void SetDelegate(Rezuvoro::Controls::IGesturesDetectorDelegate* d) override {
        BaseGesturesDetector::SetDelegate(d);
    }
    engine::Vector2 GetSwipeDirection() const override { return BaseGesturesDetector::GetSwipeDirection(); }
    engine::Vector2 GetTouchStartWorldPosition() const override {
        return BaseGesturesDetector::GetTouchStartWorldPosition();
    }
    float GetTouchMoveMaxDelta(engine::Vector3 p) const override {
        return BaseGesturesDetector::GetTouchMoveMaxDelta(p);
    }
    std::string GetSwipeDirectionDescription() const override {
        return BaseGesturesDetector::GetSwipeDirectionDescription();
    }

    // True deactivates the detector's object (and the controller on it); false activates it.
    void BlockInput(bool block) override;

    void Update() override;
    // A deactivated detector forgets the touch in progress.
    void OnDisable() override;

    static bool IsGestureOverUIObject();
    static bool IsPointOverUIObject(const engine::Canvas* canvas, engine::Vector2 screenPosition);

    bool touchInAction() const { return _touchInAction; }

private:
    void HandleTouches();
    void HandleMouse();
    void TouchBegin(engine::Vector2 screen, int fingerId);
    void TouchMove(engine::Vector2 screen);
    void TouchEnd(engine::Vector2 screen);
    Rezuvoro::Controls::IGesturesDetector* Sender() { return static_cast<BaseGesturesDetector*>(this); }

    bool _swipeInAction = false;
    float _touchDuration = 0;
    bool _touchInAction = false;
    bool _swipeBegan = false;
    int _followedFingerId = 0;
    engine::Vector2 _lastScreenPosition;
};

}  // namespace Kestrova
