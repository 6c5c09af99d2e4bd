/*
 * Runs tweens inside a hosted engine in frames of fixed length and checks values, handle state and
 * callbacks after each step. The common path is the fixture's TweenX, whose getter and setter work
 * on the fixture's own x, so a test can read, overwrite or count what a tween does to it. A test
 * creates a tween, chains its settings, then advances time with host.Step; settings come before
 * the step because a tween with a duration reads its start value only once it begins to run. The
 * final test leaves the fixture out, so it has no engine.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/test_host.h"

using namespace engine;
using engine::testing::TestHost;
using engine::testing::TestHostOptions;

namespace {

// Frames of a quarter second keep the expected values exact.
TestHostOptions QuarterSecondFrames() {
    TestHostOptions o;
    o.frame_dt = 0.25f;
    return o;
}

// Compares each component with a tolerance, for vectors that went through parent transforms or
// interpolation and may miss exact equality by a rounding step.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5);
    EXPECT_NEAR(actual.y, expected.y, 1e-5);
    EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

class TweenTest : public ::testing::Test {
  protected:
    // googletest builds a new fixture for each test, so the host, x and sets start fresh every
    // time.
    TestHost host{QuarterSecondFrames()};
    float x = 0;
    // Counts setter calls, which shows whether a tween wrote at all, even where x would look
    // unchanged.
    int sets = 0;

    // The lambdas capture this, so the tween works directly on the fixture's x and a test may
    // change x between frames. Linear ease makes progress proportional to time: 0 to 10 in one
    // second gives 2.5 per frame. The optional target ties the tween to the life of an object it
    // doesn't otherwise touch.
    Tween TweenX(float end, float duration, Ref<Object> target = nullptr) {
        return Tween::To([this] { return x; },
                         [this](float v) {
                             x = v;
                             ++sets;
                         },
                         end, duration, target)
            .SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, RunsOverFramesCompletesAndIsKilled) {
    std::vector<std::string> calls;
    // OnStart records x at the moment it fires, so the expected "start:0.000000" shows that it
    // runs before the first write.
    Tween t = TweenX(10, 1)
                  .OnStart([&] { calls.push_back("start:" + std::to_string(x)); })
                  .OnComplete([&] { calls.push_back("complete"); })
                  .OnKill([&] { calls.push_back("kill"); });
    EXPECT_EQ(x, 0);  // nothing happens before the first update
    EXPECT_EQ(sets, 0);
    for (float expected : {2.5f, 5.0f, 7.5f}) {
        host.Step();
        EXPECT_FLOAT_EQ(x, expected);
        EXPECT_TRUE(t.IsPlaying());
    }
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.75f);
    // The fourth frame reaches the full second. Completion and the automatic kill happen in that
    // same frame, so the handle is already dead when Step returns.
    host.Step();
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(calls, (std::vector<std::string>{"start:0.000000", "complete", "kill"}));
    host.Step();
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// Samples a float at both points of the frame where a component runs, so the place of the tweens
// between them can be read from the sequence. value must be set before the first frame, since both
// methods dereference it.
class Watcher : public Component {
  public:
    const float* value = nullptr;
    std::vector<float> seen;
    void Update() override { seen.push_back(*value); }
    void LateUpdate() override { seen.push_back(*value); }
};

TEST_F(TweenTest, TweensRunAfterTheComponentsUpdate) {
    auto* w = GameObject::Create("w")->AddComponent<Watcher>();
    w->value = &x;
    TweenX(10, 1);
    host.Step(2);
    // Frame one: Update sees 0, the tween writes 2.5, LateUpdate sees 2.5. Frame two: Update still
    // sees 2.5 and LateUpdate sees 5. Tweens therefore run between the two calls.
    EXPECT_EQ(w->seen, (std::vector<float>{0, 2.5f, 2.5f, 5}));
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    // Made without TweenX, which would replace the default ease with a linear one.
    Tween::To([this] { return x; }, [this](float v) { x = v; }, 1, 1);
    host.Step(2);
    EXPECT_FLOAT_EQ(x, 0.75f);  // 1 - (1 - 0.5)^2
}

TEST_F(TweenTest, ZeroDurationSetsTheEndValueInsideTheCall) {
    GameObject* go = GameObject::Create("a");
    int completes = 0;
    Tween::Move(go->transform(), {3, 4, 0}, 0).OnComplete([&] { ++completes; });
    // The first tween goes through a transform shortcut and this one through a plain getter and
    // setter. They share one counter, so it must end at 2.
    Tween t = TweenX(7, 0).OnComplete([&] { ++completes; });
    EXPECT_EQ(go->transform()->position(), Vector3(3, 4, 0));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(completes, 0);  // callbacks are attached after the call; they run in the next update
    x = 1;                    // and a value changed meanwhile is left alone
    host.Step();
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(x, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, SettingsAfterAZeroDurationTweenStillApply) {
    x = 5;
    // Relative turns the end value into an offset from the start. The start has to be the 5 from
    // before the call, not the 2 that a zero duration writes at once: 5 + 2 = 7.
    TweenX(2, 0).SetRelative();
    EXPECT_EQ(x, 7);
    // Three incremental loops of +1 are applied together: 7 + 3 = 10.
    TweenX(1, 0).SetRelative().SetLoops(3, LoopType::Incremental);
    EXPECT_EQ(x, 10);
    // A delay makes it wait like any other tween; the start value is back meanwhile.
    TweenX(0, 0).SetDelay(0.5f);
    EXPECT_EQ(x, 10);
    host.Step();
    EXPECT_EQ(x, 10);
    // The second frame uses up the half-second delay. With no duration left to run, x goes
    // straight from 10 to 0.
    host.Step();
    EXPECT_EQ(x, 0);
}

TEST_F(TweenTest, KeepsRunningOnAnInactiveObject) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    // Advancing the tween doesn't depend on the object being active: half of the second has passed
    // after two frames, so x is 2 of 4.
    Tween::LocalMoveX(go->transform(), 4, 1).SetEase(Ease::Linear);
    host.Step(2);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 2);
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenSilently) {
    GameObject* go = GameObject::Create("a");
    int callbacks = 0;
    Tween move =
        Tween::Move(go->transform(), {10, 0, 0}, 1).OnComplete([&] { ++callbacks; }).OnKill([&] {
            ++callbacks;
        });
    // The two tweens are tied to go in different ways: move was created on its transform, while
    // custom works on the fixture's x and only names go as its target.
    Tween custom = TweenX(10, 1, go).OnUpdate([&] { ++callbacks; });
    host.Step();
    ASSERT_EQ(callbacks, 1);  // custom's first update
    int sets_before = sets;
    DestroyImmediate(go);
    host.Step(4);  // the move's setter would touch freed memory
    EXPECT_EQ(sets, sets_before);
    // Still 1, so neither OnComplete nor OnKill fires when the target's destruction ends a tween.
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(custom.IsActive());
}

TEST_F(TweenTest, KillByTargetAndProperty) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Tween move_a = Tween::Move(a->transform(), {1, 0, 0}, 1);
    Tween scale_a = Tween::Scale(a->transform(), 2, 1);
    Tween move_b = Tween::Move(b->transform(), {1, 0, 0}, 1);

    // The property narrows the kill to one of the two tweens on the same transform. The return
    // value is the number of tweens killed.
    EXPECT_EQ(Tween::KillTweensOf(a->transform(), TweenProperty::Position), 1);
    EXPECT_FALSE(move_a.IsActive());
    EXPECT_TRUE(scale_a.IsActive());

    // Completing writes the end value before the kill, hence the scale of 2. The position stays at
    // zero because move_a was killed without completing and no frame has run.
    EXPECT_EQ(Tween::Kill(a->transform(), /*complete=*/true), 1);
    EXPECT_FALSE(scale_a.IsActive());
    EXPECT_EQ(a->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(a->transform()->position(), Vector3(0, 0, 0));
    EXPECT_TRUE(move_b.IsActive());

    EXPECT_EQ(Tween::Kill(a), 0);  // the game object itself was never a target
    EXPECT_EQ(Tween::KillAll(), 1);
    EXPECT_FALSE(move_b.IsActive());
}

