#pragma once
// Creates popups by type from template lists and keeps the stack of open popups; one per scene
// that shows popups. The device back key hides the front popup when it may be closed by a
// background tap and is not animating (a DeviceEventsManager must run for the key to arrive).
//
//   controller->commonPopups.push_back(PopupTemplate::Of<MessagePopupVC>("Popups/Message"));
//   auto* popup = controller->Create<MessagePopupVC>();
//
// A popup leaves the open list when its hide starts (every controller hears it) and then counts
// as hiding, however its hide was started, until the hide has ended.

#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/popups/base_popup_vc.h"
#include "engine/core/engine.h"

namespace engine {
class RectTransform;
}

namespace Kestrova {

// A registered popup template and the popup class on its root.
struct PopupTemplate {
    engine::Template source;
    std::type_index type = typeid(BasePopupVC);

    template <class TPopup>
    static PopupTemplate Of(std::string templateName) {
        static_assert(std::is_base_of_v<BasePopupVC, TPopup>, "popup templates hold a BasePopupVC");
        return {engine::Template{std::move(templateName)}, typeid(TPopup)};
    }
};

class PopupsController : public engine::Component {
  public:
    // Set by the scene builder.
    engine::Ref<engine::RectTransform> popupsParent;
    std::vector<PopupTemplate> commonPopups;
    std::vector<PopupTemplate> sceneSpecificPopups;

    // Open popups, oldest first; the front popup is the last.
    const std::vector<engine::Ref<BasePopupVC>>& CurrentPopups();

    // A new popup from the first template of class T, the common list before the scene's, as
    // the last child of popupsParent. Null (logged) when no template is a T. Any T matches a
    // template of its exact class; BasePopupVC matches every template.
    template <class T>
    T* Create() {
        static_assert(std::is_base_of_v<BasePopupVC, T>, "popups derive from BasePopupVC");
        auto isA = [](const BasePopupVC* popup) {
            return dynamic_cast<const T*>(popup) != nullptr;
        };
        return dynamic_cast<T*>(CreateOf(typeid(T), std::is_same_v<T, BasePopupVC>, isA));
    }

    // Hides the popup unless it is already being hidden through this call.
    void HidePopup(BasePopupVC* popupVC);
    void HideAllPopups();
    void HideFrontPopup();
    BasePopupVC* GetFrontPopupVC();
    template <class T>
    T* GetCurrentPopupVC() {
        for (auto& popup : CurrentPopups())
            if (auto* t = dynamic_cast<T*>(popup.get())) return t;
        return nullptr;
    }
    bool HasOpenedPopup() { return !CurrentPopups().empty(); }
    bool HasHidingPopup();
    bool HasActivePopup() { return HasOpenedPopup() || HasHidingPopup(); }
    void RemovePopup(BasePopupVC* popup);
    void RemoveHidingPopup(BasePopupVC* popup);

    void OnEnable() override;
    void OnDisable() override;

    void OnPopupWillHide(BasePopupVC* popup);
    void OnPopupDidHide(BasePopupVC* popup) { RemoveHidingPopup(popup); }
    void OnHardwareBackBtnTapped();

  private:
    BasePopupVC* CreateOf(std::type_index type, bool anyPopup, bool (*isA)(const BasePopupVC*));

    std::vector<engine::Ref<BasePopupVC>> currentPopups_;
    std::vector<engine::Ref<BasePopupVC>> hidingPopups_;
    int willHideToken_ = 0;
    int didHideToken_ = 0;
    int backToken_ = 0;
};

}  // namespace Kestrova
