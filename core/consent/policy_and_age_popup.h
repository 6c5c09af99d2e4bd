#pragma once
// The policy and the age in one popup: a text whose link 0 opens the policy and link 1 the
// terms (see TextLink), and, when an age label is set, the age keypad. OK reports the typed age
// (0 without a keypad) and hides the popup. The template builder binds a backspace button to
// BackspaceBtnTapped.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/consent/age_input_handler.h"
#include "core/consent/button_hook.h"
#include "core/popups/base_popup_vc.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class Camera;
class Text;
}  // namespace engine

namespace Kestrova::Runtime::Services {

class PolicyAndAgePopup : public BasePopupVC, public engine::IPointerClickHandler {
  public:
    // Optional: without it the popup has no keypad.
    engine::Ref<engine::Text> ageFieldLabel;
    engine::Ref<engine::Text> acceptText;
    std::vector<engine::Ref<engine::Button>> numericBtns;
    engine::Ref<engine::Button> okBtn;

    // No hide callback; takes the main camera. Returns the popup.
    PolicyAndAgePopup* Setup(std::string appPolicyLink, std::string appTermsLink,
                             std::function<void(int)> acceptedCallBack);
    void BackspaceBtnTapped();
    // Primary-button taps on the accept text's links open them.
    void OnPointerClick(engine::PointerEventData& data) override;
    // Null before Setup and without a keypad.
    AgeInputHandler* ageInputHandler() const { return ageInputHandler_.get(); }

  private:
    std::unique_ptr<AgeInputHandler> ageInputHandler_;
    ButtonHook okHook_;
    std::string appPolicyLink_;
    std::string appTermsLink_;
    engine::Ref<engine::Camera> mainCamera_;
};

}  // namespace Kestrova::Runtime::Services