TEST_F(TweenTest, KillByIdAndCompleteAll) {
    float y = 0;
    TweenX(10, 1).SetId("x");
    // A loop count of -1 repeats without end, so this tween would not complete by itself.
    Tween ty = Tween::To([&] { return y; }, [&](float v) { y = v; }, 4, 1).SetLoops(-1);
    EXPECT_EQ(Tween::KillById("nope"), 0);
    EXPECT_EQ(Tween::KillById("x", /*complete=*/true), 1);
    EXPECT_EQ(x, 10);
    host.Step();
    EXPECT_EQ(Tween::CompleteAll(), 1);  // an endless tween ends after its current loop
    EXPECT_EQ(y, 4);
    EXPECT_FALSE(ty.IsActive());
}

TEST_F(TweenTest, TheLaterTweenOfAPropertyWinsWhileBothRun) {
    Tween first = TweenX(10, 1);
    Tween second = TweenX(-10, 2);
    // In frame one the first tween writes 2.5 and the second starts from there, with -12.5 to
    // cover in 2 s. After two frames it is a quarter of the way: 2.5 - 3.125 = -0.625. The first
    // writes 5 in that frame, but earlier, so its value is overwritten.
    host.Step(2);
    // Both ran; the second, which read 2.5 as its start, set the value last.
    EXPECT_FLOAT_EQ(x, 2.5f - 12.5f * 0.25f);
    EXPECT_TRUE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndFiresOnComplete) {
    int completes = 0;
    // The delay is far from over when Complete is called, so this also shows that completing skips
    // what is left of a delay.
    Tween t = TweenX(10, 1).SetDelay(5).OnComplete([&] { ++completes; });
    host.Step();
    t.Complete();
    EXPECT_EQ(x, 10);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    // A second call on the finished handle does nothing, so OnComplete can't fire twice.
    t.Complete();
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, KilledHandlesStayDeadWhenTheirSlotIsReused) {
    // A small reserve, so that a slot given up by one tween is soon handed to another.
    Tween::Init(2);
    Tween old = TweenX(10, 1);
    old.Kill();
    host.Step();  // the slot is free again
    float y = 0;
    Tween fresh = Tween::To([&] { return y; }, [&](float v) { y = v; }, 1, 1);
    // The ids must differ even where the slot is the same; otherwise calls on the old handle would
    // reach the new tween.
    EXPECT_NE(fresh.id(), old.id());
    // Each of these calls must have no effect. If one reached fresh, the pause or the 9 s delay
    // would keep y from arriving at 1 in four frames, and the callback would report a failure.
    old.Pause().SetDelay(9).OnComplete([] { FAIL(); });
    old.Complete();
    old.Kill();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    host.Step(4);
    EXPECT_EQ(y, 1);
    // More tweens than reserved grow the pool.
    std::vector<Tween> many;
    for (int i = 0; i < 10; ++i) many.push_back(TweenX(1, 1));
    EXPECT_EQ(Tween::ActiveCount(), 10);
}

