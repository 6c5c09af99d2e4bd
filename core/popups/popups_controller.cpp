/*
 * Instantiates popups from the template lists and follows them through two lists, open and hiding.
 * CreateOf appends to the open list, so the last entry is the newest popup and the front one. The
 * will-hide event moves a popup from the open list to the hiding list and the did-hide event drops
 * it from there; both handlers are connected only between OnEnable and OnDisable.
 */
#include "core/popups/popups_controller.h"

#include <algorithm>

#include "core/events/device_events_manager.h"
#include "engine/assets/resources.h"
#include "engine/ui/rect_transform.h"

namespace Kestrova {

namespace {

using PopupList = std::vector<engine::Ref<BasePopupVC>>;

void Prune(PopupList& list) {
    std::erase_if(list, [](const engine::Ref<BasePopupVC>& p) { return !p; });
}

bool Contains(const PopupList& list, const BasePopupVC* popup) {
    return std::any_of(list.begin(), list.end(),
                       [popup](const engine::Ref<BasePopupVC>& p) { return p == popup; });
}

// Null refs go along with the match, so each removal also tidies the list.
void Erase(PopupList& list, const BasePopupVC* popup) {
    std::erase_if(list, [popup](const engine::Ref<BasePopupVC>& p) { return !p || p == popup; });
}

}  // namespace

const std::vector<engine::Ref<BasePopupVC>>& PopupsController::CurrentPopups() {
    Prune(currentPopups_);
    return currentPopups_;
}

// The class recorded in a template is only a claim until the object exists, so isA tests the
// component that was really made. On a mismatch the object is destroyed and never enters the open
// list.
BasePopupVC* PopupsController::CreateOf(std::type_index type, bool anyPopup,
                                        bool (*isA)(const BasePopupVC*)) {
    const PopupTemplate* found = nullptr;
    for (const auto* list : {&commonPopups, &sceneSpecificPopups}) {
        for (const PopupTemplate& t : *list) {
            if (anyPopup || t.type == type) {
                found = &t;
                break;
            }
        }
        // The inner break leaves one list only; this one keeps a scene template from replacing a
        // common match.
        if (found) break;
    }
    if (!found) {
        engine::Log::Error(
            engine::Format("PopupsController : No popup template of type {0}; add one to the "
                           "common or scene popups",
                           engine::Resources::TypeName(type)));
        return nullptr;
    }
    engine::Transform* parent = popupsParent.get();
    if (!parent) {
        engine::Log::Warning(
            "PopupsController : No popups parent is set; popups go under the controller");
        parent = transform();
    }
    engine::GameObject* object = engine::Instantiate(found->source, parent);
    BasePopupVC* popup = object ? object->GetComponent<BasePopupVC>() : nullptr;
    if (!popup || !isA(popup)) {
        engine::Log::Error(engine::Format("PopupsController : The template {0} does not make a {1}",
                                          found->source.name, engine::Resources::TypeName(type)));
        if (object) engine::Destroy(object);
        return nullptr;
    }
    currentPopups_.emplace_back(popup);
    return popup;
}

void PopupsController::HidePopup(BasePopupVC* popupVC) {
    if (!popupVC || Contains(hidingPopups_, popupVC)) return;
    // Entered before Hide runs, so the will-hide handler finds the popup here and adds no second
    // entry.
    hidingPopups_.emplace_back(popupVC);
    popupVC->Hide();
}

void PopupsController::HideAllPopups() {
    // A copy, because the will-hide handler erases from currentPopups_ while this loop runs.
    PopupList copy = CurrentPopups();
    for (auto& popup : copy)
        if (popup) popup->Hide();
}

void PopupsController::HideFrontPopup() {
    if (BasePopupVC* front = GetFrontPopupVC()) front->Hide();
}

BasePopupVC* PopupsController::GetFrontPopupVC() {
    const PopupList& open = CurrentPopups();
    return open.empty() ? nullptr : open.back().get();
}

bool PopupsController::HasHidingPopup() {
    Prune(hidingPopups_);
    return !hidingPopups_.empty();
}

void PopupsController::RemovePopup(BasePopupVC* popup) {
    Erase(currentPopups_, popup);
}

void PopupsController::RemoveHidingPopup(BasePopupVC* popup) {
    Erase(hidingPopups_, popup);
}

void PopupsController::OnPopupWillHide(BasePopupVC* popup) {
    // The event is static, so popups of other controllers arrive here too; the open-list test
    // keeps them out. It must come before RemovePopup, which would make it fail.
    if (Contains(currentPopups_, popup) && !Contains(hidingPopups_, popup)) hidingPopups_.emplace_back(popup);
    RemovePopup(popup);
}

void PopupsController::OnEnable() {
    willHideToken_ =
        BasePopupVC::PopupWillHideEvent.Add([this](BasePopupVC* p) { OnPopupWillHide(p); });
    didHideToken_ =
        BasePopupVC::PopupDidHideEvent.Add([this](BasePopupVC* p) { OnPopupDidHide(p); });
    backToken_ =
        DeviceEventsManager::HardwareBackBtnTappedEvent.Add([this] { OnHardwareBackBtnTapped(); });
}

void PopupsController::OnDisable() {
    BasePopupVC::PopupWillHideEvent.Remove(willHideToken_);
    BasePopupVC::PopupDidHideEvent.Remove(didHideToken_);
    DeviceEventsManager::HardwareBackBtnTappedEvent.Remove(backToken_);
}

void PopupsController::OnHardwareBackBtnTapped() {
    BasePopupVC* front = GetFrontPopupVC();
    // When the front popup may not close, the key does nothing; it is not passed to the popup
    // beneath.
    if (front && !front->IsAnimating() && front->HideOnBgTapEnabled()) HidePopup(front);
}

}  // namespace Kestrova
