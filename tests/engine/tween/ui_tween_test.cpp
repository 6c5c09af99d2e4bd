/*
 * Tweens the colour, alpha and anchored position of sprites and UI components in quarter-second
 * frames, and checks that a fade leaves the other channels alone and that a tween ends with its
 * component. The fixture offers one UI object and one world object, to which each test adds the
 * components it needs before it creates tweens and steps the host. Linear ease makes two frames
 * half of a one-second tween.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_host.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;
using engine::testing::TestHost;
using engine::testing::TestHostOptions;

namespace {

TestHostOptions QuarterSecondFrames() {
    TestHostOptions o;
    o.frame_dt = 0.25f;
    return o;
}

class UiTweenTest : public ::testing::Test {
  protected:
    // Declared ahead of the objects because members are initialised in order, and the engine has
    // to run before they are created.
    TestHost host{QuarterSecondFrames()};
    // Created with a RectTransform, which the cast before AnchorPos relies on.
    GameObject* ui = GameObject::CreateWith<RectTransform>("ui");
    GameObject* world = GameObject::Create("world");
};

// Adds the component and says how to tween it and read it back.
struct FadeCase {
    const char* name;
    // Returns the tween together with a function that reads the current alpha, so the loop can
    // treat all the component types alike.
    std::function<std::pair<Tween, std::function<float()>>(GameObject* ui, GameObject* world)> make;
};

TEST_F(UiTweenTest, FadesChangeOnlyTheAlpha) {
    const FadeCase cases[] = {
        {"sprite",
         [](GameObject*, GameObject* w) {
             auto* c = w->AddComponent<SpriteRenderer>();
             c->SetColor({1, 0.5f, 0.25f, 1});
             return std::pair{Tween::Fade(c, 0, 1),
                              std::function<float()>([c] { return c->color().a; })};
         }},
        {"image",
         [](GameObject* u, GameObject*) {
             auto* c = u->AddComponent<Image>();
             c->SetColor({1, 0.5f, 0.25f, 1});
             return std::pair{Tween::Fade(c, 0, 1),
                              std::function<float()>([c] { return c->color().a; })};
         }},
        {"text",
         [](GameObject* u, GameObject*) {
             // The label gets an object of its own, since ui already carries the Image from the
             // case before.
             auto* c = GameObject::CreateWith<RectTransform>("label", u->transform())
                           ->AddComponent<Text>();
             c->SetColor({1, 0.5f, 0.25f, 1});
             return std::pair{Tween::Fade(c, 0, 1),
                              std::function<float()>([c] { return c->color().a; })};
         }},
        {"canvas group",
         [](GameObject* u, GameObject*) {
             auto* c = u->AddComponent<CanvasGroup>();
             return std::pair{Tween::Fade(c, 0, 1),
                              std::function<float()>([c] { return c->alpha(); })};
         }},
    };
    // The cases share both objects and run in order; each fade completes in its four frames before
    // the next one begins.
    for (const auto& c : cases) {
        auto [tween, alpha] = c.make(ui, world);
        tween.SetEase(Ease::Linear);
        host.Step(2);
        EXPECT_FLOAT_EQ(alpha(), 0.5f) << c.name;
        host.Step(2);
        EXPECT_FLOAT_EQ(alpha(), 0) << c.name;
    }
    Image* image = ui->GetComponent<Image>();
    EXPECT_EQ(image->color(), Color(1, 0.5f, 0.25f, 0));
}

TEST_F(UiTweenTest, ColorsAndAnchoredPositions) {
    auto* sprite = world->AddComponent<SpriteRenderer>();
    auto* image = ui->AddComponent<Image>();
    Tween::ToColor(sprite, Color::Black(), 1).SetEase(Ease::Linear);
    // Both start out white. Black keeps alpha at 1, while this end value has alpha 0, so halfway
    // the image's alpha must be 0.5 too.
    Tween::ToColor(image, {0, 0, 0, 0}, 1).SetEase(Ease::Linear);
    auto* rect = static_cast<RectTransform*>(ui->transform());
    Tween::AnchorPos(rect, {100, -50}, 1).SetEase(Ease::Linear);
    host.Step(2);
    EXPECT_EQ(sprite->color(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(image->color(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(rect->anchoredPosition(), Vector2(50, -25));
    // Colour tweens are found by the component and anchor tweens by the RectTransform, although
    // both sit on the same object.
    EXPECT_EQ(Tween::KillTweensOf(image, TweenProperty::Color), 1);
    EXPECT_EQ(Tween::KillTweensOf(rect, TweenProperty::AnchorPos), 1);
}

TEST_F(UiTweenTest, TheComponentIsTheTarget) {
    auto* image = ui->AddComponent<Image>();
    Tween fade = Tween::Fade(image, 0, 1);
    host.Step();
    DestroyImmediate(image);  // the object stays
    host.Step(4);
    EXPECT_FALSE(fade.IsActive());

    // Cleared first so that the message found below can only come from the null call. The cast
    // there picks the overload, which a bare nullptr would leave open.
    host.ClearLog();
    EXPECT_FALSE(Tween::Fade(static_cast<SpriteRenderer*>(nullptr), 0, 1).IsActive());
    EXPECT_TRUE(host.LogContains("Tween : Fade on a null object"));
}

}  // namespace
