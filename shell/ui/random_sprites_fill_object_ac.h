#pragma once
// A burst of particles, one system per texture, sized from the main camera, for a fixed time;
// then the end sequence of BaseAC. With notDestroyOnEnd the systems are removed so it can play
// again.

#include <vector>

#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "shell/ui/base_ac.h"

namespace Shell {

class RandomSpritesFillObjectAC : public BaseAC {
public:
    // Set by the builder: the template copied once per texture.
    engine::Template _fillObjectParticlesPrefab;
    float _particleSizeModifier = 1;
    float _duration = 1;
    int _particleCount = 30;
    engine::Color _material = engine::Color::White();
    std::vector<engine::TexturePtr> _textures;

    RandomSpritesFillObjectAC* Setup(std::function<void()> finishCallback);
    engine::Routine Animate() override;
    const std::vector<engine::Ref<engine::ParticleSystem>>& ParticleSystems() const { return _partcleSystems; }
    // 1 + half the main camera's orthographic size (1 without a camera).
    static float EmissionRadius();

private:
    std::vector<engine::Ref<engine::ParticleSystem>> _partcleSystems;
};

}  // namespace Shell
