#pragma once
// A small particle system: coloured square particles (textured when a texture is set) flung out
// from the object's position, or from a random point of a disc around it, in random directions
// in the xy plane, falling with gravity, simulated in world space in Update.
//
// The system runs in cycles of `duration` seconds (repeating when `loop`); emission happens at
// `rateOverTime` per second plus the bursts, each at its time into the cycle. Stop() ends
// emission and lets the living particles finish; isPlaying() turns false then, or when a
// non-looping system has finished and its last particle died.

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startLifetime = 5.0f;
        float startSpeed = 5.0f;
        float startSize = 1.0f;
        Color startColor = Color::White();
        float gravityModifier = 0.0f;  // times 9.81 units/s² downwards
        int maxParticles = 1000;
        bool useUnscaledTime = false;
        bool playOnAwake = true;  // starts playing at Start
    };
    struct Burst {
        float time = 0;
        int count = 0;
    };
    struct EmissionModule {
        float rateOverTime = 10.0f;
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        float radius = 0;  // particles start anywhere within this disc around the object
    };
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float remainingLifetime = 0;
        float size = 1;
        Color color;
    };

    MainModule& main() { return main_; }
    EmissionModule& emission() { return emission_; }
    ShapeModule& shape() { return shape_; }
    // Drawn on every particle's square; none: plain colour.
    const TexturePtr& texture() const { return texture_; }
    void SetTexture(TexturePtr texture) { texture_ = std::move(texture); }

    void Play();
    void Stop();
    void Clear() { particles_.clear(); }
    // Emits `count` particles at once (up to maxParticles).
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return time_; }
    // Advances the simulation by `dt` seconds (Update calls it with the frame's delta).
    void Simulate(float dt);

    Bounds bounds() const override;
    bool HasContent() const override { return !particles_.empty(); }
    void EmitDraw(DrawList& list, const RenderView& view) override;

    void Start() override;
    void Update() override;

private:
    void EmitBursts(float from, float to);

    MainModule main_;
    EmissionModule emission_;
    ShapeModule shape_;
    TexturePtr texture_;
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float rate_accumulator_ = 0;
};

}  // namespace engine
