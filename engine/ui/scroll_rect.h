#pragma once
// A content rect dragged or flung inside a viewport.
//
// Dragging comes through the pointer handler interfaces. After a drag the content keeps its
// velocity, decaying by decelerationRate per second (inertia); Elastic springs back when past
// an end (elasticity is the spring's smooth time), Clamped never leaves the viewport. Motion
// runs in LateUpdate on unscaled time, so it works while the game is paused.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Camera;
class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* rect) { content_ = rect; }
    // Null means this object's own rect.
    RectTransform* viewport() const { return viewport_.get(); }
    void SetViewport(RectTransform* rect) { viewport_ = rect; }
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movement_; }
    void SetMovementType(MovementType m) { movement_ = m; }
    float elasticity() const { return elasticity_; }
    void SetElasticity(float e) { elasticity_ = e; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool on) { inertia_ = on; }
    float decelerationRate() const { return deceleration_rate_; }
    void SetDecelerationRate(float r) { deceleration_rate_ = r; }
    float scrollSensitivity() const { return scroll_sensitivity_; }
    void SetScrollSensitivity(float s) { scroll_sensitivity_ = s; }
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity_ = {}; }

    // 0 at the left/bottom end, 1 at the right/top end.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

    // Called with normalizedPosition() whenever the content moved.
    UIEvent<Vector2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    void OnDisable() override;
    void LateUpdate() override;

  private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        bool operator==(const Bounds&) const = default;
    };
    RectTransform* ViewRect() const;
    const Camera* EventCamera() const;
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalized(float value, int axis);
    float NormalizedOn(int axis);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movement_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float deceleration_rate_ = 0.135f;
    float scroll_sensitivity_ = 1.0f;

    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointer_start_local_;
    Vector2 content_start_position_;
    Bounds view_bounds_, content_bounds_;
    Vector2 prev_position_;
    Bounds prev_view_bounds_, prev_content_bounds_;
    bool has_prev_ = false;
};

}  // namespace engine
