/*
 * Checks how two detectors turn touches into start, move, swipe, tap and finish calls on a
 * receiver. One polls injected input, so the tests step the host after each injected event; the
 * other is handed pointer events by direct calls. One table of touch paths runs through both, and
 * the expected result is a line of words in the order heard. The camera is set up so that world
 * positions convert to pixels exactly, which lets a threshold be tested at its very edge. Other
 * tests cover touches over UI, several fingers, and listeners or receivers that are destroyed
 * while registered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/gestures/gestures_detector.h"
#include "core/gestures/ui_gestures_detector.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"

using namespace engine;
using namespace Rezuvoro::Controls;
using engine::testing::TestHost;

namespace {

// Writes what the receiver hears as one line: "start move swipe(1.00, 0.00) move tap finish".
class Recorder : public IGesturesDetectorDelegate {
public:
    std::string heard;
    // Lets a test question the sender while TouchStarted is still running.
    std::function<void(IGesturesDetector*)> onStart;

    void SwipeWasDetected(IGesturesDetector* sender) override {
        // The direction is joined without a space, giving one word group such as "swipe(1.00,
        // 0.00)".
        Add("swipe" + sender->GetSwipeDirectionDescription());
    }
    void TapWasDetected(IGesturesDetector*) override { Add("tap"); }
    void TouchStarted(IGesturesDetector* sender, Vector3) override {
        Add("start");
        if (onStart) onStart(sender);
    }
    void TouchMoved(IGesturesDetector*, Vector3) override { Add("move"); }
    void TouchFinished(IGesturesDetector*, Vector3) override { Add("finish"); }

private:
    void Add(const std::string& word) { heard += heard.empty() ? word : " " + word; }
};

class RecorderComponent : public Component, public Recorder {};

// A 1024 px square screen seen by a camera 4 units high: 128 px per world unit, so world
// positions convert exactly. World (0, 0) is the screen's centre.
class GesturesFixture : public ::testing::Test {
protected:
    TestHost host{{.screen_width = 1024, .screen_height = 1024}};
    Camera* camera = nullptr;
    Recorder recorder;

    void SetUp() override {
        GameObject* go = GameObject::Create("Main Camera");
        go->transform()->SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
        camera->SetMain(true);
        // The orthographic size is half the visible height. The view is thus 8 units high, and
        // 1024 / 8 gives the 128 px per unit that ScreenOf uses.
        camera->SetOrthographicSize(4);
    }
    // World (0.5, -0.25) becomes pixel (576, 480). The factor is a power of two, so the table's
    // binary fractions lose nothing on the way.
    static Vector2 ScreenOf(Vector2 world) { return {512 + world.x * 128, 512 + world.y * 128}; }

    // A button over the left half of the screen.
    Canvas* AddButtonOnTheLeft() {
        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        auto* c = canvas->AddComponent<Canvas>();
        GameObject* button = GameObject::CreateWith<RectTransform>("Button", canvas->transform());
        auto* rt = static_cast<RectTransform*>(button->transform());
        rt->SetAnchorMin({0, 0});
        // With anchors from 0 to 0.5 across and no extra size, the button covers pixels 0 to 512,
        // which is the part of the world with x below 0.
        rt->SetAnchorMax({0.5f, 1});
        rt->SetSizeDelta({0, 0});
        button->AddComponent<Image>();
        // Gives the new canvas a frame before a touch is sent at it.
        host.Step();
        return c;
    }
};

// The touch paths, in world units from the touch start, and what the receiver hears.
struct GestureCase {
    const char* name;
    std::vector<Vector2> moves;
    std::string heard;
    // Read after the last move and before the release, since the release sets the direction back
    // to zero.
    Vector2 directionBeforeEnd;
    float holdSeconds = 0;  // before the first move
    // In world units. The distance must be greater than this, not equal to it.
    float swipeTreshold = 1;
    // Empty means that both detectors hear the same. Only the slow swipe differs: after the hold
    // the polling detector reports no swipe, while the pointer detector still does.
    std::string heardByUIDetector = "";  // when it differs
};

const std::vector<GestureCase>& Cases() {
    // The axis with the larger distance from the start decides the direction, and a tie goes to
    // the vertical: {2, 2} is up. The value 1.0078125 is 1 + 1/128, a single pixel past the
    // threshold. In "down" the first move is too short, the second swipes and the third, although
    // longer, does not swipe again: a touch swipes at most once. A path that strays to 0.5 and
    // returns is neither tap nor swipe.
    static const std::vector<GestureCase> cases = {
        {"small move is a tap", {{0.05f, 0}}, "start move tap finish", {}},
        {"no move is a tap", {}, "start tap finish", {}},
        {"strayed and came back", {{0.5f, 0}, {0.05f, 0}}, "start move move finish", {}},
        {"left", {{-1.5f, 0}, {-2.5f, 0}}, "start swipe(-1.00, 0.00) move move finish", {-1, 0}},
        {"right", {{1.2f, 0.3f}}, "start swipe(1.00, 0.00) move finish", {1, 0}},
        {"up", {{0.3f, 1.1f}}, "start swipe(0.00, 1.00) move finish", {0, 1}},
        {"down",
         {{0, -0.5f}, {-0.2f, -1.5f}, {2, -3}},
         "start move swipe(0.00, -1.00) move move finish",
         {0, -1}},
        {"diagonal tie goes up", {{2, 2}}, "start swipe(0.00, 1.00) move finish", {0, 1}},
        {"diagonal tie goes down", {{-2, -2}}, "start swipe(0.00, -1.00) move finish", {0, -1}},
        {"exactly the threshold is no swipe", {{1, 0}}, "start move finish", {}},
        {"just past the threshold",
         {{1.0078125f, 0}},
         "start swipe(1.00, 0.00) move finish",
         {1, 0}},
        {"a raised threshold", {{1.5f, 0}}, "start move finish", {}, 0, 2},
        {"too slow a swipe keeps its direction",
         {{-1.5f, 0}},
         "start move finish",
         {-1, 0},
         0.5f,
         1,
         "start swipe(-1.00, 0.00) move finish"},
    };
    return cases;
}

}  // namespace

TEST_F(GesturesFixture, PolledTouchesClassifyAsTapsAndSwipes) {
    // One detector serves all rows, so state left over from one touch would show up in the next.
    auto* detector = GameObject::Create("Detector")->AddComponent<GesturesDetector>();
    detector->SetDelegate(&recorder);
    const Vector2 start{0.5f, -0.25f};
    for (const GestureCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        recorder.heard.clear();
        detector->swipeTreshold = c.swipeTreshold;
        Input::InjectTouchBegin(0, ScreenOf(start));
        // The detector sees input only when a frame runs, so each event gets a frame of its own.
        host.Step();
        if (c.holdSeconds > 0) host.StepSeconds(c.holdSeconds);
        for (Vector2 m : c.moves) {
            Input::InjectTouchMove(0, ScreenOf(start + m));
            host.Step();
        }
        EXPECT_EQ(detector->GetSwipeDirection(), c.directionBeforeEnd);
        // The touch ends where it last was, or at its start when it never moved, so the release
        // adds no distance.
        Input::InjectTouchEnd(0, ScreenOf(start + (c.moves.empty() ? Vector2{} : c.moves.back())));
        host.Step();
        EXPECT_EQ(recorder.heard, c.heard);
        EXPECT_EQ(detector->GetSwipeDirection(), Vector2{});
        EXPECT_EQ(detector->GetSwipeDirectionDescription(), "(0.00, 0.00)");
    }
}

TEST_F(GesturesFixture, PointerTouchesClassifyAsTapsAndSwipes) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Detector");
    go->AddComponent<CanvasGroup>();
    auto* detector = go->AddComponent<UIGesturesDetector>();
    detector->SetDelegate(&recorder);
    // Lets the detector start before it is handed its first event.
    host.Step();
    const Vector2 start{0.5f, -0.25f};
    for (const GestureCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        recorder.heard.clear();
        detector->swipeTreshold = c.swipeTreshold;
        PointerEventData data;
        data.pointerId = 3;
        data.position = ScreenOf(start);
        data.pointerCurrentRaycast.gameObject = go;
        data.pointerCurrentRaycast.screenPosition = data.position;
        detector->OnPointerDown(data);
        if (c.holdSeconds > 0) host.StepSeconds(c.holdSeconds);
        for (Vector2 m : c.moves) {
            // Over the element both positions agree. The test of a drag off the element sets them
            // apart.
            data.position = data.pointerCurrentRaycast.screenPosition = ScreenOf(start + m);
            // Called before each drag, yet it adds no word of its own: a move in the table is
            // heard once.
            detector->OnBeginDrag(data);
            detector->OnDrag(data);
        }
        EXPECT_EQ(detector->GetSwipeDirection(), c.directionBeforeEnd);
        // Also called for rows without a move. Together with the release it must still give a
        // single finish.
        detector->OnEndDrag(data);
        detector->OnPointerUp(data);
        EXPECT_EQ(recorder.heard, c.heardByUIDetector.empty() ? c.heard : c.heardByUIDetector);
        EXPECT_EQ(detector->GetSwipeDirection(), Vector2{});
    }
}

TEST_F(GesturesFixture, SenderAnswersTheTouchStartAndTheLargestAxisDistance) {
    auto* detector = GameObject::Create("Detector")->AddComponent<GesturesDetector>();
    detector->SetDelegate(&recorder);
    Vector2 startSeen;
    // No distance is negative, so a leftover -1 would show that the handler never ran.
    float delta = -1;
    recorder.onStart = [&](IGesturesDetector* sender) {
        startSeen = sender->GetTouchStartWorldPosition();
        // Measured from the start at (1, 1): 2 along x and 0.5 along y, so the larger is 2.
        delta = sender->GetTouchMoveMaxDelta({3, 0.5f, 0});
    };
    Input::InjectTouchBegin(0, ScreenOf({1, 1}));
    host.Step();
    EXPECT_EQ(startSeen, Vector2(1, 1));
    EXPECT_FLOAT_EQ(delta, 2);
}

// The pointer over a UI element skips the whole frame: its moves are not seen and its time does
// not count toward the swipe's duration.
TEST_F(GesturesFixture, FramesOverUIAreSkippedWithoutAddingDuration) {
    AddButtonOnTheLeft();
    auto* detector = GameObject::Create("Detector")->AddComponent<GesturesDetector>();
    detector->SetDelegate(&recorder);

    Input::InjectTouchBegin(0, ScreenOf({1.5f, 0}));
    host.Step();
    Input::InjectTouchMove(0, ScreenOf({-2, 0}));  // onto the button
    host.Step();
    // A second over the button. If it counted, the swipe would be too slow, as the half-second
    // hold in the table already is.
    host.StepSeconds(1);
    Input::InjectTouchMove(0, ScreenOf({0.2f, 0}));  // off it again, 1.3 units left of the start
    host.Step();
    Input::InjectTouchEnd(0, ScreenOf({0.2f, 0}));
    host.Step();
    // One "move" only, because the move onto the button went unseen. The swipe comes from the
    // position after it, 1.5 - 0.2 = 1.3 units left of the start and so past the threshold of 1.
    EXPECT_EQ(recorder.heard, "start swipe(-1.00, 0.00) move finish");

    recorder.heard.clear();
    Input::InjectTouchBegin(1, ScreenOf({-1, 0}));
    host.Step();
    Input::InjectTouchEnd(1, ScreenOf({-1, 0}));
    host.Step();
    // This touch began and ended on the button, so no part of it is heard.
    EXPECT_EQ(recorder.heard, "");
}

TEST_F(GesturesFixture, MovesAndEndsOfATouchNeverSeenToBeginAreIgnored) {
    AddButtonOnTheLeft();
    auto* detector = GameObject::Create("Detector")->AddComponent<GesturesDetector>();
    detector->SetDelegate(&recorder);

    // A swipe, then a touch that begins on the button and slides off it.
    Input::InjectTouchBegin(0, ScreenOf({0.5f, 0}));
    host.Step();
    Input::InjectTouchMove(0, ScreenOf({2, 0}));
    host.Step();
    Input::InjectTouchEnd(0, ScreenOf({2, 0}));
    host.Step();
    recorder.heard.clear();
    Input::InjectTouchBegin(1, ScreenOf({-1, 0}));
    host.Step();
    // These positions lie off the button and more than a unit apart, so they would make a swipe if
    // the touch were followed.
    for (float x : {0.6f, 2.0f, 3.0f}) {
        Input::InjectTouchMove(1, ScreenOf({x, 0}));
        host.Step();
    }
    Input::InjectTouchEnd(1, ScreenOf({3, 0}));
    host.Step();
    EXPECT_EQ(recorder.heard, "");

    // The next touch starts afresh.
    Input::InjectTouchBegin(2, ScreenOf({1, 1}));
    host.Step();
    Input::InjectTouchEnd(2, ScreenOf({1, 1}));
    host.Step();
    EXPECT_EQ(recorder.heard, "start tap finish");
}

TEST_F(GesturesFixture, OnlyTheFirstTouchIsFollowed) {
    auto* detector = GameObject::Create("Detector")->AddComponent<GesturesDetector>();
    detector->SetDelegate(&recorder);
    Input::InjectTouchBegin(0, ScreenOf({0, 0}));
    host.Step();
    Input::InjectTouchBegin(1, ScreenOf({1, 1}));
    host.Step();
    Input::InjectTouchMove(1, ScreenOf({3, 1}));
    host.Step();
    // The first finger never moved, so it ends as a tap whatever the second one did.
    Input::InjectTouchEnd(0, ScreenOf({0, 0}));
    host.Step();
    // The second finger is now first in the list, but its touch was never seen to begin.
    Input::InjectTouchMove(1, ScreenOf({-3, 1}));
    host.Step();
    Input::InjectTouchEnd(1, ScreenOf({-3, 1}));
    host.Step();
    EXPECT_EQ(recorder.heard, "start tap finish");
}

TEST_F(GesturesFixture, PointerTouchesFollowOneFingerWhenAsked) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Detector");
    go->AddComponent<CanvasGroup>();
    auto* detector = go->AddComponent<UIGesturesDetector>();
    detector->SetDelegate(&recorder);
    host.Step();
    // Leaves the raycast at its default, so the event's own position is what counts here.
    auto pointer = [&](int id, Vector2 world) {
        PointerEventData data;
        data.pointerId = id;
        data.position = ScreenOf(world);
        return data;
    };

    // A drag or release without a press is no touch.
    auto stray = pointer(1, {2, 0});
    detector->OnDrag(stray);
    detector->OnPointerUp(stray);
    EXPECT_EQ(recorder.heard, "");

    detector->SetAllowSingleTouchOnly(true);
    auto first = pointer(1, {0, 0});
    detector->OnPointerDown(first);
    // Three units from the first finger. Mixing up the two would turn the expected tap into a
    // swipe.
    auto second = pointer(2, {-3, 0});
    detector->OnPointerDown(second);
    detector->OnDrag(second);
    detector->OnPointerUp(second);
    detector->OnPointerUp(first);
    EXPECT_EQ(recorder.heard, "start tap finish");
}

// Off the element the pointer's raycast hits nothing (its screen position reads as the corner);
// the event's own position still counts.
TEST_F(GesturesFixture, DragOffTheElementUsesTheEventPosition) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Detector");
    go->AddComponent<CanvasGroup>();
    auto* detector = go->AddComponent<UIGesturesDetector>();
    detector->SetDelegate(&recorder);
    host.Step();
    PointerEventData data;
    data.position = ScreenOf({-3.5f, -2.5f});
    data.pointerCurrentRaycast.gameObject = go;
    data.pointerCurrentRaycast.screenPosition = data.position;
    detector->OnPointerDown(data);
    // An empty raycast, as when the pointer has left the element.
    data.pointerCurrentRaycast = {};
    data.position = ScreenOf({-2, -2.5f});
    detector->OnDrag(data);
    detector->OnPointerUp(data);
    // The event's position is 1.5 units to the right. Using the raycast's corner, world (-4, -4),
    // would give (-0.5, -1.5) from the start and read as a swipe down instead.
    EXPECT_EQ(recorder.heard, "start swipe(1.00, 0.00) move finish");
}

namespace {
// The listeners write to one shared log, so it shows the order among them and not just who was
// called.
class CountingListener : public Component, public ITouchesListener {
public:
    std::string* log = nullptr;
    std::string name;
    std::function<void()> onBegan;
    void OnTouchBegan(const Touch& touch) override {
        *log += name + std::to_string(touch.fingerId) + " ";
        if (onBegan) onBegan();
    }
    void OnTouchMoved(const Touch&) override {}
    void OnTouchEndedOrCanceled(const Touch&) override {}
};
}  // namespace

TEST_F(GesturesFixture, PointerTouchesReachEachListenerOnceInOrder) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Detector");
    auto* detector = go->AddComponent<UIGesturesDetector>();
    detector->SetDelegate(&recorder);
    std::string log;
    auto make = [&](const char* name) {
        auto* l = GameObject::Create(name)->AddComponent<CountingListener>();
        l->log = &log;
        l->name = name;
        return l;
    };
    CountingListener* a = make("a");
    CountingListener* b = make("b");
    CountingListener* c = make("c");
    CountingListener* late = make("late");
    detector->AddTouchesListener(a);
    detector->AddTouchesListener(b);
    // Added a second time on purpose: it must still be called once per touch.
    detector->AddTouchesListener(a);
    detector->AddTouchesListener(c);
    host.Step();  // the detector lists itself after them
    EXPECT_TRUE(host.LogContains("UIGesturesDetector : No CanvasGroup on 'Detector'"));

    // During the pass: c is removed and a newcomer added; b's object goes away.
    a->onBegan = [&] {
        // c stands after a in the list, so its removal has to take effect within the running pass.
        // The newcomer waits for the next touch.
        detector->RemoveTouchesListener(c);
        detector->AddTouchesListener(late);
    };
    PointerEventData data;
    data.pointerId = 4;
    data.position = ScreenOf({0, 0});
    // b is destroyed without being removed, so the detector still has it listed and must skip it.
    DestroyImmediate(b->gameObject());
    detector->OnPointerDown(data);
    EXPECT_EQ(log, "a4 ");
    EXPECT_EQ(recorder.heard, "start");

    // Otherwise the second press would change the list again.
    a->onBegan = nullptr;
    // Ends the first touch, so that the next press counts as a new one.
    detector->OnPointerUp(data);
    log.clear();
    detector->OnPointerDown(data);
    // The newcomer takes part from this touch on, after a, while b and c stay silent.
    EXPECT_EQ(log, "a4 late4 ");
}

// Writes what it hears into a line the test keeps, so the line outlives the receiver.
class SinkReceiver : public Component, public IGesturesDetectorDelegate {
public:
    std::string* sink = nullptr;
    void SwipeWasDetected(IGesturesDetector*) override { *sink += "swipe "; }
    void TapWasDetected(IGesturesDetector*) override { *sink += "tap "; }
    void TouchStarted(IGesturesDetector*, Vector3) override { *sink += "start "; }
    void TouchMoved(IGesturesDetector*, Vector3) override { *sink += "move "; }
    void TouchFinished(IGesturesDetector*, Vector3) override { *sink += "finish "; }
};

TEST_F(GesturesFixture, ADestroyedReceiverHearsNothing) {
    auto* detector = GameObject::Create("Detector")->AddComponent<GesturesDetector>();
    std::string heard;
    auto* receiver = GameObject::Create("Receiver")->AddComponent<SinkReceiver>();
    receiver->sink = &heard;
    detector->SetDelegate(receiver);
    Input::InjectTouchBegin(0, ScreenOf({0, 0}));
    host.Step();
    EXPECT_EQ(heard, "start ");
    // Destroyed in the middle of a touch while the detector still has it as its delegate. Neither
    // the end of this touch nor the next one may reach it.
    DestroyImmediate(receiver->gameObject());
    Input::InjectTouchEnd(0, ScreenOf({0, 0}));
    host.Step();
    Input::InjectTouchBegin(0, ScreenOf({0, 0}));
    host.Step();
    EXPECT_EQ(heard, "start ") << "the destroyed receiver heard the touch";

    // A new receiver hears the next touch from its start.
    std::string next;
    auto* other = GameObject::Create("Other")->AddComponent<SinkReceiver>();
    other->sink = &next;
    detector->SetDelegate(other);
    // Ends the touch begun while no receiver was alive, so that the new receiver's touch is a
    // fresh one.
    Input::InjectTouchEnd(0, ScreenOf({0, 0}));
    host.Step();
    Input::InjectTouchBegin(0, ScreenOf({0, 0}));
    host.Step();
    // Only the start is looked for, as the end sent just before may add words of its own.
    EXPECT_NE(next.find("start"), std::string::npos);
}

TEST_F(GesturesFixture, PointOverUIAsksOnlyTheGivenCanvas) {
    Canvas* canvas = AddButtonOnTheLeft();
    // A canvas with nothing on it, so no point can be over one of its elements.
    auto* other = GameObject::CreateWith<RectTransform>("Other")->AddComponent<Canvas>();
    // World x of -1 is pixel 384, inside the button's 512, while x of 1 is pixel 640, outside it.
    // The same point over the button gives false for another canvas and for none.
    EXPECT_TRUE(GesturesDetector::IsPointOverUIObject(canvas, ScreenOf({-1, 0})));
    EXPECT_FALSE(GesturesDetector::IsPointOverUIObject(canvas, ScreenOf({1, 0})));
    EXPECT_FALSE(GesturesDetector::IsPointOverUIObject(other, ScreenOf({-1, 0})));
    EXPECT_FALSE(GesturesDetector::IsPointOverUIObject(nullptr, ScreenOf({-1, 0})));
}
