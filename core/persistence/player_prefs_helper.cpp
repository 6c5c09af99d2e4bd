/*
 * Maps bools and date-times onto the integer and string values of the engine's preference store.
 * Each getter reverses its setter's encoding and falls back to the caller's default.
 */
#include "core/persistence/player_prefs_helper.h"

#include "core/utils/platform_semantics.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"

namespace Kestrova::Runtime::Utils {

void PlayerPrefsHelper::SetBool(std::string_view key, bool value) {
    engine::PlayerPrefs::SetInt(key, StoredBool(value));
}

bool PlayerPrefsHelper::GetBool(std::string_view key, bool defaultValue) {
    // The default goes through the same encoding as a stored value: true becomes 1 and is decoded
    // back to true. A stored 2 reads as false, whatever the default is.
    return StoredBoolIsTrue(engine::PlayerPrefs::GetInt(key, StoredBool(defaultValue)));
}

void PlayerPrefsHelper::SetDateTime(std::string_view key, const DateTime& value) {
    engine::PlayerPrefs::SetString(key, FormatInvariantDateTime(value));
}

DateTime PlayerPrefsHelper::GetDateTime(std::string_view key, const DateTime& defaultValue) {
    std::string text = engine::PlayerPrefs::GetString(key, "");
    // "" is also the fallback passed to the read, so a missing key and an empty text both end here
    // without a warning.
    if (text.empty()) return defaultValue;
    DateTime value;
    if (!TryParseInvariantDateTime(text, value)) {
        engine::Log::Warning(engine::Format("PlayerPrefsHelper : The date-time under {0} does not parse: {1}",
                                            std::string(key), text));
        return defaultValue;
    }
    return value;
}

}  // namespace Kestrova::Runtime::Utils
