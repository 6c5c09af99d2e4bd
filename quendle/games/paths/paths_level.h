#pragma once
// The paths level record, shared with the single-path kind, its loaders and the colour table.
//
// A level is a matrix of cells, row 0 on top. In the paths kind 0 is an empty cell and k > 0 an
// end of line k (two ends per line); the single-path kind reads 1 as a cell, 2 as the start and
// anything else as a hole. "height", "width" and "lengths" are written by the generators and read
// by nothing.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "quendle/framework/level_json.h"
#include "quendle/framework/level_loading.h"

namespace GameScripts::Paths {

// Boards beyond this side are refused as malformed.
inline constexpr int c_maxBoardSide = 32;

class PathsLevelJSON : public ILevelJSON {
public:
    const std::string& LevelType() const override { return _levelType; }
    void SetLevelType(std::string levelType) override { _levelType = std::move(levelType); }
    int AmountOfPlaces() const override { return _amountOfPlaces; }
    void SetAmountOfPlaces(int amount) override { _amountOfPlaces = amount; }

    int Height = 0;
    int Width = 0;
    int Lengths = 0;
    IntMatrix Matrix;

    // "matrix" is required: rows of one length, at most c_maxBoardSide each way, no negative
    // value. Every shape error is recorded on the reader, so the loader falls back.
    void ReadFrom(LevelJsonReader& reader);

private:
    std::string _levelType;
    int _amountOfPlaces = 0;
};

// Parses a level text; none, with the reason in *error, when it does not read.
std::optional<PathsLevelJSON> DecodePathsLevel(const std::string& text, std::string* error);

// The end numbers of a paths matrix that do not occur exactly twice (such a line can never be
// made), in increasing order.
std::vector<int> UnpairedEnds(const IntMatrix& matrix);

// Reads "Levels/" + type + "/" + level number + "/levelJSON" when Load is called; a level that
// cannot be read is the empty board. No panel configuration is read.
class PathsLevelLoader : public AbstractLevelLoader<PathsLevelJSON> {
public:
    void Load();
};

// A second loader of the same record that reads nothing.
class PathLevelLoader : public AbstractLevelLoader<PathsLevelJSON> {};

// The colour of each line number.
struct PathSquareDataSO {
    static constexpr const char* c_path = "Paths/PathSquareDataSO";
    // Used for a number the table lacks.
    static constexpr engine::Color c_fallbackColor{0.55f, 0.55f, 0.55f, 1};

    struct SquareData {
        int representation = 0;
        engine::Color color;
    };
    std::vector<SquareData> squareDatas;

    // The first entry's colour for the number; c_fallbackColor (logged once per number) when no
    // entry has it.
    engine::Color ColorOf(int representation) const;

private:
    mutable std::vector<int> _reportedMissing;
};
void from_json(const nlohmann::json& j, PathSquareDataSO& table);

// The colour of a number for the drawing rules: white for 0, else the table's (the fallback
// colour without a table).
engine::Color DrawingColor(const PathSquareDataSO* table, int representation);

}  // namespace GameScripts::Paths
