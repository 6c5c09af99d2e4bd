/*
 * Fills the settings objects from JSON and answers the lookups that take more than reading a
 * field. Loading an AppConfigData fetches its four parts by path, each as a shared config, while
 * music and sounds are read from the same document. The constructor and the loader put an object
 * in each part and the setters ignore null, which is what lets the accessors dereference the parts
 * without a test. Other lookups choose by platform, year, theme or whether the editor is running.
 */
#include "shell/core/app_config.h"

#include <cctype>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/json.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
using engine::json::Read;

// Names match exactly, so "dark" is refused; on false the output is left unwritten.
bool TryParseTheme(const std::string& name, Theme& out) {
    if (name == "Default") out = Theme::Default;
    else if (name == "Dark") out = Theme::Dark;
    else return false;
    return true;
}

// The shared config at the path a member names; a default one (logged) without it.
template <class T>
std::shared_ptr<const T> LoadPart(const nlohmann::json& j, const char* key) {
    std::string path;
    // An empty path counts as not set, so no load is tried for it.
    if (Read(j, key, path) && !path.empty()) {
        if (auto part = engine::Resources::LoadConfig<T>(path)) return part;
    }
    // Reached both when the path is missing and when the load gives null, so the result is never
    // null.
    Log::Error(Format("AppConfigData : {0} not set or not loaded; using defaults (set it to a config path)", key));
    return std::make_shared<const T>();
}
}  // namespace

void from_json(const nlohmann::json& j, ImprovedSoundConfig& config) {
    // The cast picks the base class's from_json; without it this call would choose this same
    // function and recurse without end.
    from_json(j, static_cast<Rezuvoro::Managers::Sounds::SoundConfig&>(config));
    Read(j, "volume", config.volume);
}

// Returns a reference into this config, so it must not be kept longer than the config lives.
const std::string& AppCommonConfigData::AppodealApiKey() const {
    return engine::Application::Platform() == engine::RuntimePlatform::IPhonePlayer ? _appodealApiKeyIos
                                                                                    : _appodealApiKeyAndroid;
}

const std::string& AppCommonConfigData::FlurryApiKey() const {
    return engine::Application::Platform() == engine::RuntimePlatform::IPhonePlayer ? _flurryApiKeyIos
                                                                                    : _flurryApiKeyAndroid;
}

std::string AppCommonConfigData::GetCopyRightString(int currentYear) const {
    // Also covers a clock set before the begin year: 2024 with a current year of 2020 shows just
    // 2024, not a backward range.
    if (_copyrightBeginYear >= currentYear) return engine::Format("© {0}, {1}", _copyrightBeginYear, _companyName);
    return engine::Format("© {0}-{1}, {2}", _copyrightBeginYear, currentYear, _companyName);
}

std::string AppCommonConfigData::GetCopyRightString() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the local struct, where plain localtime would use a buffer shared by the whole
    // process. The year therefore changes at local midnight.
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 126 becomes 2026.
    return GetCopyRightString(local.tm_year + 1900);
}

// Keys are matched exactly as spelt here, so renaming one means changing the config files with it.
void from_json(const nlohmann::json& j, AppCommonConfigData& c) {
    Read(j, "_targetFPS", c._targetFPS);
    Read(j, "_enableFirebaseInitialization", c._enableFirebaseInitialization);
    Read(j, "_enableRemoteConfig", c._enableRemoteConfig);
    Read(j, "_dragBeginTreeshold", c._dragBeginTreeshold);
    Read(j, "_copyrightBeginYear", c._copyrightBeginYear);
    Read(j, "_companyName", c._companyName);
    Read(j, "_likeGamePopupLevelsThreeshold", c._likeGamePopupLevelsThreeshold);
    Read(j, "_appLinkIOS", c._appLinkIOS);
    Read(j, "_appLinkAndroid", c._appLinkAndroid);
    Read(j, "_appPolicyLink", c._appPolicyLink);
    Read(j, "_appTermsLink", c._appTermsLink);
    Read(j, "_contactEmail", c._contactEmail);
    Read(j, "_vkLink", c._vkLink);
    Read(j, "_fbLink", c._fbLink);
    Read(j, "_appSiteLink", c._appSiteLink);
    Read(j, "_appodealApiKeyIos", c._appodealApiKeyIos);
    Read(j, "_appodealApiKeyAndroid", c._appodealApiKeyAndroid);
    Read(j, "_flurryApiKeyIos", c._flurryApiKeyIos);
    Read(j, "_flurryApiKeyAndroid", c._flurryApiKeyAndroid);
    Read(j, "_iosGADApplicationIdentifier", c._iosGADApplicationIdentifier);
    Read(j, "_appMetricaApiKey", c._appMetricaApiKey);
    Read(j, "_trackingUsageDescription", c._trackingUsageDescription);
    Read(j, "_enableTestAdsMode", c._enableTestAdsMode);
    Read(j, "_minBannerHeightDP", c._minBannerHeightDP);
}

