/*
 * Reads a labyrinth level from JSON, decides whether it can be played and opens its panel of
 * places. A load runs through LoadFolder: the panel configuration is looked up, ReadLevel has the
 * fields filled by ReadFrom, and Accept passes the result through Validate and swaps a refused
 * level for the generated fallback. The panel is initialized last, because its number of places
 * comes from whichever level survived that check.
 */
#include "quendle/games/labyrinth/labyrinth_level.h"

#include <nlohmann/json.hpp>

#include "quendle/framework/level_routing.h"
#include "quendle/games/labyrinth/labyrinth_generator.h"

namespace GameScripts::Labyrinth {

// The tests are independent, so a corner gets two bits: with n = 9, cell (0, 0) gives 1 | 8 = 9,
// while (0, 4) gives 1 and (4, 4) gives 0.
int RingSides(int n, Cell cell) {
    int sides = 0;
    if (cell.row == 0) sides |= 1 << c_top;
    if (cell.column == n - 1) sides |= 1 << c_right;
    if (cell.row == n - 1) sides |= 1 << c_bottom;
    if (cell.column == 0) sides |= 1 << c_left;
    return sides;
}

void LabyrinthLevelJSON::ReadFrom(LevelJsonReader& reader) {
    reader.Optional("levelType", levelType);
    reader.Require("amountOfPlaces", amountOfPlaces);
    reader.Require("matrix", matrix);
    // Cleared first so that reading into a used object does not append to its old tiles.
    parts.clear();
    const nlohmann::json* list = reader.Find("parts");
    if (!list) {
        reader.Fail("parts", "is missing");
        return;
    }
    if (!list->is_array()) {
        reader.Fail("parts", "is not an array of tiles");
        return;
    }
    for (const nlohmann::json& tile : *list) {
        // Require reads a field by name, and an array element has none, so each tile is wrapped in
        // a one-field object before the child reader sees it.
        const nlohmann::json wrapped = {{"tile", tile}};
        LevelJsonReader child = reader.Child("parts", wrapped);
        IntMatrix m;
        child.Require("tile", m);
        reader.Merge(child);
        // Added whether or not the tile could be read, so index k in parts stays index k in the
        // JSON list.
        parts.push_back(std::move(m));
    }
}

std::vector<Cell> LabyrinthLevelJSON::Openings() const {
    std::vector<Cell> open;
    for (int i = 0; i < matrix.Rows(); ++i)
        for (int j = 0; j < matrix.Columns(); ++j)
            if (matrix.Get(i, j) == 0) open.push_back({i, j});
    return open;
}

namespace {

bool OnlyWallsAndOpenCells(const IntMatrix& m) {
    for (int v : m.Cells())
        if (v != 0 && v != 1) return false;
    return true;
}

}  // namespace

// The checks build on one another: an empty matrix must go first because side 0 would pass the
// multiple-of-3 test, and the count of openings must be settled before open[0] and open[1] are
// read.
std::string LabyrinthLevelJSON::Validate() const {
    const int n = matrix.Rows();
    if (matrix.Empty()) return "the matrix is empty";
    if (n != matrix.Columns())
        return engine::Format("the matrix is {0} x {1}, not square", n, matrix.Columns());
    if (n % c_blockSize != 0) return engine::Format("the matrix side {0} is no multiple of 3", n);
    if (n > c_blockSize * c_maxBlocksPerSide)
        return engine::Format("the matrix side {0} is above {1}", n, c_blockSize * c_maxBlocksPerSide);
    if (!OnlyWallsAndOpenCells(matrix)) return "the matrix holds values other than 0 and 1";
    const std::vector<Cell> open = Openings();
    if (open.size() != 2) return engine::Format("the matrix has {0} open cells, not two openings", static_cast<int>(open.size()));
    // Equal masks refuse the pair only when they hold a single bit, which first & (first - 1) == 0
    // detects. Openings at (0, 2) and (0, 6) both give 1 and are refused; (0, 0) and (0, 6) give 9
    // and 1 and pass, since the corner also counts as left.
    const int first = RingSides(n, open[0]);
    const int second = RingSides(n, open[1]);
    if (first == 0 || second == 0) return "an open cell lies inside the maze, off the outer ring";
    // different sides: some side of one that is not the only side of the other
    if (first == second && (first & (first - 1)) == 0) return "both openings lie on the same side";
    const int blocks = BlocksPerSide() * BlocksPerSide();
    if (amountOfPlaces < 1 || amountOfPlaces > blocks)
        return engine::Format("amountOfPlaces {0} is outside 1 to {1}", amountOfPlaces, blocks);
    if (static_cast<int>(parts.size()) < amountOfPlaces)
        return engine::Format("{0} tiles for {1} places", static_cast<int>(parts.size()), amountOfPlaces);
    // Only the tiles that get a place are checked; surplus entries in parts may have any shape.
    for (int k = 0; k < amountOfPlaces; ++k) {
        const IntMatrix& tile = parts[static_cast<size_t>(k)];
        if (tile.Rows() != c_blockSize || tile.Columns() != c_blockSize || !OnlyWallsAndOpenCells(tile))
            return engine::Format("tile {0} is no 3 x 3 tile of 0 and 1", k);
    }
    return {};
}

// A configuration that exists but loads as null does not end the search; the next path is tried,
// then LoadPlaceConfig.
std::shared_ptr<const BasePlaceConfigSO> LabyrinthPlaceConfig(const std::string& levelFolder) {
    for (const std::string& path : {levelFolder + "/BasePlaceConfigSO", std::string(c_levelsFolder) + "/BasePlaceConfigSO"})
        if (engine::Resources::Exists(path))
            if (auto config = engine::Resources::LoadConfig<BasePlaceConfigSO>(path)) return config;
    return LoadPlaceConfig(levelFolder);
}

// ReadLevel is virtual, but while this constructor runs the call resolves to this class's version,
// so a derived class's override takes no part in the load.
LabyrinthLevelLoader::LabyrinthLevelLoader(IPLaceSpawner* placeSpawner, int, int) {
    LoadFolder(placeSpawner, std::string(c_levelsFolder) + "/" + std::to_string(LevelTracker::LevelToLoad()));
}

void LabyrinthLevelLoader::LoadFolder(IPLaceSpawner* placeSpawner, const std::string& folder) {
    _levelFolder = folder;
    _placeConfigSo = LabyrinthPlaceConfig(_levelFolder);
    _levelJSON = ReadLevel(_levelFolder + "/levelJSON");
    _amountOfPlaces = _levelJSON.AmountOfPlaces();
    if (placeSpawner && _placeConfigSo) placeSpawner->Initialize(_placeConfigSo, _amountOfPlaces);
}

LabyrinthLevelJSON LabyrinthLevelLoader::ReadLevel(const std::string& path) {
    return Accept(AbstractLevelLoader<LabyrinthLevelJSON>::ReadLevel(path), path);
}

// The fallback is returned without passing through Validate, so whatever FallbackLevel builds has
// to be playable by its own construction.
LabyrinthLevelJSON LabyrinthLevelLoader::Accept(LabyrinthLevelJSON level, const std::string& context) {
    const std::string problem = level.Validate();
    if (problem.empty()) return level;
    engine::Log::Error(
        engine::Format("LabyrinthLevelLoader : {0} is refused: {1}; the fallback level is used", context, problem));
    return FallbackLevel();
}

LabyrinthLevelJSON LabyrinthLevelLoader::FallbackLevel() { return LabMazeGeneratorSecond::JoiningLevel(3); }

}  // namespace GameScripts::Labyrinth
