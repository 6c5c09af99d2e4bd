/*
 * Plays sprite clips as a small state machine and puts the current frame on the object's
 * SpriteRenderer. Update advances the clock, then looks for a transition; fixed steps only look
 * for one. Both go through Evaluate, which asks Holds about the transitions in order and enters
 * the target of the first that passes. States, parameters and triggers must be added before they
 * can take effect, and an empty current state name means nothing is playing yet.
 */
#include "engine/render/animator.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

void Animator::AddState(const std::string& name, AnimationClip clip) {
    states_[name] = std::move(clip);
    if (default_.empty()) default_ = name;
    // The first state starts at once, without waiting for Awake. Adding a name again replaces its
    // clip but keeps the current state and its time.
    if (current_.empty()) Enter(default_);
}

void Animator::SetDefaultState(const std::string& name) {
    // Does not move the animator; the new default takes effect at the next Rebind.
    if (states_.count(name)) default_ = name;
}

void Animator::AddTransition(AnimatorTransition transition) { transitions_.push_back(std::move(transition)); }

void Animator::SetInteger(const std::string& name, int value) {
    auto it = integers_.find(name);
    if (it == integers_.end()) {
        Log::WarningF("Animator : no integer parameter {0}", name);
        return;
    }
    it->second = value;
}

int Animator::GetInteger(const std::string& name) const {
    auto it = integers_.find(name);
    return it == integers_.end() ? 0 : it->second;
}

// Shared lookup that logs an unknown name and gives null, so both callers below simply do nothing
// then.
bool* Animator::Trigger(const std::string& name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end()) {
        Log::WarningF("Animator : no trigger {0}", name);
        return nullptr;
    }
    return &it->second;
}

void Animator::SetTrigger(const std::string& name) {
    if (bool* t = Trigger(name)) *t = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (bool* t = Trigger(name)) *t = false;
}

void Animator::Rebind() {
    if (!default_.empty()) Enter(default_);
}

void Animator::Awake() {
    // If states were added before Awake, the running state and its time are kept and its frame is
    // shown again, which also serves a renderer attached after them.
    if (current_.empty()) Rebind();
    else ShowFrame();
}

void Animator::Enter(const std::string& state) {
    current_ = state;
    time_ = 0;
    ShowFrame();
}

bool Animator::Holds(const AnimatorTransition& t) const {
    // An empty from matches any state but the target; otherwise such a transition would restart
    // its own target on every check. With from set, a transition from a state to itself is allowed
    // and restarts the clip.
    if (t.from.empty() ? t.to == current_ : t.from != current_) return false;
    if (!states_.count(t.to)) return false;
    if (!t.trigger.empty()) {
        auto it = triggers_.find(t.trigger);
        if (it == triggers_.end() || !it->second) return false;
    }
    for (const auto& c : t.conditions) {
        auto it = integers_.find(c.parameter);
        // An undeclared parameter fails the condition in every mode, NotEqual included.
        if (it == integers_.end()) return false;
        const int v = it->second;
        const bool ok = c.mode == AnimatorCondition::Equals     ? v == c.value
                        : c.mode == AnimatorCondition::NotEqual ? v != c.value
                        : c.mode == AnimatorCondition::Greater  ? v > c.value
                                                                : v < c.value;
        if (!ok) return false;
    }
    if (t.atClipEnd) {
        // at() finds its entry because Enter is given only names present in states_, and states
        // are not removed.
        const AnimationClip& clip = states_.at(current_);
        // Six frames at 12 per second end at 0.5 s. A clip without frames has length 0 and so
        // counts as ended at once.
        if (clip.loop || time_ < clip.length()) return false;
    }
    return true;
}

bool Animator::Evaluate() {
    if (current_.empty()) return false;
    for (const auto& t : transitions_) {
        if (!Holds(t)) continue;
        // Only the transition taken consumes its trigger; one that fails another test leaves it
        // set for later.
        if (!t.trigger.empty()) triggers_[t.trigger] = false;
        Enter(t.to);
        return true;
    }
    return false;
}

void Animator::FixedUpdate() { Evaluate(); }

void Animator::Update() {
    if (current_.empty()) return;
    // Time moves first so that a clip ending in this frame can be left in this frame. Enter resets
    // the clock, so time beyond the clip's end is not carried over.
    time_ += Time::deltaTime();
    if (!Evaluate()) ShowFrame();
}

void Animator::ShowFrame() {
    auto it = states_.find(current_);
    // Leaves the previous sprite in place for a clip without frames, and keeps the count below
    // from being zero in the modulo.
    if (it == states_.end() || it->second.frames.empty()) return;
    auto* renderer = GetComponent<SpriteRenderer>();
    if (!renderer) return;
    const AnimationClip& clip = it->second;
    const int count = static_cast<int>(clip.frames.size());
    int frame = static_cast<int>(std::floor(time_ * clip.frameRate));
    // A looping clip of 8 frames at 8 per second shows frame 2 at 1.3 s (10 % 8); a clip that does
    // not loop stays on its last frame, 7.
    frame = clip.loop ? frame % count : std::min(frame, count - 1);
    if (renderer->sprite() != clip.frames[static_cast<size_t>(frame)])
        renderer->SetSprite(clip.frames[static_cast<size_t>(frame)]);
}

}  // namespace engine
