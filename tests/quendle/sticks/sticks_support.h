#pragma once
// Helpers of the matchstick-figures tests: lattices drawn from unit squares, and level records.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "quendle/games/sticks/square_counting.h"
#include "quendle/games/sticks/sticks_level.h"

namespace sticks_test {

using namespace GameScripts::SticksFigures;
using Matrix = std::vector<std::vector<int>>;
using Cells = std::vector<std::pair<int, int>>;

// A field of w × h squares: every place empty, the last cell of each even row hidden.
inline Matrix EmptyField(int w, int h) {
    Matrix m(static_cast<size_t>(2 * h + 1), std::vector<int>(static_cast<size_t>(w + 1), kEmptyCell));
    for (size_t r = 0; r < m.size(); r += 2) m[r].back() = kHiddenCell;
    return m;
}

inline void Set(Matrix& m, int r, int c, int code = kStickCell) { m[static_cast<size_t>(r)][static_cast<size_t>(c)] = code; }

// The field with the edges of the given unit squares (square row, square column) as sticks.
inline Matrix Squares(int w, int h, const Cells& cells) {
    Matrix m = EmptyField(w, h);
    for (const auto& cell : cells) {
        for (const LatticeCoord& e : SquareEdges(2 * cell.first, cell.second, 1)) Set(m, e.x, e.y);
    }
    return m;
}

inline Matrix Block(int w, int h) {
    Cells cells;
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) cells.push_back({i, j});
    }
    return Squares(w, h, cells);
}

inline SticksFiguresLevelJSON Level(Kestrova::SticksGameType variant, Matrix m, int target, int turns, int places = 0,
                                    int filled = 0) {
    SticksFiguresLevelJSON level;
    level.levelType = "SticksFigures";
    level.levelSubtype = std::to_string(static_cast<int>(variant));
    level.amountOfPlaces = places;
    level.amountOfFilledPlaces = filled;
    level.noField = places == 0 ? 1 : 0;
    level.targetCount = target;
    level.turns = turns;
    level.matrixInSquares = std::move(m);
    return level;
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a level script of tools/ into `out` and compares each level folder's files with the
// shipped ones; returns the number of folders written.
inline int ExpectScriptRewrites(const char* script, const std::filesystem::path& out, const std::filesystem::path& shipped) {
    const std::string cmd = std::string("python3 \"") + PUZZLE_SOURCE_DIR + "/tools/" + script + "\" \"" + out.string() +
                            "\" > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    int folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        ++folders;
        for (const char* file : {"levelJSON.json", "BasePlaceConfigSO.json"}) {
            EXPECT_EQ(ReadFile(entry.path() / file), ReadFile(shipped / entry.path().filename() / file))
                << entry.path().filename().string() << "/" << file;
        }
    }
    return folders;
}

}  // namespace sticks_test
