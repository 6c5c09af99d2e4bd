/*
 * Checks canvases from outside: which graphics a screen point hits and in what order, which draw
 * commands come out with what clip, alpha and vertices, and how buttons, toggles and their
 * listeners react. Tests build small object trees with the ui_test helpers, then ask RaycastUI,
 * the fixture's Draw or the components themselves. The rendering and raycast tests step the host
 * once before asking. Canvas positions count y upwards while draw lists count it down from the
 * top, so expected values are converted between the two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace ui_test;
using engine::testing::TestHost;

namespace {

// Keeps the order of the hits, so one comparison covers both order and membership. A hit without
// an object becomes "?" and still takes up its place.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject ? h.gameObject->name() : "?");
    return out;
}

std::vector<std::string> Labels(const DrawList& list) {
    std::vector<std::string> out;
    for (auto& c : list.commands) out.push_back(c.label);
    return out;
}

// Gives the first command with the label, or nullptr. The pointer leads into the list, so callers
// keep the list in a variable for as long as they use the result.
const DrawCommand* Find(const DrawList& list, const std::string& label) {
    for (auto& c : list.commands)
        if (c.label == label) return &c;
    return nullptr;
}

class CanvasTest : public ::testing::Test {
  protected:
    TestHost host;
    // Emits a single canvas into an empty list of 1080 x 1920, whose centre is (540, 960). A
    // nested canvas with its own sorting needs a call of its own.
    DrawList Draw(Canvas* c) {
        DrawList list;
        list.Reset(1080, 1920);
        c->EmitDraw(list);
        return list;
    }
};

}  // namespace

TEST_F(CanvasTest, RaycastOrderAndWhatItSkips) {
    Canvas* a = MakeCanvas("A");
    Transform* at = a->transform();
    // Zero size with anchors from 0 to 1 stretches it over the whole canvas, so it is hit even
    // near the corner.
    MakeRect("a_back", at, {0, 0}, {}, {0, 0}, {1, 1})->gameObject()->AddComponent<Image>();
    MakeGraphic<Image>("a_front", at, {200, 200});
    MakeGraphic<Image>("a_noray", at, {200, 200})->SetRaycastTarget(false);
    RectTransform* group = MakeRect("a_group", at, {0, 0}, {}, {0, 0}, {1, 1});
    auto* blocker = group->gameObject()->AddComponent<CanvasGroup>();
    // Takes a_blocked out of the first raycasts; the group is switched on again further down to
    // show the difference.
    blocker->SetBlocksRaycasts(false);
    MakeGraphic<Image>("a_blocked", group, {200, 200});
    RectTransform* fresh = MakeRect("a_fresh_group", group, {0, 0}, {}, {0, 0}, {1, 1});
    auto* own = fresh->gameObject()->AddComponent<CanvasGroup>();
    // Cuts this subtree off from the group above, so its image is hit whatever blocker says.
    own->SetIgnoreParentGroups(true);
    MakeGraphic<Image>("a_ignores_parent", fresh, {200, 200});
    MakeGraphic<Image>("a_inactive", at, {200, 200})->gameObject()->SetActive(false);
    MakeGraphic<Image>("a_disabled", at, {200, 200})->SetEnabled(false);
    // A mask away from the centre clips its child that sits over the centre.
    auto* mask_image = MakeGraphic<Image>("a_mask", at, {100, 100}, {-400, 0});
    mask_image->gameObject()->AddComponent<Mask>();
    // Its offset cancels the mask's, which puts it at x 540, while the mask lets through only x 90
    // to 190.
    MakeGraphic<Image>("a_masked", mask_image->transform(), {100, 100}, {400, 0});

    Canvas* b = MakeCanvas("B");
    b->SetSortingOrder(5);
    MakeGraphic<Image>("b_item", b->transform(), {200, 200});

    GameObject* cam_go = GameObject::Create("camera");
    // Away from the origin in x and y, so that the world position of a hit has to come from the
    // camera and not from canvas coordinates.
    cam_go->transform()->SetPosition({3, 2, -10});
    auto* cam = cam_go->AddComponent<Camera>();
    Canvas* c = MakeCanvas("C");
    c->SetRenderMode(RenderMode::ScreenSpaceCamera);
    c->SetWorldCamera(cam);
    c->SetPlaneDistance(5);
    MakeGraphic<Image>("c_item", c->transform(), {200, 200});
    host.Step();

    Vector2 centre{540, 960};
    // Front to back: B leads by its sorting order. Within A, what is drawn later comes first,
    // which leaves the full-size a_back at the end. The canvas drawn through a camera follows the
    // others.
    EXPECT_EQ(Names(RaycastUI(centre)), (std::vector<std::string>{"b_item", "a_ignores_parent",
                                                                  "a_front", "a_back", "c_item"}));
    EXPECT_EQ(Names(RaycastUI({10, 10})), (std::vector<std::string>{"a_back"}));
    // Inside the mask itself the mask graphic is hit.
    EXPECT_EQ(Names(RaycastUI({140, 960})), (std::vector<std::string>{"a_mask", "a_back"}));

    blocker->SetBlocksRaycasts(true);
    // B now falls behind A but stays ahead of C, although C keeps the default order of 0. The
    // camera canvas comes last regardless of sorting order.
    b->SetSortingOrder(-1);
    EXPECT_EQ(Names(RaycastUI(centre)),
              (std::vector<std::string>{"a_ignores_parent", "a_blocked", "a_front", "a_back",
                                        "b_item", "c_item"}));

    auto hits = RaycastUI(centre);
    EXPECT_EQ(hits.front().sortingOrder, 0);
    // hits[2] is a_front, which is drawn before the first hit and so has the smaller depth.
    EXPECT_GT(hits.front().depth, hits[2].depth);
    const RaycastResult& on_camera = hits.back();
    EXPECT_NEAR(on_camera.distance, 5, 1e-3f);
    EXPECT_NEAR(on_camera.worldPosition.x, 3, 1e-3f);
    EXPECT_NEAR(on_camera.worldPosition.y, 2, 1e-3f);
}

TEST_F(CanvasTest, MasksClipTheirChildrenInTheDrawList) {
    Canvas* canvas = MakeCanvas();
    // Centre (640, 1260): screen rect x 540..740, y 1160..1360; from the top, y 560..760.
    auto* mask_image = MakeGraphic<Image>("mask", canvas->transform(), {200, 200}, {100, 300});
    auto* mask = mask_image->gameObject()->AddComponent<Mask>();
    Transform* m = mask_image->transform();
    MakeGraphic<Image>("inside", m, {100, 100});
    // Sticks out on both sides: its left edge is at 640 - 200 = 440, while the clip begins at 540.
    MakeGraphic<Image>("partial", m, {400, 50});
    // Spans x 275 to 325 from the mask's centre, past the mask's edge at 100. With nothing left to
    // show, it gets no command at all.
    MakeGraphic<Image>("outside", m, {50, 50}, {300, 0});
    RectTransform* inner = MakeRect("inner", m, {150, 150});
    // The padding is left, bottom, right, top. On a rect of -75 to 75 this leaves x -75 + 10 to 75
    // - 30, and y -75 + 20 to 75 - 40.
    inner->gameObject()->AddComponent<RectMask2D>()->SetPadding({10, 20, 30, 40});
    MakeGraphic<Image>("deep", inner, {300, 300});
    MakeGraphic<Image>("after", canvas->transform(), {50, 50});
    host.Step();

    DrawList list = Draw(canvas);
    EXPECT_EQ(Labels(list),
              (std::vector<std::string>{"mask", "inside", "partial", "deep", "after"}));
    // A mask doesn't clip its own graphic, and "after" is its sibling, not its child.
    EXPECT_FALSE(Find(list, "mask")->clipped);
    EXPECT_FALSE(Find(list, "after")->clipped);
    for (const char* name : {"inside", "partial"}) {
        const DrawCommand* c = Find(list, name);
        ASSERT_TRUE(c->clipped) << name;
        EXPECT_EQ(c->clip, Rect(540, 560, 200, 200)) << name;
    }
    // The inner rect's x -65..45 and y -55..35 around the mask's centre, from the top.
    const DrawCommand* deep = Find(list, "deep");
    ASSERT_TRUE(deep->clipped);
    // The mask's centre is (640, 660) from the top: x starts at 640 - 65 = 575 and y at 660 - 35 =
    // 625. This lies wholly inside the outer mask, so the inner rect alone decides the clip.
    EXPECT_EQ(deep->clip, Rect(575, 625, 110, 90));
    // Vertices stay where they are; the clip does the cutting.
    EXPECT_FLOAT_EQ(Find(list, "partial")->vertices[0].position.x, 440);

    mask->SetShowMaskGraphic(false);
    EXPECT_EQ(Labels(Draw(canvas)),
              (std::vector<std::string>{"inside", "partial", "deep", "after"}));
    // A disabled mask neither clips nor hides: "outside" comes back, and so does the mask's
    // graphic although showing it is still turned off.
    mask->SetEnabled(false);
    EXPECT_EQ(Labels(Draw(canvas)),
              (std::vector<std::string>{"mask", "inside", "partial", "outside", "deep", "after"}));
}

TEST_F(CanvasTest, DrawOrderAlphaAndNestedCanvases) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("panel", canvas->transform(), {400, 400});
    panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* first = MakeGraphic<Image>("first", panel, {10, 10});
    // The colour's alpha is multiplied by the group's: 0.8 * 0.5 = 0.4.
    first->SetColor({1, 0, 0, 0.8f});
    RectTransform* solo = MakeRect("solo", panel, {10, 10});
    auto* solo_group = solo->gameObject()->AddComponent<CanvasGroup>();
    solo_group->SetAlpha(0.9f);
    // Leaves out the panel's 0.5, so the image ends at 0.9 and not at 0.45.
    solo_group->SetIgnoreParentGroups(true);
    MakeGraphic<Image>("solo_image", solo, {10, 10});
    RectTransform* nested = MakeRect("nested", panel, {10, 10});
    // Without sorting of its own, a nested canvas is drawn as part of the outer one: in its place
    // in the tree, under the panel's alpha, and not drawable by itself.
    auto* popup = nested->gameObject()->AddComponent<Canvas>();
    MakeGraphic<Image>("popup_image", nested, {10, 10});
    MakeGraphic<Image>("last", canvas->transform(), {10, 10});
    host.Step();

    DrawList list = Draw(canvas);
    EXPECT_EQ(Labels(list),
              (std::vector<std::string>{"first", "solo_image", "popup_image", "last"}));
    EXPECT_FLOAT_EQ(Find(list, "first")->vertices[0].color.a, 0.4f);
    EXPECT_FLOAT_EQ(Find(list, "solo_image")->vertices[0].color.a, 0.9f);
    EXPECT_FLOAT_EQ(Find(list, "popup_image")->vertices[0].color.a, 0.5f);
    EXPECT_FALSE(popup->IsDrawable());

    // With its own sorting the nested canvas draws separately, still under the group's alpha.
    popup->SetOverrideSorting(true);
    popup->SetSortingOrder(10);
    EXPECT_TRUE(popup->IsDrawable());
    EXPECT_EQ(popup->SortingOrder(), 10);
    EXPECT_EQ(Labels(Draw(canvas)), (std::vector<std::string>{"first", "solo_image", "last"}));
    DrawList own = Draw(popup);
    EXPECT_EQ(Labels(own), (std::vector<std::string>{"popup_image"}));
    EXPECT_FLOAT_EQ(own.commands[0].vertices[0].color.a, 0.5f);

    // Vertex positions: the draw list's origin is the top-left corner.
    const DrawCommand* last = Find(list, "last");
    EXPECT_FLOAT_EQ(last->vertices[0].position.x, 535);  // bottom-left corner first
    EXPECT_FLOAT_EQ(last->vertices[0].position.y, 965);
}

TEST_F(CanvasTest, ButtonsAndTogglesFollowInteractability) {
    Canvas* canvas = MakeCanvas();
    auto* image = MakeGraphic<Image>("button", canvas->transform(), {200, 80});
    auto* button = image->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Left as constructed, it counts as a left click, the only one of the two that raises onClick.
    PointerEventData left;
    PointerEventData right;
    right.button = PointerButton::Right;

    button->OnPointerClick(left);
    button->OnPointerClick(right);
    EXPECT_EQ(clicks, 1);

    // Pressed tint fades in over the fade duration, in unscaled time.
    Time::SetTimeScale(0);
    button->OnPointerEnter(left);
    button->OnPointerDown(left);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    // The fade is over by then, so the tint can be compared exactly. With scaled time at zero it
    // could not have moved.
    host.StepSeconds(0.2f);
    EXPECT_EQ(image->tint(), button->colors().pressedColor);
    Time::SetTimeScale(1);
    button->OnPointerUp(left);
    button->OnPointerExit(left);

    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    // Switching off the group disables the buttons below it without touching their own flag. The
    // click is refused at once; the tint is checked after the fade.
    group->SetInteractable(false);
    button->OnPointerClick(left);
    EXPECT_EQ(clicks, 1);
    host.StepSeconds(0.2f);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_EQ(image->tint(), button->colors().disabledColor);
    // The roles are swapped: the group allows input and the button itself refuses. Either one is
    // enough to stop a click.
    group->SetInteractable(true);
    button->SetInteractable(false);
    button->OnPointerClick(left);
    EXPECT_EQ(clicks, 1);

    // Toggles in a group: one on at a time, the last one can't be switched off.
    auto* toggle_group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        auto* t =
            MakeRect("toggle", canvas->transform(), {50, 50})->gameObject()->AddComponent<Toggle>();
        auto* check = MakeGraphic<Image>("check", t->transform(), {40, 40});
        t->SetGraphic(check);
        // Only the first toggle starts on. This is set before it joins the group and before a
        // listener exists, so the counts start at zero.
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(toggle_group);
        // The index is copied because the loop variable changes, while the counts are captured by
        // reference and outlive the clicks.
        t->onValueChanged.AddListener([&changes, i](bool) { ++changes[static_cast<size_t>(i)]; });
        toggles.push_back(t);
    }
    toggles[2]->OnPointerClick(left);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    // One notification for the toggle that went on and one for the toggle that the group switched
    // off; the middle one didn't change.
    EXPECT_EQ(changes, (std::vector<int>{1, 0, 1}));
    EXPECT_FLOAT_EQ(toggles[0]->graphic()->tint().a, 0);
    EXPECT_FLOAT_EQ(toggles[2]->graphic()->tint().a, 1);
    // Clicking the only toggle that is on changes nothing until the group allows switching off.
    toggles[2]->OnPointerClick(left);
    EXPECT_TRUE(toggles[2]->isOn());
    toggle_group->SetAllowSwitchOff(true);
    toggles[2]->OnPointerClick(left);
    EXPECT_FALSE(toggle_group->AnyTogglesOn());
}

TEST_F(CanvasTest, ListenersOfDestroyedTargetsAreDropped) {
    Canvas* canvas = MakeCanvas();
    auto* button = MakeGraphic<Image>("b", canvas->transform(), {10, 10})
                       ->gameObject()
                       ->AddComponent<Button>();
    GameObject* owner = GameObject::Create("owner");
    int calls = 0;
    // Bound to an object, so this listener goes when owner is destroyed. The next one has no owner
    // and stays until its token is removed.
    button->onClick.AddListener(owner, [&] { ++calls; });
    // Adds 10 where the other adds 1, so the sum tells which of them ran: 11 means both.
    int token = button->onClick.AddListener([&] { calls += 10; });
    PointerEventData left;
    button->OnPointerClick(left);
    EXPECT_EQ(calls, 11);
    DestroyImmediate(owner);
    button->onClick.RemoveListener(token);
    button->OnPointerClick(left);
    EXPECT_EQ(calls, 11);
    // Each listener has left in its own way, one with its owner and one by token, and neither
    // leaves an entry behind.
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
}
