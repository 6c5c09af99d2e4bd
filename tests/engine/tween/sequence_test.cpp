/*
 * Plays sequences of tweens on a test host that advances a fixed quarter second per step, and
 * checks the animated values and callback times after known numbers of steps. The tweens write to
 * the fixture's floats through references, and callbacks append their name and firing time to a
 * shared list. Expected numbers therefore follow from step count * 0.25 s and linear easing. The
 * tests cover placement on the timeline, loops, nesting, killing and refused appends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/test_host.h"
#include "engine/tween/tween.h"

using namespace engine;
using engine::testing::TestHost;
using engine::testing::TestHostOptions;

namespace {

TestHostOptions QuarterSecondFrames() {
    TestHostOptions o;
    // 0.25 is exact in binary, so step times add up without rounding and the tests can name exact
    // callback times.
    o.frame_dt = 0.25f;
    return o;
}

class SequenceTest : public ::testing::Test {
  protected:
    TestHost host{QuarterSecondFrames()};
    float x = 0, y = 0, z = 0;
    std::vector<std::string> calls;

    // The getter and setter capture v by reference, so v must outlive the tween. Linear easing
    // keeps expected values simple fractions of the way to end.
    static Tween Linear(float& v, float end, float duration) {
        return Tween::To([&v] { return v; }, [&v](float n) { v = n; }, end, duration)
            .SetEase(Ease::Linear);
    }
    std::function<void()> Record(std::string name) {
        return [this, name] { calls.push_back(name + "@" + std::to_string(Time::time())); };
    }
};

struct Frame {
    float x, y, z;
};

TEST_F(SequenceTest, AppendJoinAndInsertPlaceTweensOnTheTimeline) {
    Sequence s = Sequence::Create();
    // The x tweens fill 0 to 1 and 1 to 2. Join starts y together with the tween appended last, at
    // 1, while Insert takes an absolute time, so z runs from 0.5 to 1 and adds no length. At 1.25
    // s x is 10 + 10 * 0.25 = 12.5 and y is 1.
    s.Append(Linear(x, 10, 1))
        .Append(Linear(x, 20, 1))  // starts from wherever the first left x
        .Join(Linear(y, 4, 1))
        .Insert(0.5f, Linear(z, 1, 0.5f));
    EXPECT_FLOAT_EQ(s.Duration(), 2);
    const Frame frames[] = {{2.5f, 0, 0},  {5, 0, 0},  {7.5f, 0, 0.5f}, {10, 0, 1},
                            {12.5f, 1, 1}, {15, 2, 1}, {17.5f, 3, 1},   {20, 4, 1}};
    for (size_t i = 0; i < std::size(frames); ++i) {
        host.Step();
        EXPECT_FLOAT_EQ(x, frames[i].x) << "frame " << i;
        EXPECT_FLOAT_EQ(y, frames[i].y) << "frame " << i;
        EXPECT_FLOAT_EQ(z, frames[i].z) << "frame " << i;
    }
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);  // the nested tweens went with it
}

TEST_F(SequenceTest, IntervalsAndCallbacksFireAtTheirTimes) {
    Sequence s = Sequence::Create();
    // PrependInterval moves what is already placed by 0.5 s: "first" goes from 0 to 0.5,
    // "inserted" from 0.25 to 0.75 and "second" from 0.5 to 1. The x tween then ends at 1.5, where
    // the sequence completes.
    s.AppendCallback(Record("first"))
        .AppendInterval(0.5f)
        .AppendCallback(Record("second"))
        .Append(Linear(x, 1, 0.5f))
        .InsertCallback(0.25f, Record("inserted"))
        .PrependInterval(0.5f)
        .OnComplete(Record("complete"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    // Two seconds, past the end at 1.5, so a callback firing again after completion would show up
    // in the list.
    host.Step(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"first@0.500000", "inserted@0.750000",
                                               "second@1.000000", "complete@1.500000"}));
    EXPECT_EQ(x, 1);
}

TEST_F(SequenceTest, RestartLoopsRewindEveryTween) {
    Sequence s = Sequence::Create();
    s.Append(Linear(x, 10, 0.5f)).Append(Linear(y, 10, 0.5f)).AppendCallback(Record("end"));
    s.SetLoops(2).OnStepComplete(Record("step"));
    host.Step(5);  // 0.25 s into the second loop
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 0);
    host.Step(3);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    // At the end of a loop, the callback placed on the timeline fires before the step callback.
    EXPECT_EQ(calls, (std::vector<std::string>{"end@1.000000", "step@1.000000", "end@2.000000",
                                               "step@2.000000"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    Sequence s = Sequence::Create();
    s.Append(Linear(x, 10, 0.5f)).Append(Linear(y, 10, 0.5f)).InsertCallback(0.25f, Record("cb"));
    s.SetLoops(2, LoopType::Yoyo);
    // The way back mirrors the way out: after 1 s, elapsed time t shows the timeline at 2 - t. At
    // 1.25 s that is 0.75, where x is 10 and y is 5.
    const Frame frames[] = {{5, 0, 0},  {10, 0, 0}, {10, 5, 0}, {10, 10, 0},
                            {10, 5, 0}, {10, 0, 0}, {5, 0, 0},  {0, 0, 0}};
    for (size_t i = 0; i < std::size(frames); ++i) {
        host.Step();
        EXPECT_FLOAT_EQ(x, frames[i].x) << "frame " << i;
        EXPECT_FLOAT_EQ(y, frames[i].y) << "frame " << i;
    }
    // Crossed going out and coming back.
    EXPECT_EQ(calls, (std::vector<std::string>{"cb@0.250000", "cb@1.750000"}));
}

TEST_F(SequenceTest, NestedSequencesFollowTheirParent) {
    Sequence inner = Sequence::Create();
    inner.Append(Linear(x, 10, 0.5f)).Append(Linear(y, 10, 0.5f));
    Sequence outer = Sequence::Create();
    outer.Append(inner).Append(Linear(z, 10, 0.5f)).SetDelay(0.25f).SetLoops(2);
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    // Passing true counts the loops, 2 * 1.5 s. The 0.25 s delay is in neither figure.
    EXPECT_FLOAT_EQ(outer.Duration(true), 3);
    inner.Pause();  // ignored: the parent runs it
    host.Step(4);   // 0.75 s into the first loop
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 5);
    EXPECT_FLOAT_EQ(z, 0);
    // Eight steps make 2 s. Less the delay, which runs once and not per loop, and one loop of 1.5
    // s, 0.25 s remains.
    host.Step(4);  // 0.25 s into the second loop: all rewound
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_FLOAT_EQ(z, 0);
    // Completing the parent takes the nested tweens to their end values, even z, which has not
    // begun in this loop.
    outer.Complete();
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(z, 10);
    EXPECT_FALSE(inner.IsActive());
    EXPECT_TRUE(host.LogContains("Tween : Pause ignored on a tween inside a sequence"));
}

TEST_F(SequenceTest, AZeroDurationTweenWaitsForItsPlaceInTheSequence) {
    // A start other than 0 lets the test tell a rewind to the start value from a reset to zero.
    x = 1;
    Tween set = Tween::To([this] { return x; }, [this](float v) { x = v; }, 5, 0);
    // A tween of zero duration sets its end value as soon as it is created; appending it below
    // undoes that.
    EXPECT_EQ(x, 5);
    Sequence s = Sequence::Create();
    s.AppendInterval(0.5f).Append(set);
    EXPECT_EQ(x, 1);  // back to its start until the sequence gets there
    host.Step();
    EXPECT_EQ(x, 1);
    host.Step();
    EXPECT_EQ(x, 5);
}

TEST_F(SequenceTest, KillingASequenceKillsItsTweens) {
    int kills = 0;
    Tween a = Linear(x, 1, 1).OnKill([&] { ++kills; });
    Sequence s = Sequence::Create();
    s.Append(a).OnKill([&] { ++kills; });
    host.Step();
    s.Kill();
    EXPECT_FALSE(a.IsActive());
    // One call from the nested tween's own OnKill and one from the sequence's.
    EXPECT_EQ(kills, 2);
    float before = x;
    host.Step();
    EXPECT_EQ(x, before);
}

TEST_F(SequenceTest, ATweenWhoseTargetDiesLeavesTheRestOfTheSequenceRunning) {
    GameObject* go = GameObject::Create("a");
    Sequence s = Sequence::Create();
    s.Append(Tween::MoveX(go->transform(), 5, 1)).Join(Linear(x, 10, 1)).OnComplete(Record("done"));
    host.Step();
    // The target goes while its tween is under way at 0.25 s. The joined x tween keeps its pace,
    // and the sequence still completes at 1 s.
    DestroyImmediate(go);
    host.Step(3);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(calls, (std::vector<std::string>{"done@1.000000"}));

    // Killing by target reaches into sequences too.
    Transform* t = GameObject::Create("b")->transform();
    Sequence s2 = Sequence::Create();
    s2.Append(Tween::MoveX(t, 5, 1)).Join(Linear(y, 10, 1));
    host.Step();
    // The count is 1 because only the tween moving t is killed; the y tween beside it plays on to
    // 10.
    EXPECT_EQ(Tween::Kill(t), 1);
    float stopped = t->position().x;
    host.Step(3);
    EXPECT_EQ(t->position().x, stopped);
    EXPECT_EQ(y, 10);
}

TEST_F(SequenceTest, RejectsWhatItCannotPlay) {
    Tween running = Linear(x, 1, 1);
    // One step makes the tween count as started, which is why the append below is refused.
    host.Step();
    Sequence s = Sequence::Create();
    s.Append(running);
    s.Append(s);
    s.Append(Tween());
    // A sequence needs a finite length, so the endless tween is accepted but counts as a single
    // play of 1 s.
    s.Append(Linear(y, 1, 1).SetLoops(-1));
    Sequence other = Sequence::Create();
    other.Append(s);
    s.Append(other);  // would contain itself through `other`
    host.Step();
    s.Append(Linear(z, 1, 1));  // s has started
    for (const char* line : {
             "Sequence : Append ignored, the tween already started",
             "Sequence : Append ignored, a sequence can't contain itself",
             "Sequence : Append ignored, the tween is not active",
             "Sequence : an endless tween plays once inside a sequence",
             "Sequence : Append ignored, the sequence already started",
         })
        EXPECT_TRUE(host.LogContains(line)) << line;
    // Once for appending s to itself and once for the cycle through `other`.
    EXPECT_EQ(host.LogCount("a sequence can't contain itself"), 2);
    EXPECT_TRUE(running.IsActive());   // left running on its own
    EXPECT_FLOAT_EQ(s.Duration(), 1);  // only the endless tween, playing once
}

}  // namespace
