/*
 * Drives singleton components, typed event channels, the back-key event, named events and a
 * start-up step, mostly inside a TestHost whose Step calls run the frames. Effects that wait for a
 * frame, such as the removal of a duplicate singleton, are checked after a Step, while channel
 * firings and registrations are checked at once. Handlers append to a list, so one comparison
 * covers both who was called and in which order. The back-key event and the named-event hub
 * outlive a single test, so their tests must take away what they subscribed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/device_events_manager.h"
#include "core/events/events_manager.h"
#include "core/events/game_event.h"
#include "core/events/initializers.h"
#include "core/events/singleton_stagelet.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/testing/test_host.h"

using namespace engine;
using namespace Kestrova;
using namespace Kestrova::Runtime::Managers::Events;
using Kestrova::Runtime::Singletons::SingletonStagelet;
using engine::testing::TestHost;

namespace {

// The counter tells whether the hook ran once or again on a later load, and state marks an
// instance so that a replacement in the slot would be noticed.
class TestManager : public SingletonStagelet<TestManager> {
public:
    int singletonAwakes = 0;
    int state = 0;

protected:
    void OnSingletonAwake() override { ++singletonAwakes; }
};

// Sits beside the duplicate manager; its loss shows that the whole object goes, not just the extra
// component.
class Passenger : public Component {};

// Builds "Boot" with two managers, each on its own object; the second carries a passenger.
void RegisterScenes() {
    // Order matters: the manager on "first" is added before the one on "second", so "first" takes
    // the slot and "second" becomes the duplicate.
    SceneManager::Register("Boot", [](Scene&) {
        GameObject::Create("first")->AddComponent<TestManager>();
        GameObject* second = GameObject::Create("second");
        second->AddComponent<TestManager>();
        second->AddComponent<Passenger>();
    });
    SceneManager::Register("Menu", [](Scene&) { GameObject::Create("menu"); });
}

// Also finds inactive objects.
GameObject* FindAny(const std::string& name) {
    // Walks the engine's full object list and returns the first match, or null. The pointer owns
    // nothing, so wrap it in a Ref before stepping if the object may be destroyed.
    for (auto& go : Engine::Current().objects())
        if (go->name() == name) return go.get();
    return nullptr;
}

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterScenes(); }
    TestHost host;
};

}  // namespace

TEST_F(SingletonTest, FirstRegistersAndSurvivesLoadsWhileDuplicatesDestroyTheirObject) {
    EXPECT_EQ(TestManager::Instance(), nullptr);
    host.LoadScene("Boot");
    Ref<TestManager> first = TestManager::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameObject()->name(), "first");
    EXPECT_EQ(first->singletonAwakes, 1);
    EXPECT_EQ(first->gameObject()->scene(), SceneManager::PersistentScene());

    // Refs, not raw pointers: the step below destroys both objects, and a Ref then tests false
    // where a raw pointer would dangle.
    Ref<GameObject> second(FindAny("second"));
    Ref<Passenger> passenger(second ? second->GetComponent<Passenger>() : nullptr);
    ASSERT_TRUE(passenger);
    EXPECT_FALSE(second->activeSelf());  // inert until it goes
    host.Step();
    EXPECT_FALSE(second);
    EXPECT_FALSE(passenger);

    // Any value but the initial 0 works here: a fresh manager in the slot would read 0 and fail
    // the check below.
    first->state = 7;
    host.LoadScene("Menu");
    host.LoadScene("Boot");  // brings two more copies
    host.Step();
    ASSERT_TRUE(first) << "the first instance outlives the loads";
    EXPECT_EQ(TestManager::Instance(), first.get());
    EXPECT_EQ(first->state, 7);
    EXPECT_EQ(first->singletonAwakes, 1);
    // Counts over all objects, inactive ones included, so a duplicate that was merely switched off
    // would raise the total above 1.
    size_t managers = 0;
    for (auto& go : host.engine().objects()) managers += go->GetComponents<TestManager>().size();
    EXPECT_EQ(managers, 1u);
}

TEST_F(SingletonTest, DestroyedInstanceLeavesTheSlotToTheNextOne) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<TestManager>();
    ASSERT_NE(TestManager::Instance(), nullptr);
    // No Step follows, so the slot has to be empty as soon as Destroy returns, not at the end of
    // the frame.
    Destroy(a);
    EXPECT_EQ(TestManager::Instance(), nullptr);

    auto* b = GameObject::Create("b")->AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), b);
    EXPECT_EQ(b->singletonAwakes, 1);
}

namespace {
// Creates its duplicate from Update, that is in the middle of a frame. The Ref check makes it
// spawn again whenever the last object is gone.
class Spawner : public Component {
public:
    Ref<GameObject> spawned;
    void Update() override {
        if (!spawned) {
            spawned = GameObject::Create("late");
            spawned->AddComponent<TestManager>();
        }
    }
};
}  // namespace

TEST_F(SingletonTest, DuplicateMadeDuringAFrameIsGoneAtItsEnd) {
    auto* registered = GameObject::Create("a")->AddComponent<TestManager>();
    auto* spawner = GameObject::Create("spawner")->AddComponent<Spawner>();
    // Exactly one frame: a second Step would find the Ref empty and spawn another copy.
    host.Step();
    EXPECT_FALSE(spawner->spawned);
    EXPECT_EQ(TestManager::Instance(), registered);
}

// ---- channels ----

namespace {

class ChannelTest : public ::testing::Test {
protected:
    // Returns a listener owned by its object. It records its name with "+" for true and "-" for
    // false; without a channel argument it joins the fixture's current channel.
    BoolGameEventListener* MakeListener(const std::string& name, std::shared_ptr<GameEvent<bool>> channel = nullptr) {
        GameObject* go = GameObject::Create(name);
        // Inactive during set-up, so the listener is first enabled with its channel in place.
        // Added to an active object it would log the missing channel, as the "Orphan" test shows.
        go->SetActive(false);
        auto* l = go->AddComponent<BoolGameEventListener>();
        l->SetEvent(channel ? channel : this->channel);
        l->response.AddListener([this, name](bool v) { heard.push_back(name + (v ? "+" : "-")); });
        go->SetActive(true);
        return l;
    }
    static void Disable(Component* c) { c->gameObject()->SetActive(false); }

    TestHost host;
    std::shared_ptr<BoolGameEvent> channel = std::make_shared<BoolGameEvent>();
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(ChannelTest, LastRegisteredHearsFirstAndReEnablingKeepsOneRegistration) {
    // A "+" entry in the list compared below would betray this firing.
    channel->FireEvent(true);  // nobody listens
    auto* a = MakeListener("A");
    MakeListener("B");
    MakeListener("C");
    // A is switched off and on twice, by its object and then by the component itself. The order A,
    // B, C turns into B, C, A, and the count stays 3; a re-enable that kept the old entry would
    // raise it.
    Disable(a);
    a->gameObject()->SetActive(true);
    a->SetEnabled(false);
    a->SetEnabled(true);
    // A re-registered last, so it now hears first.
    channel->FireEvent(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"A-", "C-", "B-"}));
    EXPECT_EQ(channel->listenerCount(), 3u);

    heard.clear();
    Destroy(a->gameObject());
    channel->FireEvent(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"C+", "B+"}));
}

TEST_F(ChannelTest, ChangesDuringAFiringFollowTheWalkRules) {
    struct Case {
        const char* name;
        // 0 is A and 3 is D; first and second hold what two successive firings should record.
        int actor;  // index of the listener whose response acts
        enum { DisableSelf, DisableOthers, EnableNew } action;
        std::vector<std::string> first, second;
    };
    // The walk runs from D to A. In the second case D acts first and disables A and C, which are
    // then skipped in that same firing, leaving D and B. In the first, C drops out after hearing,
    // yet B is not skipped. In the third, E joins while B is being called and hears only the next
    // firing.
    const std::vector<Case> cases = {
        {"self-removal", 2, Case::DisableSelf, {"D+", "C+", "B+", "A+"}, {"D+", "B+", "A+"}},
        {"removal of others", 3, Case::DisableOthers, {"D+", "B+"}, {"D+", "B+"}},
        {"registration", 1, Case::EnableNew, {"D+", "C+", "B+", "A+"}, {"E+", "D+", "C+", "B+", "A+"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // MakeListener reads this member, so the new channel must be in place before the listeners
        // are made.
        channel = std::make_shared<BoolGameEvent>();
        std::vector<BoolGameEventListener*> ls;
        for (const char* n : {"A", "B", "C", "D"}) ls.push_back(MakeListener(n));
        bool acted = false;
        // Added behind the recording handler from MakeListener. The flag limits the action to the
        // first firing; without it EnableNew would create another E in the second.
        ls[static_cast<size_t>(c.actor)]->response.AddListener([&, this](bool) {
            if (acted) return;
            acted = true;
            if (c.action == Case::DisableSelf) Disable(ls[2]);
            if (c.action == Case::DisableOthers) {
                Disable(ls[0]);
                Disable(ls[2]);
            }
            if (c.action == Case::EnableNew) MakeListener("E");
        });
        channel->FireEvent(true);
        EXPECT_EQ(heard, c.first);
        heard.clear();
        channel->FireEvent(true);
        EXPECT_EQ(heard, c.second);
        for (auto* l : ls) Destroy(l->gameObject());
    }
}

TEST_F(ChannelTest, ListenerWithoutChannelLogsItsObjectAndRegistersNowhere) {
    GameObject* go = GameObject::Create("Orphan");
    // The object is active, so the listener is enabled without a channel right here, and the
    // message must already be in the log on the next line.
    auto* l = go->AddComponent<BoolGameEventListener>();
    EXPECT_TRUE(host.LogContains("GameEventListener : No event is set on 'Orphan'"));
    // Disabling must also cope with having no channel to leave.
    Disable(l);
    EXPECT_EQ(channel->listenerCount(), 0u);

    // Given a channel later, an enabled listener registers there and moves with the setter.
    go->SetActive(true);
    l->SetEvent(channel);
    EXPECT_EQ(channel->listenerCount(), 1u);
    auto other = std::make_shared<BoolGameEvent>();
    l->SetEvent(other);
    EXPECT_EQ(channel->listenerCount(), 0u);
    EXPECT_EQ(other->listenerCount(), 1u);
}

TEST_F(ChannelTest, OtherPayloadsReachTheResponse) {
    auto strings = std::make_shared<StringGameEvent>();
    auto* l = GameObject::Create("s")->AddComponent<StringGameEventListener>();
    l->SetEvent(strings);
    std::vector<std::string> got;
    l->response.AddListener([&](const std::string& v) { got.push_back(v); });
    strings->FireEvent("hint");
    // Goes past the channel straight to the listener and must end in the same response.
    l->OnEventFired("direct");
    EXPECT_EQ(got, (std::vector<std::string>{"hint", "direct"}));
}

// ---- back key ----

namespace {
class BackKeyTest : public ::testing::Test {
protected:
    // The event is static and its handlers capture this fixture, so they have to go before the
    // fixture does.
    void TearDown() override { DeviceEventsManager::HardwareBackBtnTappedEvent.Clear(); }
    // The key stays down after this call, and a held key raises nothing more, so a test must call
    // Release before it can press again.
    void Press() {
        Input::InjectKey(KeyCode::Escape, true);
        host.Step();
    }
    void Release() {
        Input::InjectKey(KeyCode::Escape, false);
        host.Step();
    }
    TestHost host;
    std::vector<std::string> calls;
};
}  // namespace

TEST_F(BackKeyTest, EachSubscriberHearsOncePerPressInSubscriptionOrder) {
    auto& event = DeviceEventsManager::HardwareBackBtnTappedEvent;
    // Subscribing before the manager exists is allowed.
    event.Add([this] { calls.push_back("first"); });
    GameObject::Create("devices")->AddComponent<DeviceEventsManager>();
    // This handler subscribes another one while the event is being raised. "late" must not hear
    // the press that added it, hence exactly two calls below.
    int second = event.Add([this] {
        calls.push_back("second");
        DeviceEventsManager::HardwareBackBtnTappedEvent.Add([this] { calls.push_back("late"); });
    });
    Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    host.Step(3);  // held
    EXPECT_EQ(calls.size(), 2u);

    // Without this removal the next press would run the handler again and add a second "late".
    event.Remove(second);
    calls.clear();
    Release();
    Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST_F(BackKeyTest, OnlyTheRegisteredManagerRaises) {
    int raised = 0;
    DeviceEventsManager::HardwareBackBtnTappedEvent.Add([&] { ++raised; });
    Press();
    EXPECT_EQ(raised, 0);  // no manager yet
    Release();
    GameObject::Create("one")->AddComponent<DeviceEventsManager>();
    // The slot is already taken by "one"; if this copy also raised, the count would reach 2.
    GameObject::Create("two")->AddComponent<DeviceEventsManager>();
    Press();
    EXPECT_EQ(raised, 1);
}

// ---- named events and start-up steps ----

TEST(EventsManagerTest, TriggersReachTheListenersOfThatNameOnly) {
    EventsManager& hub = EventsManager::Instance();
    EXPECT_EQ(&hub, &EventsManager::Instance());
    std::vector<std::string> got;
    // Each trigger of this name must carry "n", because at throws for a missing key.
    int a = hub.StartListening("LevelDidStart", [&](const EventsManager::Parameters& p) { got.push_back("a" + p.at("n")); });
    int b = hub.StartListening("LevelDidStart", [&](const EventsManager::Parameters& p) { got.push_back("b" + p.at("n")); });
    // Differs only in the case of its first letter and is never triggered; a "case" entry would
    // mean that names are matched without regard to case.
    int c = hub.StartListening("levelDidStart", [&](const EventsManager::Parameters&) { got.push_back("case"); });

    hub.TriggerEvent("LevelDidStart", {{"n", "1"}});
    hub.StopListening("LevelDidStart", a);
    hub.TriggerEvent("LevelDidStart", {{"n", "2"}});
    // A name without listeners must be accepted both for a trigger and for a stop.
    hub.TriggerEvent("Nobody", {});
    hub.StopListening("Nobody", a);
    EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "b2"}));
    // The hub outlives this test and the handlers refer to the local list, so they are removed
    // before it goes.
    hub.StopListening("LevelDidStart", b);
    hub.StopListening("levelDidStart", c);
}

namespace {
// Overrides nothing, so the base class's Initialize is the one that runs.
class UnfinishedStep : public ScriptableInitializer {};
}  // namespace

TEST(ScriptableInitializerTest, StepWithoutItsOwnInitializeLogsWhenRunAndEnds) {
    TestHost host;
    UnfinishedStep step;
    // Calling Initialize only builds the routine; its body has not run yet, so nothing is logged.
    // Start then runs it to its end within the call, without a Step.
    Routine routine = step.Initialize();
    EXPECT_FALSE(host.LogContains("ScriptableInitializer"));
    RoutineHandle handle = Routines::Start(std::move(routine));
    EXPECT_TRUE(host.LogContains("ScriptableInitializer : Initialize is not implemented"));
    EXPECT_FALSE(handle.IsRunning());
}
