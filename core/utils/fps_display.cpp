/*
 * Builds a canvas and a label under its own object in Awake, then feeds them each frame: Update
 * smooths the frame time, and LateUpdate turns it into text and fits the label to the current
 * screen size.
 */
#include "core/utils/fps_display.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Kestrova::Runtime::Utils {

void FPSDisplay::Awake() {
    engine::GameObject* overlay =
        engine::GameObject::CreateWith<engine::RectTransform>("FPSDisplayCanvas", transform());
    auto* canvas = overlay->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(32767);
    engine::GameObject* labelObject =
        engine::GameObject::CreateWith<engine::RectTransform>("FPSLabel", overlay->transform());
    auto* rect = static_cast<engine::RectTransform*>(labelObject->transform());
    // Anchors and pivot all sit at the top-left corner, so position zero pins the label there
    // whatever size LateUpdate gives it.
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetAnchoredPosition({0, 0});
    auto* text = labelObject->AddComponent<engine::Text>();
    text->SetAlignment(engine::TextAnchor::UpperLeft);
    text->SetColor(engine::Color(1, 1, 1, 0.5f));
    text->SetRaycastTarget(false);
    overlay_ = overlay;
    label_ = text;
}

void FPSDisplay::Update() {
    // Moves a tenth of the way towards the newest frame time. It starts from 0, so steady 20 ms
    // frames read 2 ms, then 3.8 ms, and the rate shows too high until it settles.
    deltaTime_ += (engine::Time::unscaledDeltaTime() - deltaTime_) * 0.1f;
}

std::string FPSDisplay::LabelText() const {
    float fps = 1.0f / deltaTime_;
    // Dividing by a zero frame time gives infinity, which fmt would print as "inf".
    std::string rate = std::isinf(fps) ? "Infinity" : fmt::format("{:.0f}", fps);
    return fmt::format("{:.1f} ms ({} fps)", deltaTime_ * 1000.0f, rate);
}

void FPSDisplay::LateUpdate() {
    engine::Text* text = label_.get();
    if (!text) return;
    int w = engine::Screen::width();
    // Two percent of the height in whole pixels, used for both the box and the font: 1080 gives
    // 21.
    int h = engine::Screen::height() * 2 / 100;
    text->rectTransform()->SetSizeDelta({static_cast<float>(w), static_cast<float>(h)});
    text->SetFontSize(h);
    text->SetText(LabelText());
}

void FPSDisplay::OnDestroy() {
    // Removing only the component: the label goes too (with the object it goes anyway).
    if (overlay_ && !gameObject()->destroying()) engine::Destroy(overlay_.get());
}

}  // namespace Kestrova::Runtime::Utils