bool TryParseHtmlColor(const std::string& text, engine::Color& out) {
    // The length is tested first, so an empty text is refused before its first character is read.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha starts at 1, which makes a colour without the last two digits opaque.
    float channels[4] = {0, 0, 0, 1};
    // Takes two digits per channel: "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0. Nine
    // characters fill the fourth channel, alpha, as well.
    for (size_t i = 1, n = 0; i < text.size(); i += 2, ++n) {
        // Both digits are checked because stoi throws on "GG" and would read "1G" as 1. The cast
        // is needed since isxdigit is undefined for negative char values.
        if (!std::isxdigit(static_cast<unsigned char>(text[i])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return false;
        channels[n] = static_cast<float>(std::stoi(text.substr(i, 2), nullptr, 16)) / 255.0f;
    }
    // Written only after all channels were read, so a bad digit near the end leaves no half-set
    // colour.
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

engine::Color ThemesConfig::GetColor(const std::string& colorKey, Theme theme) const {
    // Uses find because operator[] would insert an empty entry and cannot be called on a const
    // map. A key that has only a Default colour is not used for Dark.
    auto byKey = _colorKeysThemeDictionary.find(colorKey);
    if (byKey != _colorKeysThemeDictionary.end()) {
        auto byTheme = byKey->second.find(theme);
        if (byTheme != byKey->second.end()) return byTheme->second;
    }
    Log::Error(Format("ThemesConfig : no colour for key {0} in theme {1} (add it to the themes config)", colorKey,
                      static_cast<int>(theme)));
    return engine::Color::Clear();
}

engine::SpritePtr ThemesConfig::GetSprite(const std::string& spriteKey, Theme theme) const {
    auto byKey = _spriteKeysThemeDictionary.find(spriteKey);
    if (byKey != _spriteKeysThemeDictionary.end()) {
        auto byTheme = byKey->second.find(theme);
        // The config keeps only the path, so the sprite is asked for at each lookup and not when
        // the config is read.
        if (byTheme != byKey->second.end()) return engine::LoadSprite(byTheme->second);
    }
    Log::Error(Format("ThemesConfig : no sprite for key {0} in theme {1} (add it to the themes config)", spriteKey,
                      static_cast<int>(theme)));
    return nullptr;
}

void from_json(const nlohmann::json& j, ThemesConfig& c) {
    if (const auto* colors = engine::json::Find(j, "_colorKeysThemeDictionary"); colors && colors->is_object()) {
        for (const auto& [key, perTheme] : colors->items()) {
            // A key whose value is not an object is skipped whole; the other keys are still read.
            if (!perTheme.is_object()) continue;
            for (const auto& [themeName, value] : perTheme.items()) {
                Theme theme;
                engine::Color color;
                // The order matters: get<std::string> throws on a value that is not a string, and
                // theme and color hold usable values only once both parsers have succeeded.
                if (value.is_string() && TryParseTheme(themeName, theme) &&
                    TryParseHtmlColor(value.get<std::string>(), color))
                    c._colorKeysThemeDictionary[key][theme] = color;
                else
                    Log::Error(Format("ThemesConfig : colour {0}/{1} not read (use \"#RRGGBB[AA]\")", key, themeName));
            }
        }
    }
    if (const auto* sprites = engine::json::Find(j, "_spriteKeysThemeDictionary"); sprites && sprites->is_object()) {
        for (const auto& [key, perTheme] : sprites->items()) {
            if (!perTheme.is_object()) continue;
            for (const auto& [themeName, value] : perTheme.items()) {
                Theme theme;
                // Only the theme name and value type are checked here. An entry left out is not
                // logged now but when GetSprite looks for it.
                if (value.is_string() && TryParseTheme(themeName, theme))
                    c._spriteKeysThemeDictionary[key][theme] = value.get<std::string>();
            }
        }
    }
}

// Gives each part a default object, so a config built in code can be used before any setter is
// called.
AppConfigData::AppConfigData()
    : _appCommonConfigData(std::make_shared<const AppCommonConfigData>()),
      _themesConfig(std::make_shared<const ThemesConfig>()),
      _ranksConfig(std::make_shared<const RanksConfig>()),
      _adPlacementsConfig(std::make_shared<const AdPlacementsConfig>()) {}

void AppConfigData::SetCommon(std::shared_ptr<const AppCommonConfigData> common) {
    // Null keeps the current part. A replaced part may be destroyed here, so references taken
    // earlier from Common() should not be used afterwards.
    if (common) _appCommonConfigData = std::move(common);
}
void AppConfigData::SetThemesConfig(std::shared_ptr<const ThemesConfig> themes) {
    if (themes) _themesConfig = std::move(themes);
}
void AppConfigData::SetRanksConfig(std::shared_ptr<const RanksConfig> ranks) {
    if (ranks) _ranksConfig = std::move(ranks);
}

void from_json(const nlohmann::json& j, AppConfigData& c) {
    // LoadPart replaces the constructor's defaults and does not return null, so the parts stay set
    // even when their files are missing.
    c._appCommonConfigData = LoadPart<AppCommonConfigData>(j, "_appCommonConfigData");
    c._themesConfig = LoadPart<ThemesConfig>(j, "_themesConfig");
    c._ranksConfig = LoadPart<RanksConfig>(j, "_ranksConfig");
    c._adPlacementsConfig = LoadPart<AdPlacementsConfig>(j, "_adPlacementsConfig");
    auto readSounds = [&](const char* key, std::vector<ImprovedSoundConfig>& out) {
        // Entries are appended in file order; a key that is absent or not an array adds nothing.
        if (const auto* list = engine::json::Find(j, key); list && list->is_array())
            for (const auto& entry : *list) out.push_back(entry.get<ImprovedSoundConfig>());
    };
    readSounds("_bgMusicConfigs", c._bgMusicConfigs);
    readSounds("_ingameMusicConfigs", c._ingameMusicConfigs);
    // The JSON key becomes the sound's lookup name in the map.
    if (const auto* sounds = engine::json::Find(j, "_soundsConfigs"); sounds && sounds->is_object())
        for (const auto& [key, entry] : sounds->items()) c._soundsConfigs[key] = entry.get<ImprovedSoundConfig>();
}

bool DebugConfig::ShowToolbarsBoundsOnlyInEditor() const {
    return _showToolbarsBoundsOnlyInEditor && engine::Application::IsEditor();
}

bool DebugConfig::ImitateOnceRewardedAdDidLoaded() {
    // Outside the editor this returns before the flag is cleared, so the flag stays set there
    // without effect.
    if (!_imitateRewardedAdDidLoaded || !engine::Application::IsEditor()) return false;
    _imitateRewardedAdDidLoaded = false;
    return true;
}

void from_json(const nlohmann::json& j, DebugConfig& c) {
    Read(j, "_debugModeEnabled", c._debugModeEnabled);
    Read(j, "_setRankIndexToLast", c._setRankIndexToLast);
    Read(j, "_setRankIndexToPrevLast", c._setRankIndexToPrevLast);
    Read(j, "_showToolbarsBoundsOnlyInEditor", c._showToolbarsBoundsOnlyInEditor);
    Read(j, "_disableYGAds", c._disableYGAds);
    Read(j, "_testScaleFactorForTablets", c._testScaleFactorForTablets);
    Read(j, "_imitateRewardedAdDidLoaded", c._imitateRewardedAdDidLoaded);
}

float LogicGamePropertiesConfigData::GetTopOffsetPix(bool logicGameIsHaveTurns) {
    // With a top offset of 100 and a turns offset of 40, a game with turns gets 140 and one
    // without gets 100.
    return _topOffset + (logicGameIsHaveTurns ? _turnsTopOffset : 0.0f);
}

float LogicGamePropertiesConfigData::GetBottomOffsetPix() {
    // The delegate is called on each query, so the result follows its current answer: 90 from it
    // plus a gap of 10 gives 100. It is tested first because calling an empty std::function
    // throws.
    return (d_GetBottomOffsetPix ? d_GetBottomOffsetPix() : 0.0f) + _betweenGameAndBottomBannerOffset;
}

// The bottom-offset delegate does not come from JSON; it gives 0 until
// SetGetBottomOffsetPixDelegate replaces it.
void from_json(const nlohmann::json& j, LogicGamePropertiesConfigData& c) {
    Read(j, "_topOffset", c._topOffset);
    Read(j, "_turnsTopOffset", c._turnsTopOffset);
    Read(j, "_leftOffset", c._leftOffset);
    Read(j, "_rightOffset", c._rightOffset);
    Read(j, "_betweenGameAndBottomBannerOffset", c._betweenGameAndBottomBannerOffset);
    Read(j, "_showSkipLevelBtnDelay", c._showSkipLevelBtnDelay);
}

}  // namespace Shell
