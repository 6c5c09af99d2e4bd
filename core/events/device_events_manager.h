#pragma once
// Turns the device back key into a static notification.

#include <functional>
#include <utility>
#include <vector>

#include "core/events/singleton_stagelet.h"
#include "engine/core/scene.h"

namespace Kestrova {

class DeviceEventsManager : public Runtime::Singletons::SingletonStagelet<DeviceEventsManager> {
public:
    // Raised once in the frame the back key goes down, to the subscribers of that moment in the
    // order they subscribed. Static, so code may subscribe before the manager exists. Main thread.
    static inline engine::Event<> HardwareBackBtnTappedEvent;

    // A layer in front of the whole app (an advert) takes the back key: while any holds it, a
    // press goes to the latest holder alone and HardwareBackBtnTappedEvent stays silent. The
    // token releases it. Main thread.
    static int HoldBackKey(std::function<void()> onBack);
    static void ReleaseBackKey(int token);
    static bool BackKeyHeld() { return !s_backKeyHolders.empty(); }

    void Update() override;

private:
    static inline std::vector<std::pair<int, std::function<void()>>> s_backKeyHolders;
    static inline int s_nextHoldToken = 1;
};

}  // namespace Kestrova
