// Flying and dragged copies of UI elements.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/sound/sounds_manager.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "app/rank_badge.h"
#include "shell/ui/move_obj_ac.h"
#include "shell/ui/random_sprites_fill_object_ac.h"
#include "tests/shell/ui/ui_support.h"

using namespace Shell;
using engine::Vector3;

namespace {

// Checks copies of UI elements that fly to a point or follow the pointer, and a particle burst
// sized from the camera. Flight builds the scene for the copy tests: a source element with a
// picture and a text child, and a mover with a one-second flight, scale 1.5 and alpha 0.5. A
// flight needs Setup first, which makes the clone, and then PlayAnimation; the tests step the
// host's clock and read the clone, the finish callback and what is left alive. The burst test uses
// no Flight and makes its own host and camera for each case.
struct Flight {
    Flight() {
        canvas = uikit_test::MakeScreenCanvas();
        source = app::ui::Area("Rank", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f});
        source->SetSizeDelta({200, 120});
        source->SetAnchoredPosition({-100, 0});
        source->gameObject()->AddComponent<engine::Image>()->SetColor({0.2f, 0.6f, 1, 1});
        // The text child shows what a copy takes along: a flying copy keeps it, while the drag
        // test has it removed.
        app::ui::Label(source, "Name", "Novice", 40);
        auto* area = app::ui::Area("Movers", canvas->transform(), {0, 0}, {1, 1});
        mover = area->gameObject()->AddComponent<MoveObjAC>();
        mover->_properties.time = 1;
        mover->_properties.scale = 1.5f;
        mover->_properties.alpha = 0.5f;
        host.Step();
    }
    float Alpha(engine::RectTransform* clone) const { return clone->gameObject()->GetComponent<engine::Image>()->color().a; }

    // As a member, the host is constructed before the constructor body runs, so it already exists
    // when the canvas is made, although it is declared further down.
    engine::testing::TestHost host;
    engine::Canvas* canvas = nullptr;
    engine::RectTransform* source = nullptr;
    MoveObjAC* mover = nullptr;
};

// Compares each axis separately; the default half unit absorbs rounding in positions measured in
// pixels.
bool Near(Vector3 a, Vector3 b, float eps = 0.5f) {
    return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.z - b.z) < eps;
}

