// Tween shortcuts for transforms. The transform is each tween's target, so the setters below only
// run while it is alive.

#include <cmath>

#include "engine/tween/tween_system.h"

namespace engine {
namespace {

// T can't be deduced from the lambdas the callers pass, so each call names it and the lambdas
// convert to std::function.
template <class T>
Tween Make(Transform* t, const char* call, TweenProperty property, std::function<T()> get,
           std::function<void(T)> set, T end, float duration) {
    return MakeShortcut<T>(t, call, property, std::move(get), std::move(set), end, duration);
}

// Tweens one component: axis 0 is x and any other value is y. The getter and setter use the same
// space, local or world.
Tween MoveAxis(Transform* t, const char* call, bool local, int axis, float end, float duration) {
    return Make<float>(
        t, call, local ? TweenProperty::LocalPosition : TweenProperty::Position,
        [t, local, axis] {
            Vector3 p = local ? t->localPosition() : t->position();
            return axis == 0 ? p.x : p.y;
        },
        [t, local, axis](float v) {
            // The position is read afresh on each set and just one component replaced, so an x
            // tween and a y tween can run on the same transform together.
            Vector3 p = local ? t->localPosition() : t->position();
            (axis == 0 ? p.x : p.y) = v;
            if (local) {
                t->SetLocalPosition(p);
            } else {
                t->SetPosition(p);
            }
        },
        end, duration);
}

// Moves in a straight line while hopping: each hop is a parabola over an equal share of the time.
class JumpValue : public TweenValue {
  public:
    // At least one jump is kept, so a zero or negative count still hops once.
    JumpValue(Transform* t, Vector3 end, float power, int jumps)
        : t_(t), end_(end), power_(power), jumps_(std::max(1, jumps)) {}
    void Capture() override { start_ = t_->position(); }
    // A relative end is already the distance to travel; otherwise the distance is measured from
    // the captured start.
    void Prepare(bool relative) override { change_ = relative ? end_ : end_ - start_; }
    void Apply(float raw, float eased, int loops) override {
        // Easing shapes the straight path, while the hops below follow raw time and so stay
        // equally long. An incremental loop adds the whole change once per finished loop.
        Vector3 p = start_ + change_ * (static_cast<float>(loops) + eased);
        float phase = raw * static_cast<float>(jumps_);
        // The fraction within the current hop; 4 * hop * (1 - hop) is 0 at both ends and 1 in the
        // middle. With 3 jumps and power 2, raw 0.5 gives phase 1.5, hop 0.5 and a lift of 2.
        float hop = phase - std::floor(phase);
        if (raw >= 1) hop = 0;
        p.y += power_ * 4 * hop * (1 - hop);
        t_->SetPosition(p);
    }

  private:
    Transform* t_;
    Vector3 end_, start_, change_;
    float power_;
    int jumps_;
};

// Turns a transform through Euler angles. Capture stores the start both as a quaternion and as
// angles, Prepare derives the change from the mode, and Apply rebuilds the rotation from the start
// each time, so errors don't build up from frame to frame.
class RotateValue : public TweenValue {
  public:
    RotateValue(Transform* t, bool local, Vector3 end, RotateMode mode)
        : t_(t), local_(local), end_(end), mode_(mode) {}
    void Capture() override {
        start_q_ = local_ ? t_->localRotation() : t_->rotation();
        start_ = start_q_.EulerAngles();
    }
    void Prepare(bool relative) override {
        // Cleared here because Prepare can run again after a setting such as SetRelative changes.
        lands_on_end_ = false;
        if (relative || mode_ == RotateMode::WorldAxisAdd) {
            change_ = end_;
        } else if (mode_ == RotateMode::Fast) {
            // Takes the short way round on each axis: from 350 to 10 degrees the change is +20,
            // where plain subtraction, as in the last branch, gives -340.
            change_ = {Mathf::DeltaAngle(start_.x, end_.x), Mathf::DeltaAngle(start_.y, end_.y),
                       Mathf::DeltaAngle(start_.z, end_.z)};
            lands_on_end_ = true;
        } else {
            change_ = end_ - start_;
        }
    }
    void Apply(float, float eased, int loops) override {
        Vector3 turn = change_ * (static_cast<float>(loops) + eased);
        // At the end the start plus the short way round is the end give or take whole turns;
        // the end itself leaves no round-off.
        Quaternion q = mode_ == RotateMode::WorldAxisAdd ? Quaternion::Euler(turn) * start_q_
                       : lands_on_end_ && loops == 0 && eased == 1 ? Quaternion::Euler(end_)
                                                                    : Quaternion::Euler(start_ + turn);
        if (local_) {
            t_->SetLocalRotation(q);
        } else {
            t_->SetRotation(q);
        }
    }

