#pragma once
// Small labyrinth levels for the tests, written as text: '#' a wall, '.' an open cell.

#include <string>
#include <vector>

#include "quendle/framework/matrix.h"

namespace labyrinth_test {

inline GameScripts::IntMatrix Rows(const std::vector<std::string>& rows) {
    GameScripts::IntMatrix m(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()), 1);
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size(); ++j) m.Set(static_cast<int>(i), static_cast<int>(j), rows[i][j] == '.' ? 0 : 1);
    return m;
}

// A side x side maze of walls with the given cells open.
inline GameScripts::IntMatrix WallsWith(int side, const std::vector<GameScripts::Cell>& open) {
    GameScripts::IntMatrix m(side, side, 1);
    for (const GameScripts::Cell& c : open) m.Set(c.row, c.column, 0);
    return m;
}

inline const GameScripts::IntMatrix kCorridor = Rows({"#.#", "#.#", "#.#"});
inline const GameScripts::IntMatrix kWalls = Rows({"###", "###", "###"});

}  // namespace labyrinth_test
