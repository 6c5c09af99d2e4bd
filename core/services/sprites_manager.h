#pragma once
// Sprite resolution by screen width from three packaged resource folders (SD, HD, SHD).
//
// SpritesManager is a run-wide component: the first instance decides the folder once, at
// creation, and survives scene loads; later instances destroy their objects. A
// ResourseQualityPicker swaps its graphic's sprite for the same-named sprite of that folder at
// start, when the folder is not the SD one.

#include <string>

#include "core/events/singleton_stagelet.h"
#include "engine/core/engine.h"
#include "engine/render/texture.h"

namespace engine {
class SpriteRenderer;
}

namespace Kestrova {

class SpritesManager : public Runtime::Singletons::SingletonStagelet<SpritesManager> {
  public:
    enum class ResolutionDensity { SD = 0, HD = 1, SHD = 2 };

    // Resource folder names, set by the scene builder.
    struct ResourcesFolder {
        std::string SD;
        std::string HD;
        std::string SHD;
        // SD for anything other than HD and SHD.
        const std::string& FolderNameForDensity(ResolutionDensity density) const;
    };

    ResourcesFolder resourcesFoldersAvailable;
    // Only x is used.
    engine::Vector2 _smallSize{320, 480};
    engine::Vector2 _mediumSize{640, 960};

    static SpritesManager* instance() { return Instance(); }

    const std::string& chosenResourcesFolder() const { return _chosenResourcesFolder; }
    bool needToLoadHighResTextures() const { return _needToLoadHighResTextures; }
    // SD up to the small width, HD up to the medium width, else SHD.
    static ResolutionDensity DensityForWidth(int width, engine::Vector2 smallSize,
                                             engine::Vector2 mediumSize);

    // The sprite of that exact name in the chosen folder; null (logged) without one or without
    // a shared instance.
    static engine::SpritePtr GetSpriteFromResources(const std::string& spriteName);

  protected:
    void OnSingletonAwake() override;

  private:
    std::string _chosenResourcesFolder;
    bool _needToLoadHighResTextures = false;
};

class ResourseQualityPicker : public engine::Component {
  public:
    // true for a UI image, false for a sprite renderer.
    bool isUIObject = false;

    // Swaps the sprite renderer's sprite; the sprite stays when the folder has no such sprite.
    void UpdateSpriteQuality();

    void Start() override;

  private:
    engine::Ref<engine::SpriteRenderer> _sr;
};

}  // namespace Kestrova
