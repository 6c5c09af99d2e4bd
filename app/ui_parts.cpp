/*
 * Assembles the screens' shared UI from code: plain areas and labels, then buttons, switches,
 * progress bars and popup frames made of them, and at the top the whole canvas a screen is built
 * on. Nearly every part starts as an Area, whose anchors alone give its place and size until the
 * builder changes them. Builders return the component the caller goes on to configure, with its
 * links to child objects already set. Siblings draw in the order they are created, so the order of
 * calls inside a builder decides what covers what.
 */
#include "app/ui_parts.h"

#include "app/shell_popups.h"

#include "core/events/device_events_manager.h"
#include "core/popups/base_popup_vc.h"
#include "core/popups/popup_animators.h"
#include "core/ui/pointer_event_trigger.h"
#include "core/ui/safe_area.h"
#include "engine/assets/resources.h"
#include "quendle/framework/audio.h"
#include "shell/core/app_config.h"
#include "shell/ui/sound_components.h"
#include "shell/core/localization_manager.h"
#include "shell/ui/line_progress_vc.h"
#include "shell/ui/switch_control.h"

namespace app::ui {

using namespace engine;

// With a zero size delta the rect is exactly the region between the anchors: {0, 0} to {1, 1}
// fills the parent. If both anchors are the same point the rect has no size, and the caller has to
// set one, as MakeSwitch does. The cast holds because the object is created with a RectTransform
// as its transform.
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
    // Text takes no touches, so a caption never blocks the button or panel under it.
    label->SetRaycastTarget(false);
    label->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    return label;
}

constexpr float kCaptionMargin = 18;

Button* MakeButton(Transform* parent, const std::string& name, const std::string& caption, Vector2 min, Vector2 max,
                   Color color, Color ink, int size) {
    RectTransform* rt = Area(name, parent, min, max);
    rt->gameObject()->AddComponent<Image>()->SetColor(color);
    auto* button = rt->gameObject()->AddComponent<Button>();
    // Inside the button with a margin, smaller for a long word.
    Text* label = Label(rt, "Caption", caption, size);
    label->SetColor(ink);
    label->rectTransform()->SetOffsetMin({kCaptionMargin, kCaptionMargin / 3});
    label->rectTransform()->SetOffsetMax({-kCaptionMargin, -kCaptionMargin / 3});
    label->SetBestFit(true);
    label->SetBestFitMaxSize(size);
    // Multiplying first matters in whole numbers, since 3 / 5 alone would be 0. A size of 40 may
    // shrink to 24, and 36 to 21.
    label->SetBestFitMinSize(size * 3 / 5);
    return button;
}

Text* Localized(Text* text) {
    text->gameObject()->AddComponent<Shell::LocalizedText>();
    return text;
}

Button* Localized(Button* button) {
    // Takes the first Text found under the button, which for one from MakeButton is its caption; a
    // button without text is returned unchanged.
    if (auto* caption = button->GetComponentInChildren<Text>()) Localized(caption);
    return button;
}

SpritePtr RoundedSprite() {
    static SpritePtr sprite;
    static TexturePtr texture;
    SpritePtr whole = LoadSprite("Popups/popup_panel");
    if (!whole) return nullptr;
    // One sliced sprite is shared by all callers and rebuilt only when the loaded picture has a
    // different texture object, as after a reload, so the cache never hands out a sprite on an old
    // texture. The border keeps 40 pixels on each side unstretched, so the corners stay round at
    // any size. A failed load returns null and leaves the cache as it was.
    if (!sprite || texture != whole->texture) {
        texture = whole->texture;
        sprite = Sprite::Create(whole->texture, whole->rect, {0.5f, 0.5f}, 100, {40, 40, 40, 40});
    }
    return sprite;
}

Button* Round(Button* button) {
    if (auto* image = button->gameObject()->GetComponent<Image>()) {
        image->SetSprite(RoundedSprite());
        image->SetType(Image::Type::Sliced);
    }
    return button;
}

