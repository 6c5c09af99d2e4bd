#pragma once
// A list of callbacks that scene builders bind, invoked in the order they were added.

#include <functional>
#include <utility>

#include "engine/core/scene.h"

namespace Kestrova {

template <class... Args>
class Callback {
public:
    using Fn = std::function<void(Args...)>;

    // Returns a token for RemoveListener; an empty function is not added and gives 0.
    int AddListener(Fn fn) { return fn ? event_.Add(std::move(fn)) : 0; }
    void RemoveListener(int token) { event_.Remove(token); }
    void RemoveAllListeners() { event_.Clear(); }
    bool empty() const { return event_.size() == 0; }
    size_t size() const { return event_.size(); }

    // Calls the listeners present when the call began; changes take effect next time.
    void Invoke(Args... args) const { event_.Invoke(std::forward<Args>(args)...); }

private:
    engine::Event<Args...> event_;
};

}  // namespace Kestrova
