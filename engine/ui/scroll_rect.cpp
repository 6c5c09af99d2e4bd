/*
 * Scrolls a content rect inside a view by changing the content's anchored position. Both rects are
 * measured as bounds in the view's local space, and UpdateBounds must run before CalculateOffset
 * or the normalised position maths, which read those stored bounds. Pointer handlers place the
 * content directly, while LateUpdate adds spring and inertia motion when no drag is active,
 * samples the velocity during one, and fires onValueChanged when the position or bounds differ
 * from the previous frame. Most moves go through SetContentAnchoredPosition, which holds locked
 * axes still and refreshes the bounds.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

float Axis(Vector2 v, int a) {
    return a == 0 ? v.x : v.y;
}
// Returns a reference so the per-axis loops can write one component by index: 0 is x, anything
// else y.
float& AxisRef(Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}

// Damps an overshoot so that it approaches view_size without reaching it, keeping its sign. With a
// view of 100, an overshoot of 100 becomes about 35. An empty view gives 0 and avoids the
// division.
float RubberDelta(float over, float view_size) {
    if (view_size <= 0) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / view_size + 1)) * view_size * Mathf::Sign(over);
}

// Critically damped spring towards `target`.
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt) {
    // The floor keeps the division below finite for a zero smooth time.
    smooth_time = std::max(0.0001f, smooth_time);
    float omega = 2 / smooth_time;
    float x = omega * dt;
    // A cheap approximation of exp(-x): for x = 1 it gives about 0.368.
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Stops at the target instead of passing it, whichever side the motion came from, and leaves
    // the velocity at zero.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    // Without a viewport, the object's own rect serves as the view.
    if (RectTransform* v = viewport_.get()) return v;
    return gameObject() ? dynamic_cast<RectTransform*>(transform()) : nullptr;
}

const Camera* ScrollRect::EventCamera() const {
    Canvas* c = GetComponentInParent<Canvas>();
    return c ? c->eventCamera() : nullptr;
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = ViewRect();
    RectTransform* content = content_.get();
    // The bounds keep their earlier values when either rect is absent.
    if (!view || !content) return;
    Rect vr = view->rect();
    view_bounds_ = {vr.min(), vr.max()};
    Vector3 corners[4];
    // Going through world corners takes the content's scale and rotation into account; the result
    // is the box around them in view space.
    content->GetWorldCorners(corners);
    Vector2 lo{Mathf::Infinity, Mathf::Infinity}, hi{-Mathf::Infinity, -Mathf::Infinity};
    for (Vector3 c : corners) {
        Vector2 p = view->InverseTransformPoint(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Content smaller than the view counts as view-sized, kept around its pivot.
    Vector2 size = hi - lo, center = (lo + hi) * 0.5f, pivot = content->pivot();
    // For a view 100 wide and content from -30 to 30 with pivot 0, the excess is 40, the centre
    // moves from 0 to 20 and the bounds become -30 to 70. The pivot side stays in place and the
    // padding goes to the other side.
    Vector2 excess = view_bounds_.size() - size;
    for (int a = 0; a < 2; ++a)
        if (Axis(excess, a) > 0) {
            AxisRef(center, a) -= Axis(excess, a) * (Axis(pivot, a) - 0.5f);
            AxisRef(size, a) = Axis(view_bounds_.size(), a);
        }
    content_bounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction that would close a gap between content and view after a trial move by
// delta; zero means none is needed. The small tolerance ignores rounding noise.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movement_ == MovementType::Unrestricted) return offset;
    Vector2 min = content_bounds_.min + delta, max = content_bounds_.max + delta;
    // With the view at 0 to 100 and the content at -200 to 50, max_off is 50, so the content must
    // move right by 50. UpdateBounds makes the content at least view-sized, so at most one side of
    // an axis has a gap beyond rounding.
    if (horizontal_) {
        float max_off = view_bounds_.max.x - max.x, min_off = view_bounds_.min.x - min.x;
        if (min_off < -0.001f) {
            offset.x = min_off;
        } else if (max_off > 0.001f) {
            offset.x = max_off;
        }
    }
    if (vertical_) {
        float max_off = view_bounds_.max.y - max.y, min_off = view_bounds_.min.y - min.y;
        if (max_off > 0.001f) {
            offset.y = max_off;
        } else if (min_off < -0.001f) {
            offset.y = min_off;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* content = content_.get();
    if (!content) return;
    Vector2 cur = content->anchoredPosition();
    // A locked axis keeps its current value, whatever the caller computed.
    if (!horizontal_) p.x = cur.x;
    if (!vertical_) p.y = cur.y;
    if (p == cur) return;
    content->SetAnchoredPosition(p);
    // Callers go on to read the bounds, so they must follow the move.
    UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    // Pressing stops any glide still running, even if no drag follows.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* view = ViewRect();
    if (data.button != PointerButton::Left || !isActiveAndEnabled() || !content_ || !view) return;
    UpdateBounds();
    // Cleared first, so a failed conversion leaves a defined start point.
    pointer_start_local_ = {};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(view, data.position, EventCamera(),
                                                             pointer_start_local_);
    // OnDrag measures from this pair of start values instead of adding up steps, so corrections at
    // an edge don't build up into drift between pointer and content.
    content_start_position_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* view = ViewRect();
    if (!dragging_ || data.button != PointerButton::Left || !isActiveAndEnabled() || !content_ ||
        !view)
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(view, data.position,
                                                                  EventCamera(), local))
        return;
    UpdateBounds();
    Vector2 position = content_start_position_ + (local - pointer_start_local_);
    // The bounds describe the current position, so the trial move is the difference from it, not
    // from the drag's start.
    Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    position += offset;
    if (movement_ == MovementType::Elastic) {
        // The full correction has already put the content at the edge; subtracting the damped part
        // lets it hang over. Pulled 100 past the edge of a 100 wide view, it ends about 35 past.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view_bounds_.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view_bounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content_) return;
    UpdateBounds();
    Vector2 delta = data.scrollDelta;
    // A positive wheel y lowers the content, bringing what lies above into view.
    delta.y *= -1;
    if (vertical_ && !horizontal_) {
        // With one scrolling axis, the stronger wheel direction drives it: a delta of (3, 1)
        // becomes (0, 3).
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content_->anchoredPosition() + delta * scroll_sensitivity_;
    // Elastic content may overshoot here; LateUpdate springs it back.
    if (movement_ == MovementType::Clamped)
        position += CalculateOffset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
    // Later drag events are ignored until a new OnBeginDrag.
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.get();
    if (!content) return;
    UpdateBounds();
    // Unscaled time keeps the motion independent of the game's time scale.
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 position = content->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            float& v = AxisRef(velocity_, a);
            if (movement_ == MovementType::Elastic && Axis(offset, a) != 0) {
                float cur = Axis(position, a);
                // The target is exactly the edge. The spring shares its velocity with inertia, so
                // a fling carries its speed into the overshoot.
                AxisRef(position, a) = SmoothDamp(cur, cur + Axis(offset, a), v, elasticity_, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia_) {
                // The rate is the fraction of speed left after one second, so slowing doesn't
                // depend on frame rate: a rate of 0.25 over half a second halves v. Speeds below 1
                // are cut to zero so the glide ends.
                v *= std::pow(deceleration_rate_, dt);
                if (std::fabs(v) < 1) v = 0;
                AxisRef(position, a) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movement_ == MovementType::Clamped)
            position += CalculateOffset(position - content->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    // Blends in the speed measured since the last frame, which smooths jitter and gives the glide
    // its speed on release. It has to run before prev_position_ is overwritten below.
    if (dragging_ && inertia_ && dt > 0) {
        Vector2 fresh = (content->anchoredPosition() - prev_position_) / dt;
        velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10);
    }
    Vector2 pos = content->anchoredPosition();
    // Bounds count as well as position, because resizing the view or content changes the
    // normalised position too. The first pass only records a baseline and fires nothing.
    bool moved = !has_prev_ || pos != prev_position_ || !(view_bounds_ == prev_view_bounds_) ||
                 !(content_bounds_ == prev_content_bounds_);
    prev_position_ = pos;
    prev_view_bounds_ = view_bounds_;
    prev_content_bounds_ = content_bounds_;
    if (moved && has_prev_) onValueChanged.Invoke(normalizedPosition());
    has_prev_ = true;
}

float ScrollRect::NormalizedOn(int a) {
    UpdateBounds();
    float csize = Axis(content_bounds_.size(), a), vsize = Axis(view_bounds_.size(), a);
    float vmin = Axis(view_bounds_.min, a), cmin = Axis(content_bounds_.min, a);
    // Content that fits has no scroll range, so the result is 0 or 1 and the division by zero is
    // avoided.
    if (csize <= vsize + 0.0001f) return vmin > cmin + 0.0001f ? 1.0f : 0.0f;
    // The hidden part before the view over all that is hidden: with the view at 0 to 100 and
    // content at -50 to 250, this is 50 / 200 = 0.25.
    return (vmin - cmin) / (csize - vsize);
}

float ScrollRect::horizontalNormalizedPosition() {
    return NormalizedOn(0);
}
float ScrollRect::verticalNormalizedPosition() {
    return NormalizedOn(1);
}
Vector2 ScrollRect::normalizedPosition() {
    return {NormalizedOn(0), NormalizedOn(1)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalized(p.x, 0);
    SetNormalized(p.y, 1);
}

void ScrollRect::SetNormalized(float value, int a) {
    RectTransform* content = content_.get();
    if (!content || !ViewRect()) return;
    UpdateBounds();
    // Reverses NormalizedOn: with 200 hidden and the view starting at 0, a value of 0.25 puts the
    // content's minimum at -50, and the position shifts by the distance from its present minimum.
    float hidden = Axis(content_bounds_.size(), a) - Axis(view_bounds_.size(), a);
    float target_min = Axis(view_bounds_.min, a) - value * hidden;
    Vector2 pos = content->anchoredPosition();
    float fresh = Axis(pos, a) + target_min - Axis(content_bounds_.min, a);
    if (std::fabs(Axis(pos, a) - fresh) > 0.01f) {
        AxisRef(pos, a) = fresh;
        // Set directly, so this also moves an axis that is locked for dragging. Clearing the
        // velocity keeps a running glide from carrying the content away again.
        content->SetAnchoredPosition(pos);
        AxisRef(velocity_, a) = 0;
        UpdateBounds();
    }
}

}  // namespace engine
