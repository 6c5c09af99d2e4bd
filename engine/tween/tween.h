#pragma once
// Tweens: values animated over time.
//
//   Tween t = Tween::Move(transform, {0, 3, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete(Done);
//   Sequence s = Sequence::Create();
//   s.Append(Tween::Fade(sprite, 0, 0.2f)).AppendInterval(1).AppendCallback(Next);
//
// Tweens run in the TweenSystem, added to the engine on first use, in the Update phase after
// the components' Update, in creation order (the later of two tweens of one property wins).
// They use scaled time unless SetUpdate(true), keep running on inactive objects, read
// their start value on their first update (after the delay), ease with OutQuad by default and
// are killed once complete (SetAutoKill(false) keeps them for Restart).
//
// A tween whose target (given to To or a shortcut, or SetTarget) is destroyed is killed
// silently: no setter or callback runs again. A new tween does not replace one already running on
// the same property; use KillTweensOf(target, property) for that.
//
// A zero-duration tween sets its end value inside the call that creates it; its callbacks run,
// and it completes, in the next tween update (before the frame renders).
//
// Handles are weak: once the tween is killed or has completed (and was killed), IsActive() reads
// false and every call on the handle does nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"

namespace engine {

class Transform;
class SpriteRenderer;
class Image;
class Text;
class CanvasGroup;
class RectTransform;
class Sequence;

enum class LoopType { Restart, Yoyo, Incremental };

// Fast: the shortest way to the end angle. FastBeyond360: the full difference (720 spins twice).
// WorldAxisAdd: adds the angles about the world axes to the current rotation.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd };

// What a shortcut animates, for KillTweensOf; tweens made with To or Value are Custom.
enum class TweenProperty {
    Custom,
    Position,
    LocalPosition,
    Rotation,
    LocalRotation,
    Scale,
    Color,
    Alpha,
    AnchorPos
};

struct TweenId {
    uint32_t index = 0;
    uint64_t serial = 0;  // 0: no tween
    bool operator==(const TweenId&) const = default;
};

// Settings, callbacks and control shared by tweeners and sequences. Settings that shape the
// values (SetRelative, SetDelay) take effect when the tween starts.
template <class Self>
class TweenControls {
  public:
    Self& SetDelay(float seconds);
    // count -1 loops forever.
    Self& SetLoops(int count, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value.
    Self& SetRelative(bool relative = true);
    // true: unscaled time (runs while the time scale is 0).
    Self& SetUpdate(bool unscaled);
    Self& SetEase(Ease ease);
    // The curve is read at the tween's normalised time, 0 to 1.
    Self& SetEase(const AnimationCurve& curve);
    Self& SetAutoKill(bool auto_kill);
    Self& SetId(std::string id);
    Self& SetTarget(Ref<Object> target);

    Self& OnStart(std::function<void()> callback);
    Self& OnUpdate(std::function<void()> callback);
    // Once per loop, before OnComplete on the last.
    Self& OnStepComplete(std::function<void()> callback);
    Self& OnComplete(std::function<void()> callback);
    Self& OnKill(std::function<void()> callback);

    // Tweens inside a sequence follow it; these calls are ignored on them.
    Self& Play();
    Self& Pause();
    // Back to the start (start values kept), delay included, and playing.
    void Restart();
    // Jumps to the end and fires OnComplete (an endless tween ends after its current loop).
    void Complete();
    void Kill(bool complete = false);

    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds played after the delay, loops included.
    float Elapsed() const;
    // One loop, or all loops (Infinity when endless).
    float Duration(bool include_loops = false) const;

    TweenId id() const { return id_; }

  protected:
    TweenControls() = default;
    explicit TweenControls(TweenId id) : id_(id) {}
    Self& self() { return static_cast<Self&>(*this); }
    TweenId id_;
};

class Tween : public TweenControls<Tween> {
  public:
    Tween() = default;
    explicit Tween(TweenId id) : TweenControls(id) {}
    Tween(const Sequence& sequence);  // NOLINT: a sequence kept in a plain handle
    using TweenControls<Tween>::Kill;

