#pragma once
// The languages the player may choose from, each with its icon and display name, read from a
// configuration file:
//   {"_languageConfigs": [{"_systemLanguage": "Russian", "_icon": "Flags/ru", "_label":
//   "Русский"}]}
// "_icon" is a picture's resource path. A missing or mistyped member keeps its default.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/localization/system_language.h"
#include "engine/render/texture.h"

namespace Kestrova::Runtime::Localization {

class LanguageConfig {
  public:
    SystemLanguage systemLanguage() const { return systemLanguage_; }
    const engine::SpritePtr& image() const { return icon_; }
    const std::string& label() const { return label_; }

  private:
    friend void from_json(const nlohmann::json& j, LanguageConfig& c);
    SystemLanguage systemLanguage_ = SystemLanguage::English;
    engine::SpritePtr icon_;
    std::string label_;
};

class LanguagesConfig {
  public:
    const std::vector<LanguageConfig>& languageConfigs() const { return languageConfigs_; }
    // The first entry of the language, or null.
    const LanguageConfig* GetLanguageObject(SystemLanguage language) const;
    // The entry's icon and label; null and "" (with a warning) without an entry.
    engine::SpritePtr GetLanguageImage(SystemLanguage language) const;
    std::string GetLanguageLabel(SystemLanguage language) const;

  private:
    friend void from_json(const nlohmann::json& j, LanguagesConfig& c);
    std::vector<LanguageConfig> languageConfigs_;
};

void from_json(const nlohmann::json& j, LanguageConfig& c);
void from_json(const nlohmann::json& j, LanguagesConfig& c);

}  // namespace Kestrova::Runtime::Localization
