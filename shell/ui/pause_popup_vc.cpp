/*
 * Fills the pause popup's switches from a map of states and passes the player's actions on to two
 * callbacks. Setup comes first: it hands the hide callback to the base popup, applies the states
 * and stores the other callbacks. After that each switch handler adds its own type to the new
 * value and goes through SwitchTapped, while the quit button reports through its own callback.
 * Nothing here saves a setting or closes the popup.
 */
#include "shell/ui/pause_popup_vc.h"

namespace Shell {

const char* ToText(PausePopupVC::SwitchType type) {
    switch (type) {
        case PausePopupVC::SwitchType::Sounds:
            return "Sounds";
        case PausePopupVC::SwitchType::Music:
            return "Music";
        case PausePopupVC::SwitchType::Vibration:
            return "Vibration";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "Unknown";
}

PausePopupVC* PausePopupVC::Setup(const std::map<SwitchType, bool>& switchStates,
                                  SwitchChangeStateCallback switchChangeStateCallback,
                                  BtnTappedCallback btnTappedCallback, std::function<void()> hideCallback) {
    SetupPopup(std::move(hideCallback));
    auto apply = [&](const engine::Ref<SwitchControl>& control, SwitchType type) {
        // Looked up with find, so a missing entry can be told from a stored false. A map with just
        // Sounds set to true turns sounds on and the other two off, with two errors logged.
        auto it = switchStates.find(type);
        if (it == switchStates.end())
            engine::Log::Error(engine::Format("PausePopupVC : No state for the {0} switch", type));
        if (control) control->SetOn(it != switchStates.end() && it->second, false);
    };
    apply(_soundsSwitch, SwitchType::Sounds);
    apply(_musicSwitch, SwitchType::Music);
    apply(_vibrationSwitch, SwitchType::Vibration);
    // Stored after the states are applied, so the new callback can't hear those changes.
    _switchChangeStateCallback = std::move(switchChangeStateCallback);
    _btnTappedCallback = std::move(btnTappedCallback);
    return this;
}

void PausePopupVC::QuitBtnTapped() {
    if (_btnTappedCallback) _btnTappedCallback(ButtonType::Quit);
}

void PausePopupVC::SwitchTapped(SwitchType type, bool isOn) {
    if (_switchChangeStateCallback) _switchChangeStateCallback(type, isOn);
}

void PausePopupVC::SoundsSwitchTapped(bool isOn, SwitchControl*) { SwitchTapped(SwitchType::Sounds, isOn); }
void PausePopupVC::MusicSwitchTapped(bool isOn, SwitchControl*) { SwitchTapped(SwitchType::Music, isOn); }
void PausePopupVC::VibrationSwitchTapped(bool isOn, SwitchControl*) { SwitchTapped(SwitchType::Vibration, isOn); }

}  // namespace Shell
