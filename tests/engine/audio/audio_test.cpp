/*
 * Builds WAV and Ogg files in memory to check how clips are read, then runs audio sources against
 * a fake backend. Sources advance their own clock as the host steps and tell the backend what to
 * start, stop, pause or make louder. The fake notes those requests in a map owned by the fixture,
 * so a test can compare the source's state with what a real device would have been told. Voice
 * numbers follow the order of play, which is why the tests refer to played[0], played[1] and so
 * on.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/testing/test_host.h"

using namespace engine;
using engine::testing::TestHost;
using engine::testing::TestHostOptions;

namespace {

// Low byte first, as both WAV and Ogg store numbers: 0x1234 becomes 34 12. Higher bits are
// dropped.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four characters without the terminator, so a shorter tag would be read past its
// end.
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// The defaults give a valid file of 0.5 * 8000 = 4000 frames. Tests change single fields to get
// variants.
struct WavLayout {
    float seconds = 0.5f;
    int rate = 8000;
    int channels = 1;
    int bits = 16;
    int format = 1;                // 1 PCM, 3 float, others compressed
    bool odd_chunk_first = false;  // a padded chunk before fmt
};

// A sine tone as WAV bytes.
std::vector<uint8_t> SineWav(const WavLayout& s) {
    const int frames = static_cast<int>(s.seconds * static_cast<float>(s.rate));
    const int bytes_per_sample = s.bits / 8;
    std::vector<uint8_t> data;
    for (int i = 0; i < frames; ++i) {
        // Half amplitude keeps the scaled value near 16383 at most, well inside the 16-bit range.
        double v = std::sin(2 * 3.14159265358979 * 440 * i / s.rate) * 0.5;
        for (int c = 0; c < s.channels; ++c) {
            // Float samples take four bytes and the others two, so `bits` must be 32 with format 3
            // and 16 otherwise. Any other pairing would make the header disagree with the data.
            if (s.format == 3) {
                float f = static_cast<float>(v);
                uint32_t u;
                // Copies the bits of the float; a numeric conversion would turn most samples into
                // 0.
                std::memcpy(&u, &f, 4);
                Put32(data, u);
            } else {
                Put16(data, static_cast<uint16_t>(static_cast<int16_t>(v * 32767)));
            }
        }
    }
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);  // readers don't need the total
    PutTag(b, "WAVE");
    if (s.odd_chunk_first) {
        PutTag(b, "LIST");
        // The stated size is 3 and doesn't count the padding byte. A reader that skips only 3
        // bytes lands one short of the fmt chunk.
        Put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});  // padded to even
    }
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, static_cast<uint32_t>(s.format));
    Put16(b, static_cast<uint32_t>(s.channels));
    Put32(b, static_cast<uint32_t>(s.rate));
    // Bytes per second, followed by bytes per frame over all channels: for the defaults 16000 and
    // 2.
    Put32(b, static_cast<uint32_t>(s.rate * s.channels * bytes_per_sample));
    Put16(b, static_cast<uint32_t>(s.channels * bytes_per_sample));
    Put16(b, static_cast<uint32_t>(s.bits));
    PutTag(b, "data");
    Put32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    // The stream can't create folders itself, so they have to exist before it opens.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Writes a page holding one whole packet. The packet must be shorter than 255 bytes: its size goes
// into a single segment entry, where 255 would mean that the packet continues.
void OggPage(std::vector<uint8_t>& b, uint64_t granule, uint32_t serial,
             const std::vector<uint8_t>& packet) {
    PutTag(b, "OggS");
    b.push_back(0);
    b.push_back(0);
    // The 64-bit position is written as two halves, the low one first.
    Put32(b, static_cast<uint32_t>(granule));
    Put32(b, static_cast<uint32_t>(granule >> 32));
    Put32(b, serial);
    Put32(b, 0);  // sequence
    Put32(b, 0);  // checksum, not checked
    b.push_back(1);
    b.push_back(static_cast<uint8_t>(packet.size()));
    b.insert(b.end(), packet.begin(), packet.end());
}

// Makes just enough of a stream to read its format and length: an identification packet and a few
// pages with one-byte dummy packets. It can't be decoded as sound.
std::vector<uint8_t> VorbisFile(int channels, uint32_t rate, uint64_t frames) {
    std::vector<uint8_t> id = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    Put32(id, 0);
    id.push_back(static_cast<uint8_t>(channels));
    Put32(id, rate);
    for (int i = 0; i < 3; ++i) Put32(id, 0);
    id.push_back(0xB8);
    id.push_back(1);
    std::vector<uint8_t> b;
    OggPage(b, 0, 77, id);
    OggPage(b, frames / 2, 77, {0});
    // This is the page that sets the length: 88200 frames at 44100 per second are 2 seconds. The
    // two pages after it must be skipped, or the length would be nonsense or nine times too long.
    OggPage(b, frames, 77, {0});
    OggPage(b, ~uint64_t{0}, 77, {0});  // a page where no packet ends
    OggPage(b, frames * 9, 99, {0});    // another stream
    return b;
}

TEST(AudioClipTest, ReadsTheFormatOfWavFiles) {
    struct Case {
        const char* name;
        WavLayout layout;
        float length;
        int64_t samples;
    };
    const Case cases[] = {
        {"mono16", {0.5f, 8000, 1, 16, 1, false}, 0.5f, 4000},
        {"stereo16", {1.0f, 22050, 2, 16, 1, false}, 1.0f, 22050},
        {"float", {0.25f, 16000, 1, 32, 3, false}, 0.25f, 4000},
        {"padded", {0.5f, 8000, 1, 16, 1, true}, 0.5f, 4000},
    };
    for (const auto& c : cases) {
        // The clip is given a path, and its name must come out without folder or extension.
        // Samples are counted per channel, so one second of stereo at 22050 is 22050, not 44100.
        AudioClipPtr clip =
            ReadAudioClip(SineWav(c.layout), std::string("Sounds/") + c.name + ".wav");
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(clip->channels(), c.layout.channels) << c.name;
        EXPECT_EQ(clip->frequency(), c.layout.rate) << c.name;
        EXPECT_EQ(clip->samples(), c.samples) << c.name;
        EXPECT_FLOAT_EQ(clip->length(), c.length) << c.name;
    }
}

TEST(AudioClipTest, ReadsTheLengthOfOggVorbisFromTheLastPage) {
    AudioClipPtr clip = ReadAudioClip(VorbisFile(2, 44100, 88200), "music.ogg");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "music");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
}

TEST(AudioClipTest, RejectsWhatItCannotRead) {
    TestHost host;
    std::vector<uint8_t> truncated = SineWav({});
    // Thirty bytes end inside the fmt chunk: 12 for the RIFF header, 8 for the chunk header and 10
    // of its 16 bytes.
    truncated.resize(30);
    std::vector<uint8_t> opus;
    // A well-formed Ogg page whose packet isn't Vorbis, so recognising the container alone isn't
    // enough.
    OggPage(opus, 0, 1, {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0, 0, 0x80, 0xBB, 0, 0});
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"adpcm", SineWav({0.5f, 8000, 1, 16, 2, false})},
        {"truncated", truncated},
        {"opus", opus},
    };
    for (const auto& [name, bytes] : cases) {
        // Cleared for each case, so the message found must come from this call.
        host.ClearLog();
        EXPECT_FALSE(ReadAudioClip(bytes, name)) << name;
        EXPECT_TRUE(host.LogContains(std::string("AudioClip : ") + name)) << name;
    }
    host.ClearLog();
    EXPECT_FALSE(LoadAudioClipFile(host.dataDir() / "missing.wav"));
    EXPECT_TRUE(host.LogContains("AudioClip : can't open"));
}

TEST(AudioClipTest, LoadsThroughTheResourceCatalogue) {
    TestHost host;
    // The path is static state, so the test empties it again at the end to keep later tests from
    // looking in this host's folder.
    Application::SetAssetsPath(host.dataDir());
    WriteFile(host.dataDir() / "Sounds" / "beep.wav", SineWav({}));
    // Asked for without an extension; the catalogue has to find the .wav file.
    AudioClipPtr clip = LoadAudioClip("Sounds/beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(LoadAudioClip("Sounds/beep"), clip);  // shared
    Application::SetAssetsPath({});
}

// Records what the sources ask of a real backend.
class FakeBackend : public AudioBackend {
  public:
    struct Voice {
        std::string clip;
        float volume = 0;
        bool loop = false, paused = false, stopped = false;
    };
    // Points to the fixture's map, so the record can still be read after the engine has dropped
    // the backend.
    std::map<int, Voice>* voices;
    explicit FakeBackend(std::map<int, Voice>* v) : voices(v) {}
    // The map's size serves as the next id: 0, 1, 2 and so on. That stays unique because Stop only
    // marks a voice and never erases it.
    int Play(const AudioClipPtr& clip, float volume, float, bool loop) override {
        int id = static_cast<int>(voices->size());
        (*voices)[id] = {clip->name(), volume, loop, false, false};
        return id;
    }
    void Stop(int v) override { (*voices)[v].stopped = true; }
    void SetPaused(int v, bool paused) override { (*voices)[v].paused = paused; }
    void SetVolume(int v, float volume) override { (*voices)[v].volume = volume; }
};

// A quarter second is exact in binary and divides the test clips evenly: `half` lasts two frames
// and `blip` one.
TestHostOptions QuarterSecondFrames() {
    TestHostOptions o;
    o.frame_dt = 0.25f;
    return o;
}

class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the source exists, so every request it makes is recorded.
        AudioSystem::Get().SetBackend(std::make_unique<FakeBackend>(&played));
        source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    }
    std::map<int, FakeBackend::Voice> played;  // outlives the engine's backend
    TestHost host{QuarterSecondFrames()};
    AudioClipPtr half = AudioClip::Create("half", 0.5f);
    AudioClipPtr blip = AudioClip::Create("blip", 0.25f);
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthScaledByPitch) {
    source->SetClip(half);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    host.Step();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    // The second frame reaches 0.5 seconds, the clip's length. The source ends by itself and must
    // also tell the backend to stop the voice.
    host.Step();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(played[0].stopped);

    // At double pitch the 0.5 second clip needs 0.25 seconds, one frame.
    source->SetPitch(2);
    source->Play();
    host.Step();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ALoopingClipWrapsAround) {
    source->SetClip(half);
    source->SetLoop(true);
    source->Play();
    // Seven frames are 1.75 seconds, and after three full rounds of 0.5 the clip stands at 0.25.
    // The backend gets the loop flag with the voice.
    host.Step(7);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    EXPECT_TRUE(played[0].loop);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // Stop rewinds to the start, where Pause would keep the time.
    EXPECT_EQ(source->time(), 0);
    EXPECT_TRUE(played[0].stopped);
}

TEST_F(AudioSourceTest, PauseHoldsTheTime) {
    source->SetClip(half);
    source->Play();
    host.Step();
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(played[0].paused);
    // A full second passes, twice the clip's length, so a clock that still ran would show. After
    // UnPause the remaining 0.25 seconds take one frame.
    host.Step(4);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(played[0].paused);
    host.Step();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClip) {
    source->SetClip(half);
    source->SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(blip, 0.5f);
    // The one-shot's own volume is multiplied by the source's: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(played[1].volume, 0.25f);
    source->Play();  // restarts the clip, leaves the one-shot
    EXPECT_TRUE(played[0].stopped);
    EXPECT_FALSE(played[1].stopped);
    host.Step();
    EXPECT_TRUE(played[1].stopped);  // its 0.25 s are over
    EXPECT_TRUE(source->isPlaying());

    source->PlayOneShot(blip);
    // Stop silences one-shots as well, unlike the second Play above. This one is voice 3, since
    // the restarted clip took 2.
    source->Stop();
    EXPECT_TRUE(played[3].stopped);
    // Each record holds clip, source, volume and whether it was a one-shot. Stopped sounds stay
    // listed, and the last one-shot has the source's full 0.5 because no scale was passed.
    EXPECT_EQ(AudioSystem::History(),
              (std::vector<AudioPlayRecord>{{"half", "speaker", 0.5f, false},
                                            {"blip", "speaker", 0.25f, true},
                                            {"half", "speaker", 0.5f, false},
                                            {"blip", "speaker", 0.5f, true}}));
    AudioSystem::ClearHistory();
    EXPECT_TRUE(AudioSystem::History().empty());
}

TEST_F(AudioSourceTest, MuteAndVolumesReachTheBackend) {
    source->SetClip(half);
    source->SetLoop(true);
    source->SetVolume(0.8f);
    source->SetMute(true);
    source->Play();
    // Muting sends volume 0 but still starts a voice, so sound can return in the middle of the
    // clip.
    EXPECT_EQ(played[0].volume, 0);
    host.Step(3);
    EXPECT_TRUE(source->isPlaying());  // muted sounds still play
    source->SetMute(false);
    EXPECT_FLOAT_EQ(played[0].volume, 0.8f);
    // A change of the listener's volume reaches voices already playing: 0.8 * 0.5 = 0.4.
    AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(played[0].volume, 0.4f);
    // The source's volume is cut to 1 before the listener's 0.5 is applied, so the result is 0.5
    // and not 1.
    source->SetVolume(2);
    EXPECT_FLOAT_EQ(played[0].volume, 0.5f);  // volume stops at 1
}

TEST_F(AudioSourceTest, ListenerPauseStopsTheClock) {
    source->SetClip(half);
    source->Play();
    host.Step();
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_TRUE(played[0].paused);
    host.Step(4);
    // Unlike a source's own Pause, the listener's pause leaves isPlaying true; only the time
    // stands still.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    source->PlayOneShot(blip);
    EXPECT_TRUE(played[1].paused);  // starts paused too
    AudioListener::SetPause(false);
    EXPECT_FALSE(played[0].paused);
    host.Step();
    EXPECT_FALSE(source->isPlaying());
}

// Creates a source in the middle of a frame's update, and only once, as `made` blocks later
// frames.
class Spawner : public Component {
  public:
    AudioClipPtr clip;
    AudioSource* made = nullptr;
    void Update() override {
        if (made) return;
        made = GameObject::Create("late")->AddComponent<AudioSource>();
        made->SetClip(clip);
        made->Play();
    }
};

TEST_F(AudioSourceTest, SourcesAddedWhileRunningPlay) {
    auto* spawner = GameObject::Create("spawner")->AddComponent<Spawner>();
    spawner->clip = half;
    // The source is added and told to play while components are being updated, and must be playing
    // by the end of that same step.
    host.Step();
    ASSERT_TRUE(spawner->made);
    EXPECT_TRUE(spawner->made->isPlaying());
    EXPECT_EQ(AudioSystem::History().back().source, "late");

    // Play on awake: the clip is set before the source wakes, as a builder does.
    host.engine().BeginConstruction();
    auto* ambient = GameObject::Create("ambient")->AddComponent<AudioSource>();
    ambient->SetClip(blip);
    // The source wakes here, after its clip is set, and starts without a call to Play. Waking at
    // AddComponent would find no clip.
    host.engine().EndConstruction();
    EXPECT_TRUE(ambient->isPlaying());
}

TEST_F(AudioSourceTest, DisabledOrDestroyedSourcesFallSilent) {
    source->SetClip(half);
    source->SetLoop(true);
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(played[0].stopped);
    // Only logs: no voice is started, which is why the next real Play gets number 1.
    source->Play();
    EXPECT_TRUE(host.LogContains("AudioSource : can't play a disabled source on speaker"));
    // Turned off so that enabling the source again doesn't start it.
    source->SetPlayOnAwake(false);
    source->SetEnabled(true);
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    // The source is gone after this line. The following step shows that the audio system no longer
    // updates it.
    DestroyImmediate(source->gameObject());
    EXPECT_TRUE(played[1].stopped);
    host.Step();

    auto* empty = GameObject::Create("empty")->AddComponent<AudioSource>();
    // Play without a clip and a null one-shot log the same message, so two are expected.
    empty->Play();
    empty->PlayOneShot(nullptr);
    EXPECT_EQ(host.LogCount("without a clip on empty"), 2);
}

TEST_F(AudioSourceTest, OneListenerIsExpected) {
    GameObject::Create("ears")->AddComponent<AudioListener>();
    EXPECT_FALSE(host.LogContains("AudioListener : "));
    auto* second = GameObject::Create("more ears")->AddComponent<AudioListener>();
    EXPECT_TRUE(host.LogContains("AudioListener : there are 2 audio listeners in the scene"));
    // Destroying a listener lowers the count. The next one added makes two again, not three.
    DestroyImmediate(second->gameObject());
    host.ClearLog();
    GameObject::Create("again")->AddComponent<AudioListener>();
    EXPECT_TRUE(host.LogContains("there are 2"));
}

// No backend is set here, yet the source keeps time by itself: the one-second clip is over after
// 1.1 seconds, and the play is still in the history.
TEST(AudioWithoutBackendTest, SourcesKeepTheirState) {
    TestHost host;
    auto* s = GameObject::Create("quiet")->AddComponent<AudioSource>();
    s->SetClip(AudioClip::Create("tone", 1));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    host.StepSeconds(1.1f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioSystem::History().size(), 1u);
}

}  // namespace
