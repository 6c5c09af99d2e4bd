#pragma once
// Shown when no level is left: back to the main menu, or write a review on the store page.

#include <functional>

#include "core/popups/base_popup_vc.h"

namespace Shell {

class AllLevelsCompletePopupVC : public Kestrova::BasePopupVC {
public:
    // Set by the template builder (not used by the code).
    engine::Ref<engine::GameObject> _writeUsBtn;

    AllLevelsCompletePopupVC* Setup(std::function<void()> mmBtnTappedCallback);
    // Runs the callback once; does not hide the popup.
    void MainMenuBtnTapped();
    // Opens the store page 0.2 s after each tap.
    void WriteBtnTapped();

private:
    std::function<void()> _mmBtnTappedCallback;
};

}  // namespace Shell
