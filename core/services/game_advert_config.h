#pragma once
// One promoted game for cross-promotion, read from a configuration file whose members are named
// as the fields ("_identifier", "_name", "_validLocales", "_bigImage" as a picture's resource
// path, ...). A missing or mistyped member keeps its default.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace Dovuzeda::DevaDuv {

class GameAdvertConfig {
  public:
    const std::string& Identifier() const { return identifier_; }
    const std::string& Name() const { return name_; }
    const std::string& ImageName() const { return imageName_; }
    const std::string& Text() const { return text_; }
    const std::string& BigImageName() const { return bigImageName_; }
    float Probability() const { return probability_; }
    // Empty means every locale.
    const std::vector<std::string>& ValidLocales() const { return validLocales_; }
    const engine::SpritePtr& BigImage() const { return bigImage_; }

    // The Android store's page on Android, else the iOS store's.
    const std::string& GetAppStoreLink() const;
    // Case-sensitive.
    bool IsValidForLocaleId(const std::string& localeId) const;

  private:
    friend void from_json(const nlohmann::json& j, GameAdvertConfig& c);
    std::string identifier_;
    std::string name_;
    std::string imageName_;
    std::string appStoreLink_;
    std::string googlePlayLink_;
    std::string text_;
    std::string bigImageName_;
    float probability_ = 0;
    std::vector<std::string> validLocales_;
    engine::SpritePtr bigImage_;
};

void from_json(const nlohmann::json& j, GameAdvertConfig& c);

}  // namespace Dovuzeda::DevaDuv
