/*
 * Checks timed visual changes by stepping a headless host frame by frame and reading scales,
 * alphas and loaded scene names. The scale animator and the fader are tested alone first; the
 * navigator tests then cover the bookkeeping of added scenes and a fade wrapped around a scene
 * change. Bounds in the middle of an animation are loose, because they depend on frame timing,
 * while end values are compared exactly or nearly so. Scene loads can take effect at once, but the
 * tests step frames before they expect an unload to show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/curve_animators.h"
#include "core/ui/scene_fader.h"
#include "core/ui/scene_transitions.h"
#include "engine/testing/test_host.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

using namespace engine;
using namespace Kestrova::Runtime::UI;
using engine::testing::TestHost;

namespace {

// The finish scale differs on each axis so that mixed-up components would show. As the start is
// zero, x is always twice the value of the curve.
class ScaleAnimatorTest : public ::testing::Test {
protected:
    TestHost host;
    ScaleAnimator* animator = nullptr;

    void Make(AnimationCurve curve) {
        animator = GameObject::Create("Badge")->AddComponent<ScaleAnimator>();
        animator->curve = std::move(curve);
        animator->startScale = {0, 0, 0};
        animator->finishScale = {2, 4, 1};
    }
    Vector3 Scale() const { return animator->transform()->localScale(); }
};

TEST_F(ScaleAnimatorTest, LinearCurveEndsExactlyOnTheFinishScale) {
    Make(AnimationCurve::Linear(0, 0, 1, 1));
    animator->Play();
    EXPECT_TRUE(animator->IsAnimating());
    // The two bounds ask for a curve value between a quarter and three quarters, which proves the
    // animation is under way without fixing the exact frame.
    host.StepSeconds(0.2f);
    EXPECT_GT(Scale().x, 0.5f);
    EXPECT_LT(Scale().x, 1.5f);
    ASSERT_TRUE(host.StepUntil([&] { return !animator->IsAnimating(); }, 60));
    // The last frame has to land on the finish scale itself, not on the last value sampled before
    // the end.
    EXPECT_FLOAT_EQ(Scale().x, 2);
    EXPECT_FLOAT_EQ(Scale().y, 4);
    EXPECT_FLOAT_EQ(Scale().z, 1);
}

TEST_F(ScaleAnimatorTest, OvershootingCurveScalesPastTheEnd) {
    // The middle key has the value 1.5, so x should rise to about 3 before it settles at 2. An
    // interpolation clamped to the end would never pass 2; the bound of 2.5 allows for frames that
    // miss the exact peak.
    Make(AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}}));
    animator->Play();
    float peak = 0;
    // The condition runs on each poll, so it also serves to record the highest scale seen.
    host.StepUntil([&] {
        peak = std::max(peak, Scale().x);
        return !animator->IsAnimating();
    }, 60);
    EXPECT_GT(peak, 2.5f);
    EXPECT_NEAR(Scale().x, 2, 1e-4);
}

TEST_F(ScaleAnimatorTest, SecondPlayLeavesTheRunningAnimationAlone) {
    Make(AnimationCurve::Linear(0, 0, 1, 1));
    animator->Play();
    host.Step(10);
    float before = Scale().x;
    // A second call must neither jump back to the start scale nor halt the run: x is unchanged
    // right after it and grows on the next frame.
    animator->Play();
    EXPECT_FLOAT_EQ(Scale().x, before);
    host.Step();
    EXPECT_GT(Scale().x, before);
}

TEST_F(ScaleAnimatorTest, StoppingOrDeactivatingClearsTheFlagSoItCanPlayAgain) {
    Make(AnimationCurve::Linear(0, 0, 1, 1));
    animator->Play();
    host.Step(3);
    animator->StopAllActions();
    EXPECT_FALSE(animator->IsAnimating());
    // Stopping leaves the scale where it was; it does not jump to the finish.
    float stopped = Scale().x;
    host.Step(3);
    EXPECT_FLOAT_EQ(Scale().x, stopped);

    animator->Play();
    host.Step(3);
    // Deactivating cuts the run short. If the flag stayed set, every later Play would be ignored
    // as a second call and the animator could not run again.
    animator->gameObject()->SetActive(false);
    animator->gameObject()->SetActive(true);
    EXPECT_FALSE(animator->IsAnimating());
    animator->Play();
    EXPECT_TRUE(animator->IsAnimating());
    EXPECT_TRUE(host.StepUntil([&] { return !animator->IsAnimating(); }, 60));
}

// ---- SceneFader ----

class SceneFaderTest : public ::testing::Test {
protected:
    TestHost host;

    static SceneFader* MakeFader(bool fadeIn, float speed, float initialAlpha = 0) {
        SceneFader* fader = nullptr;
        // The fader acts on its fields when it is enabled, so building is deferred until they have
        // been assigned.
        BuildDeferred([&] {
            auto* canvas = GameObject::CreateWith<RectTransform>("Canvas")->AddComponent<Canvas>();
            auto* image = GameObject::CreateWith<RectTransform>("Cover", canvas->transform())->AddComponent<Image>();
            // The alpha of 0.7 matches none of the alphas the tests expect, and the three colour
            // parts differ, so a fader that left the alpha alone or altered the colour would be
            // noticed.
            image->SetColor({0.2f, 0.3f, 0.4f, 0.7f});
            fader = canvas->gameObject()->AddComponent<SceneFader>();
            fader->fadeOutUIImage = image;
            fader->enableFadeIn = fadeIn;
            fader->fadeSpeed = speed;
            fader->initialAlpha = initialAlpha;
        });
        return fader;
    }
};

TEST_F(SceneFaderTest, WithoutFadeInShowsTheInitialAlphaKeepingTheColour) {
    SceneFader* fader = MakeFader(false, 0.8f, 0.25f);
    // Thirty frames give a fade that should not run enough time to show itself.
    host.Step(30);
    Image* image = fader->fadeOutUIImage.get();
    EXPECT_TRUE(image->enabled());
    EXPECT_FLOAT_EQ(image->color().a, 0.25f);
    EXPECT_FLOAT_EQ(image->color().r, 0.2f);
    EXPECT_FLOAT_EQ(image->color().b, 0.4f);
}

TEST_F(SceneFaderTest, FadesInOnEnableAndThenDisablesTheImage) {
    SceneFader* fader = MakeFader(true, 0.5f);
    Image* image = fader->fadeOutUIImage.get();
    host.Step(3);
    EXPECT_TRUE(image->enabled());
    EXPECT_GT(image->color().a, 0.8f);
    EXPECT_TRUE(host.StepUntil([&] { return !image->enabled(); }, 60));
    EXPECT_FLOAT_EQ(image->color().a, 0);
    EXPECT_FLOAT_EQ(image->color().g, 0.3f);
}

TEST_F(SceneFaderTest, FadeSceneCallsBackOnlyOnceCovered) {
    SceneFader* fader = MakeFader(false, 0.5f);
    Image* image = fader->fadeOutUIImage.get();
    std::vector<float> alphaAtCallback;
    // Records the alpha instead of setting a flag, so one list shows both how covered the screen
    // was at the call and how often the call came.
    fader->FadeScene([&] { alphaAtCallback.push_back(image->color().a); });
    // fadeSpeed acts as a duration in seconds: 0.25 s into a fade of 0.5 s the alpha is near one
    // half.
    host.StepSeconds(0.25f);
    EXPECT_TRUE(alphaAtCallback.empty());
    EXPECT_GT(image->color().a, 0.3f);
    EXPECT_LT(image->color().a, 0.7f);
    ASSERT_TRUE(host.StepUntil([&] { return !alphaAtCallback.empty(); }, 60));
    EXPECT_FLOAT_EQ(alphaAtCallback[0], 1);
    host.Step(5);
    EXPECT_EQ(alphaAtCallback.size(), 1u);
    // After fading out the image stays enabled, unlike after fading in, so the screen remains
    // covered while the callback changes the scene.
    EXPECT_TRUE(image->enabled());
}

TEST_F(SceneFaderTest, ZeroSpeedFadesAtOnce) {
    // A duration of zero has to jump straight to the end value in both directions, and the
    // callback must still arrive.
    SceneFader* fader = MakeFader(true, 0);
    Image* image = fader->fadeOutUIImage.get();
    host.Step(2);
    EXPECT_FALSE(image->enabled());
    EXPECT_FLOAT_EQ(image->color().a, 0);

    bool called = false;
    fader->FadeScene([&] { called = true; });
    host.Step(2);
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(image->color().a, 1);
}

TEST_F(SceneFaderTest, FadesOutSwitchesSceneAndTheNewSceneFadesIn) {
    // Statics let the scene builders work without captures, so no registered builder refers to a
    // local of this test. They are cleared below because their values survive into a repeated run
    // in the same process.
    static SceneFader* first = nullptr;
    static SceneFader* second = nullptr;
    first = second = nullptr;
    SceneManager::Register("FaderSceneA", [](Scene&) { first = MakeFader(false, 0.3f); });
    SceneManager::Register("FaderSceneB", [](Scene&) { second = MakeFader(true, 0.3f); });
    host.LoadScene("FaderSceneA");
    ASSERT_NE(first, nullptr);
    first->FadeScene([] { SceneManager::LoadScene("FaderSceneB"); });
    ASSERT_TRUE(host.StepUntil([] { return SceneManager::GetActiveScene()->name() == "FaderSceneB"; }, 120));
    ASSERT_NE(second, nullptr);
    Image* image = second->fadeOutUIImage.get();
    host.Step();
    // One frame after the switch the new scene is still mostly covered, so it does not flash up
    // before its own fade.
    EXPECT_GT(image->color().a, 0.5f);
    EXPECT_TRUE(host.StepUntil([&] { return !image->enabled(); }, 60));
}

// ---- SceneNavigator ----

class SceneNavigatorTest : public ::testing::Test {
protected:
    TestHost host;

    // The names must be registered before they are loaded. The builders are empty because only
    // names and load order matter here.
    void SetUp() override {
        for (const char* name : {"NavBase", "NavA", "NavB", "NavC"}) SceneManager::Register(name, [](Scene&) {});
        host.LoadScene("NavBase");
    }
    static std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) names.push_back(SceneManager::GetSceneAt(i)->name());
        return names;
    }
    // Pops a copy, so the navigator keeps its own stack; the names come out with the latest added
    // first.
    static std::vector<std::string> Stack(const SceneNavigator& n) {
        std::vector<std::string> names;
        for (auto copy = n.addedSceneNames(); !copy.empty(); copy.pop()) names.push_back(copy.top());
        return names;
    }
};

TEST_F(SceneNavigatorTest, OpenWithoutAnimatorLoadsAloneAtOnce) {
    SceneNavigator navigator(nullptr);
    navigator.AddScene("NavA", false);
    // A transition is asked for, but without an animator the load happens inside the call, with no
    // frame stepped. It also replaces the scene added before and empties the stack.
    navigator.OpenScene("NavB", true);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"NavB"});
    EXPECT_TRUE(Stack(navigator).empty());
}

TEST_F(SceneNavigatorTest, AddSceneLoadsANameOnlyOnce) {
    SceneNavigator navigator;
    navigator.AddScene("NavA", false);
    navigator.AddScene("NavA", false);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"NavBase", "NavA"}));
    (void)SceneManager::UnloadSceneAsync("NavA");
    host.Step(2);
    // NavA is already unloaded here, but the navigator goes by the names it has added and not by
    // what is loaded, so this loads nothing.
    navigator.AddScene("NavA", false);
    host.Step();
    EXPECT_EQ(Loaded(), std::vector<std::string>{"NavBase"});
}

TEST_F(SceneNavigatorTest, SwitchUnloadsEveryAddedSceneAndAddsTheNewOne) {
    SceneNavigator navigator;
    navigator.AddScene("NavA", false);
    navigator.AddScene("NavB", false);
    navigator.SwitchScene("NavC", false);
    // The stack is up to date as soon as the call returns, while the unloads need the frames
    // stepped next.
    EXPECT_EQ(Stack(navigator), std::vector<std::string>{"NavC"});
    host.Step(2);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"NavBase", "NavC"}));
}

TEST_F(SceneNavigatorTest, PrepareAddedScenesTakesOverLoadedScenes) {
    // Loaded without the navigator, which therefore knows nothing of NavA until PrepareAddedScenes
    // records every loaded scene except the named base.
    SceneManager::LoadScene("NavA", LoadSceneMode::Additive);
    SceneNavigator navigator;
    navigator.PrepareAddedScenes("NavBase");
    EXPECT_EQ(Stack(navigator), std::vector<std::string>{"NavA"});
    navigator.SwitchScene("NavB", false);
    host.Step(2);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"NavBase", "NavB"}));
}

TEST_F(SceneNavigatorTest, FadeTransitionCoversTheChangeAndRevealsTheNewScene) {
    auto* cover = GameObject::CreateWith<RectTransform>("Cover");
    // OpenScene replaces the loaded scene, and the cover would go with it in the middle of the
    // transition if it were not kept.
    DontDestroyOnLoad(cover);
    auto* group = cover->AddComponent<CanvasGroup>();
    auto* fade = cover->AddComponent<FadeTransitionAnimator>();
    fade->_containerCanvasGroup = group;
    fade->_fadeDuration = 0.3f;

    SceneNavigator navigator(fade);
    navigator.OpenScene("NavA", true);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"NavBase"});
    // Starts at a value that no fade produces, so a poll that never ran could not pass for a real
    // alpha.
    float alphaAtLoad = -1;
    ASSERT_TRUE(host.StepUntil([&] {
        // Read before the scene check, so the value kept at the end is the one from the poll in
        // which NavA was first active.
        alphaAtLoad = group->alpha();
        return SceneManager::GetActiveScene()->name() == "NavA";
    }, 60));
    EXPECT_FLOAT_EQ(alphaAtLoad, 1);
    EXPECT_TRUE(host.StepUntil([&] { return group->alpha() == 0; }, 60));
}

}  // namespace
