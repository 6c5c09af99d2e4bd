#pragma once
// The untangle level records and their loaders.
//
// A level puts its points on the cells of a grid ("pointMatrix", 1 for a point, row 0 on top)
// and joins them by lines, each a pair of grid cells ("connectionMatrix": [[row, column],
// [row, column]], the first end first):
//
//   {"levelType": "Untangle", "amountOfPlaces": 0,
//    "pointMatrix": [[1,0,1],[0,0,0],[1,0,1]],
//    "connectionMatrix": [[[0,0],[2,2]],[[0,2],[2,0]]]}
//
// Only the first two ends of an entry and the first two numbers of an end are read; an entry
// that has fewer is kept as it is and skipped when the lines are built.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "quendle/framework/level_json.h"
#include "quendle/framework/level_loading.h"

namespace GameScripts::Untangle {

inline constexpr int kPointCell = 1;
// The largest grid side a level may have; a larger grid is a shape error.
inline constexpr int kMaxPointMatrixSide = 32;

// One line of a level: its ends as read, each [row, column, ...].
using UntangleConnectionEntry = std::vector<std::vector<int>>;

struct UntangleLevelJSONNew : LevelJSONFields {
    // "pointMatrix" must be rows of integers of one length, at most kMaxPointMatrixSide each way;
    // a missing "connectionMatrix" gives a
    // level without lines (logged), one that is not nested arrays of integers a shape error.
    void ReadFrom(LevelJsonReader& reader);

    IntMatrix pointMatrix;
    std::vector<UntangleConnectionEntry> connectionMatrix;

    int PointCount() const;
    nlohmann::ordered_json ToJson() const;
};

// The older record: only how many points and lines a level to generate has.
struct UntangleLevelJSON : LevelJSONFields {
    void ReadFrom(LevelJsonReader& reader);

    int amountOfConnections = 0;
};

// Reads the running level at construction: "Levels/" + type + "/" + level number + "/levelJSON",
// kept whole in LevelFolder(). A level that is missing or unreadable becomes the empty record
// (no points, no lines), logged.
class UntangleLevelLoader : public AbstractLevelLoader<UntangleLevelJSONNew> {
public:
    UntangleLevelLoader();
};

// Parses a level text; nothing on failure, with the reason in `error`.
std::optional<UntangleLevelJSONNew> DecodeUntangleLevel(const std::string& text, std::string* error);

}  // namespace GameScripts::Untangle
