#include "app/ui_parts.h"

#include "core/events/device_events_manager.h"
#include "core/ui/safe_area.h"

namespace app::ui {

using namespace engine;

RectTransform* Area(const std::string& name, Transform* parent, Vector2 min, Vector2 max) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchorMin(min);
    rt->SetAnchorMax(max);
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, int size, Vector2 min, Vector2 max) {
    auto* label = Area(name, parent, min, max)->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetColor(Palette::Ink());
    label->SetRaycastTarget(false);
    label->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    return label;
}

Button* MakeButton(Transform* parent, const std::string& name, const std::string& caption, Vector2 min, Vector2 max,
                   Color color, Color ink, int size) {
    RectTransform* rt = Area(name, parent, min, max);
    rt->gameObject()->AddComponent<Image>()->SetColor(color);
    auto* button = rt->gameObject()->AddComponent<Button>();
    Label(rt, "Caption", caption, size)->SetColor(ink);
    return button;
}

ScreenFrame BuildScreenFrame(const std::string& name, bool withBackground) {
    ScreenFrame frame;
    GameObject::Create("DeviceEventsManager")->AddComponent<Kestrova::DeviceEventsManager>();
    frame.canvasObject = GameObject::CreateWith<RectTransform>(name + "Canvas");
    frame.canvas = static_cast<RectTransform*>(frame.canvasObject->transform());
    frame.canvasObject->AddComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    frame.scaler = frame.canvasObject->AddComponent<CanvasScaler>();
    frame.scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    frame.scaler->SetReferenceResolution({1080, 1920});
    // Wider than the reference: match the height; narrower: the width.
    const float aspect = Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 0.5625f;
    frame.scaler->SetMatchWidthOrHeight(aspect > 1080.0f / 1920.0f ? 1.0f : 0.0f);
    if (withBackground) {
        auto* bg = Area("Background", frame.canvas, {0, 0}, {1, 1})->gameObject()->AddComponent<Image>();
        bg->SetColor(Palette::Background());
        bg->SetRaycastTarget(false);
    }
    frame.safeArea = Area("SafeArea", frame.canvas, {0, 0}, {1, 1});
    frame.safeArea->gameObject()->AddComponent<Kestrova::Runtime::Utils::SafeAreaHelper>();
    frame.content = Area("Content", frame.safeArea, {0, 0}, {1, 1});
    RectTransform* popupsParent = Area("Popups", frame.canvas, {0, 0}, {1, 1});
    frame.popups = frame.canvasObject->AddComponent<Kestrova::PopupsController>();
    frame.popups->popupsParent = popupsParent;
    RectTransform* blocker = Area("BlockTouches", frame.canvas, {0, 0}, {1, 1});
    blocker->gameObject()->AddComponent<Image>()->SetColor(Color::Clear());
    frame.blockTouches = blocker->gameObject();
    RectTransform* faderRect = Area("Fader", frame.canvas, {0, 0}, {1, 1});
    auto* faderImage = faderRect->gameObject()->AddComponent<Image>();
    faderImage->SetColor({0.08f, 0.09f, 0.12f, 1});
    faderImage->SetRaycastTarget(false);
    frame.fader = faderRect->gameObject()->AddComponent<Shell::SceneFader>();
    frame.fader->fadeOutUIImage = faderImage;
    frame.fader->fadeSpeed = 0.3f;
    frame.fader->enableFadeIn = false;
    frame.fader->initialAlpha = 1;
    return frame;
}

}  // namespace app::ui
