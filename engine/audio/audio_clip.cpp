/*
 * Builds clips from the headers of WAV or Ogg Vorbis bytes without decoding a sample.
 * LoadAudioClip registers the loader and then asks Resources, for which the registered loader
 * calls LoadAudioClipFile; that reads the whole file and hands the bytes to ReadAudioClip. The
 * first four bytes choose the parser. Either parser fills a SoundFormat and returns null on
 * success or the text of the problem, which ReadAudioClip logs before returning no clip.
 */
#include "engine/audio/audio_clip.h"

#include <cstring>
#include <fstream>
#include <mutex>

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Little-endian, put together byte by byte so neither the host's byte order nor alignment matters:
// 0x44 0xAC gives 0xAC44, which is 44100.
uint32_t U16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint64_t U64(const uint8_t* p) {
    return static_cast<uint64_t>(U32(p)) | static_cast<uint64_t>(U32(p + 4)) << 32;
}
bool Tag(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

struct SoundFormat {
    int channels = 0;
    int frequency = 0;
    int64_t frames = 0;
};

const char* ReadWav(const std::vector<uint8_t>& b, SoundFormat& out) {
    if (b.size() < 12 || !Tag(b.data(), "RIFF") || !Tag(b.data() + 8, "WAVE"))
        return "not a WAV file";
    bool have_fmt = false;
    uint32_t block_align = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint8_t* chunk = b.data() + at;
        size_t size = U32(chunk + 4);
        // Cut to the bytes really present, so a chunk whose declared size runs past the end of the
        // file counts just what is there.
        size_t avail = std::min(size, b.size() - at - 8);
        if (Tag(chunk, "fmt ")) {
            if (avail < 16) return "short fmt chunk";
            uint32_t format = U16(chunk + 8);
            // The sub-format is two bytes at offset 24 of the chunk body, hence at least 26 bytes.
            if (format == 0xFFFE && avail >= 26)
                format = U16(chunk + 8 + 24);  // extensible: sub-format
            if (format != 1 && format != 3) return "compressed WAV data";
            out.channels = static_cast<int>(U16(chunk + 10));
            out.frequency = static_cast<int>(U32(chunk + 12));
            block_align = U16(chunk + 20);
            have_fmt = true;
        } else if (Tag(chunk, "data")) {
            if (!have_fmt) return "data before the fmt chunk";
            if (block_align == 0 || out.channels <= 0 || out.frequency <= 0) return "bad fmt chunk";
            // 176400 bytes in blocks of 4 (16-bit stereo) are 44100 frames; a trailing partial
            // block is dropped.
            out.frames = static_cast<int64_t>(avail / block_align);
            return nullptr;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return have_fmt ? "no data chunk" : "no fmt chunk";
}

const char* ReadOgg(const std::vector<uint8_t>& b, SoundFormat& out) {
    // First page: the identification header of the first stream.
    if (b.size() < 28 || !Tag(b.data(), "OggS")) return "not an Ogg file";
    // The page header is 27 bytes, its last one the length of the segment table; the first packet
    // starts right after that table.
    size_t segments = b[26];
    size_t packet = 27 + segments;
    if (b.size() < packet + 16) return "short Ogg page";
    const uint8_t* id = b.data() + packet;
    if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return "not an Ogg Vorbis stream";
    uint32_t serial = U32(b.data() + 14);
    out.channels = id[11];
    out.frequency = static_cast<int>(U32(id + 12));
    if (out.channels <= 0 || out.frequency <= 0) return "bad Vorbis header";
    // The last page of the stream holds the sample count in its granule position.
    for (size_t at = b.size() - 27; at > 0; --at) {
        const uint8_t* page = b.data() + at;
        // The backward search starts at the last offset where a full page header fits. Pages with
        // another serial belong to other streams in the same file.
        if (!Tag(page, "OggS") || U32(page + 14) != serial) continue;
        uint64_t granule = U64(page + 6);
        // All ones marks a page on which no packet ends, so an earlier page has to supply the
        // count.
        if (granule == ~uint64_t{0}) continue;
        out.frames = static_cast<int64_t>(granule);
        break;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float length, int channels,
                                             int frequency) {
    auto c = std::make_shared<AudioClip>();
    c->name_ = std::move(name);
    c->length_ = std::max(0.0f, length);
    c->channels_ = channels;
    c->frequency_ = frequency;
    // Uses the clamped length, so a negative one gives 0 samples; 0.5 s at 44100 Hz gives 22050.
    c->samples_ = static_cast<int64_t>(static_cast<double>(c->length_) * frequency);
    return c;
}

AudioClipPtr ReadAudioClip(const std::vector<uint8_t>& bytes, const std::filesystem::path& file) {
    SoundFormat f;
    const char* problem = nullptr;
    bool ogg = bytes.size() >= 4 && Tag(bytes.data(), "OggS");
    problem = ogg ? ReadOgg(bytes, f) : ReadWav(bytes, f);
    if (problem) {
        Log::Error("AudioClip : " + file.string() + ": " + problem);
        return nullptr;
    }
    auto c = std::make_shared<AudioClip>();
    c->name_ = file.stem().string();
    c->file_ = file;
    c->channels_ = f.channels;
    c->frequency_ = f.frequency;
    c->samples_ = f.frames;
    // Both parsers refuse a frequency of 0 or less, so the divisor is positive here.
    c->length_ = static_cast<float>(static_cast<double>(f.frames) / f.frequency);
    if (ogg && f.frames == 0) Log::Warning("AudioClip : no length found in " + file.string());
    return c;
}

AudioClipPtr LoadAudioClipFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("AudioClip : can't open " + file.string());
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return ReadAudioClip(bytes, file);
}

void RegisterAudioClipLoader() {
    static std::once_flag once;
    // Runs the registration a single time, even when several threads arrive together; the others
    // wait until it is done.
    std::call_once(once, [] {
        Resources::RegisterLoader<AudioClip>(
            [](const std::filesystem::path& file) { return LoadAudioClipFile(file); },
            {".wav", ".ogg"});
    });
}

AudioClipPtr LoadAudioClip(std::string_view path) {
    RegisterAudioClipLoader();
    return Resources::Load<AudioClip>(path);
}

}  // namespace engine
