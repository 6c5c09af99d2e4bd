// Small shell components: the tablet scaler, the activators and the distance-driven text.
#include <gtest/gtest.h>

#include "core/utils/screen_helper.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "shell/ui/small_components.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

TEST(TabletsScalerTest, OnlyATabletShrinksTheObject) {
    struct Case {
        const char* name;
        int w, h;
        float dpi;
        float scale;
    };
    // The diagonals come to about 5.0, 12.8 and 25.8 inches (for the tablet, 2560 pixels at 200
    // dpi). The last screen is the largest of the three and still keeps its scale, because its
    // sides are 2.17 to 1: size alone does not make a tablet.
    for (Case c : {Case{"phone", 1080, 1920, 440, 1}, Case{"tablet", 1536, 2048, 200, 0.8f},
                   Case{"long phone, large screen", 1080, 2340, 100, 1}}) {
        SCOPED_TRACE(c.name);
        engine::testing::TestHost host({.screen_width = c.w, .screen_height = c.h, .dpi = c.dpi});
        // The diagonal is kept outside the host, so it has to be reset for each new screen, or a
        // case would be judged by the size of the one before.
        Kestrova::Runtime::Utils::ScreenHelper::ResetScreenDiagonal();
        auto* go = GameObject::Create("Panel");
        // Starting from 2 and not 1 shows that the factor multiplies the object's own scale: 2 *
        // 0.8 = 1.6 on the tablet.
        go->transform()->SetLocalScale({2, 2, 2});
        // The scale changes while the component is being added, as no frame runs before the
        // checks.
        go->AddComponent<Shell::TabletsScaler>();
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2 * c.scale);
        EXPECT_FLOAT_EQ(go->transform()->localScale().z, 2 * c.scale);
    }
    // Reset once more, so that the last case's screen does not carry over into later tests.
    Kestrova::Runtime::Utils::ScreenHelper::ResetScreenDiagonal();
}

TEST(GameObjectsActivatorTest, SetsEachListedObjectAndTheStoreActivatorPicksByClass) {
    engine::testing::TestHost host;
    auto* on = GameObject::Create("On");
    auto* off = GameObject::Create("Off");
    // Each object begins in the opposite of its listed state, so both entries have a visible
    // effect.
    on->SetActive(false);
    auto* holder = GameObject::Create("Holder");
    auto* activator = holder->AddComponent<Shell::YandexGamesGameObjectsActivator>();
    activator->_objectsToChangeActiveState = {{on, true}, {off, false}};
    auto* byStore = holder->AddComponent<Shell::GameObjectsActivatorByStoreType>();
    byStore->Use();  // no store: nothing
    EXPECT_FALSE(on->activeSelf());
    // The class given as the template argument chooses the activator, which sits on the same
    // object as the store activator.
    byStore->TryUse<Shell::YandexGamesGameObjectsActivator>();
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());

    // This object has no activator of the requested class, so the call logs an error that names
    // the object and carries on.
    auto* bare = GameObject::Create("Bare")->AddComponent<Shell::GameObjectsActivatorByStoreType>();
    bare->TryUse<Shell::YandexGamesGameObjectsActivator>();
    EXPECT_TRUE(host.LogContains("GameObjectsActivatorByStoreType : TryUse goActivator is null!"));
    EXPECT_TRUE(host.LogContains("to Bare and try again!"));
}

// A text whose alpha and font size depend on its distance to a target. The range is 100 units and
// the size runs from 20 to 40, so the expected values are easy to work out by hand.
struct DistanceTextFixture : ::testing::Test {
    engine::testing::TestHost host;
    Shell::ChangeTextParamsByDistanceFromObj* component = nullptr;
    Text* text = nullptr;
    RectTransform* target = nullptr;

    void SetUp() override {
        BuildDeferred([&] {
            auto* root = static_cast<RectTransform*>(ui_test::MakeCanvas()->transform());
            text = ui_test::MakeGraphic<Text>("Label", root, {100, 40});
            target = ui_test::MakeRect("Target", root, {10, 10});
            component = text->gameObject()->AddComponent<Shell::ChangeTextParamsByDistanceFromObj>();
            component->_tmpTextForChangeAlpha = text;
            component->_distanceFrom0To1Alpha = 100;
            component->_minSize = 20;
            component->_maxSize = 40;
            component->SetTargetObj(target);
        });
        host.Step();
    }
    // Places the target relative to the text in world space, then runs one frame so that the
    // component takes up the new distance.
    void TargetAt(float x, float y) {
        Vector3 p = text->transform()->position();
        target->SetPosition({p.x + x, p.y + y, p.z + 500});  // z is not counted
        host.Step();
    }
};

