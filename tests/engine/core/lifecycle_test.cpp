/*
 * Exercises a component engine's object lifecycle, its lookups and its transform hierarchy through
 * a TestHost that the tests step frame by frame. Small components write a line to g_calls from
 * each callback, and a test compares that log with the exact order it expects, so the log has to
 * start empty and is cleared again where set-up noise would get in. Whether a call comes between
 * steps or from inside a callback decides much of what is expected: outside a frame destruction is
 * immediate, inside one it waits. Ref handles are used to look at objects after they may be gone,
 * since a raw pointer would dangle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/test_host.h"

using namespace engine;
using engine::testing::TestHost;

namespace {

// Shared by the recording components and the tests. Whole-vector comparisons depend on it, so an
// extra push in a component changes the expected lists.
std::vector<std::string> g_calls;

// The tag is read when a callback runs, not when it is added. Awake and OnEnable can run inside
// AddComponent, so they log the default "r" even if the test sets another tag on the next line.
class Recorder : public Component {
public:
    std::string tag = "r";
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// Requests its own removal from within Update. The "after" entry is pushed once the request has
// returned, so its place relative to sd.OnDisable tells whether the teardown ran inside the call
// or later.
class SelfDestroyer : public Component {
public:
    bool deactivate = false;
    int updates = 0;
    void Update() override {
        ++updates;
        if (deactivate) {
            gameObject()->SetActive(false);
        } else {
            Destroy(gameObject());
        }
        g_calls.push_back("after");
    }
    void OnDisable() override { g_calls.push_back("sd.OnDisable"); }
    void OnDestroy() override { g_calls.push_back("sd.OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    // The host member is built before SetUp runs, so anything logged while it starts is dropped as
    // well.
    void SetUp() override { g_calls.clear(); }
    TestHost host;
};

}  // namespace

TEST_F(LifecycleTest, CallbacksRunInLifecycleOrder) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    // No frame has run yet: Awake and OnEnable come from AddComponent itself, while Start waits
    // for the first step.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    host.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
    g_calls.clear();
    Destroy(go);  // outside a frame: at once
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, InsideAFrameDestroyWaitsForTheFrameEnd) {
    GameObject* go = GameObject::Create("a");
    auto* sd = go->AddComponent<SelfDestroyer>();
    Ref<GameObject> ref(go);
    // Both raw pointers are dead after the step, so the checks below go through handles taken
    // beforehand.
    Ref<SelfDestroyer> cref(sd);
    host.Step();
    // The callback kept running after asking for its own destruction.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"after", "sd.OnDisable", "sd.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(cref.get(), nullptr);
    // One more frame with the object gone; the frame loop must no longer reach the destroyed
    // component.
    host.Step();
}

TEST_F(LifecycleTest, DeactivatingItselfInUpdateDisablesOnceAndStopsUpdates) {
    GameObject* go = GameObject::Create("a");
    auto* sd = go->AddComponent<SelfDestroyer>();
    sd->deactivate = true;
    host.Step(3);
    // Reading sd is valid here because the object was deactivated, not destroyed. Three steps ran,
    // but only the first one reached Update.
    EXPECT_EQ(sd->updates, 1);
    // The reverse of the destroy case: SetActive(false) runs OnDisable inside the call, before
    // Update gets to "after".
    EXPECT_EQ(g_calls, (std::vector<std::string>{"sd.OnDisable", "after"}));
    EXPECT_EQ(GameObject::Find("a"), nullptr);  // Find sees active objects only
}

TEST_F(LifecycleTest, InactiveObjectIsAwakenedOnFirstActivation) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent->transform());
    auto* r = child->AddComponent<Recorder>();
    // The child was never switched off itself, but its inactive parent holds back Awake and
    // OnEnable.
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(r->awoken());
    // Unlike GameObject::Find, a lookup through the transform sees inactive children. For
    // GetComponentInChildren the bool argument decides whether inactive objects count.
    EXPECT_EQ(parent->transform()->Find("child"), child->transform());
    EXPECT_EQ(parent->GetComponentInChildren<Recorder>(true), r);
    EXPECT_EQ(parent->GetComponentInChildren<Recorder>(false), nullptr);
    host.Step();
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    host.Step();
    // Two entries from the activation plus Start, Update and LateUpdate from this step make five.
    EXPECT_EQ(g_calls.size(), 5u);
    EXPECT_EQ(g_calls[2], "r.Start");
}

// OnDestroy is paired with Awake. A component that was never awakened gets neither OnDisable nor
// OnDestroy.
TEST_F(LifecycleTest, DestroyingAnObjectNeverAwakenedSkipsOnDestroy) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    DestroyImmediate(go);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(LifecycleTest, DisableRunsBeforeDestroyAcrossAHierarchy) {
    GameObject* parent = GameObject::Create("p");
    // Awake and OnEnable have already been logged under "r" by the time the tag is set; the clear
    // below removes them.
    parent->AddComponent<Recorder>()->tag = "p";
    GameObject* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>()->tag = "c";
    g_calls.clear();
    DestroyImmediate(parent);
    // Teardown makes two passes, each with the parent first: the whole hierarchy is disabled
    // before the first OnDestroy runs.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, StartRunsOnceBeforeFirstUpdateEvenWhenReenabled) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    // Disabled after Awake and OnEnable but before the first frame, so Start is still owed when
    // the component is enabled again.
    r->SetEnabled(false);
    host.Step();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Start"), 0);
    r->SetEnabled(true);
    host.Step(2);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Start"), 1);
    auto first_start = std::find(g_calls.begin(), g_calls.end(), "r.Start");
    auto first_update = std::find(g_calls.begin(), g_calls.end(), "r.Update");
    EXPECT_LT(first_start, first_update);
}

TEST_F(LifecycleTest, DelayedDestroyHappensAfterTheDelay) {
    GameObject* go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    host.Step();
    host.engine().Step(0.01f);
    // With a delay the call does not destroy at once, even outside a frame. 0.4 s later the object
    // still lives; 0.2 s more makes 0.6 s, past the 0.5 s asked for.
    Destroy(go, 0.5f);
    host.StepSeconds(0.4f);
    EXPECT_TRUE(ref);
    host.StepSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, WeakHandlesToComponentsReadAbsentAfterComponentDestroy) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    // Two handles of different static type to the same component; both must notice its end.
    Ref<Component> as_base(r);
    Ref<Recorder> as_type(r);
    DestroyImmediate(r);
    EXPECT_FALSE(as_base);
    EXPECT_FALSE(as_type);
    // Destroying a component leaves its object alive, so go can still be asked.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(as_base == nullptr);
    // Destroying the transform is refused.
    DestroyImmediate(go->transform());
    EXPECT_TRUE(host.LogContains("not permitted"));
    EXPECT_NE(go->transform(), nullptr);
}

namespace {
// Not derived from Component, so a lookup by this type cannot get there with a static_cast from
// Component.
struct IGreeter {
    virtual ~IGreeter() = default;
    virtual std::string Hello() const = 0;
};
class Greeter : public Component, public IGreeter {
public:
    std::string Hello() const override { return "hi " + name(); }
};
}  // namespace

TEST_F(LifecycleTest, LookupFindsByInterfaceInChildrenAndParents) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    mid->AddComponent<Greeter>();
    GameObject* leaf2 = GameObject::Create("leaf2", mid->transform());
    leaf2->AddComponent<Greeter>();
    // The tree is root > mid > (leaf, leaf2), with greeters on mid and leaf2. Searching down from
    // root meets mid first; searching up from leaf, which has none, also ends at mid.
    EXPECT_EQ(root->GetComponentInChildren<IGreeter>()->Hello(), "hi mid");
    EXPECT_EQ(leaf->GetComponentInParent<IGreeter>()->Hello(), "hi mid");
    EXPECT_EQ(root->GetComponentsInChildren<IGreeter>().size(), 2u);
    EXPECT_EQ(root->transform()->Find("mid/leaf2"), leaf2->transform());
    EXPECT_EQ(root->transform()->Find("mid/none"), nullptr);
    EXPECT_EQ(mid->transform()->GetChild(1), leaf2->transform());
    leaf2->transform()->SetAsFirstSibling();
    EXPECT_EQ(mid->transform()->GetChild(0), leaf2->transform());
    // Moving leaf2 to the front pushes leaf from index 0 to 1.
    EXPECT_EQ(leaf->transform()->GetSiblingIndex(), 1);
}

namespace {
// Takes a snapshot of what Awake can see. The -1 and the empty string remain if Awake did not run
// or found no child.
class ReadsFieldInAwake : public Component {
public:
    int value = 0;
    int seen_in_awake = -1;
    std::string child_seen;
    void Awake() override {
        seen_in_awake = value;
        if (transform()->childCount() > 0) child_seen = transform()->GetChild(0)->gameObject()->name();
    }
};
}  // namespace

TEST_F(LifecycleTest, TemplateCreationCallbacksRunInsideInstantiationAfterTheBuilder) {
    // Inside a builder AddComponent does not call Awake straight away. The value and the child
    // "Part" are both added after it, and Awake must still see them.
    Templates::Register("Widget", [](Transform* parent) {
        GameObject* go = GameObject::Create("Widget", parent);
        auto* c = go->AddComponent<ReadsFieldInAwake>();
        c->value = 7;  // set after AddComponent, as an editor-set field
        GameObject::Create("Part", go->transform());
        return go;
    });
    GameObject* holder = GameObject::Create("holder");
    auto* w = InstantiateAs<ReadsFieldInAwake>(Template{"Widget"}, holder->transform());
    ASSERT_NE(w, nullptr);
    // Awakened by the time InstantiateAs returns, with no step needed.
    EXPECT_TRUE(w->awoken());
    EXPECT_EQ(w->seen_in_awake, 7);
    EXPECT_EQ(w->child_seen, "Part");
    EXPECT_EQ(w->transform()->parent(), holder->transform());
    EXPECT_EQ(Instantiate(Template{"Missing"}), nullptr);
    EXPECT_TRUE(host.LogContains("no template named 'Missing'"));
}

TEST(Transforms, HierarchyConversionsRoundTrip) {
    TestHost host;
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetLocalPosition({1, 2, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("c", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    // Local (1,0,0) is scaled by 2 to (2,0,0), turned 90 degrees about z to (0,2,0), then moved by
    // (1,2,0) to (1,4,0).
    Vector3 w = child->transform()->position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 4, 1e-5);
    Vector3 back = parent->transform()->InverseTransformPoint(w);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    // Reparenting keeps the world pose.
    child->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(child->transform()->position().y, 4, 1e-5);
    EXPECT_NEAR(child->transform()->eulerAngles().z, 90, 1e-3);
    // With no parent left, the inherited scale of 2 has to become the child's own.
    EXPECT_NEAR(child->transform()->localScale().x, 2, 1e-5);
    // A card flip turns about the vertical axis.
    child->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    Vector3 right = child->transform()->right();
    EXPECT_NEAR(right.x, -1, 1e-5);
}

TEST(Transforms, ZeroDepthScaleKeepsWorldToLocalFinite) {
    TestHost host;
    GameObject* p = GameObject::Create("p");
    p->transform()->SetLocalScale({2, 3, 0});
    p->transform()->SetLocalPosition({1, 1, 5});
    // x is (3-1)/2 = 1 and y is (4-1)/3 = 1. For z, (9-5)/0 would be infinite, so a zero scale
    // must map to 0.
    Vector3 local = p->transform()->InverseTransformPoint({3, 4, 9});
    EXPECT_FLOAT_EQ(local.x, 1);
    EXPECT_FLOAT_EQ(local.y, 1);
    EXPECT_FLOAT_EQ(local.z, 0);
    GameObject* c = GameObject::Create("c", p->transform());
    // Setting a world position goes back through the same inverse: local x is (5-1)/2 = 2 and y is
    // (7-1)/3 = 2. World z is left unchecked because the parent flattens it to 5.
    c->transform()->SetPosition({5, 7, 0});
    EXPECT_FLOAT_EQ(c->transform()->position().x, 5);
    EXPECT_FLOAT_EQ(c->transform()->position().y, 7);
}

namespace {
class DestroysItselfInAwake : public Component {
public:
    void Awake() override { Destroy(gameObject()); }
};
}  // namespace

TEST_F(LifecycleTest, DestroyingItsOwnObjectInAwakeIsSafeInAndOutOfAFrame) {
    Ref<GameObject> outside(GameObject::Create("outside"));
    // Outside a frame the object is already gone when AddComponent returns, so the returned
    // pointer must not be used.
    outside->AddComponent<DestroysItselfInAwake>();
    EXPECT_FALSE(outside);
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    Ref<GameObject> child(GameObject::Create("child", parent->transform()));
    child->AddComponent<DestroysItselfInAwake>();
    // Here Awake comes from the parent's activation, so the child removes itself while the
    // parent's hierarchy is being activated.
    parent->SetActive(true);
    EXPECT_FALSE(child);
    host.Step();
}
