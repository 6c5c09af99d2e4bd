/*
 * Holds the player's settings and start counters in memory, with PlayerPrefs as their store, and
 * gives access to the configs, the theme and the rank lookups. Initialize reads the stored values
 * first, because the setters it then calls compare the new value with the one in memory before
 * they write. Configs are loaded at first use and then kept, so theme and rank calls do not depend
 * on Initialize. Registered theme elements are refreshed by SwitchTheme.
 */
#include "shell/core/settings_manager.h"

#include <algorithm>

#include "core/persistence/player_prefs_helper.h"
#include "core/sound/sounds_manager.h"
#include "core/utils/device_info_helper.h"
#include "core/utils/platform_semantics.h"
#include "engine/assets/resources.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/vibration.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
using engine::PlayerPrefs;
using Kestrova::Runtime::Utils::PlayerPrefsHelper;
using Rezuvoro::Managers::Sounds::SoundsManager;

constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

// Adds midnight because the parser is given a full date and time, while the stored day is only the
// date part cut off by TodayShortDate.
bool TryParseShortDate(const std::string& text, Kestrova::DateTime& out) {
    return Kestrova::TryParseInvariantDateTime(text + " 00:00:00", out);
}

void StoreBool(const char* key, bool value) {
    PlayerPrefsHelper::SetBool(key, value);
    PlayerPrefs::Save();
}

void StoreInt(const char* key, int value) {
    PlayerPrefs::SetInt(key, value);
    PlayerPrefs::Save();
}
}  // namespace

std::string SettingsManager::TodayShortDate() {
    return Kestrova::FormatInvariantDateTime(Kestrova::DateTime::Now()).substr(0, 10);
}

// The order matters. The old settings are applied over the values just read, and
// UpdateLastPlayedDay must come before the day count, which takes today from _lastPlayedDay.
// Everything up to the co_await runs without a pause, so the ready flag is set before the first
// frame is awaited.
engine::Routine SettingsManager::Initialize() {
    engine::Ref<SettingsManager> self(this);
    engine::Application::SetTargetFrameRate(GetAppConfigData().Common().TargetFps());
    ReadStoredValues();
    TryGetOldSettings();
    SetNumberOfStarts(_numberOfStarts + 1);
    UpdateLastPlayedDay();
    UpdatePlayedDaysInARowCount();
    _isReady = true;
    co_await engine::NextFrame{};
    (void)self;
}

// Also ends when the manager is destroyed while waiting, so the end of this routine alone does not
// prove that the settings are ready.
engine::Routine SettingsManager::WaitForInitialized() {
    engine::Ref<SettingsManager> self(this);
    while (self && !self->IsInitialized()) co_await engine::NextFrame{};
}

void SettingsManager::ReadStoredValues() {
    // On a first start the default is today, which makes the gap 0 days and the count of days in a
    // row 1.
    _lastPlayedDay = PlayerPrefs::GetString(k_lastPlayedDay, TodayShortDate());
    // Keeps the stored day, since UpdateLastPlayedDay overwrites _lastPlayedDay before the two are
    // compared.
    _previousPlayedDay = _lastPlayedDay;
    _ages = PlayerPrefs::GetInt(k_ages, 0);
    _numberOfStarts = PlayerPrefs::GetInt(k_numberOfStarts, 0);
    _playedDaysInARowCount = PlayerPrefs::GetInt(k_playedDaysInARowCount, 0);
    _gdprTermsIsConfirmed = PlayerPrefsHelper::GetBool(k_gdprTermsIsConfirmed, false);
    _policyAndTermsIsConfirmed = PlayerPrefsHelper::GetBool(k_policyAndTermsIsConfirmed, false);
    _soundsEnabled = PlayerPrefsHelper::GetBool(k_soundsEnabled, true);
    _musicEnabled = PlayerPrefsHelper::GetBool(k_musicEnabled, true);
}

// Carries the switches over from the old keys. A missing key reads as 0, so with only k_oldAudio
// stored as 1, sounds are turned on and music off.
void SettingsManager::TryGetOldSettings() {
    bool hasAudio = PlayerPrefs::HasKey(k_oldAudio);
    bool hasMusic = PlayerPrefs::HasKey(k_oldMusic);
    if (!hasAudio && !hasMusic) return;
    int audio = PlayerPrefs::GetInt(k_oldAudio, 0);
    int music = PlayerPrefs::GetInt(k_oldMusic, 0);
    // With both old values non-zero nothing is carried over, and the newer keys decide.
    if (audio != 0 && music != 0) return;
    SetSoundsEnabled(audio == 1);
    SetMusicEnabled(music == 1);
    // Marks the old values as used: the next start finds 1 and 1 and returns above, so a later
    // choice of the player is not overridden. The Save follows in Initialize, through
    // SetNumberOfStarts.
    PlayerPrefs::SetInt(k_oldAudio, 1);
    PlayerPrefs::SetInt(k_oldMusic, 1);
}

