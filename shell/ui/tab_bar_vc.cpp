/*
 * Shows where each tab button stands from the selected one and delays tab selection until start-up
 * is done. Start launches a routine that waits for the startup manager, marks the bar as
 * initialized and replays the stored index. Before that SelectTabWithIndex only stores; afterwards
 * it checks that the tab has a view and passes the index to the core bar.
 */
#include "shell/ui/tab_bar_vc.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "shell/ui/ui_helpers.h"
#include "shell/core/startup_manager.h"

namespace Shell {

using engine::Format;
using engine::Log;

using UIHelpers::SetActive;

void TabBarButton::DeactiveAllShadingsImgs() {
    SetActive(_shadingImgLeft, false);
    SetActive(_shadingImgMid, false);
    SetActive(_shadingImgRight, false);
    if (auto* icon = _iconImage.get()) icon->SetSprite(_selectedIconImg);
}

void TabBarButton::SetActiveShadingImageType(ShadingImageType type, bool /*isActive*/) {
    SetActive(_shadingImgLeft, type == ShadingImageType::Left);
    SetActive(_shadingImgMid, type == ShadingImageType::Mid);
    SetActive(_shadingImgRight, type == ShadingImageType::Right);
    if (auto* icon = _iconImage.get()) icon->SetSprite(_deselectedIconImg);
}

std::optional<TabBarButton::ShadingImageType> TabBarButton::ActiveShading() const {
    auto on = [](const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); };
    // The setters here leave at most one shading on, so the order of these tests matters only if
    // other code turned on several.
    if (on(_shadingImgLeft)) return ShadingImageType::Left;
    if (on(_shadingImgMid)) return ShadingImageType::Mid;
    if (on(_shadingImgRight)) return ShadingImageType::Right;
    return std::nullopt;
}

// The bar deselects every button (Mid), selects one and then tells its two neighbours.
void TabBarButton::UpdateView() {
    if (_isSelected) DeactiveAllShadingsImgs();
    else SetActiveShadingImageType(ShadingImageType::Mid);
}

void TabBarButton::OnNeighbourSelected(bool isLeft) {
    // Replaces the Mid shading that UpdateView gave this button, so it has to come after that
    // call. The side is mirrored: true shows the Right picture, false the Left.
    SetActiveShadingImageType(isLeft ? ShadingImageType::Right : ShadingImageType::Left);
}

void TabBarVC::Start() {
    Kestrova::Runtime::UI::TabBarController::Start();
    StartRoutine(StartCo());
}

engine::Routine TabBarVC::StartCo() {
    // The bar may be destroyed during the wait, so the Ref is tested before a member is touched.
    engine::Ref<TabBarVC> self(this);
    co_await StartupManager::WaitForInstanceCreatedAndInitialized();
    if (!self) co_return;
    // Has to be set before the replay, or SelectTabWithIndex would just store the index again.
    _isInitialized = true;
    if (_storedTabIndex) SelectTabWithIndex(*_storedTabIndex);
}

void TabBarVC::SelectTabWithIndex(int index) {
    if (!_isInitialized) {
        // The last request wins: after calls with 1 and then 2 during start-up, only 2 is shown.
        _storedTabIndex = index;
        return;
    }
    engine::RectTransform* view = GetTabView(index);
    if (!view) {
        Log::Warning(Format("Can't find tab view for index: {0}", index));
        return;
    }
    Log::Info("Switch tab to " + view->gameObject()->name());
    _storedTabIndex = index;
    Kestrova::Runtime::UI::TabBarController::SelectTabWithIndex(index);
}

}  // namespace Shell