TEST_F(DistanceTextFixture, OpaqueAndLargeAtTheTargetFadingToTheEdgeThenKept) {
    struct Case {
        float x, y;
        float alpha;
        int size;
    };
    // At (30, 40) the distance is 50, half the range: alpha 1 - 0.5 = 0.5 and size 20 + 20 * 0.5 =
    // 30. At 60 they are 0.4 and 28. Exactly 100 still counts as within the range. The order
    // matters: the case at 300 expects what the case at 60 left behind.
    for (Case c : {Case{0, 0, 1, 40}, Case{30, 40, 0.5f, 30}, Case{100, 0, 0, 20}, Case{60, 0, 0.4f, 28},
                   Case{300, 0, 0.4f, 28}}) {  // beyond the range: the last state stays
        SCOPED_TRACE(c.x);
        TargetAt(c.x, c.y);
        EXPECT_NEAR(text->color().a, c.alpha, 1e-4);
        EXPECT_EQ(text->fontSize(), c.size);
    }
}

TEST_F(DistanceTextFixture, AZeroRangeIsLoggedOnceAndChangesNothing) {
    // Begins half way, so that an unchanged text can be told from either end of the range.
    TargetAt(30, 40);
    component->_distanceFrom0To1Alpha = 0;
    TargetAt(0, 0);
    host.Step(3);
    // Four frames ran with the zero range, one in TargetAt and three here, and they gave a single
    // message.
    EXPECT_EQ(host.LogCount("_distanceFrom0To1Alpha must be above 0"), 1u);
    EXPECT_NEAR(text->color().a, 0.5f, 1e-4);
    EXPECT_EQ(text->fontSize(), 30);
}

// Two empty classes are enough, because the controller tells animations apart by their type.
class SparkAC : public Shell::BaseAC {};
class GlowAC : public Shell::BaseAC {};

TEST(AnimationsControllerTest, CountsCreatedAnimationsUntilTheyEnd) {
    engine::testing::TestHost host;
    for (const char* name : {"Tests/Spark", "Tests/Glow"}) {
        // The builder takes the name by value, since it runs later, when the loop variable is
        // gone.
        Templates::Register(name, [name](Transform* parent) {
            auto* go = GameObject::Create(name, parent);
            // A short delay lets a played Spark disappear well within the second that the test
            // waits.
            if (std::string(name) == "Tests/Spark") go->AddComponent<SparkAC>()->delayBeforeDestroy = 0.1f;
            else go->AddComponent<GlowAC>();
            return go;
        });
    }
    auto* holder = GameObject::Create("Animations");
    auto* controller = holder->AddComponent<Shell::AnimationsController>();
    controller->_animationsParent = holder->transform();
    controller->_animationsPrefabs = {Shell::AnimationTemplate::Of<SparkAC>("Tests/Spark"),
                                      Shell::AnimationTemplate::Of<GlowAC>("Tests/Glow")};
    // Without a parent argument the new animation goes under _animationsParent. The call further
    // down passes its own parent, which is used instead.
    SparkAC* first = controller->Create<SparkAC>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform()->parent(), holder->transform());
    auto* elsewhere = GameObject::Create("Elsewhere");
    EXPECT_EQ(controller->Create<SparkAC>(elsewhere->transform())->transform()->parent(), elsewhere->transform());
    ASSERT_TRUE(controller->Create<GlowAC>());
    EXPECT_EQ(controller->Create<Shell::UniversalEffectsAC>(), nullptr);  // no such template
    // Animations count from their creation, before Play. The Spark under the other parent is
    // included, and asking for the base class counts both kinds: 2 + 1 = 3. The failed Create
    // added nothing.
    EXPECT_EQ(controller->GetIsPlayingCount<SparkAC>(), 2);
    EXPECT_EQ(controller->GetIsPlayingCount<GlowAC>(), 1);
    EXPECT_EQ(controller->GetIsPlayingCount<Shell::BaseAC>(), 3);

    first->SetupAnimation(nullptr);
    first->Play();
    host.StepSeconds(1);
    // The Spark that was played has gone. The other Spark and the Glow were never played, so they
    // remain and still count.
    EXPECT_EQ(controller->GetIsPlayingCount<SparkAC>(), 1);
    EXPECT_EQ(controller->GetIsPlayingCount<GlowAC>(), 1);
}

}  // namespace
