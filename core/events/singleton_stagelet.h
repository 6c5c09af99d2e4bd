#pragma once
// Base of scene components of which one instance serves the whole run.
//
//   class SoundsManager : public SingletonStagelet<SoundsManager> { ... };
//
// The first instance to awake registers itself, is kept across scene loads (its root object is
// moved to the persistent scene) and gets OnSingletonAwake. A later instance deactivates its whole
// object at once and destroys it at the frame's end (the next frame's when it awoke outside a
// frame). The registration is weak: once the instance is destroyed, Instance() is null and the
// next instance to awake takes its place. Subclasses do their set-up in OnSingletonAwake or Start;
// Awake is sealed.

#include "engine/core/engine.h"

namespace Kestrova::Runtime::Singletons {

namespace detail {
void DestroyDuplicate(engine::GameObject* object);
}

template <class T>
class SingletonStagelet : public engine::Component {
public:
    // The registered instance, or null. Never creates or searches for one.
    static T* Instance() { return instance_.get(); }

    void Awake() final {
        T* registered = instance_.get();
        if (registered && (registered->destroying() || registered->gameObject()->destroying())) {
            registered = nullptr;
        }
        T* self = static_cast<T*>(this);
        if (!registered) {
            instance_ = self;
            engine::DontDestroyOnLoad(gameObject());
            OnSingletonAwake();
        } else if (registered != self) {
            detail::DestroyDuplicate(gameObject());
        }
    }

protected:
    SingletonStagelet() = default;
    virtual void OnSingletonAwake() {}

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace Kestrova::Runtime::Singletons
