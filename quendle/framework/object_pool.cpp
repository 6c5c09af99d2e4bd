/*
 * Keeps inactive copies of a template for reuse and plays particle effects with them. Waiting
 * copies sit in _objs; Take removes the front one and activates it, and ReturnToPool deactivates a
 * copy and queues it at the back. Particle objects come back by themselves: ParticleCallback
 * restarts the effect when its object is enabled and, once playing has ended, hands the object
 * back through ParticleController.
 */
#include "quendle/framework/object_pool.h"

#include <algorithm>

#include "engine/render/particle_system.h"

namespace GameScripts {

// At least one copy per batch, or Take could not refill an empty pool.
ObjectPooler::ObjectPooler(engine::Template prefab, int amount, engine::GameObject* parent)
    : _prefab(std::move(prefab)), _parent(parent), _curAmount(std::max(amount, 1)) {
    SpawnObjs();
}

void ObjectPooler::SpawnObjs() {
    if (!_prefab.valid() || !engine::Templates::Exists(_prefab.name)) {
        engine::Log::Error(engine::Format("[Quendle] ObjectPooler : No template {0} to pool", _prefab.name));
        return;
    }
    for (int i = 0; i < _curAmount; ++i) {
        engine::GameObject* parent = _parent.get();
        engine::GameObject* go = engine::Instantiate(_prefab, parent ? parent->transform() : nullptr);
        go->SetActive(false);
        _objs.emplace_back(go);
        ++_created;
    }
}

engine::GameObject* ObjectPooler::Take() {
    // Copies destroyed while waiting (with their scene) are dropped.
    std::erase_if(_objs, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    // Grows by a whole batch: with batches of 5, a sixth Take with nothing returned creates five
    // more. Without a template the queue stays empty and the caller gets null.
    if (_objs.empty()) SpawnObjs();
    if (_objs.empty()) return nullptr;
    engine::GameObject* go = _objs.front().get();
    _objs.pop_front();
    go->SetActive(true);
    return go;
}

void ObjectPooler::ReturnToPool(engine::GameObject* obj) {
    if (!obj) return;
    obj->SetActive(false);
    // Queued twice, the same object could be handed to two takers.
    for (const auto& waiting : _objs)
        if (waiting.get() == obj) return;
    _objs.emplace_back(obj);
}

// Reaches waiting copies only; those handed out left _objs in Take.
void ObjectPooler::DisableAll() {
    for (const auto& waiting : _objs)
        if (engine::GameObject* go = waiting.get()) go->SetActive(false);
}

// The copies live under the controller, so they go away with its scene.
void ParticleController::Start() { _pooler = std::make_unique<ObjectPooler>(_particlePrefab, 5, gameObject()); }

void ParticleController::PlayParticleEffect(engine::Color color, engine::Vector3 position, engine::Vector3 scale) {
    if (!_pooler) {
        engine::Log::Error("[Quendle] ParticleController : PlayParticleEffect before the pool exists");
        return;
    }
    auto* particles = _pooler->SpawnFromPoolComp<engine::ParticleSystem>();
    if (!particles) return;
    particles->transform()->SetPosition(position);
    particles->transform()->SetLocalScale(scale);
    particles->main().startColor = color;
}

void ParticleController::ReturnToPool(engine::GameObject* obj) {
    if (_pooler) _pooler->ReturnToPool(obj);
}

void ParticleCallback::OnEnable() {
    if (auto* particles = GetComponent<engine::ParticleSystem>()) {
        particles->Clear();
        particles->Play();
        _armed = true;
    }
}

void ParticleCallback::Update() {
    auto* particles = GetComponent<engine::ParticleSystem>();
    if (!_armed || !particles || particles->isPlaying()) return;
    // Disarmed until the next OnEnable, so one play gives one return.
    _armed = false;
    if (ParticleController* controller = ParticleController::Instance()) controller->ReturnToPool(gameObject());
}

}  // namespace GameScripts
