#pragma once
// Turns the device back key into a static notification.

#include "core/events/singleton_stagelet.h"
#include "engine/core/scene.h"

namespace Kestrova {

class DeviceEventsManager : public Runtime::Singletons::SingletonStagelet<DeviceEventsManager> {
public:
    // Raised once in the frame the back key goes down, to the subscribers of that moment in the
    // order they subscribed. Static, so code may subscribe before the manager exists. Main thread.
    static inline engine::Event<> HardwareBackBtnTappedEvent;

    void Update() override;
};

}  // namespace Kestrova
