#include "core/events/events_manager.h"

namespace Kestrova {

EventsManager& EventsManager::Instance() {
    static EventsManager instance;
    return instance;
}

int EventsManager::StartListening(const std::string& eventName,
                                  std::function<void(const Parameters&)> callback) {
    return eventsDictionary_[eventName].AddListener(std::move(callback));
}

void EventsManager::StopListening(const std::string& eventName, int token) {
    auto it = eventsDictionary_.find(eventName);
    if (it != eventsDictionary_.end()) it->second.RemoveListener(token);
}

void EventsManager::TriggerEvent(const std::string& eventName, const Parameters& parameters) {
    auto it = eventsDictionary_.find(eventName);
    if (it == eventsDictionary_.end()) return;
    // Invoke works on a copy of the list, so callbacks may add or remove names meanwhile.
    it->second.Invoke(parameters);
}

}  // namespace Kestrova
