/*
 * Hands out idle objects, last returned first, and calls the creation function only when none is
 * left. Objects in use are not tracked; they come back only through ReturnObject.
 */
#include "core/utils/objects_pool.h"

#include "engine/core/log.h"

namespace Kestrova::Runtime::Data {

ObjectsPool::ObjectsPool(int initialSize, CreationDelegate creationDelegate)
    : creationDelegate_(std::move(creationDelegate)) {
    if (initialSize > 0) stack_.reserve(static_cast<size_t>(initialSize));
}

std::shared_ptr<IPoolable> ObjectsPool::GetObject() {
    if (stack_.empty()) {
        // Calling an empty std::function would throw, so it is treated like one that gives no
        // object.
        std::shared_ptr<IPoolable> created = creationDelegate_ ? creationDelegate_() : nullptr;
        if (!created) {
            engine::Log::Error("ObjectsPool : The creation function gave no object; give the pool one that does");
            return nullptr;
        }
        created->SetPool(this);
        return created;
    }
    std::shared_ptr<IPoolable> object = std::move(stack_.back());
    // The object leaves the stack before its hook runs, so a hook that calls the pool cannot be
    // handed the same object.
    stack_.pop_back();
    object->OnFetchFromPool();
    return object;
}

void ObjectsPool::ReturnObject(std::shared_ptr<IPoolable> poolableObject) {
    if (!poolableObject) return;
    poolableObject->OnReturnToPool();
    stack_.push_back(std::move(poolableObject));
}

void ObjectsPool::Cleanup() {
    // Looping over a copy keeps the iteration valid even if an object's Cleanup changes the stack.
    std::vector<std::shared_ptr<IPoolable>> idle(stack_.rbegin(), stack_.rend());
    for (auto& object : idle) object->Cleanup();
    stack_.clear();
}

}  // namespace Kestrova::Runtime::Data
