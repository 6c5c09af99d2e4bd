#pragma once
// Sound files: what they are called, how long they play and their format. The samples stay in
// the file; a playing backend decodes it itself.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
  public:
    // A clip with no file behind it (silent everywhere, but timed).
    static std::shared_ptr<AudioClip> Create(std::string name, float length, int channels = 1,
                                             int frequency = 44100);

    const std::string& name() const { return name_; }
    // Seconds; 0 when unknown.
    float length() const { return length_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames per channel.
    int64_t samples() const { return samples_; }
    // The file it was read from; empty for created clips.
    const std::filesystem::path& file() const { return file_; }

  private:
    friend std::shared_ptr<AudioClip> ReadAudioClip(const std::vector<uint8_t>&,
                                                    const std::filesystem::path&);
    std::string name_;
    float length_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    int64_t samples_ = 0;
    std::filesystem::path file_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// Reads the header of WAV (PCM or float) or Ogg Vorbis bytes; `file` names the clip (its stem)
// and is kept for playback. Null, logged, when the bytes are neither.
AudioClipPtr ReadAudioClip(const std::vector<uint8_t>& bytes, const std::filesystem::path& file);
// Null, logged, when the file is missing or unreadable.
AudioClipPtr LoadAudioClipFile(const std::filesystem::path& file);

// Registers the AudioClip loader with the resource catalogue (.wav, .ogg), so
// Resources::Load<AudioClip>("Sounds/click") works. LoadAudioClip and the audio system call it;
// calling it again does nothing.
void RegisterAudioClipLoader();
// Resources::Load<AudioClip> after registering the loader.
AudioClipPtr LoadAudioClip(std::string_view path);

}  // namespace engine
