#pragma once
// The yes/no question popup and its canned set-ups.
//
//   auto* popup = popupsController->Create<MessagePopupVC>();
//   MessagePopupExtensions::SetupWantToGoToNextLevelPopup(popup, [] { ... });  // shows it
//
// The yes action runs at most once; the No button only hides the popup (template wiring), so
// callers hear of a No through the did-hide callback.

#include <functional>
#include <string>

#include "core/popups/base_popup_vc.h"

namespace engine {
class Text;
}

namespace Shell {

class MessagePopupVC : public Kestrova::BasePopupVC {
public:
    // Set by the template builder.
    engine::Ref<engine::GameObject> _cubeImg;
    engine::Ref<engine::Text> _messageLabel;
    engine::Ref<engine::Text> _yesBtnText;
    engine::Ref<engine::GameObject> _noBtn;

    MessagePopupVC* Setup(const std::string& message, std::function<void()> hideCallback,
                          std::function<void()> yesBtnTappedCallback);
    MessagePopupVC* Setup(const std::string& message, std::function<void()> yesBtnTappedCallback);
    // Bound to the yes button: runs the stored callback once.
    void YesBtnTapped();
    MessagePopupVC* UpdateMessage(const std::string& message);
    MessagePopupVC* ChangeYesBtnText(const std::string& text);
    MessagePopupVC* SetActiveCubeImg(bool isActive);
    MessagePopupVC* SetActiveNoBtn(bool active);

private:
    std::function<void()> _yesBtnTappedCallback;
};

// Each set-up configures a fresh popup, lets a background tap close it and shows it. Yes starts
// the hide and then runs the caller's callback in the same call.
class MessagePopupExtensions {
public:
    // "kDidYouLikeGame"; hideLikeGamePopupCallback runs once the popup has hidden, however closed.
    static MessagePopupVC* SetupLikeGamePopup(MessagePopupVC* popup, std::function<void()> showReviewPopupCallback,
                                              std::function<void()> hideLikeGamePopupCallback);
    // "kWantToResetYourProgress".
    static MessagePopupVC* SetupWantToResetYourProgressPopup(MessagePopupVC* popup,
                                                             std::function<void()> yesBtnTappedCallback);
    // "kWantToGoToNextLevel", yes captioned "kNextLevel", no picture.
    static MessagePopupVC* SetupWantToGoToNextLevelPopup(MessagePopupVC* popup,
                                                         std::function<void()> yesBtnTappedCallback);
    // "kSignInPopupMessage", yes captioned "kSignIn", no picture and no No button.
    static MessagePopupVC* SetupSignInPopup(MessagePopupVC* popup, std::function<void()> signInBtnTappedCallback);
};

}  // namespace Shell