    // ---- getter/setter tweens; `target`, when given, ties the tween to that object ----
    static Tween To(std::function<float()> get, std::function<void(float)> set, float end,
                    float duration, Ref<Object> target = nullptr);
    static Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                    float duration, Ref<Object> target = nullptr);
    static Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                    float duration, Ref<Object> target = nullptr);
    static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                    float duration, Ref<Object> target = nullptr);
    // Calls `on_value` with values from `from` to `to`.
    static Tween Value(float from, float to, float duration, std::function<void(float)> on_value);

    // ---- transforms (the transform is the target) ----
    static Tween Move(Transform* t, Vector3 end, float duration);
    static Tween MoveX(Transform* t, float end, float duration);
    static Tween MoveY(Transform* t, float end, float duration);
    static Tween LocalMove(Transform* t, Vector3 end, float duration);
    static Tween LocalMoveX(Transform* t, float end, float duration);
    static Tween LocalMoveY(Transform* t, float end, float duration);
    // Moves to `end` in world space while hopping `jumps` times `power` units high.
    static Tween Jump(Transform* t, Vector3 end, float power, int jumps, float duration);
    static Tween Scale(Transform* t, float end, float duration);
    static Tween Scale(Transform* t, Vector3 end, float duration);
    static Tween Rotate(Transform* t, Vector3 euler, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform* t, Vector3 euler, float duration,
                             RotateMode mode = RotateMode::Fast);

    // ---- sprites and UI (the component is the target) ----
    static Tween AnchorPos(RectTransform* t, Vector2 end, float duration);
    static Tween Fade(SpriteRenderer* r, float alpha, float duration);
    static Tween Fade(Image* image, float alpha, float duration);
    static Tween Fade(Text* text, float alpha, float duration);
    static Tween Fade(CanvasGroup* group, float alpha, float duration);
    static Tween ToColor(SpriteRenderer* r, Color end, float duration);
    static Tween ToColor(Image* image, Color end, float duration);
    static Tween ToColor(Text* text, Color end, float duration);

    // ---- many tweens at once; each returns how many it affected ----
    // Tweens whose target is `target` (inside sequences too).
    template <class T>
    static int Kill(T* target, bool complete = false) {
        return KillTarget(static_cast<const Object*>(target), TweenProperty::Custom, false,
                          complete);
    }
    template <class T>
    static int Kill(const Ref<T>& target, bool complete = false) {
        return Kill(target.get(), complete);
    }
    // Only the tweens of `target` that animate `property`.
    static int KillTweensOf(const Object* target, TweenProperty property, bool complete = false) {
        return KillTarget(target, property, true, complete);
    }
    static int KillById(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    static int CompleteAll();
    // Tweens and sequences alive, nested ones included.
    static int ActiveCount();

    // Reserves room for this many tweens (the pool grows past it when needed).
    static void Init(int capacity);
    static void SetCapacity(int tweeners, int sequences);

  private:
    static int KillTarget(const Object* target, TweenProperty property, bool match_property,
                          bool complete);
};

// A timeline of tweens, intervals and callbacks, built before it starts (its first update).
// Nested tweens must not have started yet; endless ones play once. Incremental loops of a
// sequence replay like Restart.
class Sequence : public TweenControls<Sequence> {
  public:
    Sequence() = default;
    explicit Sequence(TweenId id) : TweenControls(id) {}
    static Sequence Create();

    // After everything so far.
    Sequence& Append(const Tween& tween);
    // At the same time as the tween added last.
    Sequence& Join(const Tween& tween);
    // At `at` seconds from the start.
    Sequence& Insert(float at, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    // Moves everything later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);
};

inline Tween::Tween(const Sequence& sequence) : TweenControls(sequence.id()) {}

}  // namespace engine
