/*
 * Implements the save interface by forwarding each call to the engine's preference store. Strings,
 * integers and floats go to it directly, while bools and date-times pass through PlayerPrefsHelper
 * for their encoding. The class holds no state, so all instances work on the same preferences.
 */
#include "core/persistence/save_service.h"

#include "core/persistence/player_prefs_helper.h"
#include "engine/platform/prefs.h"

namespace Kestrova::Runtime::Services {

using engine::PlayerPrefs;
using Utils::PlayerPrefsHelper;

// The setters below do not flush, so a caller ends a group of changes with this call.
void PlayerPrefsSaveService::Save() { PlayerPrefs::Save(); }
void PlayerPrefsSaveService::SetBool(std::string_view key, bool value) { PlayerPrefsHelper::SetBool(key, value); }
bool PlayerPrefsSaveService::GetBool(std::string_view key, bool defaultValue) {
    // Uses the helper's encoding, so a key written by PlayerPrefsHelper directly reads the same
    // here.
    return PlayerPrefsHelper::GetBool(key, defaultValue);
}
void PlayerPrefsSaveService::SetDateTime(std::string_view key, const DateTime& value) {
    PlayerPrefsHelper::SetDateTime(key, value);
}
DateTime PlayerPrefsSaveService::GetDateTime(std::string_view key, const DateTime& defaultValue) {
    // Inherits the helper's fallback: text that does not parse gives the default and logs a
    // warning.
    return PlayerPrefsHelper::GetDateTime(key, defaultValue);
}
void PlayerPrefsSaveService::SetString(std::string_view key, std::string_view value) {
    PlayerPrefs::SetString(key, value);
}
std::string PlayerPrefsSaveService::GetString(std::string_view key, std::string_view defaultValue) {
    return PlayerPrefs::GetString(key, defaultValue);
}
void PlayerPrefsSaveService::SetInt(std::string_view key, int value) { PlayerPrefs::SetInt(key, value); }
int PlayerPrefsSaveService::GetInt(std::string_view key, int defaultValue) {
    return PlayerPrefs::GetInt(key, defaultValue);
}
void PlayerPrefsSaveService::SetFloat(std::string_view key, float value) { PlayerPrefs::SetFloat(key, value); }
float PlayerPrefsSaveService::GetFloat(std::string_view key, float defaultValue) {
    return PlayerPrefs::GetFloat(key, defaultValue);
}

}  // namespace Kestrova::Runtime::Services
