#pragma once
// The player's switches and counters in the preference store, the colour theme with its
// registry of themed elements, and the configuration bundle the shell reads.
//
// A manager template of the start-up sequence; its Initialize routine is the settings step.
// Every setter that sees a new value stores its key and flushes the store at once. The
// configuration comes from configData/debugConfig when the builder sets them, else from
// "Configs/AppConfigData" and "Configs/DebugConfig" (defaults, logged, when missing).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/localization/system_language.h"
#include "shell/core/app_config.h"
#include "shell/core/singleton_stagelet.h"

namespace Shell {

class IUIThemeElement {
public:
    virtual ~IUIThemeElement() = default;
    // Re-applies the element's themed colour or sprite.
    virtual void UpdateView() = 0;
};

class IUIThemeManager {
public:
    virtual ~IUIThemeManager() = default;
    virtual void AddThemeElement(IUIThemeElement* element) = 0;
    virtual void RemoveThemeElement(IUIThemeElement* element) = 0;
    virtual void SwitchTheme(Theme theme) = 0;
};

using LangStringDictionary = std::map<Kestrova::Runtime::Localization::SystemLanguage, std::string>;

class SettingsManager : public SingletonStagelet<SettingsManager>, public IUIThemeManager {
public:
    using Theme = Shell::Theme;

    static constexpr const char* k_soundsEnabled = "soundsEnabled";
    static constexpr const char* k_musicEnabled = "musicEnabled";
    static constexpr const char* k_numberOfStarts = "numberOfStarts";
    static constexpr const char* k_ages = "ages";
    static constexpr const char* k_gdprTermsIsConfirmed = "gdprTermsIsConfirmed";
    static constexpr const char* k_policyAndTermsIsConfirmed = "policyAndTermsIsConfirmed";
    static constexpr const char* k_lastPlayedDay = "lastPlayedDay";
    static constexpr const char* k_playedDaysInARowCount = "playedDaysInARowCount";
    static constexpr const char* k_oldAudio = "Audio";
    static constexpr const char* k_oldMusic = "Music";
    static constexpr const char* c_appConfigPath = "Configs/AppConfigData";
    static constexpr const char* c_debugConfigPath = "Configs/DebugConfig";

    // Set by the scene builder.
    std::shared_ptr<const AppConfigData> configData;
    std::shared_ptr<DebugConfig> debugConfig;
    LangStringDictionary databaseNames;

    // ---- lifecycle ----
    engine::Routine Initialize() override;
    bool IsInitialized() override { return _isReady; }
    engine::Routine WaitForInitialized() override;

    // ---- switches and counters ----
    bool SoundsEnabled() const { return _soundsEnabled; }
    void SetSoundsEnabled(bool value);
    bool MusicEnabled() const { return _musicEnabled; }
    void SetMusicEnabled(bool value);
    bool VibrationEnabled() const;
    void SetVibrationEnabled(bool value);
    int NumberOfStarts() const { return _numberOfStarts; }
    void SetNumberOfStarts(int value);
    int Ages() const { return _ages; }
    void SetAges(int value);
    int PlayedDaysInARowCount() const { return _playedDaysInARowCount; }
    void SetPlayedDaysInARowCount(int value);
    bool GdprTermsIsConfirmed() const { return _gdprTermsIsConfirmed; }
    void SetGdprTermsIsConfirmed(bool value);
    bool PolicyAndTermsIsConfirmed() const { return _policyAndTermsIsConfirmed; }
    void SetPolicyAndTermsIsConfirmed(bool value);
    const std::string& LastPlayedDay() const { return _lastPlayedDay; }
    void SetLastPlayedDay(const std::string& value);
    bool CheatsEnabled() const { return _cheatsEnabled; }
    void SetCheatsEnabled(bool value) { _cheatsEnabled = value; }
    Theme UITheme() const { return _uiTheme; }
    // Changes the theme without refreshing any element.
    void SetUITheme(Theme theme) { _uiTheme = theme; }

    // ---- configuration ----
    const AppConfigData& GetAppConfigData();
    DebugConfig& GetDebugConfig();

    // ---- links ----
    // The Android store page on Android, the iPhone one elsewhere.
    std::string GetStoreLink();
    // "mailto:<address>?subject=<about device, percent-encoded>".
    std::string GetSupportEmailString();
    static std::string GetAboutDeviceString();
    // RFC 3986 percent-encoding of every byte outside the unreserved set.
    static std::string EscapeDataString(const std::string& text);

    // ---- theme ----
    engine::Color GetThemeColor(const std::string& colorKey);
    engine::SpritePtr GetThemeSprite(const std::string& spriteKey);
    void AddThemeElement(IUIThemeElement* element) override;
    void RemoveThemeElement(IUIThemeElement* element) override;
    // Makes the theme current, then refreshes every registered element in registration order.
    void SwitchTheme(Theme theme) override;
    size_t themeElementCount() const { return _themeElements.size(); }

    // ---- ranks ----
    bool TryGetNextRank(RanksConfig::Rank& rank);
    bool NextRankIsExist(int currentIndex);
    int GetRankIndexByScores(int score);
    bool TryGetScoreForOpenRank(int index, int& scoreForOpenRank);
    bool TryGetRankByIndex(int index, RanksConfig::Rank& rank);
    int GetLastRankIndex();
    // The rank after `index` in the bundle's ranks asset.
    bool TryGetNextRankByIndex(int index, RanksConfig::Rank& rank);

    // Today as the stored short-date text ("MM/dd/yyyy").
    static std::string TodayShortDate();

private:
    void ReadStoredValues();
    void TryGetOldSettings();
    void UpdateLastPlayedDay();
    void UpdatePlayedDaysInARowCount();
    const RanksConfig& Ranks();

    bool _isReady = false;
    std::string _lastPlayedDay;
    std::string _previousPlayedDay;
    int _ages = 0;
    int _numberOfStarts = 0;
    int _playedDaysInARowCount = 0;
    bool _gdprTermsIsConfirmed = false;
    bool _policyAndTermsIsConfirmed = false;
    bool _soundsEnabled = true;
    bool _musicEnabled = true;
    bool _cheatsEnabled = false;
    Theme _uiTheme = Theme::Default;
    std::vector<IUIThemeElement*> _themeElements;
};

}  // namespace Shell