Component* MakePopupFrame(Component* (*addPopup)(GameObject*), const std::string& name, Transform* parent,
                          Vector2 bodyMin, Vector2 bodyMax, RectTransform*& body) {
    RectTransform* root = Area(name, parent, {0, 0}, {1, 1});
    root->gameObject()->AddComponent<CanvasGroup>();
    // The cast is unchecked: `addPopup` has to add a component derived from BasePopupVC to the
    // given object and return it, not null.
    auto* popup = static_cast<Kestrova::BasePopupVC*>(addPopup(root->gameObject()));
    auto* bg = Area("Background", root, {0, 0}, {1, 1})->gameObject()->AddComponent<Image>();
    bg->SetColor({0, 0, 0, 0.6f});
    bg->gameObject()->AddComponent<Kestrova::PointerEventTrigger>();
    popup->popupBg = bg;
    // Created after the dimmed background, so it draws over it. The caller gets it back through
    // `body` and puts the popup's contents there, which keeps them inside the part the scale
    // animator works on.
    body = Area("Body", root, bodyMin, bodyMax);
    auto* panel = body->gameObject()->AddComponent<Image>();
    panel->SetSprite(RoundedSprite());
    panel->SetType(Image::Type::Sliced);
    panel->SetColor(Palette::Panel());
    root->gameObject()->AddComponent<Kestrova::PopupScaleAnimator>()->popupBody = body;
    return popup;
}

Shell::SwitchControl* MakeSwitch(Transform* parent, const std::string& name, Vector2 anchor, Vector2 offset) {
    constexpr Vector2 kSize{170, 90};
    constexpr float kKnob = 74;
    RectTransform* rt = Area(name, parent, anchor, anchor);
    rt->SetSizeDelta(kSize);
    rt->SetAnchoredPosition(offset);
    rt->gameObject()->AddComponent<Image>()->SetSprite(LoadSprite("UI/pill"));
    rt->gameObject()->AddComponent<Button>()->SetTransition(Selectable::Transition::None);
    auto* control = rt->gameObject()->AddComponent<Shell::SwitchControl>();
    RectTransform* knob = Area("Knob", rt, {0.5f, 0.5f}, {0.5f, 0.5f});
    knob->SetSizeDelta({kKnob, kKnob});
    auto* knobImage = knob->gameObject()->AddComponent<Image>();
    knobImage->SetSprite(LoadSprite("UI/circle"));
    knobImage->SetRaycastTarget(false);
    control->_knob = knob;
    control->_bgDefault = rt;
    // The knob travels (170 - 90) / 2 = 40 to either side of the middle. At 40 its edge is at 40 +
    // 37 = 77 of the pill's half width of 85, so the gap at the end is 8, the same as above and
    // below the knob.
    control->_posOnX = (kSize.x - kSize.y) / 2;
    control->_posOffX = -(kSize.x - kSize.y) / 2;
    control->_colorOn = Palette::Accent();
    control->_colorOff = {0.78f, 0.79f, 0.82f, 1};
    return control;
}

