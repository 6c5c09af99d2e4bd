/*
 * Turns level text and the colour table from JSON into values the game can use, and answers
 * questions about them. A bad matrix fails the read, whereas a number without exactly two ends is
 * only listed, for the caller to report. The colour table is more lenient: bad entries are logged
 * and skipped, and a number it lacks gets the fallback colour.
 */
#include "quendle/games/paths/paths_level.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

namespace GameScripts::Paths {

void PathsLevelJSON::ReadFrom(LevelJsonReader& reader) {
    reader.Optional("levelType", _levelType);
    reader.Optional("amountOfPlaces", _amountOfPlaces);
    reader.Optional("height", Height);
    reader.Optional("width", Width);
    reader.Optional("lengths", Lengths);
    // Only the matrix is required. The side limit is checked on the matrix itself, not on height
    // and width, and checking stops at the first failure.
    if (!reader.Require("matrix", Matrix)) return;
    if (Matrix.Rows() > c_maxBoardSide || Matrix.Columns() > c_maxBoardSide) {
        reader.Fail("matrix", "is larger than " + std::to_string(c_maxBoardSide) + " cells on a side");
        return;
    }
    for (int v : Matrix.Cells()) {
        if (v < 0) {
            reader.Fail("matrix", "holds a negative number");
            return;
        }
    }
}

std::optional<PathsLevelJSON> DecodePathsLevel(const std::string& text, std::string* error) {
    return DecodeLevelText<PathsLevelJSON>(text, "Paths level", error);
}

std::vector<int> UnpairedEnds(const IntMatrix& matrix) {
    // The map is ordered, so numbers come out ascending: cells 1 1 2 3 3 3 give {2, 3}.
    std::map<int, int> counts;
    for (int v : matrix.Cells())
        if (v > 0) ++counts[v];
    std::vector<int> unpaired;
    for (const auto& [number, count] : counts)
        if (count != 2) unpaired.push_back(number);
    return unpaired;
}

void PathsLevelLoader::Load() {
    _levelFolder = CurrentLevelFolder();
    _levelJSON = ReadLevel(_levelFolder + "/levelJSON");
}

engine::Color PathSquareDataSO::ColorOf(int representation) const {
    for (const SquareData& data : squareDatas)
        if (data.representation == representation) return data.color;
    // A missing number is remembered, so asking for it again returns the fallback colour without
    // logging a second time.
    if (std::find(_reportedMissing.begin(), _reportedMissing.end(), representation) == _reportedMissing.end()) {
        _reportedMissing.push_back(representation);
        engine::Log::Error(engine::Format("PathSquareDataSO : No colour for number {0}; the fallback colour is used",
                                          representation));
    }
    return c_fallbackColor;
}

void from_json(const nlohmann::json& j, PathSquareDataSO& table) {
    LevelJsonReader reader(j, PathSquareDataSO::c_path);
    const nlohmann::json* list = reader.Find("squareDatas");
    if (!list || !list->is_array()) {
        engine::Log::Error("PathSquareDataSO : squareDatas is not a list; the table is empty");
        return;
    }
    for (const nlohmann::json& entry : *list) {
        LevelJsonReader item = reader.Child("squareDatas", entry);
        PathSquareDataSO::SquareData data;
        std::vector<float> rgba;
        item.Require("representation", data.representation);
        item.Require("color", rgba);
        // The count is tested as well as the fields, because four components are indexed below.
        if (!item.ok() || rgba.size() != 4) {
            engine::Log::Error("PathSquareDataSO : An entry is not {representation, color [r, g, b, a]}; it is skipped");
            continue;
        }
        data.color = {rgba[0], rgba[1], rgba[2], rgba[3]};
        table.squareDatas.push_back(data);
    }
}

engine::Color DrawingColor(const PathSquareDataSO* table, int representation) {
    // 0 is answered before the table is consulted, so it needs no entry and is not reported
    // missing from here.
    if (representation == 0) return engine::Color::White();
    return table ? table->ColorOf(representation) : PathSquareDataSO::c_fallbackColor;
}

}  // namespace GameScripts::Paths
