/*
 * Checks the order in which a frame's sprites and canvases become draw commands, and which of them
 * are culled or clipped. A test places unit sprites through the fixture, runs one frame and
 * compares the labels of the commands, listed from first drawn to last, with the expected names.
 * FakeCanvas puts canvas commands into the same list without a real UI. Layer names are shared
 * state that the fixture resets before and after each test, so a layer added in one test is
 * unknown in the next.
 */
#include <gtest/gtest.h>

#include <map>

#include "render_fixture.h"

using namespace engine;
using render_test::RenderFixture;
using Names = std::vector<std::string>;

namespace {

// Stands in for a UI canvas: one command labelled with its name.
class FakeCanvas : public CanvasDrawSource {
public:
    // A null camera makes the canvas an overlay, drawn after all cameras. Constructing the object
    // is enough for it to take part in the frame; the tests hand it to nothing else.
    FakeCanvas(std::string name, Camera* camera, int order, int layer = 0)
        : name_(std::move(name)), camera_(camera), order_(order), layer_(layer) {}
    Camera* TargetCamera() const override { return camera_.get(); }
    int SortingLayerValue() const override { return layer_; }
    int SortingOrder() const override { return order_; }
    bool IsDrawable() const override { return drawable; }
    void EmitDraw(DrawList& list) override {
        const Vector2 c[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        const Vector2 uv[4] = {};
        // AddQuad returns the command it made, which is how the label gets onto it.
        list.AddQuad(nullptr, c, uv, Color::White()).label = name_;
    }
    bool drawable = true;

private:
    std::string name_;
    Ref<Camera> camera_;
    int order_;
    int layer_;
};

class SortingTest : public RenderFixture {};

}  // namespace

TEST_F(SortingTest, LayerThenOrderThenDepthThenCreation) {
    SortingLayers::Add("Foreground");
    AddSprite("a", {0, 0, 0});
    AddSprite("fg", {0, 0, 0}, -5, "Foreground");
    AddSprite("order1", {0, 0, 0}, 1);
    AddSprite("b", {0, 0, 0});
    AddSprite("near", {0, 0, -5});
    AddSprite("far", {0, 0, 5});
    AddSprite("neg", {0, 0, 0}, -1);
    AddSprite("unknown", {0, 0, 0}, 0, "NoSuchLayer");

    // "fg" comes last despite its order of -5 because the layer is compared first. At equal layer
    // and order, z 5 is farther from the camera at z -10 and is drawn before z -5. "a", "b" and
    // "unknown" tie on all three, so they keep their order of creation; the unknown layer counts
    // as the default one.
    EXPECT_EQ(Labels(), (Names{"neg", "far", "a", "b", "unknown", "near", "order1", "fg"}));
    EXPECT_EQ(host.LogCount("unknown sorting layer 'NoSuchLayer'"), 1u);
    Labels();
    EXPECT_EQ(host.LogCount("unknown sorting layer 'NoSuchLayer'"), 1u) << "logged once";
}

TEST_F(SortingTest, LayerAddedAfterTheRendererNamedItIsPickedUp) {
    AddSprite("later", {0, 0, 0}, 0, "Top");
    AddSprite("plain", {0, 0, 0}, 10);
    // While "Top" is unknown, "later" sorts in the default layer, where order 0 precedes 10. Once
    // the layer exists it outranks the order, so the name must be looked up again after it was
    // set.
    EXPECT_EQ(Labels(), (Names{"later", "plain"}));
    SortingLayers::Add("Top");
    EXPECT_EQ(Labels(), (Names{"plain", "later"}));
}

TEST_F(SortingTest, SortingGroupSortsItsSubtreeAsOneUnit) {
    AddSprite("low", {0, 0, 0}, 4);
    auto* group_go = GameObject::Create("group");
    group_go->AddComponent<SortingGroup>()->SetSortingOrder(5);
    AddSprite("inside_high", {0, 0, 0}, 100, "Default", group_go->transform());
    AddSprite("inside_low", {0, 0, 0}, -100, "Default", group_go->transform());
    auto* inner_go = GameObject::Create("inner", group_go->transform());
    inner_go->AddComponent<SortingGroup>()->SetSortingOrder(-200);
    AddSprite("nested", {0, 0, 0}, 1000, "Default", inner_go->transform());
    AddSprite("mid", {0, 0, 0}, 6);

    // Seen from outside, the group has order 5 and fits between 4 and 6, whatever its members say.
    // Inside it, the nested group's -200 comes before -100 and 100; the 1000 of its own sprite
    // counts only within that nested group.
    EXPECT_EQ(Labels(), (Names{"low", "nested", "inside_low", "inside_high", "mid"}));

    group_go->GetComponent<SortingGroup>()->SetEnabled(false);
    // Without the outer group its children compete directly: the nested group at -200, then -100,
    // 4, 6 and 100.
    EXPECT_EQ(Labels(), (Names{"nested", "inside_low", "low", "mid", "inside_high"}));
}

TEST_F(SortingTest, CanvasesSortAmongRenderersAndOverlaysComeLast) {
    AddSprite("s0", {0, 0, 0}, 0);
    AddSprite("s2", {0, 0, 0}, 2);
    Camera* second = AddCamera("second", {0, 0, -10});
    second->SetDepth(1);
    // The second camera draws later because of its higher depth, and it shows the same sprites
    // again over the first picture.
    second->SetClearFlags(CameraClearFlags::Depth);
    FakeCanvas overlay_late("overlay3", nullptr, 3);
    FakeCanvas overlay_early("overlay-1", nullptr, -1);
    FakeCanvas between("canvas1", camera, 1);
    // Its order of -50 is compared only with what the second camera draws, so it follows all of
    // the first camera's commands.
    FakeCanvas on_second("second_canvas", second, -50);
    FakeCanvas hidden("hidden", camera, 1);
    hidden.drawable = false;

    const DrawList& list = Frame();
    Names labels;
    for (auto& c : list.commands) labels.push_back(c.label);
    EXPECT_EQ(labels, (Names{"s0", "canvas1", "s2", "second_canvas", "s0", "s2", "overlay-1", "overlay3"}));
    ASSERT_EQ(list.clears.size(), 1u) << "the second camera clears depth only";
    // An index of 0 places the clear ahead of the first command.
    EXPECT_EQ(list.clears[0].before_command, 0u);
    EXPECT_EQ(list.clears[0].area, (Rect{0, 0, 200, 400}));
}

TEST_F(SortingTest, CullingByLayerMaskAndByView) {
    auto* ui_layer = AddSprite("layer8", {0, 0, 0});
    ui_layer->gameObject()->SetLayer(8);
    AddSprite("default", {0, 0, 0});
    AddSprite("edge", {1.4f, 0, 0});      // half in view (view spans x -1..1)
    AddSprite("outside", {1.6f, 0, 0});   // wholly right of the view
    AddSprite("below", {0, -2.6f, 0});    // wholly below
    auto* off = AddSprite("disabled", {0, 0, 0});
    off->SetEnabled(false);
    AddSprite("empty", {0, 0, 0})->SetSprite(nullptr);

    // Each bit of the mask stands for one layer, so this shows everything except layer 8.
    camera->SetCullingMask(~(1 << 8));
    EXPECT_EQ(Labels(), (Names{"default", "edge"}));
    camera->SetCullingMask(1 << 8);
    EXPECT_EQ(Labels(), (Names{"layer8"}));
    camera->SetCullingMask(-1);
    camera->transform()->SetPosition({1.2f, 0, -10});
    // The view now spans x 0.2..2.2. The sprites at 0 reach to 0.5 and still show, and "outside"
    // covers 1.1..2.1; "below" stays out of view vertically.
    EXPECT_EQ(Labels(), (Names{"layer8", "default", "edge", "outside"}));
}

TEST_F(SortingTest, ViewportCamerasClearAndClipTheirRectangle) {
    camera->SetRect({0, 0.5f, 1, 0.5f});  // top half of the screen
    camera->SetBackgroundColor(Color::Red());
    AddSprite("s", {0, 0, 0});
    const DrawList& list = Frame();
    ASSERT_EQ(list.clears.size(), 1u);
    // The camera's rectangle is measured from the bottom of the screen and the draw list from the
    // top, so the upper half becomes rows 0..200.
    EXPECT_EQ(list.clears[0].area, (Rect{0, 0, 200, 200}));
    EXPECT_EQ(list.clears[0].color, Color::Red());
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_TRUE(list.commands[0].clipped);
    EXPECT_EQ(list.commands[0].clip, (Rect{0, 0, 200, 200}));
}

TEST_F(SortingTest, MasksClipTheRenderersTheyApplyTo) {
    // Two tiles, each a group with a unit-square mask and a 2x2 picture clipped to it.
    auto tile = [&](const std::string& name, float x) {
        auto* root = GameObject::Create(name);
        root->transform()->SetPosition({x, 0, 0});
        // The group confines the mask to its own tile. Both pictures are two units wide and reach
        // under the neighbour's mask, so a mask that leaked out would add to the clips checked
        // below.
        root->AddComponent<SortingGroup>();
        auto* mask_go = GameObject::Create(name + "_mask", root->transform());
        mask_go->AddComponent<SpriteMask>()->SetSprite(unit);
        auto* picture = AddSprite(name + "_picture", {x, 0, 0}, 0, "Default", root->transform());
        picture->transform()->SetLocalScale({2, 2, 1});
        picture->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    };
    tile("left", -0.5f);
    tile("right", 0.5f);
    AddSprite("unmasked", {0, 1, 0});
    AddSprite("inside_nothing", {0, 1, 0})->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    // A loose mask outside any group applies to renderers anywhere in its range.
    auto* loose = GameObject::Create("loose");
    loose->transform()->SetPosition({0, -1.5f, 0});
    auto* loose_mask = loose->AddComponent<SpriteMask>();
    loose_mask->SetSprite(unit);
    loose_mask->SetCustomRangeActive(true);
    loose_mask->SetBackSortingOrder(0);
    // Orders 0 to 10 are in range: the sprite at 5 is cut by the mask, while the one at 11 is
    // drawn whole.
    loose_mask->SetFrontSortingOrder(10);
    AddSprite("outside", {0, -1.5f, 0}, 5)->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    AddSprite("out_of_range", {0, -1.5f, 0}, 11)->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);

