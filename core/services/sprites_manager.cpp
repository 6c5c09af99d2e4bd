/*
 * Picks a resource folder by screen width and swaps graphics over to the sprites in it. The
 * manager settles the folder and the high-resolution flag when it wakes; a picker reads the flag
 * at Start, takes the name of its current sprite and asks the manager for the one of that name.
 * The manager must therefore wake before the pickers start, or they keep the sprites they have.
 */
#include "core/services/sprites_manager.h"

#include "engine/assets/resource_path.h"
#include "engine/assets/resources.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

namespace Kestrova {

const std::string& SpritesManager::ResourcesFolder::FolderNameForDensity(
    ResolutionDensity density) const {
    switch (density) {
        case ResolutionDensity::HD:
            return HD;
        case ResolutionDensity::SHD:
            return SHD;
        default:
            return SD;
    }
}

SpritesManager::ResolutionDensity SpritesManager::DensityForWidth(int width,
                                                                  engine::Vector2 smallSize,
                                                                  engine::Vector2 mediumSize) {
    auto w = static_cast<float>(width);
    // Both limits are inclusive and tested from the smallest up: with the defaults 320 and 640, a
    // width of 320 gives SD, 321 and 640 give HD, and 641 gives SHD.
    if (w <= smallSize.x) return ResolutionDensity::SD;
    if (w <= mediumSize.x) return ResolutionDensity::HD;
    return ResolutionDensity::SHD;
}

void SpritesManager::OnSingletonAwake() {
    ResolutionDensity density = DensityForWidth(engine::Screen::width(), _smallSize, _mediumSize);
    _needToLoadHighResTextures = density != ResolutionDensity::SD;
    _chosenResourcesFolder = resourcesFoldersAvailable.FolderNameForDensity(density);
    engine::Log::Info("-- chosenResourcesFolder: " + _chosenResourcesFolder);
}

engine::SpritePtr SpritesManager::GetSpriteFromResources(const std::string& spriteName) {
    SpritesManager* manager = instance();
    if (!manager) {
        engine::Log::Error(
            "SpritesManager : No SpritesManager in the scene; add one before the pickers");
        return nullptr;
    }
    const std::string& folder = manager->_chosenResourcesFolder;
    if (!engine::ResolveAssetPath(folder)) {
        engine::Log::Error("SpritesManager : Refused the resources folder '" + folder +
                           "'; set resourcesFoldersAvailable");
        return nullptr;
    }
    engine::RegisterSpriteLoader();
    // Searches the folder's sprites one by one on every call and returns the first match.
    for (const engine::SpritePtr& sprite : engine::Resources::LoadAll<engine::Sprite>(folder))
        if (sprite && sprite->name == spriteName) return sprite;
    engine::Log::Error("SpritesManager : No sprite " + spriteName + " in folder " + folder);
    return nullptr;
}

void ResourseQualityPicker::Start() {
    SpritesManager* manager = SpritesManager::instance();
    if (!manager || !manager->needToLoadHighResTextures()) return;
    if (!isUIObject) {
        UpdateSpriteQuality();
        return;
    }
    auto* image = GetComponent<engine::Image>();
    if (!image || !image->sprite()) return;
    std::string name = image->sprite()->name;
    engine::Log::Info("Will swap image to larger resolution: " + name);
    // Null means the lookup failed and was logged; the old sprite then stays, although the line
    // above has announced a swap.
    if (engine::SpritePtr sprite = SpritesManager::GetSpriteFromResources(name))
        image->SetSprite(std::move(sprite));
}

// Does not check needToLoadHighResTextures itself, so a direct call also swaps when the SD folder
// is chosen.
void ResourseQualityPicker::UpdateSpriteQuality() {
    if (!_sr) _sr = GetComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer* renderer = _sr.get();
    if (!renderer || !renderer->sprite()) return;
    std::string name = renderer->sprite()->name;
    engine::Log::Info("Will swap sprite to larger resolution: " + name);
    if (engine::SpritePtr sprite = SpritesManager::GetSpriteFromResources(name))
        renderer->SetSprite(std::move(sprite));
}

}  // namespace Kestrova
