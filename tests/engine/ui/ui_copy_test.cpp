// A run-time copy of a UI object draws as the original does, laid out the same, and takes only
// the engine's UI kinds.

#include <gtest/gtest.h>

#include <set>

#include "engine/ui/ui_copy.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace ui_test;
using engine::testing::TestHost;

namespace {

// A component that is no UI kind. MakeElement puts one on the element so that the test can see the
// copy leave it out.
class Marker : public Component {};

// Passing true takes in inactive objects as well, so a command drawn by mistake for "hidden" would
// be counted too.
std::set<uint64_t> IdsUnder(Transform* root) {
    std::set<uint64_t> ids;
    for (auto* g : root->gameObject()->GetComponentsInChildren<Graphic>(true)) ids.insert(g->InstanceId());
    return ids;
}

// The commands keep their order in the list, which lets the test pair the original's and the
// copy's by index. The pointers lead into list.commands, so the list must outlive them and stay
// unchanged.
std::vector<const DrawCommand*> CommandsOf(const DrawList& list, const std::set<uint64_t>& ids) {
    std::vector<const DrawCommand*> out;
    for (const auto& c : list.commands)
        if (ids.count(c.source_id)) out.push_back(&c);
    return out;
}

// An element with every kind it may carry: a faded group laid out in a column under a clipping
// mask, a sliced picture, a half-filled one, a text, a picture switched off and a hidden child.
RectTransform* MakeElement(Transform* parent) {
    RectTransform* element = MakeRect("element", parent, {300, 400}, {40, -60});
    GameObject* go = element->gameObject();
    go->AddComponent<Image>()->SetColor({0.2f, 0.4f, 0.6f, 1});
    go->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    go->AddComponent<RectMask2D>()->SetPadding({10, 0, 10, 0});
    auto* column = go->AddComponent<VerticalLayoutGroup>();
    column->SetPadding({20, 20, 30, 30});
    column->SetSpacing(12);
    column->SetChildControlWidth(true);
    column->SetChildControlHeight(true);
    column->SetChildForceExpandHeight(false);
    auto* icon = MakeGraphic<Image>("icon", element, {10, 10});
    icon->SetType(Image::Type::Sliced);
    icon->SetColor({1, 0, 0, 0.8f});
    icon->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(90);
    auto* bar = MakeGraphic<Image>("bar", element, {10, 10});
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    bar->SetFillAmount(0.5f);
    bar->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(40);
    auto* label = MakeGraphic<Text>("label", element, {10, 10});
    label->SetText("Novice");
    label->SetFontSize(40);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    // The preferred heights 90, 40 and 500 with two gaps of 12 come to 654, more than the
    // element's 400. The column therefore has to squeeze its children, and the copy must repeat
    // that result.
    label->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(500);
    auto* off = MakeGraphic<Image>("off", element, {10, 10});
    off->SetEnabled(false);
    // Ignoring the layout keeps this switched-off picture from taking a slot and a gap in the
    // column.
    off->gameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    auto* hidden = MakeGraphic<Image>("hidden", element, {10, 10});
    hidden->gameObject()->SetActive(false);
    go->AddComponent<Marker>();
    return element;
}

TEST(UiCopyTest, TheCopyDrawsAsTheOriginalAtTheSamePlaceAndKeepsOnlyUiKinds) {
    TestHost host;
    Canvas* canvas = MakeCanvas();
    RectTransform* left = MakeRect("left", canvas->transform(), {600, 800}, {-100, 0});
    // Both parents have the same size and position, so the copy falls on the original's own pixels
    // and the vertices and clip rectangles compare without an offset.
    RectTransform* right = MakeRect("right", canvas->transform(), {600, 800}, {-100, 0});
    RectTransform* element = MakeElement(left);
    host.Step();
    RectTransform* copy = CopyUiObject(element, right);
    ASSERT_NE(copy, nullptr);
    host.Step();

    DrawList list;
    list.Reset(1080, 1920);
    canvas->EmitDraw(list);
    const auto original = CommandsOf(list, IdsUnder(element));
    const auto copied = CommandsOf(list, IdsUnder(copy));
    ASSERT_EQ(original.size(), 4u) << "element, icon, bar, label";
    // Fatal, because the loop below indexes both lists by the original's size.
    ASSERT_EQ(copied.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        const DrawCommand& a = *original[i];
        const DrawCommand& b = *copied[i];
        SCOPED_TRACE(a.label);
        EXPECT_EQ(b.label, a.label);
        EXPECT_EQ(b.texture != nullptr, a.texture != nullptr);
        if (a.texture && b.texture) {
            // Pixels are compared rather than pointers, so the copy may hold a texture of its own.
            EXPECT_EQ(b.texture->rgba, a.texture->rgba);
        }
        EXPECT_EQ(b.clipped, a.clipped);
        EXPECT_EQ(b.clip, a.clip);
        EXPECT_EQ(b.indices, a.indices);
        ASSERT_EQ(b.vertices.size(), a.vertices.size());
        for (size_t v = 0; v < a.vertices.size(); ++v) {
            // Positions come out of layout arithmetic and get a small tolerance; texture
            // coordinates and colours must match exactly.
            EXPECT_NEAR(b.vertices[v].position.x, a.vertices[v].position.x, 1e-3f);
            EXPECT_NEAR(b.vertices[v].position.y, a.vertices[v].position.y, 1e-3f);
            EXPECT_EQ(b.vertices[v].uv, a.vertices[v].uv);
            EXPECT_EQ(b.vertices[v].color, a.vertices[v].color);
        }
    }
    EXPECT_FALSE(copy->gameObject()->GetComponent<Marker>()) << "a script is not a UI kind";
    // The raycast flag leaves no trace in the draw commands, so it is checked on the component.
    EXPECT_FALSE(copy->GetComponentInChildren<Text>()->raycastTarget());
    // A hidden child draws nothing either way, so its presence and its switched-off state are
    // checked by name.
    ASSERT_NE(copy->Find("hidden"), nullptr);
    EXPECT_FALSE(copy->Find("hidden")->gameObject()->activeSelf());
    EXPECT_EQ(CopyUiObject(nullptr, right), nullptr);
}

}  // namespace
