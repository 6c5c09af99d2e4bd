#pragma once
// Weak handle to an interface implemented by an engine object (a component, usually): reads
// null once that object is destroyed.

#include <memory>
#include <type_traits>

#include "engine/core/ref.h"

namespace Kestrova {

template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}  // NOLINT
    template <class T, class = std::enable_if_t<std::is_base_of_v<engine::Object, T> &&
                                                std::is_convertible_v<T*, I*>>>
    InterfaceRef(T* p) {  // NOLINT
        if (p) {
            life_ = static_cast<const engine::Object*>(p)->Life();
            ptr_ = p;
        }
    }

    I* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const InterfaceRef& a, const InterfaceRef& b) { return a.get() == b.get(); }
    friend bool operator==(const InterfaceRef& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::shared_ptr<engine::LifeToken> life_;
    I* ptr_ = nullptr;
};

}  // namespace Kestrova
