#pragma once
// Asks the user to accept the app policy. Accept reports it and hides the popup; the policy
// and terms buttons open their links and leave the popup open.

#include <functional>
#include <string>

#include "core/consent/button_hook.h"
#include "core/popups/base_popup_vc.h"

namespace Kestrova::Runtime::Services {

class PrivacyPolicyPopupVC : public BasePopupVC {
  public:
    engine::Ref<engine::Button> acceptButton;
    engine::Ref<engine::Button> policyButton;
    engine::Ref<engine::Button> termsButton;

    // No hide callback. Returns the popup.
    PrivacyPolicyPopupVC* Setup(std::string appPolicyLink, std::string appTermsLink,
                                std::function<void()> acceptedCallBack);

  private:
    ButtonHook acceptHook_;
    ButtonHook policyHook_;
    ButtonHook termsHook_;
};

}  // namespace Kestrova::Runtime::Services
