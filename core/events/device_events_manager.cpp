#include "core/events/device_events_manager.h"

#include "engine/input/input.h"

namespace Kestrova {

void DeviceEventsManager::Update() {
    if (Instance() != this) return;  // a duplicate waiting for its destruction
    if (HardwareBackBtnTappedEvent.size() > 0 && engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        HardwareBackBtnTappedEvent.Invoke();
    }
}

}  // namespace Kestrova
