/*
 * Reads a sound's clips and pitch flag from JSON, keeping the clips that load in file order.
 */
#include "core/sound/sound_config.h"

#include <string>

#include "engine/core/log.h"
#include "engine/platform/json.h"

namespace Rezuvoro::Managers::Sounds {

void from_json(const nlohmann::json& j, SoundConfig& config) {
    engine::json::Read(j, "_randomizePitch", config.randomizePitch_);
    const nlohmann::json* clips = engine::json::Find(j, "audioClips");
    // No list at all is accepted silently; only a value of the wrong type is warned about.
    if (!clips) return;
    if (!clips->is_array()) {
        engine::Log::Warning("SoundConfig : audioClips is not a list of clip paths");
        return;
    }
    for (const nlohmann::json& entry : *clips) {
        if (!entry.is_string()) {
            engine::Log::Warning(engine::Format(
                "SoundConfig : Skipped a clip entry that is not a path: {0}", engine::json::Quote(entry)));
            continue;
        }
        // A clip that fails to load adds no null entry, so FirstClip gives the first one that did
        // load.
        if (engine::AudioClipPtr clip = engine::LoadAudioClip(entry.get<std::string>())) {
            config.audioClips.push_back(std::move(clip));
        }
    }
}

}  // namespace Rezuvoro::Managers::Sounds
