#pragma once
// The shell's fixed settings, read from JSON configuration files and never changed by the code
// (apart from DebugConfig::EnableDebugMode and the bottom-offset delegate).
//
//   auto config = engine::Resources::LoadConfig<Shell::AppConfigData>("Configs/AppConfigData");
//   int fps = config->Common().TargetFps();
//
// AppConfigData names its parts by resource path ("_appCommonConfigData": "Configs/AppCommon",
// "_themesConfig": "Configs/Themes", ...); each part is loaded as a shared config. A missing part
// is logged and replaced by a default one. Colours are "#RRGGBB" or "#RRGGBBAA".

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "contract/offsets.h"
#include "core/sound/sound_config.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "shell/core/ad_placements_config.h"
#include "shell/core/ranks_config.h"

namespace Shell {

// The colour themes.
enum class Theme { Default = 0, Dark = 1 };

// A sound record with a volume of its own.
class ImprovedSoundConfig : public Rezuvoro::Managers::Sounds::SoundConfig {
public:
    float volume = 1;
};
void from_json(const nlohmann::json& j, ImprovedSoundConfig& config);

class AppCommonConfigData {
public:
    int TargetFps() const { return _targetFPS; }
    bool EnableFirebaseInitialization() const { return _enableFirebaseInitialization; }
    bool EnableRemoteConfig() const { return _enableRemoteConfig; }
    int DragBeginTreeshold() const { return _dragBeginTreeshold; }
    int CopyrightBeginYear() const { return _copyrightBeginYear; }
    const std::string& CompanyName() const { return _companyName; }
    // "© 2026, <company>" from the begin year on, "© 2024-2026, <company>" for later years.
    std::string GetCopyRightString(int currentYear) const;
    std::string GetCopyRightString() const;
    int LikeGamePopupLevelsThreeshold() const { return _likeGamePopupLevelsThreeshold; }
    const std::string& AppLinkIos() const { return _appLinkIOS; }
    const std::string& AppLinkAndroid() const { return _appLinkAndroid; }
    const std::string& AppPolicyLink() const { return _appPolicyLink; }
    const std::string& AppTermsLink() const { return _appTermsLink; }
    const std::string& ContactEmail() const { return _contactEmail; }
    const std::string& VkLink() const { return _vkLink; }
    const std::string& FbLink() const { return _fbLink; }
    const std::string& AppSiteLink() const { return _appSiteLink; }
    // The iPhone key on iPhone, the Android key everywhere else.
    const std::string& AppodealApiKey() const;
    const std::string& FlurryApiKey() const;
    const std::string& IOSGADApplicationIdentifier() const { return _iosGADApplicationIdentifier; }
    const std::string& AppMetricaApiKey() const { return _appMetricaApiKey; }
    const std::string& TrackingUsageDescription() const { return _trackingUsageDescription; }
    bool EnableTestAdsMode() const { return _enableTestAdsMode; }
    float MinBannerHeightDP() const { return _minBannerHeightDP; }

private:
    friend void from_json(const nlohmann::json& j, AppCommonConfigData& c);
    int _targetFPS = 60;
    bool _enableFirebaseInitialization = false;
    bool _enableRemoteConfig = false;
    int _dragBeginTreeshold = 0;
    int _copyrightBeginYear = 0;
    std::string _companyName;
    int _likeGamePopupLevelsThreeshold = 0;
    std::string _appLinkIOS;
    std::string _appLinkAndroid;
    std::string _appPolicyLink;
    std::string _appTermsLink;
    std::string _contactEmail;
    std::string _vkLink;
    std::string _fbLink;
    std::string _appSiteLink;
    std::string _appodealApiKeyIos;
    std::string _appodealApiKeyAndroid;
    std::string _flurryApiKeyIos;
    std::string _flurryApiKeyAndroid;
    std::string _iosGADApplicationIdentifier;
    std::string _appMetricaApiKey;
    std::string _trackingUsageDescription;
    bool _enableTestAdsMode = false;
    float _minBannerHeightDP = 100;
};
void from_json(const nlohmann::json& j, AppCommonConfigData& c);

class AppEconomicsData {};
inline void from_json(const nlohmann::json&, AppEconomicsData&) {}

// Colour and sprite of each key per theme. Colours are "#RRGGBB[AA]", sprites resource paths:
//   {"_colorKeysThemeDictionary": {"text_main": {"Default": "#202020", "Dark": "#F0F0F0"}},
//    "_spriteKeysThemeDictionary": {"bg": {"Default": "Themes/bg_light", "Dark": "Themes/bg_dark"}}}
class ThemesConfig {
public:
    using ColorsThemeDictionary = std::map<Theme, engine::Color>;
    using SpritesThemeDictionary = std::map<Theme, std::string>;

    // Transparent black (logged) for a key or theme without an entry.
    engine::Color GetColor(const std::string& colorKey, Theme theme) const;
    // Null (logged) for a key or theme without an entry.
    engine::SpritePtr GetSprite(const std::string& spriteKey, Theme theme) const;

