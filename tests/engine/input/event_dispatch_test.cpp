/*
 * Checks which object gets each pointer event, and in what order, as touches, the mouse and
 * scrolling are played through the host. A test builds boxes or panels, attaches components that
 * append "name.Event" lines to the shared log, plays a gesture and compares the log with the lines
 * it expects. The log grows until it is cleared, so tests clear it between gestures they want to
 * judge apart. Tests with panels step the host once before the first input.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/input/event_fixture.h"

using namespace engine;
using namespace event_test;
using engine::testing::Cancel;
using engine::testing::CenterOf;
using engine::testing::Drag;
using engine::testing::MoveTo;
using engine::testing::Press;
using engine::testing::Release;
using engine::testing::Tap;

namespace {

// Destroys its object in the middle of the press. DestroyImmediate acts at once, so the handlers
// still waiting on that object are already gone when this one returns.
struct DestroySelfOnDown : Component, IPointerDownHandler {
    void OnPointerDown(PointerEventData&) override { DestroyImmediate(gameObject()); }
};

// Destroys the parent, and with it the child this handler sits on, while exits are still owed to
// both.
struct DestroyParentOnExit : Component, IPointerExitHandler {
    void OnPointerExit(PointerEventData&) override { DestroyImmediate(transform()->parent()->gameObject()); }
};

}  // namespace

TEST_F(EventTest, PressAndClickBubbleToTheFirstHandlerUpTheChain) {
    using Setup = std::function<void(GameObject* hit, GameObject* parent, GameObject* grand)>;
    struct Case {
        const char* what;
        Setup setup;
        Lines log;
    };
    // The press goes to the first Down handler going up from the hit object, or to the first Click
    // handler if the chain has no Down. A click follows only if the first Click handler is that
    // same pressed object. With Down on parent and Click on grand the two differ, so no click is
    // sent.
    const Case cases[] = {
        {"parent handles all", [](GameObject*, GameObject* p, GameObject*) { Listen<Down, Up, Click>(p); },
         {"parent.Down", "parent.Up", "parent.Click"}},
        {"click alone makes the press", [](GameObject*, GameObject* p, GameObject*) { Listen<Click>(p); },
         {"parent.Click"}},
        {"click further up than down: no click",
         [](GameObject*, GameObject* p, GameObject* g) {
             Listen<Down, Up>(p);
             Listen<Click>(g);
         },
         {"parent.Down", "parent.Up"}},
        {"down further up than click: no click",
         [](GameObject*, GameObject* p, GameObject* g) {
             Listen<Click>(p);
             Listen<Down>(g);
         },
         {"grand.Down"}},
        {"up goes to the pressed object, not the hit",
         [](GameObject* h, GameObject* p, GameObject*) {
             // This Up handler is nearer to the finger, but the press went to parent, which has no
             // Up, so no Up is logged at all.
             Listen<Up>(h);
             Listen<Down>(p);
         },
         {"parent.Down"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* grand = GameObject::Create("grand");
        GameObject* parent = GameObject::Create("parent", grand->transform());
        // The only object of the three with a collider, so parent and grand can get events only
        // through the search up the chain.
        GameObject* hit = Box("hit", {0, 0, 0}, {1, 1}, parent->transform());
        c.setup(hit, parent, grand);
        Events().clear();
        Tap(host, Screen({0, 0}));
        EXPECT_EQ(Events(), c.log);
        // Takes parent and hit along, so the next case does not find the old box under the finger.
        DestroyImmediate(grand);
    }
}

TEST_F(EventTest, EnterAndExitGoToTheChainThatChanged) {
    RectTransform* frame = Panel("frame", {540, 960}, {400, 400});
    // The frame covers x 340 to 740 and y 760 to 1160 on the screen. Centres are measured from its
    // bottom-left corner, so a lies at (440, 960) and b at (640, 960), each 150 wide, with a gap
    // between them.
    RectTransform* a = Panel("a", {100, 200}, {150, 150}, frame);
    RectTransform* b = Panel("b", {300, 200}, {150, 150}, frame);
    for (RectTransform* rt : {frame, a, b}) Listen<Enter, Exit>(rt->gameObject());
    host.Step();

    Press(host, CenterOf(a));
    EXPECT_EQ(Events(), (Lines{"a.Enter", "frame.Enter"}));
    Events().clear();
    MoveTo(host, CenterOf(b));
    // The frame is in the chain of both panels, so moving from one to the other neither leaves nor
    // enters it.
    EXPECT_EQ(Events(), (Lines{"a.Exit", "b.Enter"}));
    Events().clear();
    MoveTo(host, {540, 1100});  // inside the frame only
    EXPECT_EQ(Events(), (Lines{"b.Exit"}));
    Events().clear();
    MoveTo(host, {100, 100});
    EXPECT_EQ(Events(), (Lines{"frame.Exit"}));
    Events().clear();
    MoveTo(host, CenterOf(b));
    Release(host);  // a finger that lifts leaves
    // Both enters and exits run from the hit object upwards.
    EXPECT_EQ(Events(), (Lines{"b.Enter", "frame.Enter", "b.Exit", "frame.Exit"}));
}

TEST_F(EventTest, DragBeginsOncePastTheThreshold) {
    struct Case {
        const char* what;
        int threshold;
        bool use_threshold;
        float move;
        bool drags;
    };
    // The finger moves only sideways, so move is the whole distance to hold against the threshold.
    // In the last case the handler turns the threshold off for this pointer, and 1 px is enough.
    const Case cases[] = {
        {"9 px stays a press", 10, true, 9, false},
        {"11 px drags", 10, true, 11, true},
        {"a raised threshold", 20, true, 11, false},
        {"no threshold for this pointer", 10, false, 1, true},
    };
    RectTransform* panel = Panel("p", {540, 960}, {400, 400});
    Listen<Down, Up, Click, BeginDrag, DragTo, EndDrag>(panel->gameObject());
    auto* potential = panel->gameObject()->AddComponent<Potential>();
    host.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventSystem::Get().SetPixelDragThreshold(c.threshold);
        // Copied into the event data when the press delivers the potential drag, so it must be set
        // before Press.
        potential->use_threshold = c.use_threshold;
        Events().clear();
        Press(host, {540, 960});
        MoveTo(host, {540 + c.move, 960});
        Release(host);
        // Released over the object it pressed, so the click stands even after a drag.
        Lines expected = c.drags ? Lines{"p.Down", "p.Potential", "p.BeginDrag", "p.Drag", "p.Up", "p.Click", "p.EndDrag"}
                                 : Lines{"p.Down", "p.Potential", "p.Up", "p.Click"};
        EXPECT_EQ(Events(), expected);
    }
}

TEST_F(EventTest, DropReachesTheTargetBeforeTheDragEnds) {
    RectTransform* card = Panel("card", {300, 960}, {200, 200});
    RectTransform* slot = Panel("slot", {800, 960}, {200, 200});
    Listen<Down, Up, Click, BeginDrag, DragTo, EndDrag>(card->gameObject());
    Listen<Drop, Click>(slot->gameObject());
    host.Step();

    Drag(host, CenterOf(card), CenterOf(slot));
    // Neither object is clicked: the card was pressed but not released upon, and the slot was
    // released upon but not pressed. Collapsed is used because the gesture may log several Drag
    // lines in a row.
    EXPECT_EQ(Collapsed(), (Lines{"card.Down", "card.BeginDrag", "card.Drag", "card.Up", "slot.Drop", "card.EndDrag"}));
}

TEST_F(EventTest, ACancelledTouchEndsTheDragWithoutClickOrDrop) {
    RectTransform* card = Panel("card", {300, 960}, {200, 200});
    RectTransform* slot = Panel("slot", {800, 960}, {200, 200});
    Listen<Down, Up, Click, BeginDrag, DragTo, EndDrag>(card->gameObject());
    Listen<Drop>(slot->gameObject());
    host.Step();

    Press(host, CenterOf(card));
    MoveTo(host, CenterOf(slot));
    Cancel(host);
    // The finger is over the slot when it is cancelled, yet the slot gets no Drop. The card still
    // gets Up and EndDrag, so it can undo what Down and BeginDrag started.
    EXPECT_EQ(Collapsed(), (Lines{"card.Down", "card.BeginDrag", "card.Drag", "card.Up", "card.EndDrag"}));

    Events().clear();
    Press(host, CenterOf(card));
    Cancel(host);  // over the card, still no click
    EXPECT_EQ(Events(), (Lines{"card.Down", "card.Up"}));

    // A touch that vanishes without ending (input reset) is cancelled too.
    Events().clear();
    Press(host, CenterOf(card));
    MoveTo(host, CenterOf(slot));
    // Drops the touch without an end phase; the step after it lets the event system find the
    // finger missing.
    Input::ResetAll();
    host.Step();
    EXPECT_EQ(Collapsed(), (Lines{"card.Down", "card.BeginDrag", "card.Drag", "card.Up", "card.EndDrag"}));
}

TEST_F(EventTest, UpAndDragStayWithThePressedObjectAfterLeavingIt) {
    GameObject* box = Box("box", {0, 0, 0});
    Listen<Down, Up, Click, BeginDrag, EndDrag>(box);
    // Added by hand rather than through Listen, because the test needs the pointer to read the
    // positions.
    auto* drag = box->AddComponent<DragTo>();
    // Listens for Up so that an event sent to the object under the finger, instead of the pressed
    // one, would show in the log.
    Box("other", {2, 0, 0})->AddComponent<Up>();

    for (bool back_over : {false, true}) {
        SCOPED_TRACE(back_over ? "released over it" : "released elsewhere");
        Events().clear();
        drag->positions.clear();
        Press(host, Screen({0, 0}));
        // The box ends at x 0.5 and the other one starts at 1.5, so 1.2 lies in the gap.
        MoveTo(host, Screen({1.2f, 0}));  // off every collider
        MoveTo(host, Screen({2, 0}));     // over another one
        if (back_over) MoveTo(host, Screen({0, 0}));
        Release(host);
        Lines expected{"box.Down", "box.BeginDrag", "box.Drag", "box.Up"};
        // The way the finger took does not matter, only where it lifts. The click comes after Up
        // and before EndDrag.
        if (back_over) expected.push_back("box.Click");
        expected.push_back("box.EndDrag");
        EXPECT_EQ(Collapsed(), expected);
        // One position for each move, in screen pixels; the press and the release add none.
        std::vector<Vector2> moves{Screen({1.2f, 0}), Screen({2, 0})};
        if (back_over) moves.push_back(Screen({0, 0}));
        EXPECT_EQ(drag->positions, moves);
    }
}

TEST_F(EventTest, DraggingAScrollRectOverAButtonDoesNotClickIt) {
    RectTransform* view = Panel("view", {540, 960}, {400, 400});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    view->gameObject()->AddComponent<RectMask2D>();
    auto* content = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("content", view)->transform());
    // Pins the content to the top edge of the view and stretches it to the view's width. With the
    // pivot at the top as well, scrolling up makes anchoredPosition.y grow from zero.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 2000});
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    // Measured from the bottom of the 2000 px content, so y 1900 is 100 px below its top and
    // inside the 400 px view.
    RectTransform* button_rt = Panel("button", {200, 1900}, {300, 100}, content);
    auto* button = button_rt->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    host.Step();

    Tap(host, CenterOf(button_rt));
    EXPECT_EQ(clicks, 1);

    Vector2 start = CenterOf(button_rt);
    Press(host, start);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    // The content follows the finger, so the finger ends over the button again.
    for (int i = 1; i <= 10; ++i) MoveTo(host, start + Vector2{0, 8.0f * i});
    EXPECT_TRUE(scroll->dragging());
    // The button is again the first hit under the finger, so a missing click cannot be put down to
    // releasing elsewhere; it must come from the scroll rect taking over the press.
    EXPECT_EQ(EventSystem::RaycastAll(start + Vector2{0, 80}).front().gameObject.get(), button->gameObject());
    EXPECT_NE(button->currentSelectionState(), Selectable::SelectionState::Pressed);  // the drag took the press
    Release(host);
    EXPECT_EQ(clicks, 1);
    // The finger rose 80 px in all, so the content must have followed for most of the way.
    EXPECT_GT(content->anchoredPosition().y, 50);
    EXPECT_FALSE(scroll->dragging());
}

TEST_F(EventTest, ObjectsDestroyedByAHandlerGetNothingMore) {
    // The destroying handler runs first; the object's other handlers must not run after it.
    Ref<GameObject> doomed = Box("doomed", {0, 0, 0});
    doomed->AddComponent<DestroySelfOnDown>();
    Listen<Down, Up, Click, Exit>(doomed.get());
    Listen<Down, Click>(Box("next", {2, 0, 0}));

    Tap(host, Screen({0, 0}));
    EXPECT_FALSE(doomed.alive());
    EXPECT_EQ(Events(), Lines{});
    // A tap on another object shows that nothing of the dead press is left to disturb the next
    // one.
    Tap(host, Screen({2, 0}));
    EXPECT_EQ(Events(), (Lines{"next.Down", "next.Click"}));

    // An exit handler that takes its whole hovered chain away.
    Ref<GameObject> parent = GameObject::Create("parent");
    Listen<Exit>(parent.get());
    GameObject* child = Box("child", {-2, 0, 0}, {1, 1}, parent->transform());
    child->AddComponent<DestroyParentOnExit>();
    // Added after the destroying handler, so the child's own recorder must stay silent as well as
    // the parent's.
    Listen<Exit>(child);
    Events().clear();
    Tap(host, Screen({-2, 0}));
    EXPECT_FALSE(parent.alive());
    EXPECT_EQ(Events(), Lines{});
}

TEST_F(EventTest, DisablingTheEventSystemEndsDragsAndBlocksInput) {
    RectTransform* panel = Panel("p", {540, 960}, {400, 400});
    Listen<Down, Up, Click, BeginDrag, DragTo, EndDrag, Exit>(panel->gameObject());
    host.Step();

    Press(host, {540, 960});
    MoveTo(host, {540, 1000});
    // Drops the press and the start of the drag, so that what follows is only what disabling
    // sends.
    Events().clear();
    EventSystem::Get().SetEnabled(false);
    host.Step();
    // Disabling acts like a cancelled touch: the finger is still over the panel, yet there is no
    // click.
    EXPECT_EQ(Events(), (Lines{"p.Up", "p.EndDrag", "p.Exit"}));
    Release(host);
    Tap(host, {540, 960});
    // Still the three lines from before, so neither the late release nor the whole tap reached the
    // panel.
    EXPECT_EQ(Events().size(), 3u);

    EventSystem::Get().SetEnabled(true);
    Events().clear();
    Tap(host, {540, 960});
    EXPECT_EQ(Events(), (Lines{"p.Down", "p.Up", "p.Click", "p.Exit"}));
}

TEST_F(EventTest, TheMouseIsAPointerOnlyWithoutTouches) {
    RectTransform* a = Panel("a", {300, 960}, {200, 200});
    Listen<Enter, Exit, Down, Up, Click>(a->gameObject());
    host.Step();

    // A touch also presses the mouse button: one set of events, none once the finger is gone.
    Tap(host, CenterOf(a));
    // Extra frames give a mouse left behind by the touch time to show up as a second Enter, if it
    // were taken for a pointer.
    host.Step(5);
    EXPECT_EQ(Events(), (Lines{"a.Enter", "a.Down", "a.Up", "a.Click", "a.Exit"}));

    Events().clear();
    // The panel covers x 200 to 400, so this point is on it and (900, 100) further down is off it.
    // Each change gets a step of its own, so that no two fall into the same frame.
    Input::InjectMousePosition({310, 960});
    host.Step();
    Input::InjectMouseButton(0, true);
    host.Step();
    Input::InjectMouseButton(0, false);
    host.Step();
    Input::InjectMousePosition({900, 100});
    host.Step();
    EXPECT_EQ(Events(), (Lines{"a.Enter", "a.Down", "a.Up", "a.Click", "a.Exit"}));
}

TEST_F(EventTest, FingersArePointersOfTheirOwn) {
    RectTransform* a = Panel("a", {300, 960}, {200, 200});
    RectTransform* b = Panel("b", {800, 960}, {200, 200});
    Listen<Down, Click>(a->gameObject());
    Listen<Down, Click>(b->gameObject());
    host.Step();

    Press(host, CenterOf(a), 0);
    Press(host, CenterOf(b), 1);
    Release(host, 0);
    Release(host, 1);
    // Each finger keeps its own pressed object; the second Down does not cost the first finger its
    // click.
    EXPECT_EQ(Events(), (Lines{"a.Down", "b.Down", "a.Click", "b.Click"}));
}

TEST_F(EventTest, ScrollGoesToTheHandlerUnderTheMouse) {
    RectTransform* list = Panel("list", {540, 960}, {400, 400});
    // Centred in the list, so it is what the mouse hits. It has no scroll handler, and the event
    // goes up to the list.
    RectTransform* row = Panel("row", {200, 200}, {100, 100}, list);
    auto* scroll = list->gameObject()->AddComponent<Scroll>();
    Listen<Down>(row->gameObject());
    host.Step();

    Input::InjectMousePosition(CenterOf(row));
    EventSystem::InjectScroll({0, -2});
    // Both injections fall into one frame and are added up: -2 and -1 arrive as a single event
    // with -3.
    EventSystem::InjectScroll({0, -1});
    host.Step();
    EXPECT_EQ(Events(), Lines{"list.Scroll"});
    EXPECT_EQ(scroll->delta, (Vector2{0, -3}));
}
