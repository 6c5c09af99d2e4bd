// One-shot animation components and step lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "shell/ui/base_ac.h"
#include "tests/shell/ui/ui_support.h"

using namespace Shell;
using engine::GameObject;
using engine::Ref;
using engine::Time;

namespace {

// Plays the one-shot animation components on a stepped clock and compares the events they raise.
// Recorder turns each event into a line of text, so a single vector shows both which callbacks ran
// and their order. The BaseAC tests cover the end callback and the delayed removal of the object.
// The UniversalEffectsAC tests use Steps, a list of three steps of 0.5 s motion and 0.25 s wait,
// so step n starts at about n times 0.75 s unless a test shortens or skips one. SetupAnimation
// comes before Play throughout.
struct Recorder {
    std::vector<std::string> events;
    // The callback points back at this Recorder, which must therefore stay in place and outlive
    // the component that calls it.
    std::function<void()> Note(std::string what) {
        return [this, what] { events.push_back(what); };
    }
};

TEST(BaseACTest, DestroyDelayIsClampedAfterTheEndDelay) {
    struct Case {
        float endDelay, destroyDelay, stored;
    };
    // The results fit a clamp between endDelay + 0.5 and 999 that tests the lower bound first.
    // With 1000 and 0 the value is below 1000.5 and becomes 1000.5, although that is above 999;
    // with 1000 and 2000 it passes the lower bound and is cut to 999. With 2 and 3 it already lies
    // in range and stays 3.
    for (Case c : {Case{0, 0, 0.5f}, Case{1000, 0, 1000.5f}, Case{1000, 2000, 999}, Case{1, 5000, 999}, Case{2, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << c.endDelay << " " << c.destroyDelay);
        engine::testing::TestHost host;
        auto* ac = GameObject::Create("Effect")->AddComponent<BaseAC>();
        ac->delayBeforeCallEndEvent = c.endDelay;
        ac->delayBeforeDestroy = c.destroyDelay;
        ac->SetupAnimation(nullptr)->Play();
        EXPECT_EQ(ac->delayBeforeDestroy, c.stored);
    }
}

TEST(BaseACTest, EndEventAtTheFirstResumptionThenRemovalHalfASecondLater) {
    engine::testing::TestHost host;
    Recorder r;
    auto* ac = GameObject::Create("Effect")->AddComponent<BaseAC>();
    ac->delayBeforeDestroy = 0;
    // A Ref can be tested after the object is destroyed, which a raw pointer could not.
    Ref<GameObject> object(ac->gameObject());
    ac->SetupAnimation(r.Note("end"));
    EXPECT_FALSE(object->activeSelf());
    ac->Play();
    EXPECT_TRUE(object->activeSelf());
    EXPECT_TRUE(ac->IsPlaying());
    EXPECT_TRUE(r.events.empty());
    // Even with no end delay the callback does not run inside Play; it waits for the first step
    // after it.
    host.Step();
    EXPECT_EQ(r.events, std::vector<std::string>{"end"});
    EXPECT_FALSE(ac->IsPlaying());
    // The zero destroy delay was raised to 0.5 s, so the object is still there at about 0.45 s and
    // gone at about 0.55 s.
    host.StepSeconds(0.45f);
    EXPECT_TRUE(object);
    host.StepSeconds(0.1f);
    EXPECT_FALSE(object);
}

TEST(BaseACTest, EachSetUpReplacesItsEndCallbackSoAReplayEndsOnce) {
    engine::testing::TestHost host;
    Recorder r;
    auto* ac = GameObject::Create("Effect")->AddComponent<BaseAC>();
    // Without this the object would be removed after the first run and could not be replayed.
    ac->notDestroyOnEnd = true;
    ac->AddDidEndCallback(r.Note("kept"));
    ac->SetupAnimation(r.Note("first"));
    ac->SetupAnimation(r.Note("second"))->Play();
    host.StepSeconds(1);
    // A callback added with AddDidEndCallback stays for later runs, while the one given to
    // SetupAnimation lasts until the next set-up: "first" is never heard.
    EXPECT_EQ(r.events, (std::vector<std::string>{"kept", "second"}));
    r.events.clear();
    ac->SetupAnimation(r.Note("third"))->Play();
    host.StepSeconds(1);
    EXPECT_EQ(r.events, (std::vector<std::string>{"kept", "third"}));
    ASSERT_TRUE(ac->gameObject()->activeSelf());
}

// A step list over three UI objects, each step logging its events.
struct Steps {
    Steps() {
        canvas = uikit_test::MakeScreenCanvas();
        auto* root = app::ui::Area("Effects", canvas->transform(), {0, 0}, {1, 1});
        ac = root->gameObject()->AddComponent<UniversalEffectsAC>();
        ac->notDestroyOnEnd = true;
        for (int i = 0; i < 3; ++i) {
            // Both anchors sit at the middle of the parent's left edge, so an anchored x is
            // measured from that edge.
            auto* rt = app::ui::Area("Item" + std::to_string(i), root, {0, 0.5f}, {0, 0.5f});
            rt->SetSizeDelta({200, 100});
            items.push_back(rt);
            UniversalEffectsAC::PropertiesOfObjectToShowUp step;
            step.gos = {rt->gameObject()};
            step.duration = 0.5f;
            step.waitAfterEnd = 0.25f;
            step.action->AddListener(r.Note("action " + std::to_string(i)));
            step.didEndAction->AddListener(r.Note("end " + std::to_string(i)));
            ac->_propertiesOfObjectToShowUp.push_back(step);
        }
        host.Step();
    }
    UniversalEffectsAC::PropertiesOfObjectToShowUp& Step(int i) { return ac->_propertiesOfObjectToShowUp[static_cast<size_t>(i)]; }

    // Members are built in this order before the constructor's body runs, so the host exists
    // before any object is created.
    engine::testing::TestHost host;
    Recorder r;
    engine::Canvas* canvas = nullptr;
    UniversalEffectsAC* ac = nullptr;
    std::vector<engine::RectTransform*> items;
};

TEST(UniversalEffectsACTest, StepsRunInOrderWithTheirWaits) {
    Steps s;
    s.Step(0).showUpType = UniversalEffectsAC::ShowUpType::Scale0To1;
    s.Step(1).showUpType = UniversalEffectsAC::ShowUpType::UIFromLeftScreenBound;
    s.Step(2).showUpType = UniversalEffectsAC::ShowUpType::Rotate;
    s.Step(2).speed = 90;
    s.ac->SetupAnimation(s.r.Note("done"));
    for (auto* item : s.items) EXPECT_FALSE(item->gameObject()->activeSelf());
    s.ac->Play();
    EXPECT_EQ(s.r.events, std::vector<std::string>{"action 0"});
    EXPECT_EQ(s.items[0]->localScale(), (engine::Vector3{0, 0, 0}));
    // 0.55 s is past the 0.5 s motion but still inside the 0.25 s wait, so step 1 has not begun.
    s.host.StepSeconds(0.55f);
    EXPECT_EQ(s.r.events, (std::vector<std::string>{"action 0", "end 0"}));
    EXPECT_EQ(s.items[0]->localScale(), (engine::Vector3{1, 1, 0}));
    s.host.StepSeconds(0.25f);  // waitAfterEnd, then step 1
    EXPECT_EQ(s.r.events.back(), "action 1");
    EXPECT_EQ(s.items[1]->pivot(), (engine::Vector2{1, 0.5f}));
    s.host.StepSeconds(0.8f);
    // The pivot is now on the item's right edge, so x = 200 places an item 200 wide with its left
    // edge on the parent's left edge.
    EXPECT_EQ(s.items[1]->anchoredPosition(), (engine::Vector2{200, 0}));
    EXPECT_EQ(s.r.events.back(), "action 2");
    s.host.StepSeconds(1.5f);
    // Speed 90 gives a turn of 90 degrees although the motion lasts 0.5 s, so it does not act as
    // degrees per second.
    EXPECT_NEAR(s.items[2]->localEulerAngles().z, 90, 0.01f);
    EXPECT_EQ(s.r.events, (std::vector<std::string>{"action 0", "end 0", "action 1", "end 1", "action 2", "end 2",
                                                    "done"}));
}

TEST(UniversalEffectsACTest, SkippedStepsAreLeftAloneAndAllSkippedRunsOnlyTheEnd) {
    Steps s;
    // Set-up hides the items of steps that will run, so starting them active shows that skipped
    // ones are not touched.
    for (auto* item : s.items) item->gameObject()->SetActive(true);
    s.Step(0).isActiveAtStart = false;
    s.ac->SetSkipAnimationStepsIndexes({0, 1, 2});
    s.ac->SetupAnimation(s.r.Note("done"));
    for (auto* item : s.items) EXPECT_TRUE(item->gameObject()->activeSelf());
    s.ac->Play();
    s.host.Step();
    EXPECT_EQ(s.r.events, std::vector<std::string>{"done"});

    s.r.events.clear();
    // The new list replaces the old one: steps 0 and 2 run again.
    s.ac->SetSkipAnimationStepsIndexes({1});
    s.ac->SetupAnimation(s.r.Note("again"))->Play();
    s.host.StepSeconds(3);
    EXPECT_EQ(s.r.events, (std::vector<std::string>{"action 0", "end 0", "action 2", "end 2", "again"}));
}

TEST(UniversalEffectsACTest, StepsWithoutObjectsOrWithoutTheirWaitEndAtOnce) {
    Steps s;
    GameObject* gone = GameObject::Create("Gone");
    // The step keeps an entry whose object is gone. With nothing to move, its action and end both
    // run inside Play, but its wait still applies.
    s.Step(0).gos = {Ref<GameObject>(gone)};
    engine::DestroyImmediate(gone);
    s.Step(1).skipWaitDuration = true;
    s.Step(2).gos = {GameObject::Create("NotUI")};  // activated, never moved
    s.Step(2).gos[0]->SetActive(false);
    s.Step(2).showUpType = UniversalEffectsAC::ShowUpType::UIFromLeftScreenBound;
    s.ac->SetupAnimation(nullptr)->Play();
    EXPECT_EQ(s.r.events, (std::vector<std::string>{"action 0", "end 0"}));
    s.host.StepSeconds(0.27f);  // step 0's waitAfterEnd
    EXPECT_EQ(s.r.events, (std::vector<std::string>{"action 0", "end 0", "action 1", "end 1"}));
    s.host.StepSeconds(0.27f);
    EXPECT_TRUE(s.Step(2).gos[0]->activeSelf());
    EXPECT_EQ(s.Step(2).gos[0]->transform()->localPosition(), (engine::Vector3{0, 0, 0}));
}

TEST(UniversalEffectsACTest, StepAnimatorsHoldStillUntilTheStepIsOver) {
    Steps s;
    auto* animator = GameObject::Create("Character")->AddComponent<engine::Animator>();
    animator->AddState("Idle", {});
    auto* gone = GameObject::Create("Gone")->AddComponent<engine::Animator>();
    // The destroyed animator comes first, so the live one is reached only if the empty entry is
    // passed over.
    s.Step(0).animatorsToDeactive = {Ref<engine::Animator>(gone), Ref<engine::Animator>(animator)};
    engine::DestroyImmediate(gone->gameObject());
    s.ac->SetupAnimation(nullptr)->Play();
    EXPECT_FALSE(animator->enabled());
    // The step takes 0.5 + 0.25 = 0.75 s: at 0.7 s the animator is still off, at 0.8 s it is on
    // again.
    s.host.StepSeconds(0.7f);  // the motion, then most of waitAfterEnd
    EXPECT_FALSE(animator->enabled());
    s.host.StepSeconds(0.1f);
    EXPECT_TRUE(animator->enabled());
}

TEST(UniversalEffectsACTest, PauseSetterIgnoresIndexesOutsideTheList) {
    Steps s;
    // Valid indexes are 0 to 2, so 3 and -1 are the nearest misses on either side.
    s.ac->SetWaitAfterAndToAnimationStepByIndex(3, 9);
    s.ac->SetWaitAfterAndToAnimationStepByIndex(-1, 9);
    s.ac->SetWaitAfterAndToAnimationStepByIndex(2, 4);
    EXPECT_EQ(s.Step(0).waitAfterEnd, 0.25f);
    EXPECT_EQ(s.Step(1).waitAfterEnd, 0.25f);
    EXPECT_EQ(s.Step(2).waitAfterEnd, 4);
}

}  // namespace
