#pragma once
// Shows the picture of the current language on the UI image of its object, once the core
// LocalizationManager is ready: the editor-set picture for the language, then (when asked) the
// picture at imageBaseName + the language id, by address or as a resource.

#include <map>
#include <string>

#include "core/localization/system_language.h"
#include "engine/assets/addressables.h"
#include "engine/core/engine.h"
#include "engine/render/texture.h"

namespace Kestrova::Runtime::Localization {

class LocalizedImage : public engine::Component {
  public:
    using LangSpriteDictionary = std::map<SystemLanguage, engine::SpritePtr>;
    using LangReferenceDictionary = std::map<SystemLanguage, std::string>;

    // Set by the scene builder.
    LangSpriteDictionary localizedImages;
    bool useAddressables = false;
    bool useResources = false;
    std::string imageBaseName;

    void Start() override;
    // Releases a picture loaded by address.
    void OnDestroy() override;

  private:
    engine::Routine Localize();

    engine::AssetHandle<engine::Sprite> localizedSprite_;
};

}  // namespace Kestrova::Runtime::Localization
