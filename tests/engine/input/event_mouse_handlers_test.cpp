/*
 * Checks the mouse callbacks that a component on a collider gets while the pointer hovers,
 * presses, drags and releases. MouseLog writes them into the log of the shared fixture, so
 * Events() and Collapsed() work on them too. The input comes from touches, which also drive the
 * mouse, and from injected mouse states. The mouse stays where a gesture left it, so its position
 * carries over into the next step of a test.
 */
#include <gtest/gtest.h>

#include "engine/input/mouse_handlers.h"
#include "tests/engine/input/event_fixture.h"

using namespace engine;
using namespace event_test;
using engine::testing::MoveTo;
using engine::testing::Press;
using engine::testing::Release;
using engine::testing::Tap;

namespace {

struct MouseLog : Component, IMouseHandler {
    // Keeps the "name.Event" form, since Collapsed finds the per-frame lines by their endings.
    void Note(const char* e) { Events().push_back(gameObject()->name() + "." + e); }
    void OnMouseDown() override { Note("MouseDown"); }
    void OnMouseDrag() override { Note("MouseDrag"); }
    void OnMouseUp() override { Note("MouseUp"); }
    void OnMouseUpAsButton() override { Note("MouseUpAsButton"); }
    void OnMouseEnter() override { Note("MouseEnter"); }
    void OnMouseOver() override { Note("MouseOver"); }
    void OnMouseExit() override { Note("MouseExit"); }
};

}  // namespace

TEST_F(EventTest, MouseCallbacksFollowThePressedCollider) {
    GameObject* box = Box("box", {0, 0, 0});
    box->AddComponent<MouseLog>();
    for (bool back_over : {true, false}) {
        SCOPED_TRACE(back_over ? "released over it" : "released elsewhere");
        Events().clear();
        Press(host, Screen({0, 0}));
        MoveTo(host, Screen({2, 0}));
        if (back_over) MoveTo(host, Screen({0, 0}));
        Release(host);
        // Down precedes Enter because the touch lands on the box with no hover before it. Drag
        // goes on once the pointer has left, as it belongs to the pressed collider, while Over
        // stops.
        Lines expected{"box.MouseDown", "box.MouseEnter", "box.MouseOver", "box.MouseDrag", "box.MouseExit"};
        if (back_over) {
            // The mouse rests on the box after the finger lifts, so Over is logged again. Up
            // stands between the two runs of Over, which keeps Collapsed from joining them.
            for (const char* e : {"box.MouseDrag", "box.MouseEnter", "box.MouseOver", "box.MouseUp",
                                  "box.MouseUpAsButton", "box.MouseOver"})
                expected.push_back(e);
        } else {
            // Up goes to the pressed collider wherever the release happens; MouseUpAsButton needs
            // the release over it.
            expected.push_back("box.MouseUp");
        }
        EXPECT_EQ(Collapsed(), expected);
        // Leave the box so the next round starts outside.
        Input::InjectMousePosition(Screen({2, 0}));
        host.Step();
    }
}

TEST_F(EventTest, MouseHoverSkipsOthersWhileHeldAndIgnoresIgnoreRaycast) {
    GameObject* box = Box("box", {0, 0, 0});
    box->AddComponent<MouseLog>();
    GameObject* hidden = Box("hidden", {2, 0, 0});
    hidden->AddComponent<MouseLog>();
    hidden->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
    auto move = [&](Vector2 world) {
        Input::InjectMousePosition(Screen(world));
        host.Step();
    };

    move({0, 0});
    // Off the box, which ends at 0.5, and short of the hidden one, which starts at 1.5.
    move({1.2f, 0});
    EXPECT_EQ(Collapsed(), (Lines{"box.MouseEnter", "box.MouseOver", "box.MouseExit"}));

    // Pressed on nothing: passing over the box while held says nothing to it.
    Events().clear();
    Input::InjectMouseButton(0, true);
    host.Step();
    move({0, 0});
    EXPECT_EQ(Events(), Lines{});
    Input::InjectMouseButton(0, false);
    host.Step();
    // The box was under the pointer all along, but its hover begins only when the button is let
    // go.
    EXPECT_EQ(Events(), (Lines{"box.MouseEnter", "box.MouseOver"}));

    Events().clear();
    move({2, 0});
    Tap(host, Screen({2, 0}));
    // The pointer now rests on the hidden object and taps it, yet only the box leaving the hover
    // is logged.
    EXPECT_EQ(Events(), Lines{"box.MouseExit"});
}
