/*
 * Holds the routine runner and the start-up sequence shared by the singletons.
 * StartupManager::Start launches Initialize, which sets up level rotation, creates the manager
 * templates in order, and then waits until a Coroutiner has registered before reporting itself
 * initialised. From then on Coroutiner starts routines for other objects, and its Update stops
 * those whose owner has gone.
 */
#include "quendle/framework/singletons.h"

#include <algorithm>

#include "quendle/framework/level_routing.h"

namespace UtilityScripts::Singletons {

engine::Routine BaseSingletonStagelet::Initialize() { co_await engine::NextFrame{}; }

engine::Routine BaseSingletonStagelet::WaitForInitialized() { co_await engine::NextFrame{}; }

}  // namespace UtilityScripts::Singletons

namespace GameScripts {

engine::Routine Coroutiner::Initialize() {
    while (!Instance()) co_await engine::NextFrame{};
}

engine::Routine Coroutiner::WaitForInitialized() { co_await Initialize(); }

engine::RoutineHandle Coroutiner::StartCor(engine::Routine routine) { return StartRoutine(std::move(routine)); }

engine::RoutineHandle Coroutiner::StartCor(engine::Routine routine, engine::Ref<engine::Object> owner) {
    engine::RoutineHandle handle = StartRoutine(std::move(routine));
    // Only a routine still running after its start is tracked. One started with an empty owner is
    // stopped at the next Update, so unowned routines belong in the other overload.
    if (handle.IsRunning()) _owned.push_back({handle, std::move(owner)});
    return handle;
}

void Coroutiner::StopCor(const engine::RoutineHandle& handle) { StopRoutine(handle); }

void Coroutiner::StopCoroutines(const std::vector<engine::RoutineHandle>& handles) {
    for (const auto& handle : handles)
        if (handle.IsRunning()) StopRoutine(handle);
}

void Coroutiner::Update() {
    // Orphans are collected first and stopped after the erase, so no routine is stopped while
    // _owned is being filtered.
    std::vector<engine::RoutineHandle> orphans;
    std::erase_if(_owned, [&](const Owned& o) {
        if (!o.handle.IsRunning()) return true;
        if (o.owner) return false;
        orphans.push_back(o.handle);
        return true;
    });
    for (const auto& handle : orphans) StopRoutine(handle);
}

}  // namespace GameScripts

namespace Managers {

void StartupManager::Start() {
    if (_started) return;
    _started = true;
    StartRoutine(Initialize());
}

engine::Routine StartupManager::Initialize() {
    GameScripts::LevelRotationManager::Initialize();
    for (const engine::Template& manager : _managers) {
        // An empty or unknown template is skipped, so the remaining managers are still created.
        if (!manager.valid()) continue;
        if (!engine::Templates::Exists(manager.name)) {
            engine::Log::Error(engine::Format("[Quendle] StartupManager : No template {0} to create", manager.name));
            continue;
        }
        engine::Instantiate(manager);
    }
    while (!GameScripts::Coroutiner::Instance()) co_await engine::NextFrame{};
    co_await GameScripts::Coroutiner::Instance()->WaitForInitialized();
    _isInitialized = true;
}

engine::Routine StartupManager::WaitForInitialized() {
    engine::Ref<StartupManager> self(this);
    while (self && !self->_isInitialized) co_await engine::NextFrame{};
}

}  // namespace Managers
