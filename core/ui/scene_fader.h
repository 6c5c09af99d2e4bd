#pragma once
// A full-screen image that fades the scene in when enabled and fades it out before a callback
// (typically a scene load).
//
//   fader->FadeScene([] { engine::SceneManager::LoadScene("Game"); });

#include <functional>

#include "engine/core/engine.h"

namespace engine {
class Image;
}

namespace Kestrova::Runtime::UI {

class SceneFader : public engine::Component {
public:
    // In: from covered to clear. Out: from clear to covered.
    enum class FadeDirection { In = 0, Out = 1 };

    engine::Ref<engine::Image> fadeOutUIImage;
    // Seconds of a full fade; zero or less fades within one frame.
    float fadeSpeed = 0.8f;
    bool enableFadeIn = true;
    // 0 to 1; shown when enabled without a fade-in.
    float initialAlpha = 0;

    void FadeIn();
    // Fades out, then calls `callback` (when not null).
    void FadeScene(std::function<void()> callback);
    engine::Routine FadeCo(FadeDirection direction, std::function<void()> callback);
    engine::Routine Fade(FadeDirection direction);
    // One step: moves `alpha` by a frame's share of the fade and shows it.
    void SetColorImage(float& alpha, FadeDirection direction);

    void OnEnable() override;

private:
    void ApplyAlpha(float alpha);
};

}  // namespace Kestrova::Runtime::UI
