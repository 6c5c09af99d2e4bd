#pragma once
// Event channels kept in shared configuration assets. Senders and listeners hold the same channel
// (one instance per asset path, from engine::Resources::Shared) and never each other.
//
//   auto channel = engine::Resources::Shared<BoolGameEvent>("Events/LevelCompleted");
//   engine::BuildDeferred([&] {  // the channel is set before the listener is enabled
//       auto* listener = go->AddComponent<BoolGameEventListener>();
//       listener->SetEvent(channel);
//       listener->response.AddListener([](bool won) { ... });
//   });
//   channel->FireEvent(true);
//
// A listener enabled without a channel logs an error; so does one added outside a builder to an
// active object before SetEvent.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/events/callback.h"
#include "engine/core/engine.h"

namespace Kestrova::Runtime::Managers::Events {

template <class T>
class GameEventListener;

template <class T>
class GameEvent {
public:
    GameEvent() = default;
    virtual ~GameEvent() = default;
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    // Appends the listener unless it is already registered.
    void AddListener(GameEventListener<T>* listener) {
        if (!listener) return;
        if (!IsRegistered(listener)) listeners_.emplace_back(listener);
    }

    void RemoveListener(GameEventListener<T>* listener) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (*it == listener) {
                listeners_.erase(it);
                return;
            }
        }
    }

    // Notifies the listeners registered at the call, the last registered first. A listener added
    // meanwhile waits for the next firing; one removed meanwhile is not notified. No listener is
    // notified twice.
    void FireEvent(const T& sender) {
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        for (size_t i = snapshot.size(); i-- > 0;) {
            GameEventListener<T>* listener = snapshot[i].get();
            if (listener && IsRegistered(listener)) listener->OnEventFired(sender);
        }
    }

    size_t listenerCount() const { return listeners_.size(); }

private:
    bool IsRegistered(const GameEventListener<T>* listener) const {
        for (auto& l : listeners_)
            if (l == listener) return true;
        return false;
    }

    std::vector<engine::Ref<GameEventListener<T>>> listeners_;
};

// Channels carry no data of their own; an asset file for one reads as empty.
template <class T>
void from_json(const nlohmann::json&, GameEvent<T>&) {}

template <class T>
class GameEventListener : public engine::Component {
public:
    // Called with each value the channel fires.
    Callback<T> response;

    const std::shared_ptr<GameEvent<T>>& event() const { return event_; }
    // Moves the registration to the new channel when the listener is enabled.
    void SetEvent(std::shared_ptr<GameEvent<T>> channel) {
        if (channel == event_) return;
        if (isActiveAndEnabled() && event_) event_->RemoveListener(this);
        event_ = std::move(channel);
        if (isActiveAndEnabled()) Register();
    }

    void OnEnable() override { Register(); }
    void OnDisable() override {
        if (event_) event_->RemoveListener(this);
    }

    void OnEventFired(const T& sender) { response.Invoke(sender); }

private:
    void Register() {
        if (event_) {
            event_->AddListener(this);
        } else {
            engine::Log::Error(engine::Format(
                "GameEventListener : No event is set on '{0}'; set the channel asset it listens to",
                gameObject()->name()));
        }
    }

    std::shared_ptr<GameEvent<T>> event_;
};

class BoolGameEvent : public GameEvent<bool> {};
class BoolGameEventListener : public GameEventListener<bool> {};
class IntGameEvent : public GameEvent<int> {};
class IntGameEventListener : public GameEventListener<int> {};
class FloatGameEvent : public GameEvent<float> {};
class FloatGameEventListener : public GameEventListener<float> {};
class StringGameEvent : public GameEvent<std::string> {};
class StringGameEventListener : public GameEventListener<std::string> {};

}  // namespace Kestrova::Runtime::Managers::Events
