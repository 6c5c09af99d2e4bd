/*
 * Checks when coroutine routines run, wait and stop, whether started on a component or on a plain
 * runner. The routines append to a trace while the test host advances frames, and the tests
 * compare the trace, the handle state or the log with what is expected. The last test covers the
 * queue that carries actions from a worker thread to the main thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/test_host.h"

using namespace engine;
using engine::testing::TestHost;

namespace {

// Shared by the routines of this file. The fixture clears it, and a test without the fixture that
// uses it has to do so itself.
std::vector<std::string> g_trace;

class Runner : public Component {};

// The name is taken by value, so the coroutine frame owns a copy that lives across the waits. With
// n = 2 it records name0 in the start call, then name1 and name.end in the next two frames.
Routine Steps(std::string name, int n) {
    for (int i = 0; i < n; ++i) {
        g_trace.push_back(name + std::to_string(i));
        co_await NextFrame{};
    }
    g_trace.push_back(name + ".end");
}

// Records nothing before the wait, so the trace shows the order of resuming and not of starting.
Routine Physics(std::string name) {
    co_await WaitForFixedUpdate{};
    g_trace.push_back(name);
}

Routine Nested() {
    g_trace.push_back("outer.begin");
    co_await Steps("inner", 2);
    g_trace.push_back("outer.end");
}

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace.clear();
        go = GameObject::Create("runner");
        runner = go->AddComponent<Runner>();
    }
    // Built with the fixture and so before SetUp, which creates objects and therefore needs the
    // host to be there.
    TestHost host;
    GameObject* go = nullptr;
    Runner* runner = nullptr;
};

}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    auto h = runner->StartRoutine(Steps("a", 2));
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a0"}));
    EXPECT_TRUE(h.IsRunning());
    host.Step();
    EXPECT_EQ(g_trace.back(), "a1");
    host.Step();
    EXPECT_EQ(g_trace.back(), "a.end");
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    runner->StartRoutine(Nested());
    // Two frames cover the waits of the inner routine and the third is spare; the check is about
    // the order, not about the frame in which it ends.
    host.Step(3);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"outer.begin", "inner0", "inner1", "inner.end", "outer.end"}));
}

TEST_F(RoutineTest, PhysicsStepWaitersResumeInTheOrderTheyBeganWaiting) {
    runner->StartRoutine(Physics("first"));
    runner->StartRoutine(Physics("second"));
    runner->StartRoutine(Physics("third"));
    // Steps the engine directly with a frame long enough for a physics step to fall into it.
    host.engine().Step(0.02f);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectStopsItsRoutines) {
    auto a = runner->StartRoutine(Steps("a", 10));
    go->SetActive(false);
    EXPECT_FALSE(a.IsRunning());
    // Activating the object again does not revive the stopped routine: "a" never gets past a0.
    go->SetActive(true);
    auto b = runner->StartRoutine(Steps("b", 10));
    host.Step();
    Destroy(go);
    // The trace ends with b1, from the step before Destroy, so none of these frames resumed the
    // routine.
    host.Step(3);
    EXPECT_FALSE(b.IsRunning());
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a0", "b0", "b1"}));
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
    auto a = runner->StartRoutine(Steps("a", 10));
    auto b = runner->StartRoutine(Steps("b", 10));
    runner->StopRoutine(a);
    // Both routines ran their first step on starting, so a0 is already recorded; only "b" goes on
    // to b1, and b2 never comes after StopAllRoutines.
    host.Step();
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    runner->StopAllRoutines();
    host.Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a0", "b0", "b1"}));
}

// Calling Steps only creates the routine. As the start is refused, its body is never entered and
// not even a0 is recorded.
TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
    go->SetActive(false);
    auto h = runner->StartRoutine(Steps("a", 1));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(g_trace.empty());
    EXPECT_TRUE(host.LogContains("is inactive"));
}

TEST_F(RoutineTest, RoutineStoppingItselfFinishesSafely) {
    RoutineHandle self;
    // Unlike a temporary, this lambda is a named local that outlives the steps below, so its
    // captures stay valid while the routine runs.
    auto body = [&]() -> Routine {
        g_trace.push_back("x");
        co_await NextFrame{};
        // The handle is already set here: StartRoutine returned at the first wait. Stopping takes
        // effect at the next wait, since running code cannot be cut off in the middle.
        runner->StopRoutine(self);
        g_trace.push_back("still runs to the next wait");
        co_await NextFrame{};
        g_trace.push_back("never");
    };
    self = runner->StartRoutine(body());
    host.Step(3);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"x", "still runs to the next wait"}));
}

namespace {
// Coroutine lambdas must not capture: the lambda object dies before the routine does.
Routine WaitForFlag(bool* flag) { co_await WaitUntil([flag] { return *flag; }); }

// A factory rather than a routine, so each case starts with a fresh one. A frame count of 0 means
// that it finished inside the start call.
struct WaitCase {
    const char* name;
    std::function<Routine()> make;
    int frames_until_done;  // at 60 frames a second
};
}  // namespace

TEST_F(RoutineTest, WaitsResumeAtTheRightFrame) {
    bool flag = false;
    // At 60 frames a second, 0.5 s is 30 frames and 0.25 s is 15. Waits of zero or less still give
    // up one frame.
    const std::vector<WaitCase> cases = {
        {"zero seconds waits one frame", [] { return [] () -> Routine { co_await WaitForSeconds(0); }(); }, 1},
        {"negative seconds waits one frame", [] { return []() -> Routine { co_await WaitForSeconds(-1); }(); }, 1},
        {"half a second", [] { return []() -> Routine { co_await WaitForSeconds(0.5f); }(); }, 30},
        {"real seconds", [] { return []() -> Routine { co_await WaitForSecondsRealtime(0.25f); }(); }, 15},
        {"end of frame", [] { return []() -> Routine { co_await WaitForEndOfFrame{}; }(); }, 1},
        {"condition true at once", [] { return []() -> Routine { co_await WaitUntil([] { return true; }); }(); }, 0},
        {"condition set later", [&flag] { return WaitForFlag(&flag); }, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        flag = false;
        auto h = runner->StartRoutine(c.make());
        int frames = 0;
        // The cap turns a wait that never ends into a wrong count instead of an endless loop.
        while (h.IsRunning() && frames < 100) {
            host.Step();
            ++frames;
            // Set after the fourth step, so the condition is first seen as true in frame 5.
            if (frames == 4) flag = true;
        }
        EXPECT_EQ(frames, c.frames_until_done);
    }
}

// At scale 0.5, half a scaled second lasts one real second. After 0.55 s only 0.275 scaled seconds
// have passed; after 1.05 s it is 0.525, and the wait is over.
TEST_F(RoutineTest, ScaledWaitsFollowTimeScaleAndRealOnesDoNot) {
    Time::SetTimeScale(0.5f);
    auto scaled = runner->StartRoutine([]() -> Routine { co_await WaitForSeconds(0.5f); }());
    auto real = runner->StartRoutine([]() -> Routine { co_await WaitForSecondsRealtime(0.5f); }());
    host.StepSeconds(0.55f);
    EXPECT_TRUE(scaled.IsRunning());
    EXPECT_FALSE(real.IsRunning());
    host.StepSeconds(0.5f);
    EXPECT_FALSE(scaled.IsRunning());
}

TEST_F(RoutineTest, AllSceneComponentsStartBeforeAnyOneFrameWaitResumes) {
    // Static, because the local classes and the lambdas without captures could not use an
    // automatic variable. It outlives the test body and is therefore cleared first.
    static std::vector<std::string> order;
    order.clear();
    struct Starter : Component {
        std::string id;
        void Start() override { order.push_back("start " + id); }
    };
    struct Waiter : Component {
        // Begins waiting in Awake, on the object created first, so a wait resumed too early would
        // put "resumed" ahead of the starts.
        void Awake() override {
            StartRoutine([]() -> Routine {
                co_await NextFrame{};
                order.push_back("resumed");
            }());
        }
    };
    SceneManager::Register("StartOrder", [](Scene&) {
        GameObject::Create("w")->AddComponent<Waiter>();
        // The id is assigned after AddComponent returns, so the expected names also show that
        // Start did not run inside that call.
        for (int i = 0; i < 3; ++i) GameObject::Create("s")->AddComponent<Starter>()->id = std::to_string(i);
    });
    host.LoadScene("StartOrder");
    host.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"start 0", "start 1", "start 2", "resumed"}));
}

TEST(Routines, PlainRunnerAndAsyncOperation) {
    TestHost host;
    g_trace.clear();
    auto op = std::make_shared<AsyncOperation>();
    // The operation is passed as a parameter, so the coroutine frame holds its own shared pointer
    // and the lambda needs no capture.
    auto h = Routines::Start([](AsyncOperationPtr o) -> Routine {
        co_await o;
        g_trace.push_back("done");
    }(op));
    // Frames alone must not end the wait; only completing the operation does.
    host.Step(3);
    EXPECT_TRUE(h.IsRunning());
    op->Complete();
    host.Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(g_trace, (std::vector<std::string>{"done"}));
}

// The exception must not escape from the host's step. It ends the routine, and its message appears
// in the log.
TEST(Routines, ExceptionStopsTheRoutineWithALogLine) {
    TestHost host;
    auto h = Routines::Start([]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }());
    host.Step(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(host.LogContains("boom"));
}

TEST(MainThread, ActionsFromAWorkerRunOnTheMainThreadInOrder) {
    TestHost host;
    std::vector<int> seen;
    std::thread::id main_id = std::this_thread::get_id();
    bool all_on_main = true;
    // The vector needs no lock: the worker only queues the actions, and they run on this thread
    // after the join. The index is captured by value, because the loop variable has changed or
    // gone by then.
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            MainThreadQueue::Enqueue([&, i] {
                seen.push_back(i);
                all_on_main = all_on_main && std::this_thread::get_id() == main_id;
            });
    });
    worker.join();
    // The worker has finished, yet nothing has run: queueing only stores an action until the next
    // frame.
    EXPECT_TRUE(seen.empty());
    host.Step();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    EXPECT_TRUE(all_on_main);
    EXPECT_NE(MainThreadQueue::Instance(), nullptr);
}
