#pragma once
// One object per running engine, made on first use and destroyed with the engine, so that an
// app restart (or a new test host) starts from fresh state. Main thread only.
//
//   AdsManager& AdsManager::Instance() {
//       return EngineWide<AdsManager>([] { return std::unique_ptr<AdsManager>(new AdsManager());
//       });
//   }

#include <memory>

#include "engine/core/engine.h"

namespace Kestrova {

namespace detail {
template <class T>
class EngineWideSlot : public engine::EngineSystem {
  public:
    std::unique_ptr<T> value;
};
}  // namespace detail

// Without a running engine the object is kept for the rest of the process.
template <class T, class Make>
T& EngineWide(Make make) {
    if (!engine::Engine::HasCurrent()) {
        static std::unique_ptr<T> detached = make();
        return *detached;
    }
    engine::Engine& current = engine::Engine::Current();
    auto* slot = current.GetSystem<detail::EngineWideSlot<T>>();
    if (!slot) {
        slot = current.AddSystem<detail::EngineWideSlot<T>>();
        slot->value = make();
    }
    return *slot->value;
}

}  // namespace Kestrova
