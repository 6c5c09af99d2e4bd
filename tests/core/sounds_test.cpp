/*
 * Boots a sound manager inside a test host and checks which clips start, on which source and at
 * what pitch. Many checks read the audio system's history of started clips, where a request that
 * was dropped, or a track that merely resumed, leaves no entry. Boot builds the scene, runs one
 * frame and clears that history; a test that restarts the host calls it again, which also replaces
 * the two pointers. The last tests cover the effect player, the state behaviour and the sound
 * assets on disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/sound/play_sound_effect_behaviour.h"
#include "core/sound/sound_config.h"
#include "core/sound/sound_effect_player.h"
#include "core/sound/sounds_manager.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/platform/prefs.h"
#include "engine/testing/test_host.h"

using namespace engine;
using namespace Rezuvoro::Managers::Sounds;
using engine::testing::TestHost;

namespace {

// The length in seconds decides how long a source stays busy, so stepping past it frees the
// source.
AudioClipPtr Clip(const std::string& name, float length = 1.0f) {
    return AudioClip::Create(name, length);
}

std::vector<std::string> Played() {
    std::vector<std::string> names;
    for (const auto& r : AudioSystem::History()) names.push_back(r.clip);
    return names;
}

// A manager with a looping music source, started by the first frame.
class SoundsTest : public ::testing::Test {
  protected:
    // File-backed preferences let the switches test read the stored values back from disk.
    TestHost host{{.file_prefs = true}};
    SoundsManager* sounds = nullptr;
    AudioSource* music = nullptr;

    void Boot() {
        GameObject* go = GameObject::Create("Sounds");
        BuildDeferred([&] {
            music = go->AddComponent<AudioSource>();
            music->SetLoop(true);
            music->SetPlayOnAwake(false);
            sounds = go->AddComponent<SoundsManager>();
            sounds->musicSource = music;
        });
        host.Step();
        // Anything started while booting is forgotten, so the counts in a test begin at zero.
        AudioSystem::ClearHistory();
    }
    void SetUp() override { Boot(); }
};

}  // namespace

// The three flags after the clip are, in order, random pitch, importance and discarding of
// repeats.
TEST_F(SoundsTest, FullPoolDropsOrdinaryEffectsAndCutsSourceZeroForImportantOnes) {
    for (bool important : {false, true}) {
        SCOPED_TRACE(important);
        // Each pass needs an empty pool, because the clips of the pass before it are still
        // playing.
        host.Restart();
        Boot();
        // No time passes in this loop, so each 1 second clip is still playing when the next one
        // arrives: ten requests take ten sources.
        for (int i = 0; i < 10; ++i)
            sounds->PlaySoundEffect(Clip("fx" + std::to_string(i)), false, false, false);
        EXPECT_EQ(sounds->effectsSources.size(), 10u);
        sounds->PlaySoundEffect(Clip("eleventh"), false, important, false);
        EXPECT_EQ(sounds->effectsSources.size(), 10u);
        // The ordinary request starts nothing and leaves 10 entries. The important one takes over
        // source 0, cutting fx0 short, and makes it 11.
        EXPECT_EQ(Played().size(), important ? 11u : 10u);
        EXPECT_EQ(sounds->effectsSources[0]->clip()->name(), important ? "eleventh" : "fx0");
    }
    host.StepSeconds(1.1f);  // all ended: the pool is reused, not grown
    sounds->PlaySoundEffect(Clip("later"), false, false, false);
    EXPECT_EQ(sounds->effectsSources.size(), 10u);
    EXPECT_EQ(sounds->effectsSources[0]->clip()->name(), "later");
}

TEST_F(SoundsTest, PitchIsOneUnlessRandomisedWithinTheGivenRange) {
    // A range alone changes nothing: with the random flag off, 2 to 3 is ignored.
    sounds->PlaySoundEffect(Clip("plain"), false, true, false, FloatRange{2, 3});
    EXPECT_EQ(sounds->effectsSources[0]->pitch(), 1.0f);
    // These 40 requests are important, so they go on playing after the pool of ten is full by
    // cutting in on source 0.
    for (int i = 0; i < 20; ++i) {
        sounds->PlaySoundEffect(Clip("custom"), true, true, false, FloatRange{2, 2.5f});
        sounds->PlaySoundEffect(Clip("default"), true, true, false);
    }
    // Source 0 is skipped because it keeps being replaced. Sources 1 to 9 still hold the first
    // nine random clips, five custom and four default.
    for (size_t i = 1; i < sounds->effectsSources.size(); ++i) {
        float pitch = sounds->effectsSources[i]->pitch();
        bool custom = sounds->effectsSources[i]->clip()->name() == "custom";
        // Without a range argument the pitch stays within 0.05 of 1.
        EXPECT_GE(pitch, custom ? 2.0f : 0.95f);
        EXPECT_LE(pitch, custom ? 2.5f : 1.05f);
    }
}

TEST_F(SoundsTest, DiscardingPlaysAClipOncePerWindow) {
    AudioClipPtr clip = Clip("tap", 0.05f);
    sounds->PlaySoundEffect(clip, false, true, true);
    // The second request falls in the window opened by the first and is dropped, so one start is
    // recorded.
    sounds->PlaySoundEffect(clip, false, true, true);
    EXPECT_EQ(Played().size(), 1u);
    sounds->PlaySoundEffect(clip, false, true, false);  // without the flag: neither checks nor adds
    EXPECT_EQ(Played().size(), 2u);
    // The first clip has not ended, so the unflagged request had to take a second source.
    EXPECT_EQ(sounds->effectsSources.size(), 2u);

    // 0.12 seconds outlasts both the 0.05 second clip and the discard window.
    host.StepSeconds(0.12f);
    sounds->PlaySoundEffect(clip, false, true, true);
    EXPECT_EQ(Played().size(), 3u);

    host.StepSeconds(0.12f);
    // Neither request below may play or open a window. If the flagged one did open it, the request
    // after switching back on would be dropped and the count would stay at 3.
    sounds->SetSoundEnabled(false);
    sounds->PlaySoundEffect(clip, false, true, true);
    sounds->PlayRandomSoundEffect({clip}, false, true, false);
    sounds->SetSoundEnabled(true);
    sounds->PlaySoundEffect(clip, false, true, true);  // the off request left no mark
    EXPECT_EQ(Played().size(), 4u);

    Time::SetTimeScale(0);  // a paused game still ends the window
    // A window counted in scaled time would stay open here, and the count would remain 4.
    host.StepSeconds(0.12f);
    sounds->PlaySoundEffect(clip, false, true, true);
    EXPECT_EQ(Played().size(), 5u);
}

TEST_F(SoundsTest, SwitchesReadFromStoredIntegersAndAreStoredAtOnce) {
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    // A missing value means on. Of the stored numbers tried, only 1 means on; 2 counts as off just
    // like 0.
    for (const Case& c :
         {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(c.stored.value_or(-1));
        // The keys are written between the restart and Boot, so that the new manager finds them
        // when it starts.
        host.Restart();
        for (const char* key : {SoundsManager::k_soundEnabled, SoundsManager::k_musicEnabled}) {
            PlayerPrefs::DeleteKey(key);
            if (c.stored) PlayerPrefs::SetInt(key, *c.stored);
        }
        Boot();
        EXPECT_EQ(sounds->SoundEnabled(), c.on);
        EXPECT_EQ(sounds->MusicEnabled(), c.on);
    }

    // Each setter flushes: the file holds the value without any other save.
    auto onDisk = [&](const char* key) {
        // A fresh store reads the file itself, not values held in memory, and -1 tells a missing
        // key from a stored 0.
        return FilePrefStore(host.dataDir() / "prefs.json").GetInt(key, -1);
    };
    // Both switches are off at this point, left so by the stored 2. Turning sound on must write 1,
    // and turning music off must leave 0 in place of that 2.
    sounds->SetSoundEnabled(true);
    // The key is spelled out here, so renaming the stored key makes the check fail even if the
    // constant is renamed with it.
    EXPECT_EQ(onDisk("Zub_soundEnabled"), 1);
    sounds->SetMusicEnabled(false);
    EXPECT_EQ(onDisk("Zub_musicEnabled"), 0);
}

TEST_F(SoundsTest, MusicKeepsItsTrackAndFollowsTheSwitch) {
    // Ten seconds is longer than the whole test, so neither track ends or loops and playback times
    // stay comparable.
    AudioClipPtr calm = Clip("calm", 10), bright = Clip("bright", 10);
    sounds->PlayMusic(calm);
    host.StepSeconds(0.5f);
    sounds->PlayMusic(calm);  // already playing: not restarted
    // A restart would have put the time back to 0; it has to be close to the 0.5 seconds already
    // played.
    EXPECT_GT(music->time(), 0.4f);
    EXPECT_EQ(Played(), (std::vector<std::string>{"calm"}));

    sounds->SetMusicEnabled(false);
    EXPECT_FALSE(music->isPlaying());
    float paused_at = music->time();
    host.StepSeconds(0.5f);
    sounds->SetMusicEnabled(true);  // continues where it paused
    EXPECT_TRUE(music->isPlaying());
    // No frame runs between resuming and this check, so the two times must be equal.
    EXPECT_EQ(music->time(), paused_at);
    EXPECT_EQ(Played().size(), 1u);

    sounds->SetMusicEnabled(false);
    // A track requested while music is off replaces the paused one. Switching on then starts it
    // from 0 and does not resume the old position.
    sounds->PlayMusic(bright);  // off: set, silent
    EXPECT_FALSE(music->isPlaying());
    sounds->SetMusicEnabled(true);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip(), bright);
    EXPECT_EQ(music->time(), 0.0f);

    sounds->MuteMusic(true);
    EXPECT_TRUE(sounds->MusicIsMuted());
    sounds->StopMusic();
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(SoundsTest, RandomMusicLeavesOutTheLastStartedClipAndPlaysNothingWhenNoneIsLeft) {
    AudioClipPtr calm = Clip("calm", 10), bright = Clip("bright", 10);
    sounds->PlayMusic(calm);
    // With the last started clip left out, one of the two remains, so the rounds must alternate.
    // An even pick from both would pass all five only once in 32 runs.
    for (int i = 0; i < 5; ++i) {
        AudioClipPtr last = music->clip();
        sounds->PlayRandomMusic({calm, bright}, true);
        EXPECT_NE(music->clip(), last);
    }
    AudioClipPtr current = music->clip();
    size_t started = Played().size();
    // Leaving out the current clip empties the list, which must act like the empty list below: the
    // track plays on and nothing new starts.
    sounds->PlayRandomMusic({current}, true);
    sounds->PlayRandomMusic({}, false);
    EXPECT_EQ(music->clip(), current);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(Played().size(), started);
}

TEST_F(SoundsTest, ConfigOperationsUseTheFirstClipAndIgnoreEmptyConfigs) {
    SoundConfig empty;
    SoundConfig theme;
    theme.audioClips = {Clip("theme", 10), Clip("other", 10)};
    // A null config or one without clips is a quiet no-op for effects and for music alike.
    sounds->PlaySoundEffect(nullptr);
    sounds->PlaySoundEffect(&empty);
    sounds->PlayMusic(&empty);
    sounds->StopMusic(&empty);
    EXPECT_TRUE(Played().empty());

    sounds->PlayMusic(&theme);
    SoundConfig other;
    // This config's first clip is the second clip of theme. Stopping compares the config's first
    // clip with the one playing, so it does not match.
    other.audioClips = {theme.audioClips[1]};
    sounds->StopMusic(&other);  // not the playing clip
    EXPECT_TRUE(music->isPlaying());
    sounds->StopMusic(&theme);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(Played(), (std::vector<std::string>{"theme"}));
}

TEST_F(SoundsTest, EffectPlayerUsesItsOwnSettingsAndLogsAMissingConfig) {
    auto config = std::make_shared<SoundConfig>();
    config->audioClips = {Clip("chime")};
    // Config and player disagree on purpose. The player's range of 2 to 2 leaves one possible
    // pitch, so reading 2 proves that its settings won; the config's would give 1.
    config->SetRandomizePitch(false);
    GameObject* go = GameObject::Create("Player");
    SoundEffectPlayer* player = nullptr;
    BuildDeferred([&] {
        player = go->AddComponent<SoundEffectPlayer>();
        player->soundEffectConfig = config;
        player->playOnStart = true;
        player->randomizePitch = true;
        player->pitchRange = {2, 2};
    });
    // The first frame runs the player's start, which plays the effect without a call from the
    // test.
    host.Step();
    EXPECT_EQ(Played(), (std::vector<std::string>{"chime"}));
    EXPECT_EQ(sounds->effectsSources[0]->pitch(), 2.0f);

    player->soundEffectConfig = nullptr;
    player->PlayEffect();
    EXPECT_TRUE(host.LogContains("Missing sound effect config file"));
    EXPECT_EQ(Played().size(), 1u);
}

TEST_F(SoundsTest, StateBehaviourPlaysWhenTheWrappedTimeCrossesItsPoint) {
    auto config = std::make_shared<SoundConfig>();
    config->audioClips = {Clip("step", 0.01f)};
    struct Case {
        float modulus;
        size_t plays;  // over two loops of the state, then a new entry
    };
    // With modulus 0 the time is not wrapped, so the point is crossed once in the two loops and
    // once after the exit: 2 plays. With modulus 1 it is crossed in each loop and once more: 3.
    for (const Case& c : {Case{0, 2}, Case{1, 3}}) {
        SCOPED_TRACE(c.modulus);
        AudioSystem::ClearHistory();
        PlaySoundEffectBehaviour behaviour;
        behaviour.soundEffectConfig = config;
        behaviour.modulus = c.modulus;
        for (float t = 0; t < 2.0f; t += 0.1f) behaviour.OnStateUpdate(t);
        // Leaving the state rearms the behaviour, so the second run can play even where the time
        // is not wrapped.
        behaviour.OnStateExit();
        for (float t = 0; t < 0.7f; t += 0.1f) behaviour.OnStateUpdate(t);
        EXPECT_EQ(Played().size(), c.plays);
    }
}

TEST(SoundAssetsTest, ConfigsLoadTheirClipsAndTheGeneratorReproducesTheFiles) {
    TestHost host;
    auto music = Resources::LoadConfig<SoundConfig>("Sounds/Configs/music");
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(music->audioClips.size(), 2u);
    EXPECT_EQ(music->audioClips[0]->name(), "music_calm");
    EXPECT_GT(music->audioClips[0]->length(), 1.9f);
    EXPECT_EQ(Resources::LoadConfig<SoundConfig>("Sounds/Configs/music"),
              music);  // one shared instance
    EXPECT_TRUE(Resources::LoadConfig<SoundConfig>("Sounds/Configs/popup_show")->RandomizePitch());

    // A path that finds no clip and an entry that is not a string are skipped without losing the
    // rest, so one of three entries remains.
    SoundConfig broken;
    from_json(nlohmann::json::parse(
                  R"({"audioClips": ["Sounds/nothing_here", 3, "Sounds/button_click"]})"),
              broken);
    ASSERT_EQ(broken.audioClips.size(), 1u);
    EXPECT_EQ(broken.audioClips[0]->name(), "button_click");

    // Only the generator check depends on Python; the asset checks above have already run when
    // this skips.
    if (std::system("python3 --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not available";
    std::filesystem::path out = host.dataDir() / "sounds";
    std::string command =
        "python3 '" PUZZLE_SOURCE_DIR "/tools/gen_sounds.py' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // A file that cannot be opened reads as no bytes, so a generated sound without a stored
    // counterpart shows up as a difference.
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(bytes(entry.path()), bytes(std::filesystem::path(PUZZLE_ASSETS_DIR "/Sounds") /
                                             entry.path().filename()));
        ++compared;
    }
    // An empty output directory would pass the loop without comparing anything.
    EXPECT_GT(compared, 0);
}
