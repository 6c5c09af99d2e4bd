/*
 * Checks how scenes replace, join and leave one another, with a TestHost that advances frames by
 * hand. The tests share two registered builders, SceneA with a1, a2 and a2child and SceneB with
 * b1, and judge the outcome by looking those objects up by name. A load asked for asynchronously
 * or from inside a frame shows its result only after the host has stepped.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/testing/test_host.h"

using namespace engine;
using engine::testing::TestHost;

namespace {
class Marker : public Component {
public:
    // One count shared by all Markers and kept between tests, so a test that reads it has to set
    // it to zero first.
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

void RegisterScenes() {
    SceneManager::Register("SceneA", [](Scene&) {
        GameObject::Create("a1")->AddComponent<Marker>();
        GameObject* parent = GameObject::Create("a2");
        GameObject::Create("a2child", parent->transform());
    });
    SceneManager::Register("SceneB", [](Scene&) { GameObject::Create("b1")->AddComponent<Marker>(); });
}
}  // namespace

TEST(Scenes, SingleLoadReplacesScenesAndKeepsPersistentObjects) {
    TestHost host;
    RegisterScenes();
    Marker::destroyed = 0;
    std::vector<std::string> loaded, unloaded;
    SceneManager::sceneLoaded().Add([&](Scene* s, LoadSceneMode) { loaded.push_back(s->name()); });
    SceneManager::sceneUnloaded().Add([&](Scene* s) { unloaded.push_back(s->name()); });

    Scene* a = host.LoadScene("SceneA");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), a);
    // a1 and a2 are the roots; a2child hangs under a2 and is not counted.
    EXPECT_EQ(a->rootCount(), 2);
    // Created while SceneA is active, so it would go away with that scene if it were not marked to
    // persist.
    GameObject* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    Ref<GameObject> keep(keeper);
    EXPECT_EQ(GameObject::Find("a2child")->scene(), a);

    host.LoadScene("SceneB");
    // a1 held the only Marker in SceneA, and the one on b1 is still alive.
    EXPECT_EQ(Marker::destroyed, 1);
    EXPECT_EQ(GameObject::Find("a1"), nullptr);
    EXPECT_NE(GameObject::Find("b1"), nullptr);
    EXPECT_TRUE(keep);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(0)->name(), "SceneB");
    EXPECT_EQ(loaded, (std::vector<std::string>{"SceneA", "SceneB"}));
    // The first single load also drops a scene named Untitled that the test never loaded, so two
    // loads give two unloads.
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Untitled", "SceneA"}));
}

TEST(Scenes, AdditiveAsyncLoadCompletesNextFrameAndUnloadsAsync) {
    TestHost host;
    RegisterScenes();
    host.LoadScene("SceneA");
    auto op = SceneManager::LoadSceneAsync("SceneB", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    bool callback = false;
    // Records whether b1 can be found at the moment of completion, so a true value shows both that
    // the callback ran and that the scene was built before it.
    op->OnCompleted([&](AsyncOperation&) { callback = GameObject::Find("b1") != nullptr; });
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::Find("b1"), nullptr);
    host.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(callback);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "SceneA");
    // New roots go to the active scene.
    EXPECT_EQ(GameObject::Create("x")->scene()->name(), "SceneA");

    auto unload = SceneManager::UnloadSceneAsync("SceneB");
    host.Step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(GameObject::Find("b1"), nullptr);
}

TEST(Scenes, LoadRequestedInsideAFrameHappensAtTheFrameEnd) {
    TestHost host;
    RegisterScenes();
    struct Loader : Component {
        bool seen_after = false;
        void Update() override {
            SceneManager::LoadScene("SceneB");
            seen_after = GameObject::Find("b1") != nullptr;
        }
    };
    host.LoadScene("SceneA");
    auto* l = GameObject::Create("loader")->AddComponent<Loader>();
    // The load destroys the loader, after which the raw pointer must not be used; the Ref can
    // still be tested.
    Ref<Loader> ref(l);
    host.Step();
    EXPECT_FALSE(ref);  // its scene was replaced
    EXPECT_NE(GameObject::Find("b1"), nullptr);
}

TEST(Scenes, UnknownSceneIsLoggedAndNothingChanges) {
    TestHost host;
    RegisterScenes();
    host.LoadScene("SceneA");
    // The name was never registered, so the result is null rather than an operation, and a caller
    // has to check it before use.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
    SceneManager::LoadScene("Nope");
    EXPECT_TRUE(host.LogContains("'Nope' couldn't be loaded"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "SceneA");
}

TEST(Scenes, RoutineCanAwaitAnAsyncLoad) {
    TestHost host;
    RegisterScenes();
    bool done = false;
    // The flag is passed as a parameter because a coroutine copies its parameters into its own
    // frame, while captures would live in this temporary lambda and be gone when the routine
    // resumes.
    Routines::Start([](bool* d) -> Routine {
        co_await SceneManager::LoadSceneAsync("SceneB", LoadSceneMode::Additive);
        *d = GameObject::Find("b1") != nullptr;
    }(&done));
    host.Step(2);
    EXPECT_TRUE(done);
}
