/*
 * Reads the rank list from JSON, turning picture paths into sprites, and pins a component's object
 * to its stored position on each update.
 */
#include "quendle/games/weights/weights_ranking.h"

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "quendle/framework/level_json.h"

namespace GameScripts::Weights {

namespace {

engine::SpritePtr PictureAt(const std::string& path) {
    // Checked first so that a rank without a picture gets a null sprite and no load is tried.
    if (path.empty() || !engine::Resources::Exists(path)) return nullptr;
    return engine::LoadSprite(path);
}

}  // namespace

void from_json(const nlohmann::json& j, RankingSO& ranking) {
    LevelJsonReader reader(j, "RankingSO");
    // Cleared before the checks, so a missing or misshapen list leaves no ranks from an earlier
    // read.
    ranking.ranks.clear();
    const nlohmann::json* ranks = reader.Find("ranks");
    if (!ranks || !ranks->is_array()) return;
    for (const nlohmann::json& entry : *ranks) {
        LevelJsonReader row = reader.Child("ranks", entry);
        RankingSO::Rank rank;
        std::string image, fill;
        row.Optional("image", image);
        row.Optional("fillImage", fill);
        row.Optional("level", rank.level);
        row.Optional("name", rank.name);
        reader.Merge(row);
        rank.image = PictureAt(image);
        rank.fillImage = PictureAt(fill);
        ranking.ranks.push_back(std::move(rank));
    }
}

void RaycastAreaFixer::Update() {
    // Does nothing until SetDefaultPos is called; from then on, moves made elsewhere are undone at
    // the next update.
    if (_isActive) transform()->SetPosition(_defaultPos);
}

}  // namespace GameScripts::Weights
