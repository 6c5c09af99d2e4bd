/*
 * Runs tweens and sequences from a pool of cores addressed by index and serial. Update advances
 * the root tweens; AdvanceRoot handles the delay, Goto turns a position into loops and callbacks,
 * and ApplyAt writes the value or moves a sequence's timeline, which calls Goto on its children.
 * Callbacks may kill tweens or create new ones at almost any point, so code rechecks the serial
 * after running one. Kill marks a core dead at once, while ReleasePending recycles its slot later.
 * The handle classes look their core up on each call and do nothing once it is dead.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/tween_system.h"

namespace engine {
namespace {

// Set by the constructor and cleared by the destructor; handles find their cores through it.
TweenSystem* g_system = nullptr;
uint64_t g_serial = 0;  // never reused, so handles from an earlier engine stay dead
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr uint32_t kNoParent = TweenCore::kNoParent;

// Runs a callback slot; the callback may replace the slot or kill the tween while it runs.
void Fire(std::function<void()>& slot, const TweenCore& c, uint64_t serial) {
    if (!slot) return;
    // The function is moved out before it runs, so a callback that replaces its own slot doesn't
    // destroy the code being executed.
    auto f = std::move(slot);
    f();
    // Put back only when the tween is still the same one and the callback didn't install a
    // successor.
    if (c.serial == serial && !slot) slot = std::move(f);
}

// Creates the system on first use when an engine is running; otherwise logs and returns null.
// Find, by contrast, doesn't create one, since a handle without a system is simply dead.
TweenSystem* System() {
    if (auto* s = TweenSystem::Current()) return s;
    if (!Engine::HasCurrent()) {
        Log::Error("Tween : no engine is running");
        return nullptr;
    }
    return &TweenSystem::Get();
}

}  // namespace

TweenSystem* ShortcutSystem(const void* subject, const char* call) {
    if (!subject) {
        Log::Error(Format("Tween : {0} on a null object", call));
        return nullptr;
    }
    return System();
}

namespace {

TweenCore* Find(TweenId id) {
    auto* s = TweenSystem::Current();
    return s ? s->Lookup(id) : nullptr;
}

}  // namespace

// ---------------- system ----------------

TweenSystem::TweenSystem() {
    g_system = this;
}

TweenSystem::~TweenSystem() {
    // Captured state may call back into tweens while it is destroyed; there is no system by then.
    if (g_system == this) g_system = nullptr;
    roots_.clear();
    pool_.clear();
}

TweenSystem& TweenSystem::Get() {
    // The engine owns the system it adds here, and the constructor has registered it in g_system
    // by the time the call returns.
    if (g_system) return *g_system;
    return *Engine::Current().AddSystem<TweenSystem>();
}

TweenSystem* TweenSystem::Current() {
    return g_system;
}

void TweenSystem::Reserve(int capacity) {
    size_t want = static_cast<size_t>(std::max(0, capacity));
    if (pool_.size() >= want) return;
    size_t first = pool_.size();
    pool_.resize(want);
    // Pushed from high to low because Create takes from the back: growing from 2 to 5 pushes 4, 3,
    // 2, and slot 2 is used first.
    for (size_t i = want; i-- > first;) free_.push_back(static_cast<uint32_t>(i));
}

TweenId TweenSystem::Create(bool sequence) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(pool_.size());
        // Methods here hold a TweenCore reference across callbacks that may create tweens, so
        // pool_ must be a container that doesn't move its elements when it grows at the end.
        pool_.emplace_back();
    }
    TweenCore& c = pool_[index];
    // A new serial for each use of a slot is what makes handles to its former tween fail in
    // Lookup.
    c.serial = ++g_serial;
    c.is_sequence = sequence;
    if (sequence) c.ease = Ease::Linear;
    TweenId id{index, c.serial};
    // New tweens start as roots; one later put into a sequence is dropped from the list by Update.
    roots_.push_back(id);
    return id;
}

TweenCore* TweenSystem::Lookup(TweenId id) {
    // Serial 0 marks a dead or unused slot, so an empty handle must not match one.
    if (id.serial == 0 || id.index >= pool_.size()) return nullptr;
    TweenCore& c = pool_[id.index];
    return c.serial == id.serial ? &c : nullptr;
}

// Counts live cores, including those nested in sequences.
int TweenSystem::activeCount() const {
    int n = 0;
    for (const auto& c : pool_) n += c.serial != 0;
    return n;
}

Tween TweenSystem::MakeTweener(std::unique_ptr<TweenValue> value, float duration, Object* target,
                               TweenProperty property) {
    TweenId id = Create(false);
    TweenCore& c = pool_[id.index];
    c.value = std::move(value);
    c.duration = std::max(0.0f, duration);
    c.property = property;
    if (target) {
        c.has_target = true;
        c.target = Ref<Object>(target);
    }
    // Without a duration the value is set to its end right away, but callbacks wait until the next
    // update, so the caller can still attach them. The instant flag tells the setters to recompute
    // the value meanwhile.
    if (c.duration <= 0) {
        Busy busy(*this);
        c.value->Capture();
        c.value->Prepare(false);
        c.captured = true;
        c.instant = true;
        ApplyAt(id.index, 0, 0, false);
    }
    return Tween(id);
}

// The latest end among the items. A child at 1 with delay 0.5, duration 2 and two loops ends at 1
// + 0.5 + 4 = 5.5. A callback counts by its start, so one placed late extends the sequence.
double TweenSystem::SequenceDuration(const TweenCore& c) {
    double end = 0;
    for (const auto& it : c.items) {
        double e = it.start;
        if (it.kind == SequenceItem::Interval) e += it.length;
        if (it.kind == SequenceItem::Child)
            if (TweenCore* ch = Lookup(it.child)) e += ch->delay + FullDuration(*ch);
        end = std::max(end, e);
    }
    return end;
}

double TweenSystem::LoopDuration(const TweenCore& c) {
    // A sequence can still gain items until it starts, so its length is computed afresh; Goto then
    // stores it in duration.
    return c.is_sequence && !c.captured ? SequenceDuration(c) : c.duration;
}

int TweenSystem::EffectiveLoops(const TweenCore& c) {
    // An endless tween of zero length would never advance through a loop, so it counts as one
    // loop.
    if (c.loops < 0) return LoopDuration(c) > 0 ? -1 : 1;
    return std::max(1, c.loops);
}

// Length of all loops without the delay, infinite for an endless tween.
double TweenSystem::FullDuration(const TweenCore& c) {
    int loops = EffectiveLoops(c);
    return loops < 0 ? kInf : LoopDuration(c) * loops;
}

void TweenSystem::Update() {
    Busy busy(*this);
    double scaled = Time::deltaTime();
    double unscaled = Time::unscaledDeltaTime();
    size_t n = roots_.size();  // tweens made by callbacks start next frame
    for (size_t i = 0; i < n; ++i) {
        // Copied because callbacks may add to roots_ and move its storage. The lookup catches
        // tweens killed earlier in this pass.
        TweenId id = roots_[i];
        TweenCore* c = Lookup(id);
        // A nested tween gets its time from its sequence and must not advance a second time here.
        if (!c || c->parent != kNoParent) continue;
        AdvanceRoot(id.index, c->unscaled ? unscaled : scaled);
    }
    // Pruned only after the loop, so indices stay valid while it runs.
    std::erase_if(roots_, [this](TweenId id) {
        TweenCore* c = Lookup(id);
        return !c || c->parent != kNoParent;
    });
}

void TweenSystem::AdvanceRoot(uint32_t index, double dt) {
    TweenCore& c = pool_[index];
    // A paused tween returns here too, so its delay doesn't run down.
    if (!c.playing || c.completed) return;
    if (c.instant) {
        FinishInstant(index);
        return;
    }
    if (TargetGone(c)) {
        // A lost target ends the tween silently: no callbacks, not even on_kill.
        Kill(index, false);
        return;
    }
    if (c.delay_elapsed < c.delay) {
        c.delay_elapsed += dt;
        if (c.delay_elapsed < c.delay) return;
        // With a delay of 0.5, 0.49 elapsed and a step of 0.02, the value moves by 0.01 in this
        // same frame.
        dt = c.delay_elapsed - c.delay;  // the rest of this frame plays
        c.delay_elapsed = c.delay;
    }
    Goto(index, c.position + dt, true);
}

// Shows the state at a time within one loop, where time runs from 0 to the duration.
void TweenSystem::ApplyAt(uint32_t index, int loop, double time, bool callbacks) {
    TweenCore& c = pool_[index];
    // Zero duration counts as finished, which also avoids dividing by zero.
    double nt = c.duration > 0 ? time / c.duration : 1.0;
    // Odd yoyo loops run backwards: a quarter into loop 1 gives raw 0.75, and its end gives raw 0,
    // the start value.
    bool backward = c.loop_type == LoopType::Yoyo && loop % 2 == 1;
    double raw = backward ? 1 - nt : nt;
    if (c.is_sequence) {
        double at = raw * c.duration;
        if (c.curve || c.ease != Ease::Linear) {
            float e = c.curve ? c.curve->Evaluate(static_cast<float>(raw))
                              : EvaluateEase(c.ease, static_cast<float>(raw));
            // Easing a sequence warps its clock. The clamp keeps an overshooting ease from leaving
            // the timeline; with no curve and a linear ease the time stays in double precision.
            at = std::clamp(static_cast<double>(e), 0.0, 1.0) * c.duration;
        }
        ApplyTimeline(index, at, callbacks);
        return;
    }
    if (TargetGone(c)) {
        Kill(index, false);
        return;
    }
    float r = static_cast<float>(raw);
    float eased = c.curve ? c.curve->Evaluate(r) : EvaluateEase(c.ease, r);
    // The loop number goes in only for incremental loops, where each one adds the full change
    // again.
    c.value->Apply(r, eased, c.loop_type == LoopType::Incremental ? loop : 0);
}

// Shows the value at progress 0 of the first loop, even for a curve that doesn't begin at 0. It
// uses the start captured earlier, so it needs a tweener that has been captured.
void TweenSystem::ApplyStart(uint32_t index) {
    TweenCore& c = pool_[index];
    if (TargetGone(c)) {
        Kill(index, false);
        return;
    }
    c.value->Apply(0, c.curve ? c.curve->Evaluate(0) : EvaluateEase(c.ease, 0), 0);
}

// Moves a tween to a position counted over all loops, without the delay. It captures the start on
// first use, finishes each loop passed on the way, applies the remainder and then fires the update
// and completion callbacks. A position beyond the end is clamped, so infinity means the end.
void TweenSystem::Goto(uint32_t index, double position, bool callbacks) {
    TweenCore& c = pool_[index];
    const uint64_t serial = c.serial;
    if (!serial) return;
    Busy busy(*this);
    // Kill zeroes the serial, so this tells after a callback whether the tween still exists.
    auto gone = [&] { return c.serial != serial; };

    // The start is read at first play rather than at creation, so a child begins from wherever
    // earlier steps left the object.
    if (!c.captured) {
        if (TargetGone(c)) {
            Kill(index, false);
            return;
        }
        if (c.is_sequence) {
            c.duration = SequenceDuration(c);
        } else {
            c.value->Capture();
            c.value->Prepare(c.relative);
        }
        c.captured = true;
    }
    if (callbacks && !c.start_fired) {
        // Rewind doesn't clear this flag, so on_start doesn't fire again after a restart.
        c.start_fired = true;
        Fire(c.on_start, c, serial);
        if (gone()) return;
    }

    int loops = EffectiveLoops(c);
    double full = FullDuration(c);
    position = std::clamp(position, 0.0, full);
    bool complete = position >= full;
    // Counts finished loops: duration 1, three loops and position 2.5 give 2, leaving 0.5 for loop
    // 2. An incomplete position implies a positive duration, so the division holds, and the cap
    // keeps the cast within int.
    int done = complete ? loops : static_cast<int>(std::min(position / c.duration, 1e9));
    bool at_end = false;
    while (c.done_loops < done) {
        // Shows each finished loop at its exact end, so a long frame skips no loop's final value,
        // timeline callbacks or step callback.
        ApplyAt(index, c.done_loops, c.duration, callbacks);
        if (gone()) return;
        ++c.done_loops;
        at_end = c.done_loops == loops;
        if (callbacks) {
            Fire(c.on_step_complete, c, serial);
            if (gone()) return;
        }
        if (c.is_sequence && !at_end && c.loop_type != LoopType::Yoyo) {
            // Children are rewound last to first, so when several drive the same property the
            // earliest one's start value is written last and stays.
            for (size_t k = c.items.size(); k-- > 0;)
                if (c.items[k].kind == SequenceItem::Child && Lookup(c.items[k].child))
                    Rewind(c.items[k].child.index);
            // Lies before time 0, so callbacks placed at 0 are crossed again in the next loop. A
            // yoyo sequence isn't rewound because it plays back from its end.
            c.timeline = -1;
        }
    }
    if (c.done_loops > done) c.done_loops = done;  // moved back inside a yoyo sequence
    c.position = position;
    // When the loop above already applied the last end, applying it again is skipped.
    if (!at_end) {
        if (complete) {
            ApplyAt(index, loops - 1, c.duration, callbacks);
        } else {
            ApplyAt(index, done, position - done * c.duration, callbacks);
        }
        if (gone()) return;
    }
    if (callbacks) {
        Fire(c.on_update, c, serial);
        if (gone()) return;
    }
    if (!complete) {
        // A child moved back from its end by a yoyo sequence can complete again later.
        c.completed = false;
        return;
    }
    if (c.completed) return;
    c.completed = true;
    if (callbacks) {
        Fire(c.on_complete, c, serial);
        if (gone()) return;
    }
    // Children stay alive after completing, because their sequence may still rewind them or play
    // them backwards; they die with it.
    if (c.parent == kNoParent && c.auto_kill) Kill(index, true);
}

// Moves a sequence's own time to a new point and brings its items along. Items are visited in the
// order they were added, not sorted by start, and in reverse when going back.
void TweenSystem::ApplyTimeline(uint32_t index, double to, bool callbacks) {
    TweenCore& c = pool_[index];
    const uint64_t serial = c.serial;
    double from = c.timeline;
    if (to == from) return;
    bool forward = to > from;
    // Stored before items run, so a callback that moves the sequence again sees the new time.
    c.timeline = to;
    // Items can't change once the sequence started, so references into them stay valid.
    size_t n = c.items.size();
    for (size_t k = 0; k < n; ++k) {
        SequenceItem& it = c.items[forward ? k : n - 1 - k];
        if (it.kind == SequenceItem::Callback) {
            bool crossed =
                forward ? from < it.start && it.start <= to : to <= it.start && it.start < from;
            if (crossed && callbacks && it.callback) it.callback();
        } else if (it.kind == SequenceItem::Child) {
            TweenCore* ch = Lookup(it.child);
            if (!ch) continue;
            double local = to - it.start - ch->delay;
            // A child not yet reached is left alone; going on would capture its start value too
            // early.
            if (!ch->captured && local < 0) continue;
            if (TargetGone(*ch)) {
                // Ends only this child; the rest of the sequence plays on.
                Kill(it.child.index, false);
                continue;
            }
            local = std::clamp(local, 0.0, FullDuration(*ch));
            // A child resting at its start or end is not written again, so it doesn't overwrite a
            // later child that drives the same property.
            if (ch->captured && ch->position == local) continue;
            Goto(it.child.index, local, callbacks);
        }
        if (c.serial != serial) return;
    }
}

// Returns a tween to position 0 and writes its start value back, children last to first. It keeps
// the captured start and doesn't touch the delay.
void TweenSystem::Rewind(uint32_t index) {
    TweenCore& c = pool_[index];
    if (c.is_sequence) {
        for (size_t k = c.items.size(); k-- > 0;)
            if (c.items[k].kind == SequenceItem::Child && Lookup(c.items[k].child))
                Rewind(c.items[k].child.index);
        c.timeline = -1;
    } else if (c.captured) {
        ApplyStart(index);
    }
    c.position = 0;
    c.done_loops = 0;
    c.completed = false;
}

void TweenSystem::Kill(uint32_t index, bool callbacks) {
    TweenCore& c = pool_[index];
    if (!c.serial) return;
    Busy busy(*this);
    // Zeroed before anything else runs, so callbacks see a dead handle and a nested Kill of the
    // same tween returns at once.
    c.serial = 0;
    c.playing = false;
    // Children are killed first, so their on_kill callbacks run before the sequence's own.
    for (auto& it : c.items)
        if (it.kind == SequenceItem::Child && Lookup(it.child)) Kill(it.child.index, callbacks);
    if (callbacks && c.on_kill) {
        auto f = std::move(c.on_kill);
        f();
    }
    // The slot is only queued; callers further up may still hold a reference to this core.
    pending_free_.push_back(index);
}

void TweenSystem::Complete(uint32_t index) {
    TweenCore& c = pool_[index];
    if (!c.serial) return;
    Busy busy(*this);
    if (c.completed) {
        // Reached by a tween that stayed alive after completing and had auto-kill switched on
        // since.
        if (c.auto_kill) Kill(index, true);
        return;
    }
    if (c.instant) {
        FinishInstant(index);
        return;
    }
    // An endless tween has no end to go to, so the current loop becomes the last one.
    if (c.loops < 0) c.loops = c.done_loops + 1;
    c.delay_elapsed = c.delay;
    Goto(index, kInf, true);
}

void TweenSystem::FinishInstant(uint32_t index) {
    // The end value was set when the tween was made (or re-set by a setting); only the callbacks
    // are left, so a value changed since then stays.
    TweenCore& c = pool_[index];
    const uint64_t serial = c.serial;
    Busy busy(*this);
    // State is set to finished before any callback, so a callback that calls a setter or completes
    // the tween again doesn't replay it.
    c.instant = false;
    c.completed = true;
    c.done_loops = EffectiveLoops(c);
    if (!c.start_fired) {
        c.start_fired = true;
        Fire(c.on_start, c, serial);
    }
    // Each of these fires once, whatever the loop count, and a kill in one stops the rest.
    for (auto* slot : {&c.on_update, &c.on_step_complete, &c.on_complete}) {
        if (c.serial != serial) return;
        Fire(*slot, c, serial);
    }
    if (c.serial == serial && c.parent == kNoParent && c.auto_kill) Kill(index, true);
}

void TweenSystem::Restart(uint32_t index) {
    TweenCore& c = pool_[index];
    // An instant tween hasn't had its callbacks yet and will still play at the next update, so
    // there is nothing to rewind.
    if (!c.serial || c.instant) return;
    Busy busy(*this);
    Rewind(index);
    c.delay_elapsed = 0;
    c.playing = true;
}

// Called by setters after a change. It does work only for an instant tween still waiting for its
// callbacks; others pick the setting up when they next play.
void TweenSystem::Refresh(uint32_t index) {
    TweenCore& c = pool_[index];
    if (!c.serial || !c.instant) return;
    if (c.delay > 0) {
        // A delayed tween must not show its end yet, so the start value goes back and it plays
        // normally after the delay.
        Unstart(index);
        return;
    }
    Busy busy(*this);
    c.value->Prepare(c.relative);
    // Applies the end of the last loop: three incremental loops add the change three times, and
    // two yoyo loops finish at the start value.
    ApplyAt(index, EffectiveLoops(c) - 1, 0, false);
}

// Undoes the early application of an instant tween, so that it captures a new start when it really
// begins.
void TweenSystem::Unstart(uint32_t index) {
    TweenCore& c = pool_[index];
    if (!c.instant) return;
    {
        Busy busy(*this);
        ApplyStart(index);
    }
    c.instant = false;
    c.captured = false;
    c.position = 0;
    c.done_loops = 0;
}

void TweenSystem::ReleasePending() {
    ++busy_;  // captured state destroyed here may use tweens
    // Destroying one batch may kill further tweens, so this repeats until the queue stays empty.
    while (!pending_free_.empty()) {
        auto batch = std::move(pending_free_);
        pending_free_.clear();
        for (uint32_t index : batch) {
            // Moved out so that the slot is reset and listed as free before the old callbacks and
            // their captures are destroyed at the end of this iteration; their destructors may
            // then create tweens.
            TweenCore old = std::move(pool_[index]);
            pool_[index] = TweenCore{};
            free_.push_back(index);
        }
    }
    --busy_;
}

// ---------------- handles ----------------

#define TWEEN_CORE_OR_RETURN(value) \
    TweenCore* c = Find(id_);       \
    if (!c) return value

template <class Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
    TWEEN_CORE_OR_RETURN(self());
    // Once play has begun the delay is over, so the call is ignored. An instant tween still
    // accepts one.
    if (c->captured && !c->instant) return self();
    c->delay = std::max(0.0f, seconds);
    TweenSystem::Current()->Refresh(id_.index);
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetLoops(int count, LoopType type) {
    TWEEN_CORE_OR_RETURN(self());
    if (c->parent != kNoParent && count < 0) {
        Log::Warning("Tween : an endless tween plays once inside a sequence");
        count = 1;
    }
    // Any negative count means endless and 0 counts as 1.
    c->loops = count < 0 ? -1 : std::max(1, count);
    c->loop_type = type;
    TweenSystem::Current()->Refresh(id_.index);
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetRelative(bool relative) {
    TWEEN_CORE_OR_RETURN(self());
    // Read when the start is captured, so on an ordinary tween that has already started it changes
    // nothing.
    c->relative = relative;
    TweenSystem::Current()->Refresh(id_.index);
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetUpdate(bool unscaled) {
    TWEEN_CORE_OR_RETURN(self());
    // Update reads this for root tweens; a nested one follows its sequence's clock.
    c->unscaled = unscaled;
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetEase(Ease ease) {
    TWEEN_CORE_OR_RETURN(self());
    c->ease = ease;
    // A curve takes precedence over the ease, so it has to go for the new ease to show.
    c->curve.reset();
    TweenSystem::Current()->Refresh(id_.index);
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetEase(const AnimationCurve& curve) {
    TWEEN_CORE_OR_RETURN(self());
    // Keeps its own copy, so the caller's curve may change or go away.
    c->curve = std::make_shared<const AnimationCurve>(curve);
    TweenSystem::Current()->Refresh(id_.index);
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetAutoKill(bool auto_kill) {
    TWEEN_CORE_OR_RETURN(self());
    c->auto_kill = auto_kill;
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetId(std::string id) {
    TWEEN_CORE_OR_RETURN(self());
    c->id = std::move(id);
    return self();
}

template <class Self>
Self& TweenControls<Self>::SetTarget(Ref<Object> target) {
    TWEEN_CORE_OR_RETURN(self());
    // Must be read before the move below empties the argument. A null target removes the link, and
    // the tween then runs without regard to any object's lifetime.
    c->has_target = target.get() != nullptr;
    c->target = std::move(target);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnStart(std::function<void()> callback) {
    TWEEN_CORE_OR_RETURN(self());
    // Each event has one slot, so a second call replaces the first callback instead of adding to
    // it.
    c->on_start = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnUpdate(std::function<void()> callback) {
    TWEEN_CORE_OR_RETURN(self());
    c->on_update = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnStepComplete(std::function<void()> callback) {
    TWEEN_CORE_OR_RETURN(self());
    c->on_step_complete = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnComplete(std::function<void()> callback) {
    TWEEN_CORE_OR_RETURN(self());
    c->on_complete = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControls<Self>::OnKill(std::function<void()> callback) {
    TWEEN_CORE_OR_RETURN(self());
    c->on_kill = std::move(callback);
    return self();
}

namespace {
// Reports whether the sequence controls this tween, with a warning, because separate control would
// disagree with the sequence's timeline.
bool Nested(const TweenCore* c, const char* call) {
    if (c->parent == kNoParent) return false;
    Log::Warning(Format("Tween : {0} ignored on a tween inside a sequence", call));
    return true;
}
}  // namespace

template <class Self>
Self& TweenControls<Self>::Play() {
    TWEEN_CORE_OR_RETURN(self());
    if (!Nested(c, "Play")) c->playing = true;
    return self();
}

template <class Self>
Self& TweenControls<Self>::Pause() {
    TWEEN_CORE_OR_RETURN(self());
    if (!Nested(c, "Pause")) c->playing = false;
    return self();
}

template <class Self>
void TweenControls<Self>::Restart() {
    TWEEN_CORE_OR_RETURN();
    if (!Nested(c, "Restart")) TweenSystem::Current()->Restart(id_.index);
}

template <class Self>
void TweenControls<Self>::Complete() {
    TWEEN_CORE_OR_RETURN();
    if (!Nested(c, "Complete")) TweenSystem::Current()->Complete(id_.index);
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) {
    TWEEN_CORE_OR_RETURN();
    TweenSystem* s = TweenSystem::Current();
    // Both calls below use the bare index, so the slot must not pass to a new tween between them.
    TweenSystem::Busy busy(*s);
    if (complete && c->parent == kNoParent) s->Complete(id_.index);
    s->Kill(id_.index, true);  // no-op when completing killed it
}

template <class Self>
bool TweenControls<Self>::IsActive() const {
    return Find(id_) != nullptr;
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
    const TweenCore* c = Find(id_);
    // True during the delay as well; false once paused or completed.
    return c && c->playing && !c->completed;
}

template <class Self>
float TweenControls<Self>::Elapsed() const {
    const TweenCore* c = Find(id_);
    return c ? static_cast<float>(c->position) : 0.0f;
}

template <class Self>
float TweenControls<Self>::Duration(bool include_loops) const {
    const TweenCore* c = Find(id_);
    if (!c) return 0;
    TweenSystem* s = TweenSystem::Current();
    // Infinite for an endless tween when loops are included. The delay is not part of either
    // figure.
    return static_cast<float>(include_loops ? s->FullDuration(*c) : s->LoopDuration(*c));
}

#undef TWEEN_CORE_OR_RETURN

// The member bodies live in this source file, so other files link against these two
// instantiations; a further handle type would need its own line.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

// ---------------- tweeners ----------------

namespace {
template <class T>
Tween MakeGetSet(std::function<T()> get, std::function<void(T)> set, T end, float duration,
                 Object* target) {
    TweenSystem* s = System();
    if (!s) return {};
    // Checked before a core is created, so a refused call leaves nothing in the pool.
    if (!set) {
        Log::Error("Tween : To needs a setter");
        return {};
    }
    return s->MakeTweener(std::make_unique<GetSetValue<T>>(std::move(get), std::move(set), end),
                          duration, target, TweenProperty::Custom);
}
}  // namespace

Tween Tween::To(std::function<float()> get, std::function<void(float)> set, float end,
                float duration, Ref<Object> target) {
    return MakeGetSet(std::move(get), std::move(set), end, duration, target.get());
}

Tween Tween::To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                float duration, Ref<Object> target) {
    return MakeGetSet(std::move(get), std::move(set), end, duration, target.get());
}

Tween Tween::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                float duration, Ref<Object> target) {
    return MakeGetSet(std::move(get), std::move(set), end, duration, target.get());
}

Tween Tween::To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                float duration, Ref<Object> target) {
    return MakeGetSet(std::move(get), std::move(set), end, duration, target.get());
}

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> on_value) {
    // The getter returns the fixed start, so capturing reads from as the start value. With no
    // target, the tween isn't ended by any object's destruction.
    return MakeGetSet<float>([from] { return from; }, std::move(on_value), to, duration, nullptr);
}

// ---------------- many at once ----------------

int Tween::KillTarget(const Object* target, TweenProperty property, bool match_property,
                      bool complete) {
    TweenSystem* s = TweenSystem::Current();
    if (!s || !target) return 0;
    TweenSystem::Busy busy(*s);
    int n = 0;
    // The size is taken once, so slots added by callbacks during the loop are not visited.
    size_t count = s->size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore& c = s->at(static_cast<uint32_t>(i));
        if (!c.serial || !c.has_target || c.target.get() != target) continue;
        if (match_property && c.property != property) continue;
        ++n;
        // A nested match is killed without completing, since its sequence controls its progress.
        if (complete && c.parent == kNoParent) s->Complete(static_cast<uint32_t>(i));
        s->Kill(static_cast<uint32_t>(i), true);
    }
    return n;
}

int Tween::KillById(std::string_view id, bool complete) {
    TweenSystem* s = TweenSystem::Current();
    if (!s) return 0;
    TweenSystem::Busy busy(*s);
    int n = 0;
    size_t count = s->size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore& c = s->at(static_cast<uint32_t>(i));
        // Nested tweens match as well as roots.
        if (!c.serial || c.id != id) continue;
        ++n;
        if (complete && c.parent == kNoParent) s->Complete(static_cast<uint32_t>(i));
        s->Kill(static_cast<uint32_t>(i), true);
    }
    return n;
}

int Tween::KillAll(bool complete) {
    TweenSystem* s = TweenSystem::Current();
    if (!s) return 0;
    TweenSystem::Busy busy(*s);
    int n = 0;
    size_t count = s->size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore& c = s->at(static_cast<uint32_t>(i));
        // Killing a root takes its children along, so the result counts roots only.
        if (!c.serial || c.parent != kNoParent) continue;
        ++n;
        if (complete) s->Complete(static_cast<uint32_t>(i));
        s->Kill(static_cast<uint32_t>(i), true);
    }
    return n;
}

int Tween::CompleteAll() {
    TweenSystem* s = TweenSystem::Current();
    if (!s) return 0;
    TweenSystem::Busy busy(*s);
    int n = 0;
    size_t count = s->size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore& c = s->at(static_cast<uint32_t>(i));
        // Finished tweens kept alive are neither counted nor touched.
        if (!c.serial || c.parent != kNoParent || c.completed) continue;
        ++n;
        s->Complete(static_cast<uint32_t>(i));
    }
    return n;
}

int Tween::ActiveCount() {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->activeCount() : 0;
}

void Tween::Init(int capacity) {
    if (TweenSystem* s = System()) s->Reserve(capacity);
}

void Tween::SetCapacity(int tweeners, int sequences) {
    // Tweeners and sequences share one pool, so the two counts are added, with negatives taken as
    // 0.
    Init(std::max(0, tweeners) + std::max(0, sequences));
}

// ---------------- sequences ----------------

namespace {

// Gives the core while the sequence can still be changed. Once started, its length is fixed and
// ApplyTimeline holds references into its items, so edits are refused with a warning; a dead
// handle gives null silently.
TweenCore* Editable(TweenId id, const char* call) {
    TweenCore* c = Find(id);
    if (c && c->captured) {
        Log::Warning(Format("Sequence : {0} ignored, the sequence already started", call));
        return nullptr;
    }
    return c;
}

// Shared by Append, Join and Insert. It refuses a tween that is dead, already nested, already
// playing or an ancestor of the sequence; otherwise it makes the tween a child at the given time.
bool Nest(TweenId sequence, const Tween& tween, double at, const char* call) {
    TweenCore* s = Editable(sequence, call);
    if (!s) return false;
    TweenSystem& sys = *TweenSystem::Current();
    TweenCore* c = sys.Lookup(tween.id());
    const char* problem = nullptr;
    if (!c) {
        problem = "the tween is not active";
    } else if (c->parent != kNoParent) {
        problem = "the tween is already in a sequence";
    } else if (c->captured && !c->instant) {
        problem = "the tween already started";
    } else {
        // Walks up from the sequence: if A contains B, adding A to B goes from B to A and finds
        // the match. Without this, durations and kills would recurse in a circle.
        for (uint32_t p = sequence.index; p != kNoParent; p = sys.at(p).parent)
            if (p == tween.id().index) problem = "a sequence can't contain itself";
    }
    if (problem) {
        Log::Warning(Format("Sequence : {0} ignored, {1}", call, problem));
        return false;
    }
    // An instant tween has already written its end value; that is undone so it shows only when the
    // timeline reaches it.
    sys.Unstart(tween.id().index);
    if (c->loops < 0) {
        Log::Warning("Sequence : an endless tween plays once inside a sequence");
        // An endless child would make the sequence's own length infinite.
        c->loops = 1;
    }
    c->parent = sequence.index;
    at = std::max(0.0, at);
    s->items.push_back({SequenceItem::Child, at, 0, tween.id(), {}});
    // Join places its tween here, beside the tween added last. Intervals and callbacks appended in
    // between don't move it.
    s->last_start = at;
    return true;
}

}  // namespace

Sequence Sequence::Create() {
    TweenSystem* s = System();
    return s ? Sequence(s->Create(true)) : Sequence();
}

// Starts the tween at the current end of the sequence, which is the latest end of any item and not
// necessarily that of the last one added.
Sequence& Sequence::Append(const Tween& tween) {
    if (TweenCore* s = Editable(id_, "Append"))
        Nest(id_, tween, TweenSystem::Current()->LoopDuration(*s), "Append");
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (TweenCore* s = Editable(id_, "Join")) Nest(id_, tween, s->last_start, "Join");
    return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
    // Nest does the check for a started sequence, and a negative time becomes 0.
    Nest(id_, tween, at, "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenCore* s = Editable(id_, "AppendInterval"))
        s->items.push_back({SequenceItem::Interval,
                            TweenSystem::Current()->LoopDuration(*s),
                            std::max(0.0f, seconds),
                            {},
                            {}});
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenCore* s = Editable(id_, "PrependInterval");
    if (!s) return *this;
    double d = std::max(0.0f, seconds);
    // Everything already placed moves later, including the point Join uses: a tween at 0 starts at
    // 1 after prepending one second.
    for (auto& it : s->items) it.start += d;
    s->last_start += d;
    s->items.push_back({SequenceItem::Interval, 0, d, {}, {}});
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (TweenCore* s = Editable(id_, "AppendCallback"))
        s->items.push_back({SequenceItem::Callback,
                            TweenSystem::Current()->LoopDuration(*s),
                            0,
                            {},
                            std::move(callback)});
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    // A time past the current end lengthens the sequence so that the callback is still reached.
    if (TweenCore* s = Editable(id_, "InsertCallback"))
        s->items.push_back(
            {SequenceItem::Callback, std::max(0.0f, at), 0, {}, std::move(callback)});
    return *this;
}

}  // namespace engine
