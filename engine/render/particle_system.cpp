/*
 * Emits, moves and draws square particles held in world space, so those already out do not follow
 * the object when it moves. Update passes the frame time to Simulate, which ages and moves the
 * live particles first and then emits new ones by rate and by burst. Two flags track the state:
 * emitting_ while new particles may appear, and playing_ until the last one is gone after a
 * natural end.
 */
#include "engine/render/particle_system.h"

#include "engine/core/engine.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::Start() {
    if (main_.playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(main_.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::Play() {
    // Calling Play while it runs changes nothing, so the opening bursts are not repeated. After
    // emission has ended it starts a new cycle, even with old particles still alive.
    if (playing_ && emitting_) return;
    if (!emitting_) {
        time_ = 0;
        rate_accumulator_ = 0;
    }
    playing_ = true;
    emitting_ = true;
    EmitBursts(0, 0);  // bursts at time 0 come out at once
}

// Live particles stay, and Simulate goes on moving them until they expire.
void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Emit(int count) {
    Vector3 origin = transform()->position();
    // With a maximum of 1000 and 990 alive, a request for 25 yields 10; the rest are dropped, not
    // postponed.
    int room = std::max(0, main_.maxParticles - particleCount());
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        float angle = Random::Range(0.0f, 2 * Mathf::PI);
        Vector3 dir{std::cos(angle), std::sin(angle), 0};
        Vector3 start = origin;
        if (shape_.radius > 0) {
            // Uniform over the disc.
            float at = Random::Range(0.0f, 2 * Mathf::PI);
            // Area grows with the square of the radius, so the root evens out the density: a draw
            // of 0.25 gives half the radius, which encloses a quarter of the disc.
            float r = shape_.radius * std::sqrt(Random::Range(0.0f, 1.0f));
            start += Vector3{std::cos(at) * r, std::sin(at) * r, 0};
        }
        particles_.push_back({start, dir * main_.startSpeed, main_.startLifetime, main_.startSize, main_.startColor});
    }
}

void ParticleSystem::EmitBursts(float from, float to) {
    for (const Burst& b : emission_.bursts) {
        // Equal ends mark the start of a cycle and release bursts at time 0. Otherwise the start
        // is excluded and the end included, so a burst at 0.5 fires in the step 0.4 to 0.5 and not
        // again in 0.5 to 0.6.
        bool due = from == to ? (b.time <= 0 && from == 0) : (b.time > from && b.time <= to);
        if (due) Emit(b.count);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    float fall = -kGravity * main_.gravityModifier * dt;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) {
            // The last particle fills the gap, which is quick but changes the order. The index
            // stays put so that the moved particle is also updated.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y += fall;
        p.position += p.velocity * dt;
        ++i;
    }
    if (emitting_ && dt > 0) {
        // The floor keeps a zero duration from making steps of no length, with which the loop
        // below would never finish.
        float duration = std::max(main_.duration, 1e-3f);
        float remaining = dt;
        while (remaining > 0 && emitting_) {
            // A long frame is split at the cycle's end: with duration 1, time 0.9 and dt 0.3, it
            // runs 0.1, wraps, then runs 0.2.
            float step = std::min(remaining, duration - time_);
            rate_accumulator_ += emission_.rateOverTime * step;
            // The fraction is carried over: at rate 10 and steps of 0.25, the first emits 2 and
            // keeps 0.5, and the next emits 3.
            int n = static_cast<int>(rate_accumulator_);
            rate_accumulator_ -= static_cast<float>(n);
            Emit(n);
            EmitBursts(time_, time_ + step);
            time_ += step;
            remaining -= step;
            if (time_ >= duration) {
                if (main_.loop) {
                    time_ = 0;
                    // The stepped intervals leave out their start, so bursts at time 0 need this
                    // call on each new cycle.
                    EmitBursts(0, 0);
                } else {
                    time_ = duration;
                    emitting_ = false;
                }
            }
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) return Bounds::At(transform()->position());
    Bounds b = Bounds::At(particles_[0].position);
    float half = 0;
    for (const Particle& p : particles_) {
        b.Encapsulate(p.position);
        // The largest half size pads every side, so the box may be roomier than needed but does
        // not cut a particle off.
        half = std::max(half, p.size * 0.5f);
    }
    b.min -= Vector3{half, half, 0};
    b.max += Vector3{half, half, 0};
    return b;
}

void ParticleSystem::EmitDraw(DrawList& list, const RenderView& view) {
    if (particles_.empty()) return;
    DrawCommand& cmd = NewCommand(list, texture_);
    cmd.vertices.reserve(particles_.size() * 4);
    cmd.indices.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        float h = p.size * 0.5f;
        // Indices count from the start of the command, so each quad is offset by the vertices
        // before it.
        int base = static_cast<int>(cmd.vertices.size());
        cmd.vertices.push_back({view.ToDraw(p.position + Vector3{-h, h, 0}), {0, 0}, p.color});
        cmd.vertices.push_back({view.ToDraw(p.position + Vector3{h, h, 0}), {1, 0}, p.color});
        cmd.vertices.push_back({view.ToDraw(p.position + Vector3{h, -h, 0}), {1, 1}, p.color});
        cmd.vertices.push_back({view.ToDraw(p.position + Vector3{-h, -h, 0}), {0, 1}, p.color});
        cmd.indices.insert(cmd.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

}  // namespace engine
