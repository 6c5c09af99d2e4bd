/*
 * Runs particle systems through simulated time and checks how many particles are alive, how they
 * move and what they add to the draw list. Make builds a system with its settings in place before
 * the first host step, the step advances it, and the test reads the counts or the particles. Where
 * exact motion matters, the system is started by hand with Play, Emit and Simulate instead.
 */
#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "render_fixture.h"

using namespace engine;
using render_test::RenderFixture;

namespace {

class ParticleTest : public RenderFixture {
protected:
    // Start speed is 0, so particles stay where they are born unless a test sets a speed. Tests
    // that leave playOnAwake alone rely on the first step to start the system.
    ParticleSystem* Make(float rate, std::vector<ParticleSystem::Burst> bursts, float lifetime, bool loop,
                         float duration = 1.0f) {
        auto* ps = GameObject::Create("sparks")->AddComponent<ParticleSystem>();
        ps->main().startLifetime = lifetime;
        ps->main().loop = loop;
        ps->main().duration = duration;
        ps->main().startSpeed = 0;
        ps->main().startSize = 0.1f;
        ps->emission().rateOverTime = rate;
        ps->emission().bursts = std::move(bursts);
        return ps;
    }
};

}  // namespace

TEST_F(ParticleTest, BurstsLiveTheirLifetimeAndTheSystemEnds) {
    auto* ps = Make(0, {{0, 5}, {0.5f, 3}}, 0.8f, false);
    host.Step();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 5);
    host.StepSeconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 8);
    host.StepSeconds(0.4f);  // the first burst has died
    EXPECT_EQ(ps->particleCount(), 3);
    // At about 1.4 s the second burst, born at 0.5 s, is past its end at 1.3 s, and the unlooped
    // duration of 1 s is over too.
    host.StepSeconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, RateOverTimeReachesASteadyCountWhileLooping) {
    auto* ps = Make(30, {}, 0.5f, true);
    host.StepSeconds(3);
    // 30 births a second times 0.5 s of life gives 15 alive, give or take one for where the frame
    // falls.
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    EXPECT_TRUE(ps->isEmitting());
    // Stopping ends emission; the living particles finish.
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    int before = ps->particleCount();
    host.Step();
    EXPECT_LE(ps->particleCount(), before);
    host.StepSeconds(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, LoopingRepeatsBurstsAndMaxParticlesCaps) {
    auto* ps = Make(0, {{0, 100}}, 10, true, 0.5f);
    ps->main().maxParticles = 150;
    host.Step();
    EXPECT_EQ(ps->particleCount(), 100);
    // The 0.5 s loop has restarted and fires 100 more, but the first 100 live for 10 s, so the cap
    // of 150 lets in only 50.
    host.StepSeconds(0.55f);
    EXPECT_EQ(ps->particleCount(), 150);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, PausedTimeFreezesUnlessUnscaled) {
    auto* scaled = Make(0, {{0, 4}}, 0.5f, false);
    auto* unscaled = Make(0, {{0, 4}}, 0.5f, false);
    unscaled->main().useUnscaledTime = true;
    host.Step();
    Time::SetTimeScale(0);
    // One second passes on the unscaled clock, twice the lifetime, and none on the scaled one.
    host.StepSeconds(1);
    Time::SetTimeScale(1);
    EXPECT_EQ(scaled->particleCount(), 4);
    EXPECT_EQ(unscaled->particleCount(), 0);
}

TEST_F(ParticleTest, ParticlesMoveFallAndDrawAsQuads) {
    auto* ps = Make(0, {}, 5, false);
    ps->main().playOnAwake = false;
    ps->main().startSpeed = 1;
    ps->main().gravityModifier = 1;
    ps->main().startColor = Color::Yellow();
    ps->transform()->SetPosition({0, 1.5f, 0});
    host.Step();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    ps->Emit(3);
    ps->Simulate(0.5f);
    for (const auto& p : ps->particles()) {
        // Flung at speed 1, then falling: the vertical speed has dropped by 9.81 * 0.5.
        float horizontal = std::hypot(p.velocity.x, p.velocity.y + 9.81f * 0.5f);
        EXPECT_NEAR(horizontal, 1, 1e-3f);
        // The fall is about 0.5 * 9.81 * 0.25 = 1.23 and the launch adds at most 0.5 upwards.
        EXPECT_LT(p.position.y, 1.5f - 1.2f + 0.5f);
    }
    const DrawList& list = Frame();
    ASSERT_EQ(list.commands.size(), 1u);
    // Three particles with four corners each share one command.
    EXPECT_EQ(list.commands[0].vertices.size(), 12u);
    EXPECT_EQ(list.commands[0].vertices[0].color, Color::Yellow());
}

TEST_F(ParticleTest, ADiscShapeSpreadsTheStartsAndATextureIsDrawn) {
    auto* ps = Make(0, {}, 5, false);
    ps->main().playOnAwake = false;
    ps->transform()->SetPosition({2, 1, 0});
    ps->shape().radius = 3;
    auto texture = Texture::Create(4, 4, Color::White());
    ps->SetTexture(texture);
    host.Step();
    ps->Play();
    ps->Emit(200);
    float farthest = 0;
    for (const auto& p : ps->particles()) {
        const float d = std::hypot(p.position.x - 2, p.position.y - 1);
        EXPECT_LE(d, 3 + 1e-4f);
        farthest = std::max(farthest, d);
    }
    EXPECT_GT(farthest, 2.5f);  // the whole disc, not its centre
    const DrawList& list = Frame();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, texture);
}
