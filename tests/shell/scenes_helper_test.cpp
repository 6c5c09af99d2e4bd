/*
 * Runs scene changes with and without a fader, and checks how the fader moves its image's opacity
 * over time. SetUp registers two scenes that each create one object, so the active scene's name
 * shows whether a change has happened. MakeFader builds the fader with its images and activates
 * it, after which a test steps the host and reads colour, enabled flag and scene name. A fade-out
 * ends in a callback or a scene load, and a fade-in ends with the image disabled.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "shell/core/scenes_helper.h"

using namespace Shell;
using engine::testing::TestHost;
using Direction = SceneFader::FadeDirection;

namespace {

// The host is a member, so it already exists when SetUp registers the scenes, and each test gets a
// new one.
class ScenesHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneManager::Register("MainMenuScene", [](engine::Scene&) { engine::GameObject::Create("Menu"); });
        engine::SceneManager::Register("GameScene", [](engine::Scene&) { engine::GameObject::Create("Game"); });
    }

    // A fader over a full-screen image with one child image; created inactive so that the test
    // sets it up before its OnEnable.
    SceneFader* MakeFader(float speed, bool fadeIn = true, float initialAlpha = 0) {
        auto* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* holder = engine::GameObject::CreateWith<engine::RectTransform>("Fader", canvas->transform());
        holder->SetActive(false);
        image = holder->AddComponent<engine::Image>();
        image->SetColor({0.2f, 0.3f, 0.4f, 1});
        auto* child = engine::GameObject::CreateWith<engine::RectTransform>("Logo", holder->transform());
        childImage = child->AddComponent<engine::Image>();
        childImage->SetColor({1, 0, 0, 1});
        auto* fader = holder->AddComponent<SceneFader>();
        fader->fadeOutUIImage = image;
        fader->fadeSpeed = speed;
        fader->enableFadeIn = fadeIn;
        fader->initialAlpha = initialAlpha;
        // Activation comes last because the fade-in begins here; with a speed of zero or below it
        // also ends inside this call.
        holder->SetActive(true);
        return fader;
    }

    std::string Active() const { return engine::SceneManager::GetActiveScene()->name(); }

    TestHost host;
    // Both pointers refer to components of the latest MakeFader call and are not owned here.
    engine::Image* image = nullptr;
    engine::Image* childImage = nullptr;
};

TEST_F(ScenesHelperTest, OpensAtOnceWithoutAFaderOrWithoutFading) {
    host.LoadScene("GameScene");
    ScenesHelper::Open(ScenesHelper::SceneType::MainMenuScene, true);
    host.Step();
    EXPECT_EQ(ScenesHelper::CurrentScene(), ScenesHelper::SceneType::MainMenuScene);
    EXPECT_EQ(Active(), "MainMenuScene");

    MakeFader(0.8f);
    ScenesHelper::Open(ScenesHelper::SceneType::GameScene, false);
    host.Step();
    EXPECT_EQ(Active(), "GameScene");
}

TEST_F(ScenesHelperTest, FadesOutBeforeLoadingAndNamesTheTargetAtOnce) {
    host.LoadScene("GameScene");
    SceneFader* fader = MakeFader(0.5f);
    // A full fade at speed 0.5 takes about half a second, so one second surely ends it.
    host.StepSeconds(1);  // the fade-in
    ASSERT_FALSE(image->enabled());

    ScenesHelper::Open(ScenesHelper::SceneType::MainMenuScene, true);
    EXPECT_EQ(ScenesHelper::CurrentScene(), ScenesHelper::SceneType::MainMenuScene);
    EXPECT_TRUE(image->enabled());
    // 0.3 s over a speed of 0.5 gives an opacity near 0.6: above the 0.4 checked below, yet short
    // of full cover, so the old scene must still be active.
    host.StepSeconds(0.3f);
    EXPECT_EQ(Active(), "GameScene");
    EXPECT_GT(image->color().a, 0.4f);
    EXPECT_EQ(childImage->color(), image->color());  // children take the image's colour
    (void)fader;
    EXPECT_TRUE(host.StepUntil([this] { return Active() == "MainMenuScene"; }, 40));
}

TEST_F(ScenesHelperTest, EachStepMovesByUnscaledFrameTimeOverTheSpeed) {
    // With the time scale at zero, scaled time stands still, so progress can only come from
    // unscaled time.
    engine::Time::SetTimeScale(0);
    MakeFader(0.8f);
    host.Step();
    float before = image->color().a;
    host.Step();
    // One frame is 1/60 s, and 1/60 divided by 0.8 is 1/48. The whole fade needs about 48 steps,
    // which fits the limit of 60 below.
    EXPECT_NEAR(before - image->color().a, 1 / 48.0f, 1e-4f);
    EXPECT_TRUE(host.StepUntil([this] { return !image->enabled(); }, 60));
    engine::Time::SetTimeScale(1);
}

TEST_F(ScenesHelperTest, ZeroOrNegativeSpeedFadesAtOnce) {
    for (float speed : {0.0f, -1.0f}) {
        SCOPED_TRACE(speed);
        SceneFader* fader = MakeFader(speed);
        EXPECT_FALSE(image->enabled());  // faded in on enabling
        bool covered = false;
        fader->FadeScene([&covered] { covered = true; });
        // The callback has run before FadeScene returns, with no step in between.
        EXPECT_TRUE(covered);
        EXPECT_TRUE(image->enabled());
        EXPECT_GE(image->color().a, 1.0f);
        host.Step();
    }
}

TEST_F(ScenesHelperTest, WithoutFadeInShowsTheInitialOpacity) {
    MakeFader(0.8f, false, 0.5f);
    host.Step(3);
    EXPECT_TRUE(image->enabled());
    EXPECT_FLOAT_EQ(image->color().a, 0.5f);
    // The child began as opaque red and now has the parent's colour, opacity included.
    EXPECT_EQ(childImage->color(), (engine::Color{0.2f, 0.3f, 0.4f, 0.5f}));
}

TEST_F(ScenesHelperTest, FadeOutWaitsForTheSprite) {
    SceneFader* fader = MakeFader(0.1f, false, 0);
    fader->waitForSpriteInGraphicComponentIsNotNull = true;
    bool covered = false;
    fader->FadeScene([&covered] { covered = true; });
    // Thirty frames are half a second, five times the length of this fade, so an opacity still at
    // 0 means that it has not begun.
    host.Step(30);
    EXPECT_FALSE(covered);
    EXPECT_FLOAT_EQ(image->color().a, 0);
    image->SetSprite(engine::Sprite::Create(nullptr, {0, 0, 1, 1}));
    // Once a sprite is set, 0.1 s is about 6 frames, so 12 leave room for the start.
    EXPECT_TRUE(host.StepUntil([&covered] { return covered; }, 12));
    EXPECT_GE(image->color().a, 1.0f);
}

}  // namespace
