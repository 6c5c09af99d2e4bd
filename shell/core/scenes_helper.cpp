/*
 * Changes scenes, with an optional fade that covers the screen first. Open hands the load as a
 * callback to the active fader, whose FadeScene starts a routine that runs Fade to its end and
 * then calls back. Fade moves the opacity once per frame through SetColorImage and ApplyAlpha. The
 * fader or its image may be destroyed during a wait, so both are tested again after each frame.
 */
#include "shell/core/scenes_helper.h"

#include "engine/ui/image.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;

// A free function with its arguments by value: the routine's frame holds them, so after the fade
// it can test the fader without going through a `this` that may be gone.
engine::Routine RunFade(engine::Ref<SceneFader> fader, SceneFader::FadeDirection direction,
                        std::function<void()> callback) {
    if (!fader) co_return;
    co_await fader->Fade(direction);
    // Also reached when Fade gave up for lack of an image, so the scene still loads; a destroyed
    // fader drops the callback.
    if (fader && callback) callback();
}
}  // namespace

std::string ScenesHelper::SceneName(SceneType sceneType) {
    switch (sceneType) {
        case SceneType::None: return "None";
        case SceneType::CheatScene: return "CheatScene";
        case SceneType::MainMenuScene: return "MainMenuScene";
        case SceneType::GameScene: return "GameScene";
        case SceneType::AllGamesScene: return "AllGamesScene";
        case SceneType::GamePlanScene: return "GamePlanScene";
        case SceneType::SettingsScene: return "SettingsScene";
        case SceneType::GameCompleteScene: return "GameCompleteScene";
        case SceneType::LevelCompleteScene: return "LevelCompleteScene";
    }
    return "";
}

void ScenesHelper::Open(SceneType sceneType, bool fadeAnimation) {
    s_currentScene = sceneType;
    std::string name = SceneName(sceneType);
    if (sceneType == SceneType::None || name.empty()) {
        Log::Error(Format("ScenesHelper : Open {0} names no scene", static_cast<int>(sceneType)));
        return;
    }
    // Captures the name by value because a fade may call this many frames after Open has returned.
    auto load = [name] { engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Single); };
    SceneFader* fader = SceneFader::FindActive();
    if (fader && fadeAnimation) fader->FadeScene(load);
    else load();
}

SceneFader* SceneFader::FindActive() {
    if (!engine::Engine::HasCurrent()) return nullptr;
    for (const auto& object : engine::Engine::Current().objects()) {
        if (!object || !object->activeInHierarchy() || object->destroying()) continue;
        for (auto* fader : object->GetComponents<SceneFader>())
            if (fader->isActiveAndEnabled()) return fader;
    }
    return nullptr;
}

void SceneFader::OnEnable() {
    if (enableFadeIn) {
        StartRoutine(FadeCo(FadeDirection::In, nullptr));
        return;
    }
    if (fadeOutUIImage) fadeOutUIImage->SetEnabled(true);
    ApplyAlpha(initialAlpha);
}

void SceneFader::FadeIn(std::function<void()> callback) { StartRoutine(FadeCo(FadeDirection::In, std::move(callback))); }

void SceneFader::FadeScene(std::function<void()> callback) {
    StartRoutine(FadeCo(FadeDirection::Out, std::move(callback)));
}

engine::Routine SceneFader::FadeCo(FadeDirection fadeDirection, std::function<void()> callback) {
    return RunFade(engine::Ref<SceneFader>(this), fadeDirection, std::move(callback));
}

engine::Routine SceneFader::Fade(FadeDirection fadeDirection) {
    engine::Ref<SceneFader> self(this);
    if (!fadeOutUIImage) {
        Log::Error("SceneFader : fadeOutUIImage not set; nothing to fade");
        co_return;
    }
    if (fadeDirection == FadeDirection::In) {
        float alpha = 1;
        while (alpha >= 0) {
            SetColorImage(alpha, fadeDirection);
            // SetColorImage has already jumped to the end value, so the fade finishes without
            // waiting a frame.
            if (fadeSpeed <= 0) break;
            co_await engine::NextFrame{};
            // `self` is tested first: once the component is gone, its members must not be read.
            if (!self || !fadeOutUIImage) co_return;
        }
        fadeOutUIImage->SetEnabled(false);
        co_return;
    }
    float alpha = 0;
    fadeOutUIImage->SetEnabled(true);
    // Waits without a time limit; the callback, and with it the scene load, waits too.
    if (waitForSpriteInGraphicComponentIsNotNull) {
        while (fadeOutUIImage && !fadeOutUIImage->sprite()) {
            co_await engine::NextFrame{};
            if (!self) co_return;
        }
        if (!fadeOutUIImage) co_return;
    }
    while (alpha < 1) {
        SetColorImage(alpha, fadeDirection);
        if (fadeSpeed <= 0) break;
        co_await engine::NextFrame{};
        if (!self || !fadeOutUIImage) co_return;
    }
}

void SceneFader::SetColorImage(float& alpha, FadeDirection fadeDirection) {
    float sign = fadeDirection == FadeDirection::In ? -1.0f : 1.0f;
    // Keeps zero out of the division below. With fadeSpeed 0.8 and a frame of 0.1 s each step is
    // 0.125, so a fade-out reaches 1 after 8 steps.
    if (fadeSpeed <= 0) alpha = fadeDirection == FadeDirection::In ? -1.0f : 1.0f;
    else alpha += sign * engine::Time::unscaledDeltaTime() / fadeSpeed;
    ApplyAlpha(alpha);
}

void SceneFader::ApplyAlpha(float alpha) {
    if (!fadeOutUIImage) return;
    engine::Color color = fadeOutUIImage->color();
    color.a = alpha;
    fadeOutUIImage->SetColor(color);
    // Children get the whole colour, not just the opacity, so their own tint is replaced by the
    // image's.
    for (engine::Transform* child : fadeOutUIImage->transform()->children())
        if (auto* image = child->gameObject()->GetComponent<engine::Image>()) image->SetColor(color);
}

}  // namespace Shell
