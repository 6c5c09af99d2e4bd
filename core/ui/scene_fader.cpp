/*
 * Runs fades as routines that move an image's alpha one step per frame. OnEnable starts a fade-in
 * or shows a fixed alpha, while FadeScene goes through FadeCo to run its callback after the
 * fade-out. Each step passes through SetColorImage, which advances the routine's own alpha by
 * reference, and ApplyAlpha, which clamps what is shown.
 */
#include "core/ui/scene_fader.h"

#include <algorithm>
#include <limits>

#include "engine/ui/image.h"

namespace Kestrova::Runtime::UI {

void SceneFader::OnEnable() {
    if (enableFadeIn) {
        StartRoutine(Fade(FadeDirection::In));
    } else {
        ApplyAlpha(initialAlpha);
    }
}

void SceneFader::FadeIn() { StartRoutine(Fade(FadeDirection::In)); }

void SceneFader::FadeScene(std::function<void()> callback) {
    StartRoutine(FadeCo(FadeDirection::Out, std::move(callback)));
}

engine::Routine SceneFader::FadeCo(FadeDirection direction, std::function<void()> callback) {
    co_await Fade(direction);
    if (callback) callback();
}

engine::Routine SceneFader::Fade(FadeDirection direction) {
    engine::Image* image = fadeOutUIImage.get();
    // A missing image does not end the routine: the steps still run, so FadeScene's callback is
    // still reached.
    if (!image) engine::Log::Error("SceneFader : No fade image is set; set fadeOutUIImage");
    if (direction == FadeDirection::Out) {
        float alpha = 0;
        if (image) image->SetEnabled(true);
        while (alpha < 1) {
            SetColorImage(alpha, direction);
            co_await engine::NextFrame();
        }
    } else {
        float alpha = 1;
        // A fader faded in before shows its image again for this fade.
        if (image) image->SetEnabled(true);
        while (alpha >= 0) {
            SetColorImage(alpha, direction);
            co_await engine::NextFrame();
        }
        // Fetched again because the image may have gone during the waits. A fade-out has no such
        // step, so its cover stays up.
        if (auto* img = fadeOutUIImage.get()) img->SetEnabled(false);
    }
}

void SceneFader::SetColorImage(float& alpha, FadeDirection direction) {
    // With fadeSpeed 0.8 and a frame of 0.016 s the step is 0.02, about 50 frames in all. Infinity
    // ends the loop after one step, and the clamp shows it as 0 or 1.
    float step = fadeSpeed > 0 ? engine::Time::deltaTime() / fadeSpeed : std::numeric_limits<float>::infinity();
    alpha += direction == FadeDirection::Out ? step : -step;
    ApplyAlpha(alpha);
}

void SceneFader::ApplyAlpha(float alpha) {
    engine::Image* image = fadeOutUIImage.get();
    if (!image) return;
    engine::Color c = image->color();
    c.a = std::clamp(alpha, 0.0f, 1.0f);
    image->SetColor(c);
}

}  // namespace Kestrova::Runtime::UI
