#pragma once
// A sprite animator: named states, each a clip of sprite frames played at a frame rate, moved
// between by transitions on triggers, integer conditions or the end of a clip. It shows the
// current frame on the SpriteRenderer of its object. Disabled, it holds its state and frame.
//
//   auto* anim = go->AddComponent<engine::Animator>();
//   anim->AddState("Idle", {idleFrames, 8, true});          // the first state is the default
//   anim->AddState("Wave", {waveFrames, 12});
//   anim->AddInteger("mood");
//   anim->AddTransition({.from = "Idle", .to = "Wave", .conditions = {{"mood", AnimatorCondition::Equals, 1}}});
//   anim->AddTransition({.from = "Wave", .to = "Idle", .atClipEnd = true});
//   anim->SetInteger("mood", 1);                            // Wave from the next frame
//
// Each Update advances the clip by the frame's time, then takes at most one transition: the
// first in the order added whose trigger is set (it is consumed), whose conditions all hold and,
// with atClipEnd, whose state's clip has played through. Entering a state starts its clip at the
// first frame. A trigger stays set until a transition consumes it or ResetTrigger clears it.
// Each fixed step also takes at most one transition (without advancing the clip), so a routine
// resuming after a physics step sees the state that parameters set before that step lead to.

#include <map>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/core/engine.h"

namespace engine {

struct AnimationClip {
    std::vector<SpritePtr> frames;
    float frameRate = 12;
    bool loop = false;

    float length() const { return frameRate > 0 ? static_cast<float>(frames.size()) / frameRate : 0; }
};

struct AnimatorCondition {
    enum Mode { Equals, NotEqual, Greater, Less };
    std::string parameter;
    Mode mode = Equals;
    int value = 0;
};

struct AnimatorTransition {
    // Empty: from any state other than `to`.
    std::string from;
    std::string to;
    // Empty: no trigger needed.
    std::string trigger;
    std::vector<AnimatorCondition> conditions;
    // Only once the state's clip has played through (never for a looping clip).
    bool atClipEnd = false;
};

class Animator : public Component {
public:
    // The first state added is the default one; an unknown name keeps the old default.
    void AddState(const std::string& name, AnimationClip clip);
    void SetDefaultState(const std::string& name);
    void AddTransition(AnimatorTransition transition);

    void AddInteger(const std::string& name, int value = 0) { integers_[name] = value; }
    // Unknown parameters are logged and left alone; GetInteger gives 0 for them.
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void AddTrigger(const std::string& name) { triggers_[name] = false; }
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    const std::string& currentStateName() const { return current_; }
    // Seconds since the current state was entered.
    float stateTime() const { return time_; }
    // Back to the default state, first frame; parameters are kept.
    void Rebind();

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void Enter(const std::string& state);
    bool Holds(const AnimatorTransition& t) const;
    // Takes the first transition that holds; false when none does.
    bool Evaluate();
    void ShowFrame();
    bool* Trigger(const std::string& name);

    std::map<std::string, AnimationClip> states_;
    std::string default_;
    std::vector<AnimatorTransition> transitions_;
    std::map<std::string, int> integers_;
    std::map<std::string, bool> triggers_;
    std::string current_;
    float time_ = 0;
};

}  // namespace engine
