#pragma once
// Asks the user's age on a two-digit keypad; OK reports the typed age and hides the popup.
// The template builder sets the label, the ten digit buttons (index = digit) and OK, and binds
// a backspace button to ArrowBtnTapped.
//
//   controller->Create<AgePopupVC>()->Setup([](int age) { ... })->Show(nullptr);

#include <functional>
#include <memory>
#include <vector>

#include "core/consent/age_input_handler.h"
#include "core/consent/button_hook.h"
#include "core/popups/base_popup_vc.h"

namespace engine {
class Text;
}

namespace Kestrova::Runtime::Services {

class AgePopupVC : public BasePopupVC {
  public:
    engine::Ref<engine::Text> ageFieldLabel;
    std::vector<engine::Ref<engine::Button>> numericBtns;
    engine::Ref<engine::Button> okBtn;

    // No hide callback; the popup's own animator. Returns the popup.
    AgePopupVC* Setup(std::function<void(int)> agesCallback);
    // The keypad's backspace.
    void ArrowBtnTapped();
    // Null before Setup.
    AgeInputHandler* ageInputHandler() const { return ageInputHandler_.get(); }

  private:
    std::unique_ptr<AgeInputHandler> ageInputHandler_;
    ButtonHook okHook_;
};

}  // namespace Kestrova::Runtime::Services
