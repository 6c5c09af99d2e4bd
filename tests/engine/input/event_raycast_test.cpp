/*
 * Checks which objects lie under a screen point, in what order, and that a tap reaches the front
 * one. Tests compare the names from EventSystem::RaycastAll with an expected list, tap the same
 * point, or do both. They cover depth and sorting order, UI against colliders, scales of zero,
 * layers and masks, a second camera and several loaded scenes. Objects built inside a loop are
 * destroyed at the end of each round, or they would be hit in the next.
 */
#include <gtest/gtest.h>

#include "tests/engine/input/event_fixture.h"

using namespace engine;
using namespace event_test;
using engine::testing::Tap;

namespace {

// Keeps the order of the hits. A hit whose object is gone becomes "<dead>", so the comparison
// fails with readable text instead of reading a dead object.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject ? h.gameObject->name() : "<dead>");
    return out;
}

}  // namespace

TEST_F(EventTest, OverlappingCollidersPickNearerZThenHigherSortingOrder) {
    struct Case {
        const char* what;
        float z_a;
        int order_a;
        float z_b;
        int order_b;
        Lines order;
    };
    // The camera stands at z -10, so the smaller z is the nearer one: -1 comes before 0. Sorting
    // order counts only when z is equal, which is why order 5 at z 0 loses to order 0 at z -1.
    const Case cases[] = {
        {"nearer z first", 0, 0, -1, 0, {"b", "a"}},
        {"nearer z beats a higher order", -1, 0, 0, 5, {"a", "b"}},
        {"same z: higher order first", 0, 1, 0, 3, {"b", "a"}},
        {"same z: order on the older one", 0, 2, 0, 0, {"a", "b"}},
        {"full tie: creation order", 0, 0, 0, 0, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* a = Box("a", {0, 0, c.z_a});
        // Shifted by 0.3, b covers x -0.2 to 0.8 and a covers -0.5 to 0.5, so the point at 0.2
        // lies in both.
        GameObject* b = Box("b", {0.3f, 0, c.z_b});
        a->AddComponent<SpriteRenderer>()->SetSortingOrder(c.order_a);
        b->AddComponent<SpriteRenderer>()->SetSortingOrder(c.order_b);
        Listen<Down>(a);
        Listen<Down>(b);
        host.Step();
        Events().clear();
        EXPECT_EQ(Names(EventSystem::RaycastAll(Screen({0.2f, 0}))), c.order);
        Tap(host, Screen({0.2f, 0}));
        // Both objects listen, so a Down that reached the second one as well would show here.
        EXPECT_EQ(Events(), Lines{c.order.front() + ".Down"});
        DestroyImmediate(a);
        DestroyImmediate(b);
    }
}

TEST_F(EventTest, UiIsHitBeforeAnyCollider) {
    // Near the camera and, with order 100, high in the sorting, so the box has all that would win
    // among colliders and still comes after the panel.
    GameObject* box = Box("box", {0, 0, -5});
    box->AddComponent<SpriteRenderer>()->SetSortingOrder(100);
    RectTransform* panel = Panel("panel", {540, 960}, {100, 100});
    Listen<Down>(box);
    Listen<Down>(panel->gameObject());
    host.Step();

    EXPECT_EQ(Names(EventSystem::RaycastAll({540, 960})), (Lines{"panel", "box"}));
    Tap(host, {540, 960});
    EXPECT_EQ(Events(), Lines{"panel.Down"});

    // A graphic that is no raycast target lets the pointer through.
    panel->GetComponent<Image>()->SetRaycastTarget(false);
    Events().clear();
    Tap(host, {540, 960});
    EXPECT_EQ(Events(), Lines{"box.Down"});
}

TEST_F(EventTest, AGraphicScaledToNothingAlongItsWidthOrHeightTakesNoTouch) {
    struct Case {
        const char* what;
        Vector3 scale;
        Vector3 holder_scale;
        bool hit;
    };
    // A graphic with no extent in x or y has no area to touch, while a zero in z leaves the area
    // as it is. The scale of a parent counts like the graphic's own.
    const Case cases[] = {
        {"unscaled", {1, 1, 1}, {1, 1, 1}, true},
        {"flat in depth only", {1, 1, 0}, {1, 1, 1}, true},
        {"scaled to nothing", {0, 0, 0}, {1, 1, 1}, false},
        {"no width", {0, 1, 1}, {1, 1, 1}, false},
        {"no height", {1, 0, 1}, {1, 1, 1}, false},
        {"inside a holder scaled to nothing", {1, 1, 1}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* below = Panel("below", {540, 960}, {400, 400});
        auto* holder = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("holder", canvas->transform())->transform());
        // Stretches the holder over the whole canvas, so that a centre given inside it is the same
        // point on the screen. It has no Image and is not hit itself.
        holder->SetAnchorMin({0, 0});
        holder->SetAnchorMax({1, 1});
        holder->SetSizeDelta({0, 0});
        holder->SetLocalScale(c.holder_scale);
        RectTransform* top = Panel("top", {540, 960}, {100, 100}, holder);
        top->SetLocalScale(c.scale);
        Listen<Down>(below->gameObject());
        Listen<Down>(top->gameObject());
        host.Step();
        Events().clear();
        EXPECT_EQ(Names(EventSystem::RaycastAll({540, 960})), c.hit ? (Lines{"top", "below"}) : (Lines{"below"}));
        // The lower panel starts at x 340, so this point is empty. It would catch a collapsed
        // graphic being taken as hit everywhere.
        EXPECT_EQ(Names(EventSystem::RaycastAll({100, 100})), Lines{}) << "nothing lies there";
        Tap(host, {540, 960});
        // When the top graphic has no area, the touch falls through to the panel below it.
        EXPECT_EQ(Events(), Lines{c.hit ? "top.Down" : "below.Down"});
        DestroyImmediate(holder->gameObject());
        DestroyImmediate(below->gameObject());
    }
}

TEST_F(EventTest, LayersOutsideTheMasksAndIgnoreRaycastAreNotHit) {
    const int kIgnore = LayerMask::NameToLayer("Ignore Raycast");
    struct Case {
        const char* what;
        int layer;
        int event_mask;
        int culling_mask;
        bool raycaster_on;
        bool hit;
    };
    // The object's layer bit has to be set in both masks. ~(1 << 8) clears just the bit of layer
    // 8, and 1 << 8 leaves just that one set.
    const Case cases[] = {
        {"default layer", 0, ~0, ~0, true, true},
        {"ignore raycast", kIgnore, ~0, ~0, true, false},
        {"outside the event mask", 8, ~(1 << 8), ~0, true, false},
        {"outside the culling mask", 8, ~0, ~(1 << 8), true, false},
        {"only its layer in both masks", 8, 1 << 8, 1 << 8, true, true},
        {"raycaster disabled", 0, ~0, ~0, false, false},
    };
    GameObject* box = Box("box", {0, 0, 0});
    Listen<Down>(box);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One box and one camera serve all cases, so each round sets the layer, both masks and the
        // enabled flag anew, and nothing carries over.
        box->SetLayer(c.layer);
        raycaster->SetEventMask(c.event_mask);
        camera->SetCullingMask(c.culling_mask);
        raycaster->SetEnabled(c.raycaster_on);
        Events().clear();
        Tap(host, Screen({0, 0}));
        EXPECT_EQ(Events(), c.hit ? Lines{"box.Down"} : Lines{});
    }
}

