/*
 * Builds a set of named sprites that share one texture, and passes on requests for atlases by tag.
 * Reading JSON empties the atlas, checks the picture's path, loads it and cuts a sprite for each
 * well-formed entry. The request side is a single event; the callback travels with the tag so that
 * a subscriber can hand the atlas back.
 */
#include "core/services/sprite_atlas.h"

#include <nlohmann/json.hpp>

#include "engine/assets/resource_path.h"
#include "engine/core/log.h"

namespace Kestrova {

engine::SpritePtr SpriteAtlas::GetSprite(const std::string& spriteName) const {
    auto it = sprites_.find(spriteName);
    return it == sprites_.end() ? nullptr : it->second;
}

void from_json(const nlohmann::json& json, SpriteAtlas& atlas) {
    atlas.name_ = json.value("name", std::string());
    // Cleared before the checks, so a failed read into a used atlas leaves no sprites from the
    // earlier picture.
    atlas.sprites_.clear();
    atlas.texture_.reset();
    std::string texturePath = json.value("texture", std::string());
    if (!engine::ResolveAssetPath(texturePath)) {
        engine::Log::Error(
            engine::Format("SpriteAtlas : Atlas {0} names a picture outside the assets: '{1}'",
                           atlas.name_, texturePath));
        return;
    }
    engine::SpritePtr whole = engine::LoadSprite(texturePath);
    if (!whole || !whole->texture) {
        engine::Log::Error(engine::Format("SpriteAtlas : Atlas {0} has no picture at '{1}'",
                                          atlas.name_, texturePath));
        return;
    }
    atlas.texture_ = whole->texture;
    for (const nlohmann::json& entry : json.value("sprites", nlohmann::json::array())) {
        std::string spriteName = entry.value("name", std::string());
        auto rect = entry.value("rect", std::vector<float>{});
        auto pivot = entry.value("pivot", std::vector<float>{0.5f, 0.5f});
        // A missing rect gives an empty list and fails here, while a missing pivot has already
        // become 0.5, 0.5 and passes.
        if (spriteName.empty() || rect.size() != 4 || pivot.size() != 2) {
            engine::Log::Warning(engine::Format(
                "SpriteAtlas : Skipped a malformed sprite entry in atlas {0}", atlas.name_));
            continue;
        }
        auto sprite = engine::Sprite::Create(atlas.texture_, {rect[0], rect[1], rect[2], rect[3]},
                                             {pivot[0], pivot[1]});
        sprite->name = spriteName;
        // A repeated name replaces the earlier sprite.
        atlas.sprites_[spriteName] = std::move(sprite);
    }
}

engine::Event<std::string, AtlasCallback>& SpriteAtlasRequests::atlasRequested() {
    static engine::Event<std::string, AtlasCallback> event;
    return event;
}

bool SpriteAtlasRequests::Request(const std::string& tag, AtlasCallback callback) {
    // True says only that somebody was listening, not that an atlas will come; on false the
    // callback is dropped uncalled.
    if (atlasRequested().size() == 0) return false;
    atlasRequested().Invoke(tag, std::move(callback));
    return true;
}

}  // namespace Kestrova
