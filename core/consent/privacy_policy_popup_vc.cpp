/*
 * Connects the popup's three buttons to their actions. Setup prepares the base popup, then gives
 * each hook a handler that owns its callback or link, so the caller's arguments need not outlive
 * the call. On accept, the callback runs before the popup hides.
 */
#include "core/consent/privacy_policy_popup_vc.h"

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace Kestrova::Runtime::Services {

PrivacyPolicyPopupVC* PrivacyPolicyPopupVC::Setup(std::string appPolicyLink,
                                                  std::string appTermsLink,
                                                  std::function<void()> acceptedCallBack) {
    SetupPopup(nullptr);
    bool hooked = acceptHook_.Hook(acceptButton.get(),
                                   [this, acceptedCallBack = std::move(acceptedCallBack)] {
                                       // Without this check, a second press during the hide would
                                       // report the acceptance twice.
                                       if (IsHiding()) return;
                                       // The callback may destroy this popup; the reference then
                                       // reads null and Hide is skipped.
                                       engine::Ref<PrivacyPolicyPopupVC> self(this);
                                       if (acceptedCallBack) acceptedCallBack();
                                       if (self) Hide();
                                   });
    if (!hooked)
        engine::Log::Error(
            "PrivacyPolicyPopupVC : No accept button; the policy cannot be accepted");
    policyHook_.Hook(policyButton.get(),
                     [link = std::move(appPolicyLink)] { engine::Application::OpenURL(link); });
    termsHook_.Hook(termsButton.get(),
                    [link = std::move(appTermsLink)] { engine::Application::OpenURL(link); });
    return this;
}

}  // namespace Kestrova::Runtime::Services