  private:
    Transform* t_;
    bool local_;
    Vector3 end_, start_, change_;
    Quaternion start_q_;
    RotateMode mode_;
    bool lands_on_end_ = false;
};

// Returns an empty handle when the transform is null or no engine runs; ShortcutSystem has logged
// the reason.
Tween MakeRotate(Transform* t, bool local, Vector3 euler, float duration, RotateMode mode) {
    TweenSystem* s = ShortcutSystem(t, local ? "LocalRotate" : "Rotate");
    if (!s) return {};
    return s->MakeTweener(std::make_unique<RotateValue>(t, local, euler, mode), duration, t,
                          local ? TweenProperty::LocalRotation : TweenProperty::Rotation);
}

}  // namespace

Tween Tween::Move(Transform* t, Vector3 end, float duration) {
    return Make<Vector3>(
        t, "Move", TweenProperty::Position, [t] { return t->position(); },
        [t](Vector3 p) { t->SetPosition(p); }, end, duration);
}

Tween Tween::LocalMove(Transform* t, Vector3 end, float duration) {
    return Make<Vector3>(
        t, "LocalMove", TweenProperty::LocalPosition, [t] { return t->localPosition(); },
        [t](Vector3 p) { t->SetLocalPosition(p); }, end, duration);
}

// Single-axis moves, Move and Jump carry the same Position property, so killing a target's tweens
// by that property matches them all. The local variants are tagged LocalPosition instead.
Tween Tween::MoveX(Transform* t, float end, float duration) {
    return MoveAxis(t, "MoveX", false, 0, end, duration);
}
Tween Tween::MoveY(Transform* t, float end, float duration) {
    return MoveAxis(t, "MoveY", false, 1, end, duration);
}
Tween Tween::LocalMoveX(Transform* t, float end, float duration) {
    return MoveAxis(t, "LocalMoveX", true, 0, end, duration);
}
Tween Tween::LocalMoveY(Transform* t, float end, float duration) {
    return MoveAxis(t, "LocalMoveY", true, 1, end, duration);
}

// Needs the raw progress as well as the eased one, so it uses its own TweenValue instead of a
// getter and setter.
Tween Tween::Jump(Transform* t, Vector3 end, float power, int jumps, float duration) {
    TweenSystem* s = ShortcutSystem(t, "Jump");
    if (!s) return {};
    return s->MakeTweener(std::make_unique<JumpValue>(t, end, power, jumps), duration, t,
                          TweenProperty::Position);
}

Tween Tween::Scale(Transform* t, float end, float duration) {
    // The same factor goes to z as well, so the scale stays uniform.
    return Scale(t, Vector3{end, end, end}, duration);
}

Tween Tween::Scale(Transform* t, Vector3 end, float duration) {
    return Make<Vector3>(
        t, "Scale", TweenProperty::Scale, [t] { return t->localScale(); },
        [t](Vector3 v) { t->SetLocalScale(v); }, end, duration);
}

Tween Tween::Rotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
    return MakeRotate(t, false, euler, duration, mode);
}

Tween Tween::LocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
    return MakeRotate(t, true, euler, duration, mode);
}

}  // namespace engine
