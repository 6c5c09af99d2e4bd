#pragma once
// The differences kind's level asset "Levels/Differences/<n>/DiffLevelSO": the pictures, in order
// (the first shown on top), each with its tap targets. Targets of one difference share their
// number, one in each picture.
//
//   {"images": [{"picture": "Differences/3/a",
//                "points": [{"representation": 1, "x": 120, "y": 80, "radius": 40}, ...]},
//               {"picture": "Differences/3/b", "points": [...]}]}
//
// Target places are pixels of the picture, (0, 0) its top left corner.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace GameScripts::Differences {

struct DifferencesPointRecord {
    int representation = 0;
    float x = 0, y = 0, radius = 0;
};

struct DifferencesImageRecord {
    std::string picture;
    std::vector<DifferencesPointRecord> points;
};

struct DifferencesLevelSO {
    std::vector<DifferencesImageRecord> images;
};

// Reads the asset strictly (each picture named, each target's number an integer, its place and
// radius within the largest picture the game draws); errors are logged with `context`, nullopt then.
std::optional<DifferencesLevelSO> ReadDifferencesLevelSO(const nlohmann::json& json, const std::string& context);
// "Levels/Differences/{0}/DiffLevelSO" with the level number.
std::string DifferencesLevelPath(int level);
// The asset at the path; nullopt (logged) when missing or unreadable.
std::optional<DifferencesLevelSO> LoadDifferencesLevelSO(const std::string& path);

}  // namespace GameScripts::Differences
