#pragma once
// A pool of reusable objects: idle ones are kept on a stack, new ones made on demand.

#include <functional>
#include <memory>
#include <vector>

namespace Kestrova::Runtime::Data {

class ObjectsPool;

class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void OnReturnToPool() = 0;
    virtual void OnFetchFromPool() = 0;
    // The owning pool; it must outlive the objects that use it.
    virtual ObjectsPool* pool() const = 0;
    virtual void SetPool(ObjectsPool* pool) = 0;
    virtual void Cleanup() = 0;
};

class ObjectsPool {
public:
    using CreationDelegate = std::function<std::shared_ptr<IPoolable>()>;

    // The initial size only reserves room; nothing is made in advance.
    ObjectsPool(int initialSize, CreationDelegate creationDelegate);

    // The most recently returned object (after OnFetchFromPool), or a new one whose pool is set to
    // this (without OnFetchFromPool). Null, with an error, when the creation function gives none.
    std::shared_ptr<IPoolable> GetObject();
    // OnReturnToPool, then onto the stack; not checked against earlier returns.
    void ReturnObject(std::shared_ptr<IPoolable> poolableObject);
    // Cleanup on every idle object from the most recently returned down, then forgets them.
    void Cleanup();

    size_t idleCount() const { return stack_.size(); }

private:
    std::vector<std::shared_ptr<IPoolable>> stack_;
    const CreationDelegate creationDelegate_;
};

}  // namespace Kestrova::Runtime::Data
