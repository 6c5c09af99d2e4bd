#pragma once
// Gestures driven by the pointer callbacks of the UI element it sits on. Pointer down, drag and
// up become touches handed to every touch listener in list order; the detector lists itself at
// start.
//
// It has no per-frame step, so the touch duration stays 0 and every swipe is reported. Moves and
// ends while no touch is followed are ignored. Listeners added during a pass wait for the next
// one; listeners removed during a pass are skipped.

#include "core/gestures/base_gestures_detector.h"
#include "engine/ui/event_handlers.h"

namespace Rezuvoro::Controls {

class UIGesturesDetector : public BaseGesturesDetector,
                           public ITouchesListener,
                           public engine::IDragHandler,
                           public engine::IBeginDragHandler,
                           public engine::IEndDragHandler,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler {
public:
    static constexpr float SWIPE_INIT_TRESHOLD = 0.1f;

    float swipeTreshold = 1.0f;
    float swipeDurationTreshold = 0.4f;

    // Lists itself, lets its canvas group ignore parent groups, takes the main camera.
    void Start() override;

    void OnDrag(engine::PointerEventData& data) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnTouchBegan(const engine::Touch& touch) override;
    void OnTouchMoved(const engine::Touch& touch) override;
    void OnTouchEndedOrCanceled(const engine::Touch& touch) override;

private:
    enum class Phase { Began, Moved, Ended };
    void PassToListeners(const engine::PointerEventData& data, Phase phase);
    // Whether a move or end of this touch belongs to the followed one.
    bool Follows(const engine::Touch& touch) const;

    bool _swipeInAction = false;
    float _touchDuration = 0;
    bool _swipeBegan = false;
    engine::Ref<engine::Camera> _mainCamera;
};

}  // namespace Rezuvoro::Controls
