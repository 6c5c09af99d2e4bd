/*
 * Configures a yes/no popup and offers ready-made questions built on it. Setup stores the yes
 * action and hands the hide callback to the base popup; YesBtnTapped later consumes the stored
 * action. The MessagePopupExtensions functions wrap the caller's action with HideThen, adjust
 * text, picture and buttons through the chaining setters, and show the popup last, when it is
 * fully configured.
 */
#include "shell/ui/message_popup_vc.h"

#include "engine/ui/ui.h"
#include "shell/core/localization_manager.h"
#include "shell/ui/popup_helpers.h"

namespace Shell {

MessagePopupVC* MessagePopupVC::Setup(const std::string& message, std::function<void()> hideCallback,
                                      std::function<void()> yesBtnTappedCallback) {
    SetupPopup(std::move(hideCallback));
    UpdateMessage(message);
    _yesBtnTappedCallback = std::move(yesBtnTappedCallback);
    return this;
}

// For callers that need no word of the popup's hiding: the base gets a null hide callback. With
// three arguments the hide callback comes second, with two the second is the yes action.
MessagePopupVC* MessagePopupVC::Setup(const std::string& message, std::function<void()> yesBtnTappedCallback) {
    UpdateMessage(message);
    _yesBtnTappedCallback = std::move(yesBtnTappedCallback);
    SetupPopup(nullptr);
    return this;
}

void MessagePopupVC::YesBtnTapped() { InvokeOnce(_yesBtnTappedCallback); }

MessagePopupVC* MessagePopupVC::UpdateMessage(const std::string& message) {
    // The template's parts are optional: without the label this does nothing but still returns the
    // popup, so a chain of setters goes on. The setters below follow the same rule.
    if (_messageLabel) _messageLabel->SetText(message);
    return this;
}

MessagePopupVC* MessagePopupVC::ChangeYesBtnText(const std::string& text) {
    if (_yesBtnText) _yesBtnText->SetText(text);
    return this;
}

MessagePopupVC* MessagePopupVC::SetActiveCubeImg(bool isActive) {
    if (_cubeImg) _cubeImg->SetActive(isActive);
    return this;
}

MessagePopupVC* MessagePopupVC::SetActiveNoBtn(bool active) {
    if (_noBtn) _noBtn->SetActive(active);
    return this;
}

namespace {

// Yes hides the popup first, then runs the caller's action.
std::function<void()> HideThen(MessagePopupVC* popup, std::function<void()> action) {
    // Held as a Ref and tested at the tap, not at set-up; the action runs even when the popup is
    // no longer there.
    engine::Ref<MessagePopupVC> ref(popup);
    return [ref, action = std::move(action)] {
        if (ref) ref->Hide();
        if (action) action();
    };
}

}  // namespace

MessagePopupVC* MessagePopupExtensions::SetupLikeGamePopup(MessagePopupVC* popup,
                                                           std::function<void()> showReviewPopupCallback,
                                                           std::function<void()> hideLikeGamePopupCallback) {
    // A null popup ends the set-up before anything is stored, so neither callback will run.
    if (!popup) return nullptr;
    // Only the yes action goes through HideThen. A Yes therefore leads to both callbacks, a No
    // only to the hide callback.
    popup->Setup(LocalizedText::T("kDidYouLikeGame"), std::move(hideLikeGamePopupCallback),
                 HideThen(popup, std::move(showReviewPopupCallback)));
    popup->SetActiveCubeImg(true)->SetActiveNoBtn(true);
    return ShowClosableByTap(popup);
}

MessagePopupVC* MessagePopupExtensions::SetupWantToResetYourProgressPopup(MessagePopupVC* popup,
                                                                          std::function<void()> yesBtnTappedCallback) {
    if (!popup) return nullptr;
    popup->Setup(LocalizedText::T("kWantToResetYourProgress"), HideThen(popup, std::move(yesBtnTappedCallback)));
    popup->SetActiveCubeImg(true)->SetActiveNoBtn(true);
    return ShowClosableByTap(popup);
}

MessagePopupVC* MessagePopupExtensions::SetupWantToGoToNextLevelPopup(MessagePopupVC* popup,
                                                                      std::function<void()> yesBtnTappedCallback) {
    if (!popup) return nullptr;
    popup->Setup(LocalizedText::T("kWantToGoToNextLevel"), HideThen(popup, std::move(yesBtnTappedCallback)));
    popup->ChangeYesBtnText(LocalizedText::T("kNextLevel"))->SetActiveCubeImg(false)->SetActiveNoBtn(true);
    return ShowClosableByTap(popup);
}

MessagePopupVC* MessagePopupExtensions::SetupSignInPopup(MessagePopupVC* popup,
                                                         std::function<void()> signInBtnTappedCallback) {
    if (!popup) return nullptr;
    popup->Setup(LocalizedText::T("kSignInPopupMessage"), HideThen(popup, std::move(signInBtnTappedCallback)));
    // With the No button off, declining is left to the background tap that ShowClosableByTap
    // allows.
    popup->ChangeYesBtnText(LocalizedText::T("kSignIn"))->SetActiveCubeImg(false)->SetActiveNoBtn(false);
    return ShowClosableByTap(popup);
}

}  // namespace Shell