TEST_F(TweenTest, PausePlayAndRestart) {
    // With auto-kill off the finished tween stays in place; by default completion would kill it
    // and Restart would have nothing to act on.
    Tween t = TweenX(10, 1).SetAutoKill(false);
    host.Step();
    t.Pause();
    host.Step(2);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    // Time spent paused isn't made up. One frame ran before the pause, so three more are needed to
    // fill the second.
    host.Step(3);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_TRUE(t.IsActive());  // kept for Restart
    EXPECT_FALSE(t.IsPlaying());
    // Restart puts the start value back inside the call, before any frame runs.
    t.Restart();
    EXPECT_FLOAT_EQ(x, 0);
    host.Step();
    EXPECT_FLOAT_EQ(x, 2.5f);
}

// One loop type with the values expected over three one-second loops of four frames each.
struct LoopCase {
    LoopType type;
    std::vector<float> values;  // after each quarter-second frame
};

TEST_F(TweenTest, Loops) {
    // Every fourth frame lands exactly on a loop boundary. Restart is already in its next loop
    // there and shows 0, so 10 appears only at the very end. Yoyo turns round at 10, and
    // Incremental carries on from 10 towards 20.
    const LoopCase cases[] = {
        {LoopType::Restart, {2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 10}},
        {LoopType::Yoyo, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10}},
        {LoopType::Incremental, {2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20, 22.5f, 25, 27.5f, 30}},
    };
    for (const auto& c : cases) {
        // The case before leaves x at 10, which the next tween would otherwise read as its start.
        x = 0;
        int steps = 0, completes = 0;
        Tween t =
            TweenX(10, 1).SetLoops(3, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
                ++completes;
            });
        for (size_t i = 0; i < c.values.size(); ++i) {
            host.Step();
            EXPECT_FLOAT_EQ(x, c.values[i]) << static_cast<int>(c.type) << " frame " << i;
        }
        // OnStepComplete fires for each loop, the last one included, while OnComplete fires once
        // for the whole tween.
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, DelaysAndLoopsCarryLeftoverTimeAcrossFrames) {
    int starts = 0;
    TweenX(10, 1).SetDelay(0.3f).OnStart([&] { ++starts; });
    host.Step();
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(sets, 0);
    host.Step();  // 0.2 s of this frame is past the delay
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(x, 2, 1e-5);

    // Removes the first tween, which would otherwise go on writing to x.
    Tween::KillAll();
    x = 0;
    // After 0.75 s the second loop is 0.15 / 0.6, or a quarter, of the way, so x is 2.5. Dropping
    // the leftover at the loop's end would give a smaller value.
    TweenX(10, 0.6f).SetLoops(2);
    host.Step(3);  // 0.75 s: 0.15 s into the second loop
    EXPECT_NEAR(x, 2.5f, 1e-4);
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheDelayEnds) {
    TweenX(10, 1).SetDelay(0.5f);
    host.Step();
    // Changed while the delay still has a frame to go. The second frame ends the delay and reads 6
    // as the start; the two after it add half a second: 6 + 4 * 0.5 = 8.
    x = 6;
    host.Step(3);
    EXPECT_FLOAT_EQ(x, 8);  // halfway from 6
}