    const DrawList& list = Frame();
    std::map<std::string, std::vector<Rect>> clips;
    // A rectangle of -1s marks a command without a clip. One label can own several commands, as a
    // sprite shown outside a mask is drawn once per remaining band.
    for (auto& c : list.commands) clips[c.label].push_back(c.clipped ? c.clip : Rect{-1, -1, -1, -1});

    // The left mask covers x -1..0, y -0.5..0.5: pixels 0..100, 150..250 from the top.
    EXPECT_EQ(clips["left_picture"], (std::vector<Rect>{{0, 150, 100, 100}}));
    EXPECT_EQ(clips["right_picture"], (std::vector<Rect>{{100, 150, 100, 100}}));
    EXPECT_EQ(clips["unmasked"], (std::vector<Rect>{{-1, -1, -1, -1}}));
    EXPECT_EQ(clips.count("inside_nothing"), 0u) << "no mask applies, so nothing shows";
    // Outside the loose mask (pixels 50..150, 300..400): the bands above and beside it.
    EXPECT_EQ(clips["outside"], (std::vector<Rect>{{0, 0, 200, 300}, {0, 300, 50, 100}, {150, 300, 50, 100}}));
    EXPECT_EQ(clips["out_of_range"], (std::vector<Rect>{{-1, -1, -1, -1}}));
}
