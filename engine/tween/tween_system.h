#pragma once
// The tween pool and the system that advances it. Used by the tween sources; game code uses
// tween.h.

#include <deque>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

namespace engine {

// The animated value of a tweener.
class TweenValue {
  public:
    virtual ~TweenValue() = default;
    // Reads the start value.
    virtual void Capture() = 0;
    // Works out the change from the start to the end.
    virtual void Prepare(bool relative) = 0;
    // `raw`: time through the loop (0..1), `eased`: eased progress, `loops`: whole changes to add
    // first (incremental loops).
    virtual void Apply(float raw, float eased, int loops) = 0;
};

// start + change * progress, for every animated type.
template <class T>
T TweenAdvance(const T& start, const T& change, float progress) {
    return start + change * progress;
}
template <class T>
T TweenDifference(const T& a, const T& b) {
    return a + b * -1.0f;
}

template <class T>
class GetSetValue : public TweenValue {
  public:
    GetSetValue(std::function<T()> get, std::function<void(T)> set, T end)
        : get_(std::move(get)), set_(std::move(set)), end_(end) {}
    void Capture() override { start_ = get_ ? get_() : T{}; }
    void Prepare(bool relative) override {
        change_ = relative ? end_ : TweenDifference(end_, start_);
    }
    void Apply(float, float eased, int loops) override {
        if (set_) set_(TweenAdvance(start_, change_, static_cast<float>(loops) + eased));
    }

  private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T end_, start_{}, change_{};
};

// The system for a shortcut on `subject`; null, logged, without a subject or an engine.
class TweenSystem;
TweenSystem* ShortcutSystem(const void* subject, const char* call);

struct SequenceItem {
    enum Kind : unsigned char { Child, Callback, Interval } kind = Child;
    double start = 0;
    double length = 0;  // intervals
    TweenId child;
    std::function<void()> callback;
};

struct TweenCore {
    static constexpr uint32_t kNoParent = std::numeric_limits<uint32_t>::max();

    uint64_t serial = 0;  // 0 while free or killed
    bool is_sequence = false;
    uint32_t parent = kNoParent;
    bool has_target = false;
    Ref<Object> target;
    TweenProperty property = TweenProperty::Custom;
    std::string id;

    double delay = 0;
    double duration = 0;  // one loop; a sequence's is worked out when it starts
    int loops = 1;
    LoopType loop_type = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    std::shared_ptr<const AnimationCurve> curve;
    bool relative = false;
    bool unscaled = false;
    bool auto_kill = true;
    bool playing = true;

    bool captured = false;     // start values read
    bool start_fired = false;  // OnStart ran
    bool completed = false;
    bool instant = false;  // zero duration, end value set, completion pending
    double delay_elapsed = 0;
    double position = 0;  // after the delay, across loops
    int done_loops = 0;

    std::function<void()> on_start, on_update, on_step_complete, on_complete, on_kill;
    std::unique_ptr<TweenValue> value;

    std::vector<SequenceItem> items;
    double timeline = -1;   // last applied sequence time; -1 before the start
    double last_start = 0;  // where the last nested tween went (Join)
};

// Advances the tweens in the Update phase; added on first use (Get()).
class TweenSystem : public EngineSystem {
  public:
    TweenSystem();
    ~TweenSystem() override;
    static TweenSystem& Get();
    // The running engine's system, or null.
    static TweenSystem* Current();

    void Update() override;

    void Reserve(int capacity);
    TweenId Create(bool sequence);
    TweenCore* Lookup(TweenId id);
    TweenCore& at(uint32_t index) { return pool_[index]; }
    size_t size() const { return pool_.size(); }
    int activeCount() const;

    // A tweener; zero durations set their end value at once.
    Tween MakeTweener(std::unique_ptr<TweenValue> value, float duration, Object* target,
                      TweenProperty property);

    void Goto(uint32_t index, double position, bool callbacks);
    void Kill(uint32_t index, bool callbacks);
    void Complete(uint32_t index);
    void Restart(uint32_t index);
    // Re-applies a zero-duration tween after a setting changed.
    void Refresh(uint32_t index);
    // Takes an instant tween back to its unstarted state, restoring the start value.
    void Unstart(uint32_t index);
    // One loop (a sequence not started yet adds up its items), and all loops.
    double LoopDuration(const TweenCore& c);
    double FullDuration(const TweenCore& c);
    int EffectiveLoops(const TweenCore& c);

    // Counts the nesting of operations that may run callbacks; slots are recycled at depth 0.
    struct Busy {
        explicit Busy(TweenSystem& s) : sys(s) { ++sys.busy_; }
        ~Busy() {
            if (--sys.busy_ == 0) sys.ReleasePending();
        }
        TweenSystem& sys;
    };

  private:
    void AdvanceRoot(uint32_t index, double dt);
    void ApplyAt(uint32_t index, int loop, double time, bool callbacks);
    void ApplyStart(uint32_t index);  // tweeners
    void FinishInstant(uint32_t index);
    void ApplyTimeline(uint32_t index, double to, bool callbacks);
    void Rewind(uint32_t index);
    double SequenceDuration(const TweenCore& c);
    bool TargetGone(const TweenCore& c) const { return c.has_target && !c.target; }
    void ReleasePending();

    std::deque<TweenCore> pool_;  // stable addresses while callbacks add tweens
    std::vector<uint32_t> free_;
    std::vector<uint32_t> pending_free_;
    std::vector<TweenId> roots_;  // in creation order
    int busy_ = 0;
};

// A getter/setter tweener tied to `target`, for the shortcuts.
template <class T>
Tween MakeShortcut(Object* target, const char* call, TweenProperty property, std::function<T()> get,
                   std::function<void(T)> set, T end, float duration) {
    TweenSystem* s = ShortcutSystem(target, call);
    if (!s) return {};
    return s->MakeTweener(std::make_unique<GetSetValue<T>>(std::move(get), std::move(set), end),
                          duration, target, property);
}

}  // namespace engine
