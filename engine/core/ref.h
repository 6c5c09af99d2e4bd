#pragma once
// Base of everything the engine owns, and the weak handle game code keeps to it.

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object;

// Shared with every handle; cleared when the object dies.
struct LifeToken {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return id_; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

private:
    std::shared_ptr<LifeToken> life_;
    uint64_t id_;
};

// Weak handle: reads as null once the object it names has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(T* p) {             // NOLINT
        if (p) {
            life_ = static_cast<const Object*>(p)->Life();
            ptr_ = p;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}  // NOLINT

    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }
    // Identity comparison; two dead handles compare equal to null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::shared_ptr<LifeToken> life_;
    T* ptr_ = nullptr;
};

// Weak handle to an interface. When the implementer is an engine object it reads null once that
// object is destroyed; any other implementer is kept as a plain pointer.
template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}  // NOLINT
    InterfaceRef(I* p) : ptr_(p) {   // NOLINT
        if (auto* o = dynamic_cast<Object*>(p)) life_ = o->Life();
    }

    I* get() const { return life_ && !life_->object ? nullptr : ptr_; }
    // The pointer it was made from, alive or not (for identity).
    I* raw() const { return ptr_; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const InterfaceRef& a, const InterfaceRef& b) { return a.get() == b.get(); }
    friend bool operator==(const InterfaceRef& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    I* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

template <class T>
Ref<T> MakeRef(T* p) {
    return Ref<T>(p);
}

}  // namespace engine