    void SetColor(const std::string& colorKey, Theme theme, engine::Color color) {
        _colorKeysThemeDictionary[colorKey][theme] = color;
    }

private:
    friend void from_json(const nlohmann::json& j, ThemesConfig& c);
    std::map<std::string, ColorsThemeDictionary> _colorKeysThemeDictionary;
    std::map<std::string, SpritesThemeDictionary> _spriteKeysThemeDictionary;
};
void from_json(const nlohmann::json& j, ThemesConfig& c);
// "#RRGGBB" or "#RRGGBBAA"; false, leaving `out` unchanged, otherwise.
bool TryParseHtmlColor(const std::string& text, engine::Color& out);

class AppConfigData {
public:
    using SoundsDictionary = std::map<std::string, ImprovedSoundConfig>;

    AppConfigData();

    const AppCommonConfigData& Common() const { return *_appCommonConfigData; }
    const AppEconomicsData& GetAppEconomicsData() const { return _appEconomicsData; }
    const std::vector<ImprovedSoundConfig>& BGMusicConfigs() const { return _bgMusicConfigs; }
    const std::vector<ImprovedSoundConfig>& IngameMusicConfigs() const { return _ingameMusicConfigs; }
    const SoundsDictionary& SoundsConfigs() const { return _soundsConfigs; }
    const ThemesConfig& GetThemesConfig() const { return *_themesConfig; }
    const std::shared_ptr<const RanksConfig>& GetRanksConfig() const { return _ranksConfig; }
    const std::shared_ptr<const AdPlacementsConfig>& AdPlacement() const { return _adPlacementsConfig; }

    // Built in code (tests, tools).
    void SetCommon(std::shared_ptr<const AppCommonConfigData> common);
    void SetThemesConfig(std::shared_ptr<const ThemesConfig> themes);
    void SetRanksConfig(std::shared_ptr<const RanksConfig> ranks);

private:
    friend void from_json(const nlohmann::json& j, AppConfigData& c);
    std::shared_ptr<const AppCommonConfigData> _appCommonConfigData;
    AppEconomicsData _appEconomicsData;
    std::vector<ImprovedSoundConfig> _bgMusicConfigs;
    std::vector<ImprovedSoundConfig> _ingameMusicConfigs;
    SoundsDictionary _soundsConfigs;
    std::shared_ptr<const ThemesConfig> _themesConfig;
    std::shared_ptr<const RanksConfig> _ranksConfig;
    std::shared_ptr<const AdPlacementsConfig> _adPlacementsConfig;
};
void from_json(const nlohmann::json& j, AppConfigData& c);

// The shell's developer switches.
class DebugConfig {
public:
    virtual ~DebugConfig() = default;
    // Sets the debug mode for the rest of the run.
    virtual void EnableDebugMode() { _debugModeEnabled = true; }

    bool DebugModeEnabled() const { return _debugModeEnabled; }
    bool SetRankIndexToLast() const { return _setRankIndexToLast; }
    bool SetRankIndexToPrevLast() const { return _setRankIndexToPrevLast; }
    bool ShowToolbarsBoundsOnlyInEditor() const;
    bool DisableYGAds() const { return _disableYGAds; }
    bool TestScaleFactorForTablets() const { return _testScaleFactorForTablets; }
    // In the editor with the flag set: clears it and answers true.
    bool ImitateOnceRewardedAdDidLoaded();

private:
    friend void from_json(const nlohmann::json& j, DebugConfig& c);
    bool _debugModeEnabled = false;
    bool _setRankIndexToLast = false;
    bool _setRankIndexToPrevLast = false;
    bool _showToolbarsBoundsOnlyInEditor = false;
    bool _disableYGAds = false;
    bool _testScaleFactorForTablets = false;
    bool _imitateRewardedAdDidLoaded = false;
};
void from_json(const nlohmann::json& j, DebugConfig& c);

// The game screen's offsets in canvas pixels, handed to the puzzles.
class LogicGamePropertiesConfigData : public Kestrova::IOffsetContainer {
public:
    using GetBottomOffsetPixDelegate = std::function<float()>;

    LogicGamePropertiesConfigData() : d_GetBottomOffsetPix([] { return 0.0f; }) {}

    float GetTopOffsetPix(bool logicGameIsHaveTurns) override;
    float GetBottomOffsetPix() override;
    float GetLeftOffsetPix() override { return _leftOffset; }
    float GetRightOffsetPix() override { return _rightOffset; }
    // A null delegate gives 0.
    void SetGetBottomOffsetPixDelegate(GetBottomOffsetPixDelegate delegate) { d_GetBottomOffsetPix = std::move(delegate); }
    float ShowSkipLevelBtnDelay() const { return _showSkipLevelBtnDelay; }

private:
    friend void from_json(const nlohmann::json& j, LogicGamePropertiesConfigData& c);
    float _topOffset = 0;
    float _turnsTopOffset = 0;
    float _leftOffset = 0;
    float _rightOffset = 0;
    float _betweenGameAndBottomBannerOffset = 0;
    float _showSkipLevelBtnDelay = 0;
    GetBottomOffsetPixDelegate d_GetBottomOffsetPix;
};
void from_json(const nlohmann::json& j, LogicGamePropertiesConfigData& c);

}  // namespace Shell