TEST_F(TweenTest, Relative) {
    x = 5;
    TweenX(3, 1).SetRelative();
    GameObject* go = GameObject::Create("a");
    go->transform()->SetPosition({2, 1, 0});
    // The offset is added per component, (2, 1, 0) + (1, 0, 0), so y keeps its 1.
    Tween::Move(go->transform(), {1, 0, 0}, 1).SetRelative();
    host.Step(4);
    EXPECT_FLOAT_EQ(x, 8);
    ExpectNear(go->transform()->position(), {3, 1, 0});
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeIsStopped) {
    float y = 0;
    // A time scale of zero holds back tweens on scaled time. SetUpdate(true) puts the second tween
    // on unscaled time, which still advances a quarter second per frame.
    Time::SetTimeScale(0);
    TweenX(10, 1);
    Tween::To([&] { return y; }, [&](float v) { y = v; }, 10, 1)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    host.Step(2);
    EXPECT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 5);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
    // Declared before it is assigned, so that the callback can capture the handle by reference and
    // kill its own tween from inside its update.
    Tween self;
    self = TweenX(10, 1).OnUpdate([&] { self.Kill(); });
    float y = 0;
    Tween chained;
    // Lasts exactly one frame, so its OnComplete creates and kills tweens while the engine is
    // still in the middle of updating them.
    TweenX(1, 0.25f).OnComplete([&] {
        chained = Tween::To([&] { return y; }, [&](float v) { y = v; }, 5, 0.25f);
        Tween::KillAll();  // kills the new one too, and the finished one twice
    });
    Tween survivor;
    // The empty setter leaves y to survivor, which then runs from 0 to 2 in the single frame that
    // follows.
    Tween::To([&] { return y; }, [&](float) {}, 1, 1).OnKill([&] {
        survivor = Tween::To([&] { return y; }, [&](float v) { y = v; }, 2, 0.25f);
    });
    host.Step();
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(chained.IsActive());
    EXPECT_TRUE(survivor.IsActive());  // made by an OnKill after KillAll had passed its slot
    host.Step();
    EXPECT_EQ(y, 2);
}

TEST_F(TweenTest, TransformShortcuts) {
    Transform* t = GameObject::Create("a")->transform();
    t->SetPosition({1, 1, 0});
    Tween::MoveY(t, 5, 1).SetEase(Ease::Linear);
    Tween::Scale(t, Vector3{2, 3, 1}, 1).SetEase(Ease::Linear);
    host.Step(2);
    ExpectNear(t->position(), {1, 3, 0});
    ExpectNear(t->localScale(), {1.5f, 2, 1});
    // Finishes both tweens, leaving the parent at (1, 5, 0) with scale (2, 3, 1). The child's
    // world position depends on this: x is 1 + 1 * 2 = 3 and y stays 5.
    host.Step(2);

    Transform* child = GameObject::Create("child", t)->transform();
    Tween::LocalMove(child, {1, 0, 0}, 1).SetEase(Ease::Linear);
    host.Step(4);
    ExpectNear(child->localPosition(), {1, 0, 0});
    ExpectNear(child->position(), {3, 5, 0});  // scaled by the parent's (2, 3, 1)
}

