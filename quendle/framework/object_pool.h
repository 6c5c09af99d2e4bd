#pragma once
// A pool of inactive copies of one template, grown by a whole batch when it runs dry, and the
// scene's coloured particle bursts drawn from such a pool.
//
//   ObjectPooler pool(Template{"BallPlace"}, 30);
//   auto* place = pool.SpawnFromPool<BallPlace>();
//   pool.ReturnToPool(place->gameObject());

#include <deque>

#include "engine/core/engine.h"
#include "quendle/framework/singletons.h"

namespace engine {
class ParticleSystem;
}

namespace GameScripts {

class ObjectPooler {
public:
    // Makes `amount` inactive copies (at least one per batch), under `parent` when given (so they
    // live and die with its scene) or as roots of the active scene.
    ObjectPooler(engine::Template prefab, int amount, engine::GameObject* parent = nullptr);

    void SpawnObjs();
    // The longest-waiting copy, activated; its T (null when it has none). Refills first when the
    // pool is empty.
    template <class T>
    T* SpawnFromPool() {
        engine::GameObject* go = Take();
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* SpawnFromPoolComp() {
        return SpawnFromPool<T>();
    }
    // Back of the queue, deactivated. A copy already waiting is not queued twice.
    void ReturnToPool(engine::GameObject* obj);
    // Deactivates the waiting copies; handed-out ones are left alone.
    void DisableAll();

    int waitingCount() const { return static_cast<int>(_objs.size()); }
    int createdCount() const { return _created; }

private:
    engine::GameObject* Take();

    std::deque<engine::Ref<engine::GameObject>> _objs;
    engine::Template _prefab;
    engine::Ref<engine::GameObject> _parent;
    int _curAmount = 1;
    int _created = 0;
};

// The scene's particle bursts, from a pool of 5 copies of the template.
class ParticleController : public LocalSingleton<ParticleController> {
public:
    // Editor-set: carries a ParticleSystem and a ParticleCallback.
    engine::Template _particlePrefab;

    void Start() override;
    void PlayParticleEffect(engine::Color color, engine::Vector3 position, engine::Vector3 scale);
    void ReturnToPool(engine::GameObject* obj);
    ObjectPooler* pooler() { return _pooler.get(); }

private:
    std::unique_ptr<ObjectPooler> _pooler;
};

// On the particle template: plays the burst when its copy is activated and hands the copy back
// to the scene's ParticleController once the burst has stopped.
class ParticleCallback : public engine::Component {
public:
    void OnEnable() override;
    void Update() override;

private:
    bool _armed = false;
};

}  // namespace GameScripts
