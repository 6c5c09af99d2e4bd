#pragma once
// The shipped drawing levels' files and the solutions stored in them.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "quendle/framework/matrix.h"

namespace paths_test {

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::filesystem::path ShippedFolder(const char* type) {
    return std::filesystem::path(PUZZLE_ASSETS_DIR) / "Levels" / type;
}

inline int ShippedCount(const char* type) {
    int n = 0;
    while (std::filesystem::exists(ShippedFolder(type) / std::to_string(n + 1) / "levelJSON.json")) ++n;
    return n;
}

// The stored solution of a shipped level: one list of (row, column) cells per line.
inline std::vector<std::vector<GameScripts::Cell>> StoredSolution(const char* type, int number) {
    nlohmann::json j = nlohmann::json::parse(ReadFile(ShippedFolder(type) / std::to_string(number) / "levelJSON.json"));
    std::vector<std::vector<GameScripts::Cell>> lines;
    for (const auto& line : j.at("solution")) {
        std::vector<GameScripts::Cell> cells;
        for (const auto& cell : line) cells.push_back({cell.at(0).get<int>(), cell.at(1).get<int>()});
        lines.push_back(std::move(cells));
    }
    return lines;
}

}  // namespace paths_test
