/*
 * Feeds touches into a gestures detector and checks the callbacks that reach its delegate. A
 * recording controller turns the callbacks into one line of words, so a test compares the order of
 * events as well as their kinds. The parameterised tests run once per device type, on a screen
 * where world offsets convert to pixels by a fixed factor. Distance, speed, the UI under the first
 * contact and blocking decide what a touch becomes. The remaining tests cover the touch driver, a
 * controller without a detector, and a device type that reads no input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/input/input_controllers.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/touch_driver.h"
#include "engine/render/camera.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"

using namespace engine;
using Kestrova::AllDevicesGesturesDetector;
using Kestrova::LogicGameInputController;
using engine::testing::TestHost;
using Device = AllDevicesGesturesDetector::DeviceType;

namespace {

// A kind's controller that writes what it hears, moves left out: "start swipe(1.00, 0.00) finish".
class RecordingController : public LogicGameInputController {
public:
    std::string heard;
    // Moves are counted apart from the words, because their number depends on the frames played
    // and would make the expected text fragile.
    int moves = 0;

    // Appends the detector's own description of the direction, so the text also shows that the
    // direction is already set when this callback runs.
    void SwipeWasDetected(Sender* sender) override { Add("swipe" + sender->GetSwipeDirectionDescription()); }
    void TapWasDetected(Sender*) override { Add("tap"); }
    void TouchStarted(Sender*, Vector3) override { Add("start"); }
    void TouchMoved(Sender*, Vector3) override { ++moves; }
    void TouchFinished(Sender*, Vector3) override { Add("finish"); }

private:
    // Puts a space before every word but the first, which keeps the text free of stray blanks at
    // both ends.
    void Add(const std::string& word) { heard += heard.empty() ? word : " " + word; }
};

// 1024 px square screen, camera 4 units high: 128 px per world unit, world (0, 0) at the centre.
class InputFixture : public ::testing::TestWithParam<Device> {
protected:
    TestHost host{{.screen_width = 1024, .screen_height = 1024}};
    AllDevicesGesturesDetector* detector = nullptr;
    RecordingController* controller = nullptr;

    void SetUp() override {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->transform()->SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<Camera>();
        camera->SetMain(true);
        // Half the visible height: 8 units over 1024 px give the 128 px per unit that ScreenOf
        // relies on.
        camera->SetOrthographicSize(4);
        GameObject* input = GameObject::Create("Input");
        detector = input->AddComponent<AllDevicesGesturesDetector>();
        // Chosen before the first step, so the detector never runs a frame as another device.
        detector->deviceType = GetParam();
        controller = input->AddComponent<RecordingController>();
        host.Step();
        detector->SetDelegate(controller);
    }
    // Holds only for this screen and camera: world (0.5, -0.25) becomes pixel (576, 480). Changing
    // the screen size or the orthographic size means changing these numbers.
    static Vector2 ScreenOf(Vector2 world) { return {512 + world.x * 128, 512 + world.y * 128}; }

    // A button over the left half of the screen (world x < 0).
    void AddButtonOnTheLeft() {
        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* button = GameObject::CreateWith<RectTransform>("Button", canvas->transform());
        auto* rt = static_cast<RectTransform*>(button->transform());
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0.5f, 1});
        // With no extra size the rectangle is exactly its anchors: 512 px wide and the full
        // height, so its right edge lies at world x = 0.
        rt->SetSizeDelta({0, 0});
        button->AddComponent<Image>();
        host.Step();
    }
    // Begin at `start`, optionally hold, one frame per move (world offsets from the start), end.
    void Play(Vector2 start, const std::vector<Vector2>& moves, float holdSeconds = 0) {
        Input::InjectTouchBegin(0, ScreenOf(start));
        host.Step();
        // The hold comes between the touch and the first move, so it makes the later move slow
        // without changing its length.
        if (holdSeconds > 0) host.StepSeconds(holdSeconds);
        for (Vector2 m : moves) {
            Input::InjectTouchMove(0, ScreenOf(start + m));
            host.Step();
        }
        // Ends where the last move left the finger, so lifting it adds no distance. With no moves
        // it ends at the start, as back() must not be called on an empty list.
        Input::InjectTouchEnd(0, ScreenOf(start + (moves.empty() ? Vector2{} : moves.back())));
        host.Step();
    }
};

struct GestureCase {
    const char* name;
    std::vector<Vector2> moves;
    float holdSeconds;
    std::string heard;
    Vector2 directionBeforeEnd;
};

// A tap is judged by the farthest distance from the start, not by the final one: 0.05 stays a tap
// even after two seconds, while 0.2 spoils it although the finger returns. A swipe needs a long
// move made quickly, and it is reported once per touch, so the jump back to -3 adds nothing. The
// larger axis picks the direction, and 1.5 against 1.5 goes to the vertical.
TEST_P(InputFixture, TouchesBecomeTapsAndSwipes) {
    const std::vector<GestureCase> cases = {
        {"a small move after a long hold is a tap", {{0.05f, 0}}, 2.0f, "start tap finish", {}},
        {"strayed 0.2 and came back is no tap", {{0.2f, 0}, {0.05f, 0}}, 0, "start finish", {}},
        {"fast move right swipes once", {{1.2f, 0}, {3, 0}, {-3, 0}}, 0, "start swipe(1.00, 0.00) finish", {1, 0}},
        {"slow move keeps the direction only", {{1.2f, 0}}, 0.5f, "start finish", {1, 0}},
        {"diagonal tie is vertical", {{1.5f, 1.5f}}, 0, "start swipe(0.00, 1.00) finish", {0, 1}},
        {"down", {{-0.2f, -1.5f}}, 0, "start swipe(0.00, -1.00) finish", {0, -1}},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One detector and one recorder serve the whole table, so the record is emptied before
        // each row.
        controller->heard.clear();
        controller->moves = 0;
        // Starting off the centre shows that distances are measured from the first contact and not
        // from the world's origin.
        Play({0.5f, -0.25f}, c.moves, c.holdSeconds);
        EXPECT_EQ(controller->heard, c.heard);
        EXPECT_GE(controller->moves, static_cast<int>(c.moves.size()));
        // The direction lasts only as long as the touch; once it ends, it is back to zero.
        EXPECT_EQ(detector->GetSwipeDirection(), Vector2{});
        EXPECT_FALSE(detector->touchInAction());
    }
}

TEST_P(InputFixture, TheSwipeDirectionIsSetBeforeTheEnd) {
    Input::InjectTouchBegin(0, ScreenOf({0, 0}));
    host.Step();
    Input::InjectTouchMove(0, ScreenOf({-1.5f, 0.2f}));
    host.Step();
    // Read while the finger is still down. The offset (-1.5, 0.2) is mostly horizontal, so it is
    // reduced to a pure left of length one.
    EXPECT_EQ(detector->GetSwipeDirection(), Vector2::Left());
    EXPECT_EQ(detector->GetTouchStartWorldPosition(), (Vector2{0, 0}));
    Input::InjectTouchEnd(0, ScreenOf({-1.5f, 0.2f}));
    host.Step();
    EXPECT_EQ(controller->heard, "start swipe(-1.00, 0.00) finish");
}

// Only the beginning of a touch is tested against the UI.
TEST_P(InputFixture, UIStopsOnlyTouchesThatBeginOverIt) {
    AddButtonOnTheLeft();
    // Begins at pixel x = 384 on the button and moves to 768, clear of it. The touch stays ignored
    // for its whole life, even after leaving the button.
    Play({-1, 0}, {{3, 0}, {0, 0}});
    EXPECT_EQ(controller->heard, "") << "began over the button";
    EXPECT_EQ(controller->moves, 0);

    // The reverse case: it starts at world x = 1, free of the button, and ends over it at -1.5,
    // yet the whole gesture is heard.
    Play({1, 0}, {{-2.5f, 0}});
    EXPECT_EQ(controller->heard, "start swipe(-1.00, 0.00) finish") << "ended over the button";

    controller->heard.clear();
    Input::InjectTouchBegin(0, ScreenOf({1, 0}));
    host.Step();
    Input::InjectTouchMove(0, ScreenOf({-1, 0}));
    host.Step();
    // A cancelled touch closes like a lifted one, so the controller hears a finish and is not left
    // waiting.
    Input::InjectTouchCancel(0);
    host.Step();
    EXPECT_EQ(controller->heard, "start swipe(-1.00, 0.00) finish") << "cancelled over the button";
    EXPECT_FALSE(detector->touchInAction());
}

TEST_P(InputFixture, BlockingStopsEveryLaterGestureUntilUnblocked) {
    Input::InjectTouchBegin(0, ScreenOf({0, 0}));
    host.Step();
    // Blocking switches off the detector's game object while a finger is down, so the end of that
    // touch is never reported and the record stops at the start.
    controller->BlockInput(true);
    EXPECT_FALSE(detector->gameObject()->activeSelf());
    Input::InjectTouchEnd(0, ScreenOf({0, 0}));
    host.Step();
    Play({0, 0}, {});
    Play({0, 0}, {{2, 0}});
    EXPECT_EQ(controller->heard, "start");

    controller->heard.clear();
    // Blocked through the controller and released through the detector: both calls act on the same
    // state.
    detector->BlockInput(false);
    host.Step();
    // If the interrupted touch were still remembered, this one would not be heard as a fresh
    // start, tap and finish.
    Play({0, 0}, {});
    EXPECT_EQ(controller->heard, "start tap finish") << "the touch cut by the block is forgotten";
}

// The suffix makes a failing run show which device type it belongs to.
INSTANTIATE_TEST_SUITE_P(Devices, InputFixture, ::testing::Values(Device::Handheld, Device::Desktop),
                         [](const auto& info) { return info.param == Device::Handheld ? "Handheld" : "Desktop"; });

TEST(InputControllerTest, TouchDriverTapsReachTheController) {
    TestHost host{{.screen_width = 1024, .screen_height = 1024}};
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->SetMain(true);
    GameObject* input = GameObject::Create("Input");
    auto* detector = input->AddComponent<AllDevicesGesturesDetector>();
    auto* controller = input->AddComponent<RecordingController>();
    host.Step();
    detector->SetDelegate(controller);
    // The controller found the detector on its own game object; the test passes it the delegate
    // but never hands it a detector.
    EXPECT_EQ(controller->gesturesDetector(), detector);
    engine::testing::Tap(host, {300, 700});
    // A drag of 600 px to the right is long and fast enough for a swipe, so the same spot gives a
    // tap and then a swipe.
    engine::testing::Drag(host, {300, 700}, {900, 700});
    EXPECT_EQ(controller->heard, "start tap finish start swipe(1.00, 0.00) finish");
}

TEST(InputControllerTest, AControllerWithoutADetectorLogsAndKeepsRunning) {
    TestHost host;
    auto* controller = GameObject::Create("Lonely")->AddComponent<RecordingController>();
    host.Step();
    EXPECT_TRUE(host.LogContains("LogicGameInputController : No gestures detector on 'Lonely'"));
    controller->BlockInput(true);
    EXPECT_TRUE(host.LogContains("LogicGameInputController : BlockInput without a gestures detector"));
    // With no detector to switch off, the request is logged and the controller's own object stays
    // active.
    EXPECT_TRUE(controller->gameObject()->activeSelf());
}

TEST(InputControllerTest, AConsoleReadsNoInput) {
    TestHost host{{.screen_width = 1024, .screen_height = 1024}};
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>()->SetMain(true);
    GameObject* input = GameObject::Create("Input");
    auto* detector = input->AddComponent<AllDevicesGesturesDetector>();
    // The touch is injected as in the other tests, so the empty record comes from the device type
    // alone.
    detector->deviceType = Device::Console;
    auto* controller = input->AddComponent<RecordingController>();
    host.Step();
    detector->SetDelegate(controller);
    engine::testing::Tap(host, {300, 700});
    EXPECT_EQ(controller->heard, "");
}

}  // namespace
