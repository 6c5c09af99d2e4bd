#pragma once
// The one-button information popup and its canned set-ups.
//
//   auto* popup = popupsController->Create<InfoPopupVC>();
//   InfoPopupExtensions::SetupAdForSkipLevelNotLoadedPopup(popup);   // shows it
//
// BtnTapped runs the stored callback on every tap; the template's default button also hides
// the popup.

#include <functional>
#include <string>

#include "core/popups/base_popup_vc.h"

namespace engine {
class Text;
}

namespace Shell {

class InfoPopupVC : public Kestrova::BasePopupVC {
public:
    enum class BtnType { Default = 0, Ad = 1 };

    // Set by the template builder.
    engine::Ref<engine::Text> _titleLabel;
    engine::Ref<engine::Text> _messageLabel;
    engine::Ref<engine::Text> _btnLabel;
    engine::Ref<engine::GameObject> _defaultBtn;
    engine::Ref<engine::GameObject> _adBtn;

    InfoPopupVC* Setup(const std::string& title, const std::string& message, std::function<void()> btnTappedCallback);
    InfoPopupVC* UpdateMessage(const std::string& message);
    InfoPopupVC* SetBtnText(const std::string& btnText);
    InfoPopupVC* SetActiveBtnType(BtnType btnType, bool active);
    // The first text under that button.
    InfoPopupVC* SetBtnText(BtnType btnType, const std::string& btnText);
    void BtnTapped();

private:
    engine::GameObject* ButtonOf(BtnType btnType) const;
    std::function<void()> _btnTappedCallback;
};

// Each lets a background tap close the popup and shows it.
class InfoPopupExtensions {
public:
    static InfoPopupVC* SetupNoInternetPopup(InfoPopupVC* popup);
    static InfoPopupVC* SetupAdForSkipLevelNotLoadedPopup(InfoPopupVC* popup);
    // The advert button, captioned "kWatchTheAd", in place of the plain one.
    static InfoPopupVC* SetupTextBeforeShowRewardedAdPopup(InfoPopupVC* popup, const std::string& messageText,
                                                           std::function<void()> continueBtnTappedCallback);
};

}  // namespace Shell
