/*
 * Injects touches, keys and mouse buttons into the static Input state and checks what each frame
 * then reports. An injected event waits in a queue until the next host.Step(), so the tests
 * inject, step, and then read. When one finger's events crowd into a single gap, they are spread
 * over frames so that a phase is not skipped. The first finger also drives mouse button 0 and the
 * mouse position.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/testing/test_host.h"

using namespace engine;
using engine::testing::TestHost;

TEST(Input, TouchPhasesFollowInjectedEventsFrameByFrame) {
    TestHost host;
    Input::InjectTouchBegin(0, {10, 20});
    EXPECT_EQ(Input::touchCount(), 0);  // takes effect next frame
    host.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    host.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Input::InjectTouchMove(0, {15, 20});
    Input::InjectTouchMove(0, {30, 25});
    Input::InjectTouchEnd(0, {30, 25});
    host.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);  // moves merge, the end waits a frame
    // Measured from the position of the frame before, across both merged moves: (30, 25) - (10,
    // 20) = (20, 5).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, 5}));
    EXPECT_EQ(Input::mousePosition().x, 30);
    host.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    host.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, ATapInOneGapStillShowsBeganThenEnded) {
    TestHost host;
    // Finger 3 is read below as GetTouch(0): the argument is an index into the current touches,
    // not a finger id.
    Input::InjectTouchBegin(3, {1, 1});
    Input::InjectTouchEnd(3, {1, 1});
    host.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    host.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST(Input, SeveralFingersAndCancel) {
    TestHost host;
    Input::InjectTouchBegin(0, {1, 1});
    Input::InjectTouchBegin(1, {5, 5});
    host.Step();
    EXPECT_EQ(Input::touchCount(), 2);
    Input::InjectTouchCancel(1);
    host.Step();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(Input::GetMouseButton(0));  // the first finger drives the mouse
    // Only indices 0 and 1 exist here. A bad index logs an error and yields a touch whose fingerId
    // is 0.
    EXPECT_EQ(Input::GetTouch(7).fingerId, 0);
    EXPECT_TRUE(host.LogContains("out of bounds"));
}

TEST(Input, KeysHaveDownHeldAndUp) {
    TestHost host;
    Input::InjectKey(KeyCode::Escape, true);
    host.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    host.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::InjectKey(KeyCode::Escape, false);
    host.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    Input::InjectMouseButton(1, true);
    host.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
}
