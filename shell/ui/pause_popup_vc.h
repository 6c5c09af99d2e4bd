#pragma once
// The game screen's pause popup: sounds, music and vibration switches and a quit button.
//
//   popup->Setup({{SwitchType::Sounds, on}, {SwitchType::Music, on}, {SwitchType::Vibration, on}},
//                onSwitchChanged, onButton, nullptr);
//   popup->Show(nullptr);
//
// The switch callback hears only the player's toggles, never Setup.

#include <functional>
#include <map>

#include "core/popups/base_popup_vc.h"
#include "shell/ui/switch_control.h"

namespace Shell {

class PausePopupVC : public Kestrova::BasePopupVC {
public:
    enum class SwitchType { Sounds = 0, Music = 1, Vibration = 2 };
    enum class ButtonType { Quit = 0 };
    using SwitchChangeStateCallback = std::function<void(SwitchType, bool)>;
    using BtnTappedCallback = std::function<void(ButtonType)>;

    // Set by the template builder.
    engine::Ref<SwitchControl> _soundsSwitch;
    engine::Ref<SwitchControl> _musicSwitch;
    engine::Ref<SwitchControl> _vibrationSwitch;

    // A switch missing from the map is set off (logged).
    PausePopupVC* Setup(const std::map<SwitchType, bool>& switchStates, SwitchChangeStateCallback switchChangeStateCallback,
                        BtnTappedCallback btnTappedCallback, std::function<void()> hideCallback);
    void QuitBtnTapped();
    void SoundsSwitchTapped(bool isOn, SwitchControl* switchControl);
    void MusicSwitchTapped(bool isOn, SwitchControl* switchControl);
    void VibrationSwitchTapped(bool isOn, SwitchControl* switchControl);

private:
    void SwitchTapped(SwitchType type, bool isOn);
    BtnTappedCallback _btnTappedCallback;
    SwitchChangeStateCallback _switchChangeStateCallback;
};

const char* ToText(PausePopupVC::SwitchType type);

}  // namespace Shell