// The count grows on the first start of the day after the last played day and restarts at 1
// after a gap (or a day that does not read back); several starts on one day count once.
void SettingsManager::UpdateLastPlayedDay() { SetLastPlayedDay(TodayShortDate()); }

void SettingsManager::UpdatePlayedDaysInARowCount() {
    Kestrova::DateTime previous, today;
    int count = 1;
    if (TryParseShortDate(_previousPlayedDay, previous) && TryParseShortDate(_lastPlayedDay, today)) {
        // Both dates are cut to midnight, so the division counts calendar days, not spans of 24
        // hours: 23:50 to 00:10 is 1 day. With a stored count of 5, a gap of 1 gives 6, a gap of 0
        // keeps 5, and a gap of 3 or a clock set back gives 1.
        int64_t days = (today.Date().unixMilliseconds() - previous.Date().unixMilliseconds()) / kDayMs;
        if (days == 0) count = std::max(_playedDaysInARowCount, 1);
        else if (days == 1) count = _playedDaysInARowCount + 1;
    }
    SetPlayedDaysInARowCount(count);
}

void SettingsManager::SetSoundsEnabled(bool value) {
    // An unchanged value returns before anything is stored, so a switch left at its default has no
    // key of its own.
    if (value == _soundsEnabled) return;
    _soundsEnabled = value;
    if (auto* sounds = SoundsManager::Instance()) sounds->SetSoundEnabled(value);
    else Log::Warning("SettingsManager : SoundsManager not created; the sound switch is only stored");
    StoreBool(k_soundsEnabled, value);
}

void SettingsManager::SetMusicEnabled(bool value) {
    if (value == _musicEnabled) return;
    _musicEnabled = value;
    if (auto* sounds = SoundsManager::Instance()) sounds->SetMusicEnabled(value);
    else Log::Warning("SettingsManager : SoundsManager not created; the music switch is only stored");
    StoreBool(k_musicEnabled, value);
}

// The vibration switch has no copy here; VibrationController holds it.
bool SettingsManager::VibrationEnabled() const { return VibrationController::VibrationIsEnabled(); }
void SettingsManager::SetVibrationEnabled(bool value) { VibrationController::SetEnable(value, true); }

void SettingsManager::SetNumberOfStarts(int value) {
    // The key test lets a value equal to the one in memory still be written when nothing is stored
    // yet.
    if (value == _numberOfStarts && PlayerPrefs::HasKey(k_numberOfStarts)) return;
    _numberOfStarts = value;
    StoreInt(k_numberOfStarts, value);
}

void SettingsManager::SetAges(int value) {
    if (value == _ages) return;
    _ages = value;
    StoreInt(k_ages, value);
}

void SettingsManager::SetPlayedDaysInARowCount(int value) {
    if (value == _playedDaysInARowCount && PlayerPrefs::HasKey(k_playedDaysInARowCount)) return;
    _playedDaysInARowCount = value;
    StoreInt(k_playedDaysInARowCount, value);
}

void SettingsManager::SetGdprTermsIsConfirmed(bool value) {
    if (value == _gdprTermsIsConfirmed) return;
    _gdprTermsIsConfirmed = value;
    StoreBool(k_gdprTermsIsConfirmed, value);
}

void SettingsManager::SetPolicyAndTermsIsConfirmed(bool value) {
    if (value == _policyAndTermsIsConfirmed) return;
    _policyAndTermsIsConfirmed = value;
    StoreBool(k_policyAndTermsIsConfirmed, value);
}

void SettingsManager::SetLastPlayedDay(const std::string& value) {
    // On a first start ReadStoredValues has already put today in memory as the default. Without
    // the key test the day would look unchanged and would not be stored.
    if (value == _lastPlayedDay && PlayerPrefs::HasKey(k_lastPlayedDay)) return;
    _lastPlayedDay = value;
    PlayerPrefs::SetString(k_lastPlayedDay, value);
    PlayerPrefs::Save();
}

// A failed load is logged once: the defaults then take the config's place, so later calls neither
// retry nor log again.
const AppConfigData& SettingsManager::GetAppConfigData() {
    if (!configData) {
        configData = engine::Resources::LoadConfig<AppConfigData>(c_appConfigPath);
        if (!configData) {
            Log::Error(Format("SettingsManager : no app config at {0}; using defaults", c_appConfigPath));
            configData = std::make_shared<const AppConfigData>();
        }
    }
    return *configData;
}

