/*
 * Joins the policy links and an optional age keypad in one popup. Setup stores the links and the
 * camera that later click handling depends on, rebuilds the keypad and hooks OK, which passes the
 * age to the callback and then hides the popup.
 */
#include "core/consent/policy_and_age_popup.h"

#include "core/consent/text_link.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"

namespace Kestrova::Runtime::Services {

PolicyAndAgePopup* PolicyAndAgePopup::Setup(std::string appPolicyLink, std::string appTermsLink,
                                            std::function<void(int)> acceptedCallBack) {
    SetupPopup(nullptr);
    mainCamera_ = engine::Camera::main();
    // Drops the keypad of an earlier Setup, which also unhooks its digit buttons, even when no
    // label is set now.
    ageInputHandler_.reset();
    if (ageFieldLabel) {
        ageInputHandler_ = std::make_unique<AgeInputHandler>(ageFieldLabel, numericBtns, okBtn);
        ageInputHandler_->Setup();
    }
    appPolicyLink_ = std::move(appPolicyLink);
    appTermsLink_ = std::move(appTermsLink);
    bool hooked = okHook_.Hook(okBtn.get(), [this, acceptedCallBack = std::move(acceptedCallBack)] {
        if (IsHiding()) return;
        // Shows after the callback whether the popup still exists; if not, Hide is skipped.
        engine::Ref<PolicyAndAgePopup> self(this);
        int age = ageInputHandler_ ? ageInputHandler_->SelectedAge() : 0;
        if (acceptedCallBack) acceptedCallBack(age);
        if (self) Hide();
    });
    if (!hooked)
        engine::Log::Error("PolicyAndAgePopup : No OK button; the popup cannot be accepted");
    return this;
}

void PolicyAndAgePopup::BackspaceBtnTapped() {
    if (ageInputHandler_) ageInputHandler_->BackspaceBtnTapped();
}

void PolicyAndAgePopup::OnPointerClick(engine::PointerEventData& data) {
    if (data.button != engine::PointerButton::Left) return;
    // The result is the index of the link under the tap; a value other than 0 or 1 opens nothing.
    switch (FindIntersectingLink(acceptText.get(), data.position, mainCamera_.get())) {
        case 0:
            engine::Application::OpenURL(appPolicyLink_);
            break;
        case 1:
            engine::Application::OpenURL(appTermsLink_);
            break;
        default:
            break;
    }
}

}  // namespace Kestrova::Runtime::Services
