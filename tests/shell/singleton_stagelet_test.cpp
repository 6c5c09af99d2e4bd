/*
 * Checks the life of a singleton component: the first one registers itself, moves to the scene
 * root and outlives scene loads, while a later one removes itself. The instance is static, so
 * destroying the first must free the place for a successor. Waiting routines are judged by the
 * frame number in which they end, so the tests step the host by exact numbers of frames.
 */
#include <gtest/gtest.h>

#include "engine/testing/test_host.h"
#include "shell/core/singleton_stagelet.h"

using engine::testing::TestHost;

namespace {

// `ready` lets a test decide when the manager counts as initialized, and `awakes` shows whether
// the awake hook ran.
class Manager : public Shell::SingletonStagelet<Manager> {
public:
    bool ready = false;
    int awakes = 0;
    bool IsInitialized() override { return ready; }
    void OnSingletonAwake() override { ++awakes; }
};

class Plain : public Shell::BaseSingletonStagelet {};

// Waits for `inner` and notes the frame in which it ended. The callers start the target at -1,
// which so means still waiting; the variable must outlive the routine.
engine::Routine CountFrames(engine::Routine inner, int* endedAtFrame) {
    co_await inner;
    *endedAtFrame = static_cast<int>(engine::Time::frameCount());
}

TEST(ShellSingletonTest, FirstRegistersAtRootAndDuplicatesDestroyThemselves) {
    TestHost host;
    auto* parent = engine::GameObject::Create("Parent");
    // The reference can be tested later to see whether the component still exists. The object
    // starts under a parent to show that registering detaches it.
    engine::Ref<Manager> first = engine::GameObject::Create("First", parent->transform())->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first.get());
    EXPECT_EQ(first->transform()->parent(), nullptr);
    EXPECT_EQ(first->awakes, 1);

    auto* secondObject = engine::GameObject::Create("Second");
    // The duplicate's awake hook does not run. Its object is looked up after stepping, when the
    // removal has taken effect.
    auto* second = secondObject->AddComponent<Manager>();
    EXPECT_EQ(second->awakes, 0);
    host.Step(2);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(Manager::Instance(), first.get());

    host.LoadScene("Other");
    host.Step();
    ASSERT_TRUE(first) << "the first instance outlives the load";
    EXPECT_EQ(Manager::Instance(), first.get());
}

TEST(ShellSingletonTest, InstanceCreatedAndInitializedFollowsTheInstance) {
    TestHost host;
    EXPECT_FALSE(Manager::InstanceCreatedAndInitialized());
    auto* object = engine::GameObject::Create("M");
    auto* manager = object->AddComponent<Manager>();
    EXPECT_FALSE(Manager::InstanceCreatedAndInitialized());
    manager->ready = true;
    EXPECT_TRUE(Manager::InstanceCreatedAndInitialized());
    // Destruction shows after the next step; then Instance is null again and a new component can
    // take the place.
    engine::Destroy(object);
    host.Step();
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_FALSE(Manager::InstanceCreatedAndInitialized());

    auto* next = engine::GameObject::Create("N")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), next);
}

TEST(ShellSingletonTest, WaitRoutinesEndWhenExpected) {
    TestHost host;
    auto* manager = engine::GameObject::Create("M")->AddComponent<Manager>();
    manager->ready = true;
    host.Step();
    const int start = static_cast<int>(engine::Time::frameCount());

    int readyEnded = -1;
    // The instance is ready already, so the routine runs to its end inside StartRoutine and no
    // frame passes.
    manager->StartRoutine(CountFrames(Manager::WaitForInstanceCreatedAndInitialized(), &readyEnded));
    EXPECT_EQ(readyEnded, start);

    // The base's wait takes one frame even though its object reports ready.
    auto* plain = engine::GameObject::Create("P")->AddComponent<Plain>();
    int baseEnded = -1;
    plain->StartRoutine(CountFrames(plain->BaseSingletonStagelet::WaitForInitialized(), &baseEnded));
    EXPECT_EQ(baseEnded, -1);
    host.Step();
    EXPECT_EQ(baseEnded, start + 1);

    manager->ready = false;
    int waitEnded = -1;
    manager->StartRoutine(CountFrames(Manager::WaitForInstanceCreatedAndInitialized(), &waitEnded));
    host.Step(3);
    EXPECT_EQ(waitEnded, -1);
    manager->ready = true;
    host.Step();
    // One frame went to the base's wait, three passed while the manager was not ready and one
    // after it became ready: 1 + 3 + 1 = 5.
    EXPECT_EQ(waitEnded, start + 5);
}

}  // namespace
