/*
 * Steps the engine frame by frame and checks what the small view components write back to their
 * objects: sorting orders, positions and rect sizes. The debug line helpers and the sorting layer
 * event are tested directly, without a component that updates. Several tests step again with
 * nothing changed, to show that a result isn't applied twice or a message repeated. The fixture's
 * host is new for each test, so objects and log lines don't carry over.
 */
#include "core/ui/view_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"

using namespace engine;
using namespace Kestrova;
using engine::testing::TestHost;

namespace {

class ViewHelpersTest : public ::testing::Test {
protected:
    TestHost host;
};

// Goes through all the engine's objects in their stored order, which the bounds check relies on to
// compare the four sides in the order they were drawn. Lines already marked for destruction are
// left out.
std::vector<LineRenderer*> Lines() {
    std::vector<LineRenderer*> out;
    for (auto& go : Engine::Current().objects())
        if (go->name() == "Line" && !go->destroying())
            if (auto* l = go->GetComponent<LineRenderer>()) out.push_back(l);
    return out;
}

}  // namespace

TEST_F(ViewHelpersTest, HigherObjectsSortBehindLowerOnes) {
    GameObject* go = GameObject::Create("Walker");
    auto* own = go->AddComponent<SpriteRenderer>();
    auto* child = GameObject::Create("Shadow", go->transform())->AddComponent<SpriteRenderer>();
    // A starting order other than 0 shows that the controller adds to each renderer's own order
    // instead of overwriting it.
    child->SetSortingOrder(10);
    go->AddComponent<ZOrderController>();
    struct Case {
        float y;
        int order;  // of the renderer that started at 0
    };
    // The order falls as y rises, and in steps: 0.05 and -0.05 both stay at 0, while 0.25 gives
    // -50 and 1.01 gives -250. Coming back to 0 must restore the starting orders, so offsets may
    // not pile up from frame to frame.
    const Case path[] = {{0, 0},       {0.25f, -50},  {0.05f, 0}, {-0.05f, 0},
                         {-0.25f, 50}, {1.01f, -250}, {0, 0}};
    for (const Case& c : path) {
        SCOPED_TRACE(c.y);
        go->transform()->SetPosition({3, c.y, 0});
        host.Step();
        EXPECT_EQ(own->sortingOrder(), c.order);
        EXPECT_EQ(child->sortingOrder(), 10 + c.order);
    }
}

TEST_F(ViewHelpersTest, AZeroHeightStepLeavesTheOrderAndSaysSo) {
    GameObject* go = GameObject::Create("Walker");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    // A step height of 0 can't divide the y of 2 into steps. The order stays as it was, and three
    // frames produce one message, not three.
    go->AddComponent<ZOrderController>()->yPosTreshold = 0;
    go->transform()->SetPosition({0, 2, 0});
    host.Step(3);
    EXPECT_EQ(sprite->sortingOrder(), 0);
    EXPECT_EQ(host.LogCount("ZOrderController : yPosTreshold 0 on 'Walker' gives no height steps"),
              1u);
}

TEST_F(ViewHelpersTest, ParallaxLagsBehindTheCamera) {
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->transform()->SetPosition({1, 0, -10});
    ParallaxController* layer = nullptr;
    // The layer has to note the camera's starting x of 1 before the camera moves below. If it did
    // so only in the first step, it would see 5 and not move at all.
    BuildDeferred([&] {
        layer = GameObject::Create("Hills")->AddComponent<ParallaxController>();
        layer->parallaxK = 0.5f;
        layer->cameraToFollow = camera;
        layer->transform()->SetPosition({0, 2, 3});
    });
    camera->transform()->SetPosition({5, 7, -10});
    host.Step();
    // The camera went from 1 to 5, and 4 * 0.5 = 2. Its rise to 7 doesn't touch the layer's y or
    // z.
    EXPECT_EQ(layer->transform()->position(), (Vector3{2, 2, 3}));
    // A still camera must leave the layer at 2; adding the shift again would give 4.
    host.Step();
    EXPECT_EQ(layer->transform()->position(), (Vector3{2, 2, 3}));
    camera->transform()->SetPosition({3, 7, -10});
    host.Step();
    // Measured from the start again: (3 - 1) * 0.5 = 1.
    EXPECT_EQ(layer->transform()->position(), (Vector3{1, 2, 3}));
}

