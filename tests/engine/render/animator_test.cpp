/*
 * Drives an Animator through a small state machine and checks the current state's name and the
 * sprite on the renderer after counted host steps. One helper builds the character with its clips,
 * parameters and transitions, and the tests then set parameters, step the host and look at the
 * outcome. The timing checks depend on six steps a frame, and they mostly step slightly past a
 * frame's boundary so that rounding cannot decide the result. A routine also reads the state from
 * inside a physics step.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_host.h"

using namespace engine;
using engine::testing::TestHost;

namespace {

// Idle loops two frames; Wave plays three once and goes back; Sad is one frame; "reset" takes
// any state to Idle. 10 frames a second, so a frame lasts six host steps.
struct Character {
    Character() {
        auto* go = GameObject::Create("Character");
        renderer = go->AddComponent<SpriteRenderer>();
        animator = go->AddComponent<Animator>();
        auto texture = Texture::Create(8, 8, Color::White());
        // The six sprites share one texture but are separate objects, so comparing pointers tells
        // which frame is shown.
        for (int i = 0; i < 6; ++i) frames.push_back(Sprite::Create(texture, {0, 0, 8, 8}));
        animator->AddState("Idle", {{frames[0], frames[1]}, 10, true});
        animator->AddState("Wave", {{frames[2], frames[3], frames[4]}, 10, false});
        animator->AddState("Sad", {{frames[5]}, 10, false});
        animator->AddInteger("mood", 0);
        animator->AddTrigger("reset");
        animator->AddTransition({.from = "Idle", .to = "Wave", .conditions = {{"mood", AnimatorCondition::Equals, 1}}});
        animator->AddTransition({.from = "Idle", .to = "Sad", .conditions = {{"mood", AnimatorCondition::Less, 0}}});
        // Leaves on time alone, with no condition on a parameter; this is how a clip played once
        // returns.
        animator->AddTransition({.from = "Wave", .to = "Idle", .atClipEnd = true});
        // Without a from state the transition applies in whatever state the animator is.
        animator->AddTransition({.to = "Idle", .trigger = "reset"});
    }
    const SpritePtr& shown() const { return renderer->sprite(); }

    // Declared first, so it is destroyed last, after the sprites held in frames.
    TestHost host;
    SpriteRenderer* renderer = nullptr;
    Animator* animator = nullptr;
    std::vector<SpritePtr> frames;
};

// Resumes in the fixed update and stores the state seen there. The animator is held through a Ref
// and tested after the wait, as it may be gone by then; seen must outlive the wait.
Routine NoteStateAfterPhysicsStep(Ref<Animator> animator, std::string* seen) {
    co_await WaitForFixedUpdate{};
    if (animator) *seen = animator->currentStateName();
}

struct MoodCase {
    int mood;
    const char* state;
};

class AnimatorMoodTest : public ::testing::TestWithParam<MoodCase> {};

}  // namespace

TEST_P(AnimatorMoodTest, IntegerConditionsPickTheNextState) {
    Character c;
    // Before a step has run, the first state added is already current and its first frame is on
    // the renderer.
    EXPECT_EQ(c.animator->currentStateName(), "Idle");
    EXPECT_EQ(c.shown(), c.frames[0]);
    c.animator->SetInteger("mood", GetParam().mood);
    c.host.Step();
    EXPECT_EQ(c.animator->currentStateName(), GetParam().state);
}

// Mood 1 meets the Equals condition and -1 the Less one. Moods 0 and 2 meet neither, so 2 shows
// that Equals is not a lower limit.
INSTANTIATE_TEST_SUITE_P(Moods, AnimatorMoodTest,
                         ::testing::Values(MoodCase{0, "Idle"}, MoodCase{1, "Wave"}, MoodCase{2, "Idle"},
                                           MoodCase{-1, "Sad"}));

TEST(AnimatorTest, ClipsPlayTheirFramesLoopingOrOnceThenLeaveAtTheirEnd) {
    Character c;
    // Seven steps are one past the six that a frame lasts; six more make 13, which is past both
    // frames and wraps to the first.
    c.host.Step(7);
    EXPECT_EQ(c.shown(), c.frames[1]);
    c.host.Step(6);
    EXPECT_EQ(c.shown(), c.frames[0]) << "a looping clip starts over";

    c.animator->SetInteger("mood", 1);
    c.host.Step();
    ASSERT_EQ(c.animator->currentStateName(), "Wave");
    EXPECT_EQ(c.shown(), c.frames[2]) << "a state starts at its first frame";
    // Put back to 0 so that Idle does not leave for Wave again as soon as the clip ends.
    c.animator->SetInteger("mood", 0);
    c.host.Step(7);
    EXPECT_EQ(c.shown(), c.frames[3]);
    c.host.Step(6);
    EXPECT_EQ(c.shown(), c.frames[4]);
    // Sixteen steps into Wave, about 0.27 s, the last frame is still held. Three more make 19,
    // past the 18 steps of the clip.
    c.host.Step(3);
    EXPECT_EQ(c.animator->currentStateName(), "Wave") << "the clip lasts 0.3 s";
    EXPECT_EQ(c.shown(), c.frames[4]);
    c.host.Step(3);
    EXPECT_EQ(c.animator->currentStateName(), "Idle");
    EXPECT_EQ(c.shown(), c.frames[0]);
}

TEST(AnimatorTest, TriggerIsConsumedByItsTransitionAndCanBeCleared) {
    Character c;
    c.animator->SetInteger("mood", 1);
    c.host.Step();
    ASSERT_EQ(c.animator->currentStateName(), "Wave");
    c.animator->SetInteger("mood", 0);
    c.animator->SetTrigger("reset");
    c.host.Step();
    EXPECT_EQ(c.animator->currentStateName(), "Idle");
    c.animator->SetInteger("mood", 1);
    // If the trigger were still set, the transition from any state would pull Wave back to Idle.
    // Three steps are too few for the clip to end by itself.
    c.host.Step(3);
    EXPECT_EQ(c.animator->currentStateName(), "Wave") << "the trigger was used up";

    c.animator->SetTrigger("reset");
    c.animator->ResetTrigger("reset");
    c.host.Step(3);
    EXPECT_EQ(c.animator->currentStateName(), "Wave") << "a cleared trigger takes nothing";
}

TEST(AnimatorTest, DisabledItHoldsItsStateAndFrame) {
    Character c;
    c.host.Step(7);
    ASSERT_EQ(c.shown(), c.frames[1]);
    c.animator->SetEnabled(false);
    c.animator->SetInteger("mood", 1);
    // Twenty steps would cover three frames and a change of state if the animator ran. The new
    // mood is kept meanwhile and acted on in the first step after enabling.
    c.host.Step(20);
    EXPECT_EQ(c.animator->currentStateName(), "Idle");
    EXPECT_EQ(c.shown(), c.frames[1]);
    c.animator->SetEnabled(true);
    c.host.Step();
    EXPECT_EQ(c.animator->currentStateName(), "Wave");
}

TEST(AnimatorTest, UnknownParametersAreLoggedAndLeftAlone) {
    Character c;
    c.animator->SetInteger("speed", 3);
    c.animator->SetTrigger("jump");
    // Setting an unknown name must not create the parameter: reading it gives 0, not the 3 just
    // passed.
    EXPECT_EQ(c.animator->GetInteger("speed"), 0);
    EXPECT_TRUE(c.host.LogContains("Animator : no integer parameter speed"));
    EXPECT_TRUE(c.host.LogContains("Animator : no trigger jump"));
}

TEST(AnimatorTest, PhysicsStepWaitSeesTheStateParametersSetBeforeItLeadTo) {
    Character c;
    c.host.Step();
    c.animator->SetInteger("mood", 1);
    std::string seen;
    Routines::Start(NoteStateAfterPhysicsStep(Ref<Animator>(c.animator), &seen));
    // The limit of five steps makes the test fail instead of hang should the routine not resume.
    ASSERT_TRUE(c.host.StepUntil([&seen] { return !seen.empty(); }, 5));
    EXPECT_EQ(seen, "Wave");
}
