/*
 * Fills in an information popup through chainable setters and builds ready-made set-ups on top of
 * them. Texts go straight to whichever labels are bound, while the callback is held until
 * BtnTapped runs it. The canned set-ups return null for a null popup, otherwise fill it through
 * Setup and finish with ShowClosableByTap, so changes to the buttons belong between those two
 * calls.
 */
#include "shell/ui/info_popup_vc.h"

#include "engine/ui/ui.h"
#include "shell/core/localization_manager.h"
#include "shell/ui/popup_helpers.h"

namespace Shell {

// A null callback is accepted: the stored function is then empty and BtnTapped does nothing. The
// new value replaces the callback of an earlier Setup.
InfoPopupVC* InfoPopupVC::Setup(const std::string& title, const std::string& message,
                                std::function<void()> btnTappedCallback) {
    if (_titleLabel) _titleLabel->SetText(title);
    UpdateMessage(message);
    _btnTappedCallback = std::move(btnTappedCallback);
    SetupPopup(nullptr);
    return this;
}

InfoPopupVC* InfoPopupVC::UpdateMessage(const std::string& message) {
    if (_messageLabel) _messageLabel->SetText(message);
    return this;
}

InfoPopupVC* InfoPopupVC::SetBtnText(const std::string& btnText) {
    if (_btnLabel) _btnLabel->SetText(btnText);
    return this;
}

// The result is null for a button that is not bound, so callers test it before use.
engine::GameObject* InfoPopupVC::ButtonOf(BtnType btnType) const {
    switch (btnType) {
        case BtnType::Default:
            return _defaultBtn.get();
        case BtnType::Ad:
            return _adBtn.get();
    }
    return nullptr;
}

InfoPopupVC* InfoPopupVC::SetActiveBtnType(BtnType btnType, bool active) {
    if (engine::GameObject* button = ButtonOf(btnType)) button->SetActive(active);
    return this;
}

InfoPopupVC* InfoPopupVC::SetBtnText(BtnType btnType, const std::string& btnText) {
    if (engine::GameObject* button = ButtonOf(btnType))
        if (auto* label = button->GetComponentInChildren<engine::Text>(true)) label->SetText(btnText);
    return this;
}

void InfoPopupVC::BtnTapped() {
    if (_btnTappedCallback) _btnTappedCallback();
}

InfoPopupVC* InfoPopupExtensions::SetupNoInternetPopup(InfoPopupVC* popup) {
    if (!popup) return nullptr;
    popup->Setup(LocalizedText::T("kError"), LocalizedText::T("kNoInternetMessage"), nullptr);
    return ShowClosableByTap(popup);
}

InfoPopupVC* InfoPopupExtensions::SetupAdForSkipLevelNotLoadedPopup(InfoPopupVC* popup) {
    if (!popup) return nullptr;
    popup->Setup(LocalizedText::T("kOops"), LocalizedText::T("kSkipLevelError"), nullptr);
    return ShowClosableByTap(popup);
}

InfoPopupVC* InfoPopupExtensions::SetupTextBeforeShowRewardedAdPopup(InfoPopupVC* popup,
                                                                     const std::string& messageText,
                                                                     std::function<void()> continueBtnTappedCallback) {
    if (!popup) return nullptr;
    popup->Setup(LocalizedText::T("kMessage"), messageText, std::move(continueBtnTappedCallback));
    // Setup leaves button visibility alone, so the swap is made here, before the popup is shown.
    // The caption is written to a text under the Ad button rather than through _btnLabel, which
    // the one-argument SetBtnText uses.
    popup->SetActiveBtnType(InfoPopupVC::BtnType::Default, false)
        ->SetActiveBtnType(InfoPopupVC::BtnType::Ad, true)
        ->SetBtnText(InfoPopupVC::BtnType::Ad, LocalizedText::T("kWatchTheAd"));
    return ShowClosableByTap(popup);
}

}  // namespace Shell
