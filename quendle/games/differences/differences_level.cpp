/*
 * Turns a level's JSON into picture and target records, rejecting the asset as a whole when one
 * field is bad. LoadDifferencesLevelSO fetches the JSON by path and passes that path on as the
 * error context. The reading nests one reader per list item, and each item's errors are merged
 * upwards, so the outermost reader decides at the end.
 */
#include "quendle/games/differences/differences_level.h"

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "quendle/framework/level_json.h"

namespace GameScripts::Differences {

std::optional<DifferencesLevelSO> ReadDifferencesLevelSO(const nlohmann::json& json, const std::string& context) {
    LevelJsonReader reader(json, context);
    DifferencesLevelSO level;
    const nlohmann::json* images = reader.Find("images");
    if (!images || !images->is_array()) {
        reader.Fail("images", "is not a list");
        return std::nullopt;
    }
    for (const nlohmann::json& image : *images) {
        LevelJsonReader ir = reader.Child("images", image);
        DifferencesImageRecord record;
        ir.Require("picture", record.picture);
        // A picture without "points" is accepted and gets no targets; a "points" that isn't a list
        // fails the level.
        const nlohmann::json* points = ir.Find("points");
        if (points && !points->is_array()) ir.Fail("points", "is not a list");
        if (points && points->is_array()) {
            for (const nlohmann::json& point : *points) {
                LevelJsonReader pr = ir.Child("points", point);
                DifferencesPointRecord p;
                pr.Require("representation", p.representation);
                pr.Require("x", p.x);
                pr.Require("y", p.y);
                pr.Require("radius", p.radius);
                // Within the largest picture the game draws.
                constexpr float side = static_cast<float>(engine::kMaxPictureSide);
                // Ranges are tested only on fields that were read properly. The negated form also
                // turns down NaN, and a radius of 0 fails while a place at 0 passes.
                if (pr.ok() && !(p.radius > 0 && p.radius <= side)) pr.Fail("radius", "is out of range");
                if (pr.ok() && !(p.x >= 0 && p.x <= side && p.y >= 0 && p.y <= side)) pr.Fail("x", "is out of range");
                ir.Merge(pr);
                record.points.push_back(p);
            }
        }
        reader.Merge(ir);
        level.images.push_back(std::move(record));
    }
    // Checked only after the loop, so one load can report the mistakes of several pictures.
    if (!reader.ok()) return std::nullopt;
    return level;
}

std::string DifferencesLevelPath(int level) {
    return engine::Format("Levels/Differences/{0}/DiffLevelSO", level);
}

std::optional<DifferencesLevelSO> LoadDifferencesLevelSO(const std::string& path) {
    std::optional<nlohmann::json> json = engine::Resources::LoadJson(path);
    if (!json) {
        engine::Log::Error(engine::Format("DifferencesGameController : No level asset at {0}", path));
        return std::nullopt;
    }
    return ReadDifferencesLevelSO(*json, path);
}

}  // namespace GameScripts::Differences
