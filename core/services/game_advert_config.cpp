/*
 * Fills a promoted game's record from JSON and answers from it which store page fits the running
 * platform and whether a locale may see the game.
 */
#include "core/services/game_advert_config.h"

#include <algorithm>

#include "engine/platform/application.h"
#include "engine/platform/json.h"

namespace Dovuzeda::DevaDuv {

const std::string& GameAdvertConfig::GetAppStoreLink() const {
    return engine::Application::Platform() == engine::RuntimePlatform::Android ? googlePlayLink_
                                                                               : appStoreLink_;
}

bool GameAdvertConfig::IsValidForLocaleId(const std::string& localeId) const {
    // With "en" and "de" listed, "de" passes and "en-US" does not, since whole strings are
    // compared.
    return validLocales_.empty() ||
           std::ranges::find(validLocales_, localeId) != validLocales_.end();
}

void from_json(const nlohmann::json& j, GameAdvertConfig& c) {
    using engine::json::Read;
    Read(j, "_identifier", c.identifier_);
    Read(j, "_name", c.name_);
    Read(j, "_imageName", c.imageName_);
    Read(j, "_appStoreLink", c.appStoreLink_);
    Read(j, "_googlePlayLink", c.googlePlayLink_);
    Read(j, "_text", c.text_);
    Read(j, "_bigImageName", c.bigImageName_);
    Read(j, "_probability", c.probability_);
    Read(j, "_validLocales", c.validLocales_);
    std::string bigImage;
    // Only a path that was read and is not empty reaches LoadSprite; otherwise bigImage_ keeps
    // what it held.
    if (Read(j, "_bigImage", bigImage) && !bigImage.empty())
        c.bigImage_ = engine::LoadSprite(bigImage);
}

}  // namespace Dovuzeda::DevaDuv
