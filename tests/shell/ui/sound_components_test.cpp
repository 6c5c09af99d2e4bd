// The shell's sound functions over the core sound manager.
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "shell/ui/sound_components.h"
#include "tests/shell/ui/ui_support.h"

using namespace Shell;
using engine::AudioSystem;

namespace {

// A sound manager with a music source, and a sound record to play through it. Tests read the audio
// history to see what was started, and the sources to see which volume was applied.
struct Sounds {
    Sounds() {
        // GameObject is the alias declared further down in the struct. A constructor's body sees
        // the whole class, so the order does not matter.
        GameObject* go = engine::GameObject::Create("Sounds");
        manager = go->AddComponent<SoundsManager>();
        manager->musicSource = go->AddComponent<engine::AudioSource>();
        host.Step();
        // Anything played while the manager started up is dropped, so the counts belong to the
        // test.
        AudioSystem::ClearHistory();
        // A long clip, so that it is still playing a while later.
        longClip.audioClips = {engine::Resources::Load<engine::AudioClip>("Sounds/music_calm"),
                               engine::Resources::Load<engine::AudioClip>("Sounds/button_click")};
        // Also serves as a mark: a source at 0.4 is one that took its volume from this record.
        longClip.volume = 0.4f;
    }
    using GameObject = engine::GameObject;

    engine::testing::TestHost host;
    SoundsManager* manager = nullptr;
    ImprovedSoundConfig longClip;
};

TEST(SoundManagerExtensionTest, PlaysTheFirstClipAndDropsARepeatOnlyWithDiscarding) {
    for (bool discard : {false, true}) {
        SCOPED_TRACE(discard);
        Sounds s;
        // Without the asset the checks below would say nothing about discarding, so the case stops
        // here.
        ASSERT_TRUE(s.longClip.audioClips[0]);
        SoundManagerExtension::PlayImproveSoundEffect(s.manager, &s.longClip, false, discard);
        s.host.StepSeconds(0.3f);  // past the manager's own discard period, the clip still playing
        SoundManagerExtension::PlayImproveSoundEffect(s.manager, &s.longClip, false, discard);
        const auto& history = AudioSystem::History();
        // With discarding the second request is dropped while the clip still sounds, which leaves
        // one entry. Without it both are played.
        ASSERT_EQ(history.size(), discard ? 1u : 2u);
        // The record lists two clips, but the first is the one played each time.
        for (const auto& played : history) EXPECT_EQ(played.clip, "music_calm");
        // The source that held the clip took the record's volume; the manager chose another one
        // for the second play, which kept its own.
        int atRecordVolume = 0;
        // The exact comparison works because the volume is copied from the same float value and
        // not calculated.
        for (auto* source : s.manager->gameObject()->GetComponents<engine::AudioSource>())
            if (source->clip() == s.longClip.audioClips[0] && source->volume() == 0.4f) ++atRecordVolume;
        EXPECT_EQ(atRecordVolume, 1);
    }
}

TEST(SoundManagerExtensionTest, MusicAlreadyPlayingTheClipGoesOn) {
    Sounds s;
    SoundManagerExtension::PlayImproveMusic(s.manager, &s.longClip);
    s.host.StepSeconds(0.2f);
    SoundManagerExtension::PlayImproveMusic(s.manager, &s.longClip);
    // The second request finds its clip already in the music source and does not start it again,
    // so the history keeps one entry.
    EXPECT_EQ(AudioSystem::History().size(), 1u);
    EXPECT_EQ(s.manager->musicSource->clip(), s.longClip.audioClips[0]);
    EXPECT_FLOAT_EQ(s.manager->musicSource->volume(), 0.4f);
}

TEST(SoundEventsHandlerTest, PlaysThroughTheManagerWithDiscarding) {
    Sounds s;
    auto* handler = engine::GameObject::Create("Button")->AddComponent<SoundEventsHandler>();
    // The handler sits on an object of its own and is not given the manager, so it has to find it.
    // Both calls fall in the same frame, and the second is dropped.
    handler->PlaySoundEffectWitDiscardSoundsInOneFrame(&s.longClip);
    handler->PlaySoundEffectWitDiscardSoundsInOneFrame(&s.longClip);
    EXPECT_EQ(AudioSystem::History().size(), 1u);
}

TEST(SoundsMuteControllerTest, MutesItsOwnSourcesWhileThePauseLasts) {
    engine::testing::TestHost host;
    engine::GameObject* go = engine::GameObject::Create("Ambience");
    auto* a = go->AddComponent<engine::AudioSource>();
    auto* b = go->AddComponent<engine::AudioSource>();
    // A source on another object, to show that muting stops at the controller's own object.
    auto* other = engine::GameObject::Create("Other")->AddComponent<engine::AudioSource>();
    auto* controller = go->AddComponent<SoundsMuteController>();
    // The pause is reported by calling the handler directly, so the test needs no real change of
    // the application's state.
    controller->OnApplicationPause(true);
    EXPECT_TRUE(a->mute());
    EXPECT_TRUE(b->mute());
    EXPECT_FALSE(other->mute());
    // The end of the pause arrives through the same handler with false, and both sources sound
    // again.
    controller->OnApplicationPause(false);
    EXPECT_FALSE(a->mute());
    EXPECT_FALSE(b->mute());
}

}  // namespace
