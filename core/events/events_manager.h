#pragma once
// A process-wide hub of named events whose payload is a string dictionary. Main thread only.

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/events/callback.h"

namespace Kestrova {

class EventsManager {
public:
    using Parameters = std::map<std::string, std::string>;
    class GameEventWithParameters : public Callback<const Parameters&> {};

    // Created on first use, kept for the life of the process.
    static EventsManager& Instance();

    // Returns the token that StopListening takes.
    int StartListening(const std::string& eventName, std::function<void(const Parameters&)> callback);
    // An event that lost its last callback stays known; unknown names are ignored.
    void StopListening(const std::string& eventName, int token);
    // Names nobody listens to are ignored.
    void TriggerEvent(const std::string& eventName, const Parameters& parameters);

private:
    EventsManager() = default;
    std::unordered_map<std::string, GameEventWithParameters> eventsDictionary_;
};

}  // namespace Kestrova
