/*
 * Plays one particle system per texture for a fixed time, then runs the base class's end sequence
 * and removes the systems. Sizes are worked out once per run from the main camera, so the burst
 * scales with the view. The list of systems lives from their creation to the end of the run and is
 * emptied for the next one.
 */
#include "shell/ui/random_sprites_fill_object_ac.h"

#include "engine/render/camera.h"

namespace Shell {

using namespace engine;

RandomSpritesFillObjectAC* RandomSpritesFillObjectAC::Setup(std::function<void()> finishCallback) {
    SetupAnimation(std::move(finishCallback));
    return this;
}

float RandomSpritesFillObjectAC::EmissionRadius() {
    Camera* camera = Camera::main();
    return 1 + (camera ? camera->orthographicSize() : 0) * 0.5f;
}

Routine RandomSpritesFillObjectAC::Animate() {
    const float radius = EmissionRadius();
    // With an orthographic size of 5 the radius is 3.5, so a modifier of 1 gives particles of size
    // 0.7.
    const float size = radius / 5 * _particleSizeModifier;
    for (const TexturePtr& texture : _textures) {
        GameObject* go = Instantiate(_fillObjectParticlesPrefab, transform());
        ParticleSystem* system = go ? go->GetComponentInChildren<ParticleSystem>(true) : nullptr;
        if (!system) {
            Log::Error(Format("RandomSpritesFillObjectAC : The template {0} holds no particle system",
                              _fillObjectParticlesPrefab.name));
            // Drops the unusable copy; the remaining textures still get their systems.
            if (go) Destroy(go);
            continue;
        }
        system->main().duration = _duration;
        system->main().maxParticles = _particleCount;
        system->main().startSize = size;
        system->main().startColor = _material;
        // Half the maximum per second: 30 particles give a rate of 15.
        system->emission().rateOverTime = static_cast<float>(system->main().maxParticles) * 0.5f;
        system->shape().radius = radius;
        system->SetTexture(texture);
        _partcleSystems.emplace_back(system);
        for (auto& each : _partcleSystems)
            if (each) each->Play();
    }
    co_await WaitForSeconds(_duration);
    co_await BaseAC::Animate();
    // Each reference is tested because a system may already be gone after the end sequence.
    for (auto& system : _partcleSystems)
        if (system) Destroy(system->gameObject());
    _partcleSystems.clear();
}

}  // namespace Shell