// Unlike the app config this one is handed out writable, and each caller gets the same object, so
// a change made through it is seen by all later callers.
DebugConfig& SettingsManager::GetDebugConfig() {
    if (!debugConfig) {
        debugConfig = engine::Resources::LoadConfig<DebugConfig>(c_debugConfigPath);
        if (!debugConfig) {
            Log::Error(Format("SettingsManager : no debug config at {0}; using defaults", c_debugConfigPath));
            debugConfig = std::make_shared<DebugConfig>();
        }
    }
    return *debugConfig;
}

// Every platform other than Android gets the iOS link.
std::string SettingsManager::GetStoreLink() {
    const auto& common = GetAppConfigData().Common();
    return engine::Application::Platform() == engine::RuntimePlatform::Android ? common.AppLinkAndroid()
                                                                               : common.AppLinkIos();
}

// Only the subject is escaped: the spaces, commas and brackets of the device text do not belong
// unescaped in a link, while the address is inserted as configured.
std::string SettingsManager::GetSupportEmailString() {
    return "mailto:" + GetAppConfigData().Common().ContactEmail() + "?subject=" +
           EscapeDataString(GetAboutDeviceString());
}

std::string SettingsManager::GetAboutDeviceString() {
    return engine::Application::ProductName() + " (" + engine::Application::Version() + ", " +
           Kestrova::Runtime::Utils::DeviceInfoHelper::OperatingSystem() + ", " +
           Kestrova::Runtime::Utils::DeviceInfoHelper::DeviceModel() + ")";
}

// Percent-encodes byte by byte, so a character of several UTF-8 bytes becomes several groups: a
// space gives "%20" and "é" gives "%C3%A9".
std::string SettingsManager::EscapeDataString(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, because a negative char would make `c >> 4` a negative index into kHex.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

engine::Color SettingsManager::GetThemeColor(const std::string& colorKey) {
    return GetAppConfigData().GetThemesConfig().GetColor(colorKey, _uiTheme);
}

engine::SpritePtr SettingsManager::GetThemeSprite(const std::string& spriteKey) {
    return GetAppConfigData().GetThemesConfig().GetSprite(spriteKey, _uiTheme);
}

// Null and repeated elements are ignored, so an element is refreshed once per switch. SwitchTheme
// calls through the stored pointers, so an element must be removed before it is destroyed.
void SettingsManager::AddThemeElement(IUIThemeElement* element) {
    if (!element || std::find(_themeElements.begin(), _themeElements.end(), element) != _themeElements.end()) return;
    _themeElements.push_back(element);
}

void SettingsManager::RemoveThemeElement(IUIThemeElement* element) { std::erase(_themeElements, element); }

void SettingsManager::SwitchTheme(Theme theme) {
    // Set before the refresh, because GetThemeColor and GetThemeSprite read it when elements ask
    // for their new look.
    _uiTheme = theme;
    // Elements may unregister while refreshing.
    auto elements = _themeElements;
    // Walks the copy, so changes to the list cannot upset the loop, and looks each element up in
    // the live list, so one removed by an earlier refresh is not called. Elements added meanwhile
    // are not refreshed in this pass.
    for (auto* element : elements)
        if (std::find(_themeElements.begin(), _themeElements.end(), element) != _themeElements.end())
            element->UpdateView();
}

const RanksConfig& SettingsManager::Ranks() {
    const auto& ranks = GetAppConfigData().GetRanksConfig();
    // Static, so that the returned reference outlives the call. It holds one rank open from score
    // 0, which lets the forwarding methods below work without a null check.
    static const RanksConfig empty;
    return ranks ? *ranks : empty;
}

// Takes no index, unlike TryGetNextRankByIndex, and leaves the choice of rank to GameDataManager.
// Without that manager `rank` is left as the caller passed it.
bool SettingsManager::TryGetNextRank(RanksConfig::Rank& rank) {
    if (auto* data = GameDataManager::Instance()) return data->TryGetNextRank(rank);
    Log::Error("SettingsManager : TryGetNextRank needs the GameDataManager");
    return false;
}

bool SettingsManager::NextRankIsExist(int currentIndex) { return Ranks().NextRankIsExist(currentIndex); }
int SettingsManager::GetRankIndexByScores(int score) { return Ranks().GetRankIndexByScores(score); }
bool SettingsManager::TryGetScoreForOpenRank(int index, int& scoreForOpenRank) {
    return Ranks().TryGetScoreForOpenRank(index, scoreForOpenRank);
}
bool SettingsManager::TryGetRankByIndex(int index, RanksConfig::Rank& rank) {
    return Ranks().TryGetRankByIndex(index, rank);
}
// Gives 0 with the fallback config, whose single rank is also the last.
int SettingsManager::GetLastRankIndex() { return Ranks().GetLastRankIndex(); }
bool SettingsManager::TryGetNextRankByIndex(int index, RanksConfig::Rank& rank) {
    return Ranks().TryGetNextRankByIndex(index, rank);
}

}  // namespace Shell
