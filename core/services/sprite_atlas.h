#pragma once
// Sprite atlases: named sprites cut from one picture, read from a JSON file under assets/:
//
//   {"name": "ui", "texture": "atlases/ui.svg",
//    "sprites": [{"name": "play", "rect": [0, 0, 64, 64], "pivot": [0.5, 0.5]}]}
//
// Rects are in texture pixels with the origin at the bottom-left; the pivot defaults to the
// centre. The picture's path is checked to stay inside the assets; a refused or undecodable
// picture leaves the atlas without sprites.
//
// SpriteAtlasRequests carries the requests of sprites whose atlas is not yet bound: a tag and a
// callback that takes the atlas. Services subscribe to it.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>

#include "engine/core/scene.h"
#include "engine/render/texture.h"

namespace Kestrova {

class SpriteAtlas {
  public:
    const std::string& name() const { return name_; }
    const engine::TexturePtr& texture() const { return texture_; }
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    // Null when the atlas has no sprite of that name.
    engine::SpritePtr GetSprite(const std::string& spriteName) const;

    friend void from_json(const nlohmann::json& json, SpriteAtlas& atlas);

  private:
    std::string name_;
    engine::TexturePtr texture_;
    std::unordered_map<std::string, engine::SpritePtr> sprites_;
};

using SpriteAtlasPtr = std::shared_ptr<SpriteAtlas>;
using AtlasCallback = std::function<void(SpriteAtlasPtr)>;

class SpriteAtlasRequests {
  public:
    static engine::Event<std::string, AtlasCallback>& atlasRequested();
    // Raises a request; false when nobody listens.
    static bool Request(const std::string& tag, AtlasCallback callback);
};

}  // namespace Kestrova