TEST(MoveObjACTest, CloneFliesPulsingAndTheComponentGoesAtTheEnd) {
    Flight f;
    int finished = 0;
    const Vector3 end{900, 1500, 0};
    // The mover destroys its own object at the end, so a raw pointer could not be tested
    // afterwards. The Ref turns false once the object is gone.
    engine::Ref<engine::GameObject> moverObject(f.mover->gameObject());
    f.mover->Setup(f.source, end, [&finished] { ++finished; });
    engine::RectTransform* clone = f.mover->ClonedObjectRT();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(Near(clone->position(), f.source->position()));
    EXPECT_EQ(clone->rect().width, 200);
    EXPECT_EQ(clone->GetComponentInChildren<engine::Text>()->text(), "Novice");
    EXPECT_FALSE(clone->gameObject()->GetComponent<engine::Image>()->raycastTarget());
    f.mover->PlayAnimation();
    f.host.StepSeconds(0.5f);
    // Grown (the whole-flight scale tween, started later, leads) and faded.
    EXPECT_GT(clone->localScale().x, 1.3f);
    EXPECT_NEAR(f.Alpha(clone), 0.5f, 0.02f);
    // Now at 0.95 of the one-second flight, past the peak near 1.5. The next step, to 1.05,
    // crosses the end and triggers the callback.
    f.host.StepSeconds(0.45f);
    EXPECT_LT(clone->localScale().x, 1.2f);  // on its way back to 1
    f.host.StepSeconds(0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(moverObject);
    EXPECT_TRUE(f.source);  // the element itself stays
}

TEST(MoveObjACTest, ZeroTimeFliesAtOnceAndAKeptComponentIsOnlyEmptied) {
    Flight f;
    int finished = 0;
    f.mover->_properties.time = 0;
    // With this off, the component outlives the flight: the finish is still reported once, but
    // only the clone under it is removed.
    f.mover->SetDestroyAfterAimationFinish(false);
    f.mover->Setup(f.source, {10, 10, 0}, [&finished] { ++finished; });
    // With zero time the clone is at the end point as soon as this returns, before any frame; the
    // finish is checked a few frames later.
    f.mover->PlayAnimation();
    EXPECT_TRUE(Near(f.mover->ClonedObjectRT()->position(), {10, 10, 0}));
    f.host.Step(3);
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(f.mover);
    EXPECT_EQ(f.mover->transform()->childCount(), 0);
}

TEST(MoveObjACTest, TwoFlightsStartedTogetherFinishOnTheSecondClone) {
    Flight f;
    f.mover->SetDestroyAfterAimationFinish(false);
    f.mover->Setup(f.source, {0, 0, 0}, nullptr);
    // The next Setup replaces what ClonedObjectRT returns, so the first clone must be captured
    // here to be followed any further.
    engine::Ref<engine::RectTransform> first(f.mover->ClonedObjectRT());
    f.mover->PlayAnimation();
    f.mover->Setup(f.source, {1000, 0, 0}, nullptr);
    engine::Ref<engine::RectTransform> second(f.mover->ClonedObjectRT());
    f.mover->PlayAnimation();
    // At 0.9 seconds both flights are in their second half, where a clone normally shrinks back.
    // Only the second does, to below 1.3, while the first stays at 1.5 and alpha 0.5.
    f.host.StepSeconds(0.9f);
    // Both second halves act on the second clone; the first keeps its flight look.
    EXPECT_NEAR(first->localScale().x, 1.5f, 0.02f);
    EXPECT_NEAR(f.Alpha(first.get()), 0.5f, 0.02f);
    EXPECT_LT(second->localScale().x, 1.3f);
    // At 1.2 seconds both flights are over, and neither clone may be left behind on the component
    // that was kept.
    f.host.StepSeconds(0.3f);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

TEST(MoveObjACTest, PlaysItsSoundOnlyWhenItHasOne) {
    for (bool withSound : {false, true}) {
        Flight f;
        engine::GameObject::Create("Sounds")->AddComponent<Rezuvoro::Managers::Sounds::SoundsManager>();
        f.host.Step();
        // Clearing here makes the count below cover this flight alone. It is read with no frame in
        // between, so the sound must start inside PlayAnimation.
        engine::AudioSystem::ClearHistory();
        if (withSound) {
            auto sfx = std::make_shared<ImprovedSoundConfig>();
            sfx->audioClips = {engine::Resources::Load<engine::AudioClip>("Sounds/popup_show")};
            f.mover->_properties.sfx = sfx;
        }
        f.mover->Setup(f.source, {0, 0, 0}, nullptr)->PlayAnimation();
        EXPECT_EQ(engine::AudioSystem::History().size(), withSound ? 1u : 0u);
    }
}

TEST(DragACTest, CopyFollowsThePointerAtItsOffsetAndFliesBackToItsSlot) {
    Flight f;
    auto* drag = app::ui::Area("Drag", f.canvas->transform(), {0, 0}, {1, 1})->gameObject()->AddComponent<DragAC>();
    const Vector3 at = f.source->position();
    // The press lands 30 right of and 20 below the element's position, and the copy has to keep
    // that offset.
    engine::testing::Press(f.host, {at.x + 30, at.y - 20});
    // The type argument names the component to strip from the copy, so the label's text is missing
    // even when inactive objects are searched.
    drag->Setup<engine::Text>(f.source);
    ASSERT_NE(drag->ClonedObjectRT(), nullptr);
    EXPECT_EQ(drag->ClonedObjectRT()->GetComponentInChildren<engine::Text>(true), nullptr);  // removed
    drag->StartRoutine(drag->PlayDragBeginDefaultAnimation());
    f.host.StepSeconds(0.3f);
    EXPECT_NEAR(drag->ClonedObjectRT()->localScale().x, 1.1f, 0.01f);
    engine::testing::MoveTo(f.host, {at.x + 230, at.y + 80});
    drag->PlayOnDragAnimation();
    // The pointer went from (30, -20) to (230, 80) relative to the start, a move of (200, 100),
    // and the copy must have moved by the same amount instead of jumping to the pointer.
    EXPECT_TRUE(Near(drag->ClonedObjectRT()->position(), {at.x + 200, at.y + 100, 0}));
    int finished = 0;
    engine::Ref<engine::GameObject> dragObject(drag->gameObject());
    // The end animation destroys the component's own object, so drag must not be used after the
    // steps below; dragObject is tested instead.
    drag->StartRoutine(drag->PlayDragEndDefaultAnimation(at, [&finished] { ++finished; }));
    f.host.StepSeconds(0.3f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(dragObject);
    engine::testing::Release(f.host);
}

}  // namespace

namespace {

TEST(RandomSpritesFillObjectACTest, BurstIsSizedFromTheCameraAndAnEmptyListOnlyWaits) {
    struct Case {
        int textures;
    };
    for (Case c : {Case{2}, Case{0}}) {
        SCOPED_TRACE(c.textures);
        engine::testing::TestHost host;
        app::RegisterRankBadgeParts();
        auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(10);
        auto* burst = engine::GameObject::Create("Burst")->AddComponent<RandomSpritesFillObjectAC>();
        burst->_fillObjectParticlesPrefab = engine::Template{app::kRankBurstParticlesTemplate};
        burst->_particleSizeModifier = 0.5f;
        burst->_duration = 1;
        burst->_particleCount = 20;
        // Keeps the component after the end, so its list of systems can still be read at the
        // bottom of the loop.
        burst->notDestroyOnEnd = true;
        for (int i = 0; i < c.textures; ++i) burst->_textures.push_back(engine::Texture::Create(2, 2, engine::Color::White()));
        int ended = 0;
        burst->Setup([&ended] { ++ended; })->Play();
        EXPECT_FLOAT_EQ(RandomSpritesFillObjectAC::EmissionRadius(), 6);
        // One system per texture. With no textures the loop below checks nothing, but the end
        // callback must still come after the full duration.
        ASSERT_EQ(burst->ParticleSystems().size(), static_cast<size_t>(c.textures));
        for (const auto& system : burst->ParticleSystems()) {
            EXPECT_FLOAT_EQ(system->main().startSize, 1.2f * 0.5f);
            EXPECT_FLOAT_EQ(system->shape().radius, 6);
            // 20 particles over one second, shared by two systems, is 10 per second for each.
            EXPECT_FLOAT_EQ(system->emission().rateOverTime, 10);
            EXPECT_TRUE(system->isPlaying());
        }
        // The duration is 1: at 0.9 nothing has ended, at 1.1 the callback has run once.
        host.StepSeconds(0.9f);
        EXPECT_EQ(ended, 0);
        host.StepSeconds(0.2f);
        EXPECT_EQ(ended, 1);
        host.StepSeconds(0.6f);  // the end sequence's half second, then the systems go
        EXPECT_TRUE(burst->ParticleSystems().empty());
    }
}

}  // namespace
