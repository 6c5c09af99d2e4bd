/*
 * Draws the two kinds of switch and connects a settings row to them. A tap or a row click reaches
 * Switch, which flips the state and calls UpdateView; that first kills tweens still running on the
 * parts it names, then moves, colours or fades towards the look of the new state. With animation
 * off the same end state is reached at once. The row only forwards clicks and keeps no state of
 * its own.
 */
#include "shell/ui/switch_control.h"

#include "engine/tween/tween.h"

namespace Shell {

using namespace engine;

void KillTweensOnObject(GameObject* go) {
    if (!go) return;
    Tween::Kill(go->transform());
    // Moves target the transform, but fades and colour changes target the Image, so the components
    // have to be cleared as well.
    for (const auto& component : go->components()) Tween::Kill(component.get());
}

namespace {

Image* ImageOf(RectTransform* rt) { return rt ? rt->gameObject()->GetComponent<Image>() : nullptr; }

// Alpha of a picture's colour, animated or at once (a zero-length tween).
void FadeTo(RectTransform* rt, float alpha, float duration) {
    if (Image* image = ImageOf(rt)) Tween::Fade(image, alpha, duration).SetEase(Ease::OutSine);
}

}  // namespace

void SwitchControl::UpdateView(bool animate) {
    // An earlier move or recolour left running would go on writing over the values set below.
    if (_knob) KillTweensOnObject(_knob->gameObject());
    if (_bgDefault) KillTweensOnObject(_bgDefault->gameObject());
    const Color color = _isOn ? _colorOn : _colorOff;
    RectTransform* colored = _changeColor == ChangeColor::Knob ? _knob.get() : _bgDefault.get();

    if (_knobMoveType == KnobMoveType::KnobMove && _knob) {
        // Only x changes between the states; the knob keeps its current height.
        Vector2 target{_isOn ? _posOnX : _posOffX, _knob->anchoredPosition().y};
        if (animate)
            Tween::AnchorPos(_knob.get(), target, _animTime).SetEase(Ease::OutSine);
        else
            _knob->SetAnchoredPosition(target);
    }

    auto recolor = [&] {
        // Without the chosen part, or an Image on it, the colour step is skipped and the rest of
        // the view still updates.
        Image* image = ImageOf(colored);
        if (!image) return;
        if (animate)
            Tween::ToColor(image, color, _animTime).SetEase(Ease::OutSine);
        else
            image->SetColor(color);
    };
    auto swapBackgrounds = [&] {
        const float duration = animate ? _animTime : 0;
        // The two backgrounds cross-fade: when on, _bgOn goes to 1 and _bgOff to 0, and the
        // reverse when off.
        FadeTo(_isOn ? _bgOn.get() : _bgOff.get(), 1, duration);
        FadeTo(_isOn ? _bgOff.get() : _bgOn.get(), 0, duration);
    };
    switch (_animationType) {
        case AnimationType::ChangeColor:
            recolor();
            break;
        case AnimationType::ChangeBGImage:
            swapBackgrounds();
            break;
        case AnimationType::ChangeBGImageAndKnobColor:
            swapBackgrounds();
            recolor();
            break;
    }
}

void ImageSwitchControl::UpdateView(bool animate) {
    if (_imageOff) {
        KillTweensOnObject(_imageOff->gameObject());
        // The off picture covers the on picture, so turning on means fading the cover to 0.
        const float alpha = _isOn ? 0.0f : 1.0f;
        if (Image* image = ImageOf(_imageOff.get())) {
            if (animate) {
                Tween::Fade(image, alpha, _animTime).SetEase(Ease::OutSine);
            } else {
                Color c = image->color();
                c.a = alpha;
                image->SetColor(c);
            }
        }
    }
    // Activation is immediate in both directions, even while the off picture is still fading.
    if (_imageOn) {
        if (_isOn)
            _imageOn->gameObject()->SetActive(true);
        else if (_hideImageONWhenSwitchedToOFF)
            _imageOn->gameObject()->SetActive(false);
    }
}

void SettingsCellVC::Start() {
    _button = gameObject()->GetComponent<Button>();
    if (!_button) return;
    // Checked once at Start: a control that is inactive then gets no listener, even if it is
    // activated later.
    if (_switchControl && _switchControl->gameObject()->activeSelf()) {
        _button->onClick.AddListener(this, [this] {
            if (_switchControl) _switchControl->Switch();
        });
    }
    if (_imageControl && _imageControl->gameObject()->activeSelf()) {
        _button->onClick.AddListener(this, [this] {
            // Runs the picture button's own listeners, so an ImageSwitchControl on that object
            // still applies its turn-off lock.
            if (_imageControl) _imageControl->onClick.Invoke();
        });
    }
}

}  // namespace Shell