// The width is set through the anchors: a label stretched across its parent still ends as wide
// as its text.
TEST_F(ViewHelpersTest, RectFollowsItsTextWidth) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax;
    };
    for (const Case& c : {Case{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}}, Case{"stretched", {0, 0}, {1, 1}}}) {
        SCOPED_TRACE(c.name);
        // The message count below is per case, so entries from the previous one have to go.
        host.ClearLog();
        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* panel = GameObject::CreateWith<RectTransform>("Panel", canvas->transform());
        static_cast<RectTransform*>(panel->transform())->SetSizeDelta({400, 200});
        GameObject* label = GameObject::CreateWith<RectTransform>("Label", panel->transform());
        auto* rt = static_cast<RectTransform*>(label->transform());
        rt->SetAnchorMin(c.anchorMin);
        rt->SetAnchorMax(c.anchorMax);
        // For stretched anchors the size delta is added to the parent's size: the height is 200 +
        // 60 = 260, against 60 when centred. The width starts at 440 or 40, and the resizer must
        // replace either.
        rt->SetSizeDelta({40, 60});
        auto* text = label->AddComponent<Text>();
        text->SetFontSize(30);
        text->SetText("A rather long caption");
        label->AddComponent<TextMeshResizer>()->_textMesh = text;
        host.Step();
        const float width = text->preferredWidth();
        EXPECT_GT(width, 100);
        EXPECT_FLOAT_EQ(rt->rect().width, width);
        EXPECT_FLOAT_EQ(rt->rect().height, c.anchorMax.y > c.anchorMin.y ? 260 : 60);
        EXPECT_EQ(host.LogCount("Size delta: ("), 1u);
        // The text hasn't changed, so a second frame may not resize or log again.
        host.Step();
        EXPECT_EQ(host.LogCount("Size delta: ("), 1u);
        // Removed at once, so the next case starts without this canvas.
        engine::DestroyImmediate(canvas);
    }
}

TEST_F(ViewHelpersTest, DebugLinesAppearAndGoAway) {
    GameObject* go = LineDrawer::DrawLine({1, 2, 0}, {4, 6, 0}, Color::Red(), 0.05f, 0.5f, "");
    auto* line = go->GetComponent<LineRenderer>();
    EXPECT_EQ(go->transform()->position(), (Vector3{1, 2, 0}));
    EXPECT_EQ(line->positions(), (std::vector<Vector3>{{1, 2, 0}, {4, 6, 0}}));
    EXPECT_EQ(line->startColor(), Color::Red());
    EXPECT_EQ(line->endColor(), Color::Red());
    EXPECT_FLOAT_EQ(line->startWidth(), 0.05f);
    EXPECT_FLOAT_EQ(line->endWidth(), 0.05f);
    EXPECT_EQ(line->sortingLayerName(), "Default");
    // The line object dies during the steps below, after which `go` and `line` may not be used.
    // The Ref can still be asked.
    Ref<GameObject> kept(go);
    // Checks at 0.4 and 0.6 seconds bracket the lifetime of 0.5.
    host.StepSeconds(0.4f);
    EXPECT_TRUE(kept);
    host.StepSeconds(0.2f);
    EXPECT_FALSE(kept);

    // The sides run up the left, along the top, down the right and back. The minimum and maximum
    // corners keep their z of -1 and 1, while the two corners in between get z 0.
    LineDrawer::DrawBounds({{0, 0, -1}, {2, 3, 1}}, Color::Green(), 0.1f, 1, "");
    std::vector<std::vector<Vector3>> drawn;
    for (auto* l : Lines()) drawn.push_back(l->positions());
    EXPECT_EQ(drawn, (std::vector<std::vector<Vector3>>{{{0, 0, -1}, {0, 3, 0}},
                                                        {{0, 3, 0}, {2, 3, 1}},
                                                        {{2, 3, 1}, {2, 0, 0}},
                                                        {{2, 0, 0}, {0, 0, -1}}}));
}

TEST_F(ViewHelpersTest, SortingLayerChangesAreAnnounced) {
    auto* layers = GameObject::Create("Layers")->AddComponent<LayersControl>();
    std::vector<std::string> seen;
    // The listener reads the name back from the component, so the new layer must be stored before
    // the event fires.
    layers->sortingLayerDidChange.AddListener([&] { seen.push_back(layers->sortingLayerName()); });
    layers->SetSortingLayer("Front");
    layers->SetSortingLayer("Back");
    EXPECT_EQ(seen, (std::vector<std::string>{"Front", "Back"}));
}
