/*
 * Builds small scenes and checks the view extension helpers for bounds, child destruction, alpha,
 * pixel lookup and scrolling. A TestHost comes first in each test, since the objects live in its
 * engine and move on only when it is stepped. The scroll tests share a fixture that builds a view
 * and its content, then pick one free axis and compare the content's anchored position. Expected
 * values are plain geometry, so a change to the fixture's sizes shifts them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/utils/view_extensions.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_host.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

using namespace engine;
using namespace Kestrova::Runtime::Extensions;
using engine::testing::TestHost;

namespace {

// A sprite of `px` x `px` pixels shown at `ppu` pixels per unit, centred pivot.
SpritePtr MakeSprite(int px, float ppu) {
    return Sprite::Create(Texture::Create(px, px, Color::White()), {0, 0, float(px), float(px)}, {0.5f, 0.5f}, ppu);
}

// The sprite is 100 pixels at 100 per unit, so it covers one world unit: 0.5 to each side of its
// position.
SpriteRenderer* AddSprite(const char* name, Vector3 at, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(MakeSprite(100, 100));
    return r;
}

}  // namespace

// The disabled sprite at y 5 still counts and lifts the top to 5 + 0.5 = 5.5. The inactive one at
// x -10 doesn't, or the left edge would be -10.5.
TEST(GameObjectExtensionsTest, VisibleBoundsEncloseActiveRenderersEvenSwitchedOff) {
    TestHost host;
    SpriteRenderer* root = AddSprite("root", {0, 0, 0});
    AddSprite("right", {3, 0, 0}, root->transform());
    AddSprite("off", {0, 5, 0}, root->transform())->SetEnabled(false);
    AddSprite("hidden", {-10, 0, 0}, root->transform())->gameObject()->SetActive(false);
    Bounds b = GameObjectExtensions::FindVisibleBounds(root->gameObject());
    EXPECT_EQ(b.min, (Vector3{-0.5f, -0.5f, 0}));
    EXPECT_EQ(b.max, (Vector3{3.5f, 5.5f, 0}));

    // With no renderer to enclose, the result is an empty box at zero.
    Bounds none = GameObjectExtensions::FindVisibleBounds(GameObject::Create("bare"));
    EXPECT_EQ(none.center(), Vector3{});
    EXPECT_EQ(none.extents(), Vector3{});

    // Asked to, it draws the box: four red lines 0.1 wide, gone after 30 seconds.
    auto lines = [] {
        // Collected afresh on each call, because the line objects are destroyed later and kept
        // pointers would dangle. Only root objects are searched, so the drawn lines must have no
        // parent.
        std::vector<LineRenderer*> out;
        for (GameObject* go : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            if (auto* line = go->GetComponent<LineRenderer>()) out.push_back(line);
        return out;
    };
    // The earlier calls left out the second argument, so nothing may have been drawn yet.
    EXPECT_TRUE(lines().empty());
    GameObjectExtensions::FindVisibleBounds(root->gameObject(), true);
    ASSERT_EQ(lines().size(), 4u);
    // The first line climbs the left side, from the minimum corner to the maximum y.
    EXPECT_EQ(lines()[0]->positions(), (std::vector<Vector3>{{-0.5f, -0.5f, 0}, {-0.5f, 5.5f, 0}}));
    EXPECT_EQ(lines()[0]->startColor(), engine::Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(lines()[0]->startWidth(), 0.1f);
    // The two steps land at 29.5 and 30.5 seconds, half a second either side of the lines'
    // lifetime.
    host.StepSeconds(29.5f);
    EXPECT_EQ(lines().size(), 4u);
    host.StepSeconds(1.0f);
    EXPECT_TRUE(lines().empty());
}

namespace {
// Sweeps from inside Update, so the child count can be read in the same frame, before deferred
// destruction takes effect. The -1 means it hasn't run yet and also keeps it to a single sweep.
class ChildSweeper : public engine::Component {
public:
    int childrenSeen = -1;
    void Update() override {
        if (childrenSeen >= 0) return;
        GameObjectExtensions::DestroyAllChildren(transform(), false);
        childrenSeen = transform()->childCount();
    }
};
}  // namespace

TEST(GameObjectExtensionsTest, DestroysEveryChildAtOnceOrAtTheFrameEnd) {
    TestHost host;
    for (bool immediate : {true, false}) {
        engine::GameObject* parent = engine::GameObject::Create("parent");
        // A Ref turns false once its object is destroyed, which a raw pointer couldn't show.
        std::vector<engine::Ref<engine::GameObject>> kids;
        for (int i = 0; i < 3; ++i) kids.emplace_back(engine::GameObject::Create("kid", parent->transform()));
        // Gives one child a subtree of its own. The count below stays 3 because childCount covers
        // direct children only.
        engine::GameObject::Create("grandkid", kids[0]->transform());
        if (immediate) {
            GameObjectExtensions::DestroyAllChildren(parent->transform(), true);
        } else {
            auto* sweeper = parent->AddComponent<ChildSweeper>();
            host.Step();
            EXPECT_EQ(sweeper->childrenSeen, 3);  // still there during the frame
        }
        EXPECT_EQ(parent->transform()->childCount(), 0);
        for (auto& k : kids) EXPECT_FALSE(k) << immediate;
        engine::Destroy(parent);
    }
    // A null parent must be tolerated; the test passes if the call simply returns.
    GameObjectExtensions::DestroyAllChildren(nullptr, true);
}

TEST(SpriteExtensionsTest, AlphaSettersKeepTheColour) {
    TestHost host;
    SpriteRenderer* sprite = AddSprite("s", {});
    sprite->SetColor({0.2f, 0.4f, 0.6f, 1});
    SpriteRendererExtensions::SetAlpha(sprite, 0.25f);
    EXPECT_EQ(sprite->color(), (Color{0.2f, 0.4f, 0.6f, 0.25f}));

    auto* image = GameObject::CreateWith<RectTransform>("i")->AddComponent<Image>();
    image->SetColor({1, 0, 0, 1});
    ImageExtensions::SetAlpha(image, 0);
    EXPECT_EQ(image->color(), (Color{1, 0, 0, 0}));
}

TEST(SpriteExtensionsTest, PixelUnderAWorldPointCountsFromTheBottomLeft) {
    TestHost host;
    // 4 x 4 pixels at 4 per unit: one world unit around (10, 0).
    TexturePtr texture = Texture::Create(4, 4, Color::Clear());
    // The two marked corners differ in both row and column, so a lookup that flipped either axis
    // would miss them.
    texture->SetPixel(0, 3, {255, 0, 0, 255});  // bottom-left (rows run from the top)
    texture->SetPixel(3, 0, {0, 255, 0, 255});  // top-right
    GameObject* go = GameObject::Create("picture");
    go->transform()->SetPosition({10, 0, 0});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f}, 4));

    // The picture's left and bottom edges lie at 9.5 and -0.5. The point is 0.1 from both, and 0.1
    // * 4 = 0.4 falls in column 0, row 0 from the bottom.
    EXPECT_EQ(SpriteRendererExtensions::GetPixelColor(r, {9.6f, -0.4f, 0}), (Color{1, 0, 0, 1}));
    EXPECT_EQ(SpriteRendererExtensions::GetPixelColor(r, {10.4f, 0.4f, 0}), (Color{0, 1, 0, 1}));
    // Here 0.6 * 4 = 2.4 and 0.4 * 4 = 1.6 give column 2, row 1 from the bottom, a pixel left
    // clear.
    EXPECT_EQ(SpriteRendererExtensions::GetPixelColor(r, {10.1f, -0.1f, 0}), Color::Clear());
    EXPECT_EQ(SpriteRendererExtensions::GetPixelColor(r, {20, 0, 0}), Color::Clear());  // off the texture
}

namespace {

// A 400 x 400 view at the origin with a 400 x 2000 content and items placed in it.
class ScrollTest : public ::testing::Test {
protected:
    ScrollTest() {
        GameObject* viewObject = GameObject::CreateWith<RectTransform>("view");
        view = static_cast<RectTransform*>(viewObject->transform());
        view->SetSizeDelta({400, 400});
        scroll = viewObject->AddComponent<ScrollRect>();
        // Lets the content rest beyond its edges: the sideways test shifts content exactly as wide
        // as the view by -50.
        scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
        content = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("content", view)->transform());
        content->SetSizeDelta({400, 2000});
        scroll->SetContent(content);
    }
    RectTransform* Item(Vector2 at) {
        auto* item = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("item", content)->transform());
        item->SetSizeDelta({100, 100});
        item->SetAnchoredPosition(at);
        return item;
    }
    // Leaves exactly one axis free: vertical for true, horizontal for false.
    void Lock(bool vertical) {
        scroll->SetVertical(vertical);
        scroll->SetHorizontal(!vertical);
    }

    // Members are built before the constructor body runs, so the engine is there when the body
    // creates objects.
    TestHost host;
    RectTransform* view;
    RectTransform* content;
    ScrollRect* scroll;
};

}  // namespace

TEST_F(ScrollTest, ScrollToMovesOnlyAlongTheFreeAxis) {
    RectTransform* item = Item({50, -600});
    Lock(true);
    // Centring an item at y -600 takes +600, and the offset adds 10. The item's x of 50 is ignored
    // while sideways scrolling is off.
    ScrollRectExtensions::ScrollTo(scroll, item, false, {0, 10});
    EXPECT_EQ(content->anchoredPosition(), (Vector2{0, 610}));

    // Without this reset the y of 610 would survive the sideways scroll, which leaves y alone.
    content->SetAnchoredPosition({});
    Lock(false);
    ScrollRectExtensions::ScrollTo(scroll, item, false);
    EXPECT_EQ(content->anchoredPosition(), (Vector2{-50, 0}));
}

TEST_F(ScrollTest, AnimatedScrollEasesThereAndANewOneReplacesIt) {
    RectTransform* far = Item({0, -600});
    RectTransform* near = Item({0, -200});
    Lock(true);
    ScrollRectExtensions::ScrollTo(scroll, far, true);
    // Three frames must leave the scroll under way. Only the range is checked, so the easing curve
    // may change.
    host.Step(3);
    float midway = content->anchoredPosition().y;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 600);
    // Starts while the first scroll is still running. If that one kept going, it would pull the
    // content on towards 600 instead of resting at 200.
    ScrollRectExtensions::ScrollTo(scroll, near, true);
    host.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 200);
}

TEST_F(ScrollTest, MoveToVisibleLeavesVisibleChildrenAndClampsToTheOverflow) {
    Lock(true);
    // The item spans y 50 to 150, inside the view's -200 to 200, so nothing moves.
    ScrollRectExtensions::MoveToVisible(scroll, Item({0, 100}), false);
    EXPECT_EQ(content->anchoredPosition(), Vector2{});
    // Centring would need 900, more than the overflow allows. At 800 the item spans -150 to -50
    // and is fully in view.
    ScrollRectExtensions::MoveToVisible(scroll, Item({0, -900}), false);
    EXPECT_EQ(content->anchoredPosition(), (Vector2{0, 800}));  // half of 2000 - 400
}

// Each call must report its missing part once and return, first without a scroll rect, then with
// one that has neither content nor target.
TEST(ScrollRectExtensionsTest, MissingPartsAreLogged) {
    TestHost host;
    ScrollRectExtensions::ScrollTo(nullptr, nullptr, false);
    auto* scroll = GameObject::CreateWith<RectTransform>("view")->AddComponent<ScrollRect>();
    ScrollRectExtensions::MoveToVisible(scroll, nullptr, true);
    EXPECT_EQ(host.LogCount("ScrollRectExtensions : "), 2u);
}
