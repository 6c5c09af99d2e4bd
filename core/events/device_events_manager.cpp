#include "core/events/device_events_manager.h"

#include "engine/input/input.h"

namespace Kestrova {

int DeviceEventsManager::HoldBackKey(std::function<void()> onBack) {
    s_backKeyHolders.emplace_back(s_nextHoldToken, std::move(onBack));
    return s_nextHoldToken++;
}

void DeviceEventsManager::ReleaseBackKey(int token) {
    std::erase_if(s_backKeyHolders, [token](const auto& holder) { return holder.first == token; });
}

void DeviceEventsManager::Update() {
    if (Instance() != this) return;  // a duplicate waiting for its destruction
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (!s_backKeyHolders.empty()) {
        // A copy: the holder may release itself inside its call.
        auto onBack = s_backKeyHolders.back().second;
        if (onBack) onBack();
        return;
    }
    if (HardwareBackBtnTappedEvent.size() > 0) HardwareBackBtnTappedEvent.Invoke();
}

}  // namespace Kestrova
