#pragma once
// Listener lists for UI callbacks (button clicks, value changes).

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

template <class... Args>
class UIEvent {
  public:
    using Fn = std::function<void(Args...)>;

    // Returns a token for RemoveListener.
    int AddListener(Fn fn) { return Add(nullptr, std::move(fn)); }
    // The listener is skipped and dropped once `target` is destroyed.
    int AddListener(Object* target, Fn fn) { return Add(target, std::move(fn)); }
    void RemoveListener(int token) {
        std::erase_if(listeners_, [token](const Listener& l) { return l.token == token; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // Listeners may add or remove listeners while it runs; those changes apply next time.
    void Invoke(Args... args) {
        std::erase_if(listeners_, [](const Listener& l) { return l.targeted && !l.target; });
        auto copy = listeners_;
        for (auto& l : copy)
            if (!l.targeted || l.target) l.fn(args...);
    }

  private:
    struct Listener {
        int token;
        bool targeted;
        Ref<Object> target;
        Fn fn;
    };
    int Add(Object* target, Fn fn) {
        if (!fn) return 0;
        listeners_.push_back({next_, target != nullptr, Ref<Object>(target), std::move(fn)});
        return next_++;
    }
    std::vector<Listener> listeners_;
    int next_ = 1;
};

}  // namespace engine
