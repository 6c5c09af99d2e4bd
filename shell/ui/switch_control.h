#pragma once
// On/off switches and the settings row that toggles them.
//
//   switchControl->SetOn(settings->SoundsEnabled(), false);      // no event
//   switchControl->SwitchDidChangeState.Add([](bool isOn, SwitchControl*) { ... });
//
// A switch reacts to clicks on the Button of its own object (registered at Start) and does not
// redraw itself until an owner calls SetOn or UpdateView.

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace Shell {

// The state, the tap rule and the change event both switches share.
template <class Self>
class OnOffControl : public engine::Component {
public:
    engine::Event<bool, Self*> SwitchDidChangeState;
    // When set, a tap cannot turn an on switch off.
    bool _disableTurnOffOnTap = false;

    bool IsOn() const { return _isOn; }
    // Inverts the state, redraws with animation, then raises SwitchDidChangeState.
    void Switch() {
        _isOn = !_isOn;
        UpdateView(true);
        SwitchDidChangeState.Invoke(_isOn, static_cast<Self*>(this));
    }
    // Sets the state and redraws; raises nothing.
    void SetOn(bool isOn, bool animate) {
        _isOn = isOn;
        UpdateView(animate);
    }
    virtual void UpdateView(bool animate) = 0;

    void Start() override {
        if (auto* button = gameObject()->template GetComponent<engine::Button>()) {
            button->onClick.AddListener(this, [this] {
                if (_disableTurnOffOnTap && _isOn) return;
                Switch();
            });
        }
    }

protected:
    bool _isOn = false;
};

class SwitchControl : public OnOffControl<SwitchControl> {
public:
    enum class AnimationType { ChangeColor = 0, ChangeBGImage = 1, ChangeBGImageAndKnobColor = 2 };
    enum class KnobMoveType { KnobNotMove = 0, KnobMove = 1 };
    // Only Knob colours the knob; None and BG colour the default background.
    enum class ChangeColor { None = 0, Knob = 1, BG = 2 };

    // Set by the template builder.
    engine::Ref<engine::RectTransform> _knob;
    engine::Ref<engine::RectTransform> _bgDefault;
    engine::Ref<engine::RectTransform> _bgOn;
    engine::Ref<engine::RectTransform> _bgOff;
    engine::Color _colorOn{0.3f, 0.75f, 0.4f, 1};
    engine::Color _colorOff{0.75f, 0.75f, 0.78f, 1};
    float _posOnX = 0;
    float _posOffX = 0;
    float _animTime = 0.2f;
    AnimationType _animationType = AnimationType::ChangeColor;
    KnobMoveType _knobMoveType = KnobMoveType::KnobMove;
    ChangeColor _changeColor = ChangeColor::BG;

    void UpdateView(bool animate) override;
};

// A switch of two pictures: the off picture fades over the on picture.
class ImageSwitchControl : public OnOffControl<ImageSwitchControl> {
public:
    // Set by the template builder.
    engine::Ref<engine::RectTransform> _imageOn;
    engine::Ref<engine::RectTransform> _imageOff;
    float _animTime = 0.2f;
    bool _hideImageONWhenSwitchedToOFF = false;

    void UpdateView(bool animate) override;
};

// A settings row: a click anywhere on the row toggles its switch (ignoring the switch's
// turn-off lock) and presses its picture button, whichever of the two is active.
class SettingsCellVC : public engine::Component {
public:
    // Set by the template builder.
    engine::Ref<SwitchControl> _switchControl;
    engine::Ref<engine::Button> _imageControl;

    void Start() override;

private:
    engine::Ref<engine::Button> _button;
};

// Kills every tween whose target is the object's transform or one of its components.
void KillTweensOnObject(engine::GameObject* go);

}  // namespace Shell
