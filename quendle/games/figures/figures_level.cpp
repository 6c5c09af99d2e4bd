/*
 * Turns a figures level's JSON into a checked record and back, and decides on a plain integer
 * board whether pieces cover the template. ReadFrom fills the fields from the reader and runs
 * Validate once no error has been recorded. The board half needs no scene: Fits and Place both go
 * through PatternSquares, so a piece is addressed by the cell under its first filled square, and
 * Remove frees cells by piece number.
 */
#include "quendle/games/figures/figures_level.h"

#include <algorithm>

namespace GameScripts::Figures {

namespace {

int FilledCount(const IntMatrix& m) {
    int n = 0;
    for (int v : m.Cells()) n += v != 0 ? 1 : 0;
    return n;
}

nlohmann::ordered_json Rows(const IntMatrix& m) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int r = 0; r < m.Rows(); ++r) {
        nlohmann::ordered_json row = nlohmann::ordered_json::array();
        for (int c = 0; c < m.Columns(); ++c) row.push_back(m.Get(r, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Wraps each pattern in a small object so that the keyed Require can read it. The child reader is
// merged before the result is tested, so a bad pattern's error is passed on too, and out changes
// only when all patterns were read.
bool ReadParts(const nlohmann::json& value, LevelJsonReader& reader, std::vector<IntMatrix>& out) {
    if (!value.is_array()) return false;
    std::vector<IntMatrix> parts;
    for (const auto& pattern : value) {
        nlohmann::json wrapped = nlohmann::json::object();
        wrapped["pattern"] = pattern;
        LevelJsonReader child = reader.Child("parts", wrapped);
        IntMatrix m;
        const bool read = child.Require("pattern", m);
        reader.Merge(child);
        if (!read) return false;
        parts.push_back(std::move(m));
    }
    out = std::move(parts);
    return true;
}

}  // namespace

void FiguresLevelJSON::ReadFrom(LevelJsonReader& reader) {
    reader.Optional("levelType", levelType);
    reader.Optional("amountOfPlaces", amountOfPlaces);
    reader.Require("template", Template);
    if (const nlohmann::json* parts = reader.Find("parts")) {
        // The ok() test keeps the error of a single bad pattern from being followed by this more
        // general one.
        if (!ReadParts(*parts, reader, Parts) && reader.ok()) reader.Fail("parts", "is not a list of patterns");
    } else {
        reader.Fail("parts", "is missing");
    }
    if (!reader.ok()) return;
    if (std::string problem = Validate(); !problem.empty()) reader.Fail("", problem);
}

std::string FiguresLevelJSON::Validate() const {
    if (amountOfPlaces < 0) return "has a negative number of places";
    // no piece can cover the template
    if (amountOfPlaces == 0) return "has no places";
    if (FilledCount(Template) == 0) return "has a template without any cell";
    if (static_cast<int>(Parts.size()) < amountOfPlaces) return "has fewer parts than places";
    // Only the parts that get a place are checked; surplus patterns may be empty.
    for (int i = 0; i < amountOfPlaces; ++i)
        if (FilledCount(Parts[static_cast<size_t>(i)]) == 0) return "has a part without any square";
    return {};
}

int FiguresLevelJSON::CellCount() const { return FilledCount(Template); }

nlohmann::ordered_json FiguresLevelJSON::ToJson() const {
    nlohmann::ordered_json j;
    j["levelType"] = levelType;
    j["amountOfPlaces"] = amountOfPlaces;
    j["template"] = Rows(Template);
    nlohmann::ordered_json parts = nlohmann::ordered_json::array();
    for (const IntMatrix& p : Parts) parts.push_back(Rows(p));
    j["parts"] = std::move(parts);
    return j;
}

std::optional<FiguresLevelJSON> DecodeFiguresLevel(const std::string& text, std::string* error) {
    return DecodeLevelText<FiguresLevelJSON>(text, "figures level", error);
}

// The pattern [[0,0,1],[0,1,1]] has squares (0,2), (1,1), (1,2) and gives (0,0), (1,-1), (1,0): a
// column offset can be negative, a row offset cannot.
std::vector<Cell> PatternSquares(const IntMatrix& pattern) {
    std::vector<Cell> squares;
    for (int r = 0; r < pattern.Rows(); ++r)
        for (int c = 0; c < pattern.Columns(); ++c)
            if (pattern.Get(r, c) != 0) squares.push_back({r, c});
    if (squares.empty()) return squares;
    const Cell first = squares.front();
    for (Cell& s : squares) s = {s.row - first.row, s.column - first.column};
    return squares;
}

FiguresBoard::FiguresBoard(const IntMatrix& templ) : _cells(templ.Rows(), templ.Columns(), -1) {
    for (int r = 0; r < templ.Rows(); ++r)
        for (int c = 0; c < templ.Columns(); ++c)
            if (templ.Get(r, c) != 0) _cells.Set(r, c, 0);
}

bool FiguresBoard::Fits(const IntMatrix& pattern, int row, int column) const {
    const std::vector<Cell> squares = PatternSquares(pattern);
    if (squares.empty()) return false;
    // The -1 given to Get is the "no cell" value, so a square beyond the board fails like one over
    // a hole.
    return std::all_of(squares.begin(), squares.end(),
                       [&](const Cell& s) { return _cells.Get(row + s.row, column + s.column, -1) == 0; });
}

bool FiguresBoard::Place(int piece, const IntMatrix& pattern, int row, int column) {
    if (!Fits(pattern, row, column)) return false;
    // Stored as piece + 1 because 0 already means free. A piece blocks itself, so Remove it before
    // placing it on overlapping cells.
    for (const Cell& s : PatternSquares(pattern)) _cells.Set(row + s.row, column + s.column, piece + 1);
    return true;
}

void FiguresBoard::Remove(int piece) {
    for (int r = 0; r < _cells.Rows(); ++r)
        for (int c = 0; c < _cells.Columns(); ++c)
            if (_cells.Get(r, c) == piece + 1) _cells.Set(r, c, 0);
}

bool FiguresBoard::Covered() const {
    // Holes are -1 and do not count as uncovered.
    return std::none_of(_cells.Cells().begin(), _cells.Cells().end(), [](int v) { return v == 0; });
}

}  // namespace GameScripts::Figures
