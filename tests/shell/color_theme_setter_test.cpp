/*
 * Checks that an element with a ColorThemeSetter takes the colour its key has in the current
 * theme. The setter registers with SettingsManager, which repaints registered elements on a theme
 * switch. The fixture loads a startup scene, and tests create elements before or after startup
 * finishes, as both orders must end in the right colour.
 */
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "shell/core/color_theme_setter.h"
#include "shell/core/startup_manager.h"
#include "tests/shell/support/startup_scene.h"

using namespace Shell;
using engine::testing::TestHost;

namespace {

// These must match what the startup fixture's config gives text_main in the Default and Dark
// themes.
const engine::Color kLight{0.1f, 0.1f, 0.1f, 1};
const engine::Color kDark{0.9f, 0.9f, 0.9f, 1};

class ColorThemeSetterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene and the consent answers must be in place before the load, which sets startup
        // going.
        shell_test::RegisterStartupScene();
        shell_test::StoreConsentAnswers();
        host.LoadScene("SplashScene");
    }
    void TearDown() override {
        // Puts the theme back for the next test. The settings may not exist if startup never got
        // that far.
        if (auto* settings = SettingsManager::Instance()) settings->SwitchTheme(Theme::Default);
    }

    // Built as a template would be: fields set before the creation callbacks run.
    engine::Text* MakeText(const std::string& key) {
        engine::Text* text = nullptr;
        engine::BuildDeferred([&] {
            auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Label");
            text = go->AddComponent<engine::Text>();
            // White is neither theme colour, so an element that was never painted can be told
            // apart.
            text->SetColor(engine::Color::White());
            go->AddComponent<ColorThemeSetter>()->_colorKey = key;
        });
        return text;
    }

    void FinishStartup() {
        ASSERT_TRUE(host.StepUntil([] { return StartupManager::InstanceCreatedAndInitialized(); }));
    }

    TestHost host;
};

TEST_F(ColorThemeSetterTest, EarlyElementColoursOnceSettingsAreReadyAndFollowsThemeSwitches) {
    engine::Text* text = MakeText("text_main");
    host.Step();
    FinishStartup();
    EXPECT_EQ(text->color(), kLight);

    SettingsManager::Instance()->SwitchTheme(Theme::Dark);
    EXPECT_EQ(text->color(), kDark);

    text->gameObject()->SetActive(false);  // unregistered while inactive
    SettingsManager::Instance()->SwitchTheme(Theme::Default);
    // It missed the switch while inactive and keeps the dark colour.
    EXPECT_EQ(text->color(), kDark);
    text->gameObject()->SetActive(true);
    SettingsManager::Instance()->SwitchTheme(Theme::Default);
    EXPECT_EQ(text->color(), kLight);
}

TEST_F(ColorThemeSetterTest, ElementCreatedAfterStartUpColoursAtCreation) {
    FinishStartup();
    SettingsManager::Instance()->SwitchTheme(Theme::Dark);
    engine::SpriteRenderer* sprite = nullptr;
    engine::BuildDeferred([&] {
        auto* go = engine::GameObject::Create("Sprite");
        sprite = go->AddComponent<engine::SpriteRenderer>();
        go->AddComponent<ColorThemeSetter>()->_colorKey = "text_main";
    });
    // No frame is stepped in between, so the colour was set by the creation callbacks themselves.
    EXPECT_EQ(sprite->color(), kDark);
}

TEST_F(ColorThemeSetterTest, UnsetColourOrNoTargetIsReportedAndChangesNothing) {
    FinishStartup();
    engine::Text* text = MakeText("unset");
    EXPECT_TRUE(host.LogContains("Color for key unset not setted for current theme"));
    EXPECT_EQ(text->color(), engine::Color::White());

    auto* bare = engine::GameObject::Create("Bare")->AddComponent<ColorThemeSetter>();
    bare->_colorKey = "text_main";
    // Drops anything logged while the component was created, so the one message counted comes from
    // UpdateView.
    host.ClearLog();
    bare->UpdateView();
    EXPECT_EQ(host.LogCount("Component for set color not exist"), 1u);
}

TEST_F(ColorThemeSetterTest, DestroyedElementLeavesTheRegistry) {
    engine::Text* text = MakeText("text_main");
    FinishStartup();
    host.Step(2);
    // Compared with a count taken now, as the scene may have registered elements of its own.
    size_t registered = SettingsManager::Instance()->themeElementCount();
    engine::DestroyImmediate(text->gameObject());
    EXPECT_EQ(SettingsManager::Instance()->themeElementCount(), registered - 1);
    SettingsManager::Instance()->SwitchTheme(Theme::Dark);  // must not touch the destroyed element
}

}  // namespace