TEST_F(TweenTest, JumpHopsOverTheStraightLine) {
    Transform* t = GameObject::Create("a")->transform();
    // Two hops of height 2 in one second take half a second each, so the frames meet a peak and a
    // landing in turn while x advances evenly.
    Tween::Jump(t, {4, 0, 0}, 2, 2, 1).SetEase(Ease::Linear);
    const Vector3 expected[] = {{1, 2, 0}, {2, 0, 0}, {3, 2, 0}, {4, 0, 0}};
    for (const Vector3& e : expected) {
        host.Step();
        ExpectNear(t->position(), e);
    }
}

// A turn about z in degrees, with the angles expected halfway and at the end.
struct RotateCase {
    const char* name;
    float start_z, end_z;
    RotateMode mode;
    float half_z, final_z;  // as read back, in [0, 360)
};

TEST_F(TweenTest, RotateModes) {
    // Fast goes from 350 up to 370, so halfway is 360 and reads as 0. FastBeyond360 covers all 540
    // degrees: 270 halfway, and 540 - 360 = 180 at the end. WorldAxisAdd takes 90 as an offset: 45
    // + 45 = 90, then 135.
    const RotateCase cases[] = {
        {"fast takes the short way", 350, 10, RotateMode::Fast, 0, 10},
        {"fast the other way", 10, 350, RotateMode::Fast, 0, 350},
        {"beyond 360 takes the full difference", 0, 540, RotateMode::FastBeyond360, 270, 180},
        {"world axis adds", 45, 90, RotateMode::WorldAxisAdd, 90, 135},
    };
    for (const auto& c : cases) {
        Transform* t = GameObject::Create(c.name)->transform();
        t->SetEulerAngles({0, 0, c.start_z});
        Tween::Rotate(t, {0, 0, c.end_z}, 1, c.mode).SetEase(Ease::Linear);
        host.Step(2);
        // An angle of zero may be read back as slightly under 360. The small addition and the wrap
        // bring both forms close to 0, within the tolerance.
        EXPECT_NEAR(std::fmod(t->eulerAngles().z + 360.0f + 1e-3f, 360.0f), c.half_z, 1e-2)
            << c.name;
        host.Step(2);
        EXPECT_NEAR(t->eulerAngles().z, c.final_z, 1e-2) << c.name;
    }
}

// A turn back from edge-on ends on the rotation asked for, not a whole turn beside it: a child
// off the axis comes back exactly into the plane.
TEST_F(TweenTest, AFastTurnEndsExactlyOnItsTarget) {
    // The starts cover -90 and the equal angle 270 about y, a turn about several axes at once, and
    // 350, from where the short way to zero leads up through 360.
    const Vector3 starts[] = {{0, -90, 0}, {0, 270, 0}, {30, -90, 10}, {0, 0, 350}};
    for (const Vector3& start : starts) {
        Transform* root = GameObject::Create("root")->transform();
        Transform* child = GameObject::Create("child", root)->transform();
        child->SetLocalPosition({0.5f, 0.25f, 0});
        root->SetLocalEulerAngles(start);
        // Shorter than a frame, so a single step finishes the turn.
        Tween::LocalRotate(root, Vector3::Zero(), 0.1f);
        host.Step();
        // Compared exactly on purpose: the sine of a full turn isn't quite zero in floating point,
        // so ending on 360 instead of 0 would shift the child slightly.
        EXPECT_EQ(child->position(), (Vector3{0.5f, 0.25f, 0})) << start.x << " " << start.y << " " << start.z;
    }
}

// A plain TEST, because the fixture would start a host and this case needs there to be none.
TEST(TweenWithoutEngineTest, LogsAndGivesADeadHandle) {
    Log::SetCapture(true);
    Log::SetEcho(false);
    Log::ClearCaptured();
    float x = 0;
    // With an engine running, a zero duration would write 1 inside the call, so x staying 0 shows
    // that the setter wasn't used.
    Tween t = Tween::To([&] { return x; }, [&](float v) { x = v; }, 1, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(x, 0);
    EXPECT_TRUE(Log::Contains("Tween : no engine is running"));
    // The log settings are global, so they are switched back for the tests that follow.
    Log::SetCapture(false);
    Log::SetEcho(true);
}

}  // namespace
