#pragma once
// Building blocks of the screens' and popups' layouts: rects anchored to a share of their
// parent, labels, buttons, and the per-scene frame every screen shares (overlay canvas scaled
// for a portrait phone, safe area, touch blocker, fader, popups controller, back key).

#include <string>

#include "core/popups/popups_controller.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "shell/core/scenes_helper.h"

namespace Shell {
class LineProgressVC;
class SwitchControl;
}  // namespace Shell

namespace app::ui {

// The one colour theme of the screens.
struct Palette {
    static engine::Color Background() { return {0.96f, 0.95f, 0.92f, 1}; }
    static engine::Color Panel() { return {1, 1, 1, 1}; }
    static engine::Color Ink() { return {0.17f, 0.17f, 0.17f, 1}; }
    static engine::Color InkSoft() { return {0.42f, 0.42f, 0.42f, 1}; }
    static engine::Color Accent() { return {0.24f, 0.55f, 1, 1}; }
    static engine::Color AccentSoft() { return {0.86f, 0.91f, 0.99f, 1}; }
    static engine::Color Good() { return {0.27f, 0.62f, 0.35f, 1}; }
    static engine::Color OnAccent() { return {1, 1, 1, 1}; }
};

// A rect spanning a share of its parent: anchors from `min` to `max`, no offsets.
engine::RectTransform* Area(const std::string& name, engine::Transform* parent, engine::Vector2 min,
                            engine::Vector2 max);
engine::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text, int size,
                    engine::Vector2 min = {0, 0}, engine::Vector2 max = {1, 1});
engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const std::string& caption,
                           engine::Vector2 min, engine::Vector2 max, engine::Color color = Palette::AccentSoft(),
                           engine::Color ink = Palette::Ink(), int size = 44);

// A text given a key shows the key's translation once the localization is ready, and follows a
// change of language; a button's caption the same. A screen opened directly is built before the
// localization manager exists.
engine::Text* Localized(engine::Text* text);
engine::Button* Localized(engine::Button* button);

// A rounded, nine-sliced white picture to tint; `Round` puts it on a button's picture.
engine::SpritePtr RoundedSprite();
engine::Button* Round(engine::Button* button);

// A popup's root with its canvas group, the dimmed background that takes taps, a rounded body
// and the scale animator. Returns the root's popup component.
engine::Component* MakePopupFrame(engine::Component* (*addPopup)(engine::GameObject*), const std::string& name,
                                  engine::Transform* parent, engine::Vector2 bodyMin, engine::Vector2 bodyMax,
                                  engine::RectTransform*& body);
template <class TPopup>
TPopup* MakePopup(const std::string& name, engine::Transform* parent, engine::Vector2 bodyMin,
                  engine::Vector2 bodyMax, engine::RectTransform*& body) {
    auto add = [](engine::GameObject* go) -> engine::Component* { return go->AddComponent<TPopup>(); };
    return static_cast<TPopup*>(MakePopupFrame(add, name, parent, bodyMin, bodyMax, body));
}

// An on/off switch of a fixed size centred at `anchor` of its parent (shifted by `offset`): a
// pill that changes colour and a knob that slides.
Shell::SwitchControl* MakeSwitch(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                                 engine::Vector2 offset = {0, 0});

// A progress bar filling `min`..`max` of its parent: a track, a fill revealed by a RectMask2D,
// a marker riding the fill's edge and a percent label under the bar. The caller calls Setup.
Shell::LineProgressVC* MakeLineProgress(engine::Transform* parent, const std::string& name, engine::Vector2 min,
                                        engine::Vector2 max, engine::Color fillColor = Palette::Accent());

// What every screen's builder starts from.
struct ScreenFrame {
    engine::GameObject* canvasObject = nullptr;
    engine::RectTransform* canvas = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    engine::RectTransform* safeArea = nullptr;
    engine::RectTransform* content = nullptr;  // inside the safe area, below popups and fader
    engine::GameObject* blockTouches = nullptr;
    Shell::SceneFader* fader = nullptr;
    Kestrova::PopupsController* popups = nullptr;
};

// The canvas (reference 1080x1920, matched on the screen's short side so a tablet or a tall
// phone keeps everything inside), a background, the safe area, the popups controller, the touch
// blocker and the fader (covered until the screen fades in), and the device back key manager.
ScreenFrame BuildScreenFrame(const std::string& name, bool withBackground = true);

}  // namespace app::ui