Shell::LineProgressVC* MakeLineProgress(Transform* parent, const std::string& name, Vector2 min, Vector2 max,
                                        Color fillColor) {
    RectTransform* rt = Area(name, parent, min, max);
    auto* track = rt->gameObject()->AddComponent<Image>();
    track->SetSprite(LoadSprite("UI/pill"));
    track->SetColor({0.86f, 0.87f, 0.9f, 1});
    track->SetRaycastTarget(false);
    RectTransform* maskArea = Area("Mask", rt, {0, 0}, {1, 1});
    auto* mask = maskArea->gameObject()->AddComponent<RectMask2D>();
    auto* fill = Area("Fill", maskArea, {0, 0}, {1, 1})->gameObject()->AddComponent<Image>();
    fill->SetSprite(LoadSprite("UI/pill"));
    fill->SetColor(fillColor);
    fill->SetRaycastTarget(false);
    // Anchored and pivoted on the right edge of the mask area, so its 12 units lie inside that
    // edge and the mask does not cut them off.
    RectTransform* marker = Area("Marker", maskArea, {1, 0}, {1, 1});
    marker->SetSizeDelta({12, 0});
    marker->SetPivot({1, 0.5f});
    auto* markerImage = marker->gameObject()->AddComponent<Image>();
    markerImage->SetColor({1, 1, 1, 0.7f});
    markerImage->SetRaycastTarget(false);
    auto* progress = rt->gameObject()->AddComponent<Shell::LineProgressVC>();
    progress->rectMask2D = mask;
    progress->_rectTransform = maskArea;
    progress->_marker = marker;
    // Negative anchors put the numbers below the track: under one 50 high they start 10 units down
    // and end 80 down. They hang from the track and not from the mask area, which would clip them.
    Text* percents = Label(rt, "Percents", "0%", 40, {0, -1.6f}, {1, -0.2f});
    percents->SetColor(Palette::InkSoft());
    progress->_percentsLabel = percents;
    progress->_currentNumberLabel = Label(rt, "Current", "0", 40, {0, -1.6f}, {0.48f, -0.2f});
    progress->_currentNumberLabel->SetAlignment(TextAnchor::MiddleRight);
    progress->_totalNumberLabel = Label(rt, "Total", "0", 40, {0.52f, -1.6f}, {1, -0.2f});
    progress->_totalNumberLabel->SetAlignment(TextAnchor::MiddleLeft);
    return progress;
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
    // This way the canvas is never smaller than 1080 by 1920 units. A 1536 by 2048 screen (0.75)
    // matches the height and becomes 1440 by 1920; a 1080 by 2400 one (0.45) matches the width and
    // keeps 1080 by 2400. With no screen height the aspect falls back to 0.5625, equal to the
    // reference, and the width is matched.
    frame.scaler->SetMatchWidthOrHeight(aspect > 1080.0f / 1920.0f ? 1.0f : 0.0f);
    if (withBackground) {
        auto* bg = Area("Background", frame.canvas, {0, 0}, {1, 1})->gameObject()->AddComponent<Image>();
        bg->SetColor(Palette::Background());
        bg->SetRaycastTarget(false);
    }
    frame.safeArea = Area("SafeArea", frame.canvas, {0, 0}, {1, 1});
    frame.safeArea->gameObject()->AddComponent<Kestrova::Runtime::Utils::SafeAreaHelper>();
    frame.content = Area("Content", frame.safeArea, {0, 0}, {1, 1});
    // The family's tap cue, which every button of the loaded scenes gives on a click.
    GameObject* tapSound = GameObject::Create("TapSound");
    Ref<Shell::SoundEventsHandler> sounds(tapSound->AddComponent<Shell::SoundEventsHandler>());
    auto* tapListener = tapSound->AddComponent<Kestrova::Runtime::Managers::Events::BoolGameEventListener>();
    tapListener->SetEvent(Resources::Shared<Kestrova::Runtime::Managers::Events::BoolGameEvent>(GameScripts::kQuendleTapSoundKey));
    auto tap = Resources::LoadConfig<Shell::ImprovedSoundConfig>("Sounds/Configs/tap");
    // The event is shared by key and can outlive this screen, so the listener holds a Ref and
    // checks it before playing. The bool it carries is ignored: any raise plays the tap.
    tapListener->response.AddListener([sounds, tap](bool) {
        if (sounds) sounds->PlaySoundEffectWitDiscardSoundsInOneFrame(tap.get());
    });
    RectTransform* popupsParent = Area("Popups", frame.canvas, {0, 0}, {1, 1});
    frame.popups = frame.canvasObject->AddComponent<Kestrova::PopupsController>();
    frame.popups->popupsParent = popupsParent;
    AddShellPopups(*frame.popups);
    // From here on the layers lie above the content and the popups. This one is invisible but
    // still takes touches, and it is left switched on, so the screen has to turn off
    // `blockTouches` before its buttons or popups can be used.
    RectTransform* blocker = Area("BlockTouches", frame.canvas, {0, 0}, {1, 1});
    blocker->gameObject()->AddComponent<Image>()->SetColor(Color::Clear());
    frame.blockTouches = blocker->gameObject();
    RectTransform* faderRect = Area("Fader", frame.canvas, {0, 0}, {1, 1});
    auto* faderImage = faderRect->gameObject()->AddComponent<Image>();
    faderImage->SetColor({0.08f, 0.09f, 0.12f, 1});
    // The fader is the topmost layer and starts opaque, so it must not take touches itself;
    // blocking them is left to the layer below, which can be switched separately.
    faderImage->SetRaycastTarget(false);
    frame.fader = faderRect->gameObject()->AddComponent<Shell::SceneFader>();
    frame.fader->fadeOutUIImage = faderImage;
    frame.fader->fadeSpeed = 0.3f;
    frame.fader->enableFadeIn = false;
    frame.fader->initialAlpha = 1;
    return frame;
}

}  // namespace app::ui
