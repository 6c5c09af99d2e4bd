/*
 * Joins the age keypad and the OK button in a popup that passes the typed age to a callback and
 * then hides.
 */
#include "core/consent/age_popup_vc.h"

#include "engine/core/log.h"

namespace Kestrova::Runtime::Services {

AgePopupVC* AgePopupVC::Setup(std::function<void(int)> agesCallback) {
    SetupPopup(nullptr);
    ageInputHandler_ = std::make_unique<AgeInputHandler>(ageFieldLabel, numericBtns, okBtn);
    ageInputHandler_->Setup();
    bool hooked = okHook_.Hook(okBtn.get(), [this, agesCallback = std::move(agesCallback)] {
        // A second click while the popup is hiding must not report the age again.
        if (IsHiding()) return;
        // The callback may destroy the popup; this reference then tests false and Hide is skipped.
        engine::Ref<AgePopupVC> self(this);
        if (agesCallback) agesCallback(ageInputHandler_->SelectedAge());
        if (self) Hide();
    });
    if (!hooked) engine::Log::Error("AgePopupVC : No OK button; the age cannot be confirmed");
    return this;
}

void AgePopupVC::ArrowBtnTapped() {
    if (ageInputHandler_) ageInputHandler_->BackspaceBtnTapped();
}

}  // namespace Kestrova::Runtime::Services