TEST_F(EventTest, CollidersOfTheCameraDrawnLastComeFirst) {
    // A second camera, drawn after the main one, sees only layer 9.
    GameObject* top_cam = GameObject::Create("top camera");
    top_cam->transform()->SetPosition({0, 0, -10});
    auto* cam2 = top_cam->AddComponent<Camera>();
    cam2->SetDepth(1);
    cam2->SetCullingMask(1 << 9);
    top_cam->AddComponent<Physics2DRaycaster>();
    // Takes layer 9 away from the main camera, so each box is seen by one camera and listed once.
    camera->SetCullingMask(~(1 << 9));

    // Nearer to both cameras than the other box, so it would come first if distance decided before
    // the camera's depth.
    Box("below", {0, 0, -5});
    Box("above", {0, 0, 0})->SetLayer(9);
    host.Step();
    EXPECT_EQ(Names(EventSystem::RaycastAll(Screen({0, 0}))), (Lines{"above", "below"}));
}

TEST(EventSystemScenes, PointerOverUiCountsEveryLoadedScene) {
    auto panel_scene = [](Vector2 center) {
        // Captures center by value, because the returned builder runs at scene load, long after
        // this call has ended.
        return [center](Scene&) {
            auto* canvas = GameObject::CreateWith<RectTransform>("canvas")->AddComponent<Canvas>();
            auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("panel", canvas->transform())->transform());
            rt->SetAnchorMin({0, 0});
            rt->SetAnchorMax({0, 0});
            rt->SetSizeDelta({100, 100});
            rt->SetAnchoredPosition(center);
            rt->gameObject()->AddComponent<Image>();
        };
    };
    SceneManager::Register("EventOverA", panel_scene({200, 200}));
    SceneManager::Register("EventOverB", panel_scene({800, 1500}));
    engine::testing::TestHost host;
    host.LoadScene("EventOverA");
    // Additive keeps the first scene, whose panel has to be there for finger 0.
    host.LoadScene("EventOverB", LoadSceneMode::Additive);
    // A world object under the third finger: colliders don't count as UI.
    GameObject* cam = GameObject::Create("camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    cam->AddComponent<Physics2DRaycaster>();
    // Left at the origin, which this camera shows at the screen centre (540, 960), where finger 2
    // goes down.
    GameObject::Create("box")->AddComponent<BoxCollider2D>();
    host.Step();

    engine::testing::Press(host, {200, 200}, 0);
    engine::testing::Press(host, {800, 1500}, 1);
    engine::testing::Press(host, {540, 960}, 2);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(1));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(2));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(7));  // no such finger
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());    // the mouse follows the first finger
    // Shows that the box really is under the third finger, so the false result for it comes from
    // colliders not counting and not from an empty spot.
    EXPECT_FALSE(EventSystem::RaycastAll({540, 960}).empty());
}
