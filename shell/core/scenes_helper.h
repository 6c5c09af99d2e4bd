#pragma once
// Screen changes: every screen is a scene named after its SceneType member, opened through
// ScenesHelper::Open, optionally after the current scene's SceneFader has covered the screen.
//
//   Shell::ScenesHelper::Open(Shell::ScenesHelper::SceneType::MainMenuScene, true);
//
// SceneFader steps with unscaled frame time; a fadeSpeed of zero or less fades at once.

#include <functional>
#include <string>

#include "engine/core/engine.h"

namespace engine {
class Image;
}

namespace Shell {

class ScenesHelper {
public:
    enum class SceneType {
        None = 0,
        CheatScene = 1,
        MainMenuScene = 2,
        GameScene = 3,
        AllGamesScene = 4,
        GamePlanScene = 5,
        SettingsScene = 6,
        GameCompleteScene = 7,
        LevelCompleteScene = 8,
    };

    // The screen last passed to Open.
    static SceneType CurrentScene() { return s_currentScene; }
    // The member's name ("MainMenuScene"); "" for an unknown value.
    static std::string SceneName(SceneType sceneType);
    // Stores the screen at once; loads it after the active fader's fade-out when asked and one
    // exists, otherwise at once. None (logged) loads nothing.
    static void Open(SceneType sceneType, bool fadeAnimation);

private:
    static inline SceneType s_currentScene = SceneType::None;
};

class SceneFader : public engine::Component {
public:
    enum class FadeDirection { In = 0, Out = 1 };

    // Set by the scene builder. The image's direct children with UI images follow its opacity.
    engine::Ref<engine::Image> fadeOutUIImage;
    // Seconds of a full fade.
    float fadeSpeed = 0.8f;
    bool enableFadeIn = true;
    float initialAlpha = 0;
    bool waitForSpriteInGraphicComponentIsNotNull = false;

    void OnEnable() override;

    void FadeIn(std::function<void()> callback = {});
    // Covers the screen, then calls `callback`.
    void FadeScene(std::function<void()> callback);
    engine::Routine FadeCo(FadeDirection fadeDirection, std::function<void()> callback);
    engine::Routine Fade(FadeDirection fadeDirection);

    // The first active and enabled fader in the loaded scenes, or null.
    static SceneFader* FindActive();

private:
    // Moves `alpha` by one frame's share of the fade and shows it.
    void SetColorImage(float& alpha, FadeDirection fadeDirection);
    void ApplyAlpha(float alpha);
};

}  // namespace Shell
