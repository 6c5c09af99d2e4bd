/*
 * Turns level JSON into a checked level and back, and gives template tokens their meaning.
 * ReadFrom collects the fields and then runs Validate, which uses ReadToken on each cell, so a
 * token has one definition for both checking and building the grid. Reading problems go to the
 * reader, while Validate returns a text that is empty when the level is accepted.
 */
#include "quendle/games/equations/equations_level.h"

#include <charconv>

#include "quendle/games/equations/equations_rules.h"

namespace GameScripts::Equations {

// A blank cell is exactly one space; an empty string is refused. Numbers all get the text
// "Result", and their value is kept in the cell's number alone.
std::optional<TemplateCell> ReadToken(const std::string& token) {
    if (token == "X") return TemplateCell{CellKind::Digit, 0, "X"};
    if (token == "+") return TemplateCell{CellKind::Plus, 0, "+"};
    if (token == "-") return TemplateCell{CellKind::Minus, 0, "-"};
    if (token == "*") return TemplateCell{CellKind::Multiply, 0, "*"};
    if (token == "/") return TemplateCell{CellKind::Divide, 0, "/"};
    if (token == "=") return TemplateCell{CellKind::Equals, 0, "="};
    if (token == " ") return TemplateCell{CellKind::Blank, 0, ""};
    int value = 0;
    const char* begin = token.data();
    const char* end = begin + token.size();
    if (token.empty() || token.size() > 10) return std::nullopt;
    // The whole token has to be a number: "12a" stops at the letter and is refused, as is "+5",
    // since from_chars takes no plus sign. "-5" reads as -5, because only a lone "-" was matched
    // as a sign above. Ten digits can still exceed an int, as 9999999999 does, and ec reports
    // that.
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return TemplateCell{CellKind::Number, value, "Result"};
}

int EquationsLevelJSON::DigitPlaces() const {
    int n = 0;
    for (const auto& row : templ)
        for (const std::string& token : row) n += token == "X" ? 1 : 0;
    return n;
}

// Gives the first amountOfPlaces digits, or fewer if there are not that many: 8 digits and 6
// places give 6 tiles. The negative case is handled before the cast, which would turn -1 into a
// huge count.
std::vector<int> EquationsLevelJSON::Tiles() const {
    const size_t n = amountOfPlaces < 0 ? 0 : std::min(digits.size(), static_cast<size_t>(amountOfPlaces));
    return {digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::string EquationsLevelJSON::Validate() const {
    if (templ.empty() || templ[0].empty()) return "the level has no Template";
    if (Rows() > kMaxTemplateSide || Cols() > kMaxTemplateSide)
        return "the Template is larger than " + std::to_string(kMaxTemplateSide) + " cells a side";
    for (size_t r = 0; r < templ.size(); ++r) {
        if (templ[r].size() != templ[0].size())
            return "row " + std::to_string(r) + " of Template has " + std::to_string(templ[r].size()) +
                   " cells, row 0 has " + std::to_string(templ[0].size());
        for (size_t c = 0; c < templ[r].size(); ++c) {
            if (!ReadToken(templ[r][c]))
                return "token \"" + templ[r][c] + "\" at row " + std::to_string(r) + ", column " + std::to_string(c) +
                       " is no cell";
        }
    }
    if (amountOfPlaces < 0 || amountOfPlaces > kMaxTiles)
        return "AmountOfPlaces " + std::to_string(amountOfPlaces) + " is outside 0.." + std::to_string(kMaxTiles);
    if (static_cast<int>(digits.size()) < amountOfPlaces)
        return "Digits has " + std::to_string(digits.size()) + " entries for " + std::to_string(amountOfPlaces) +
               " places";
    // Spare tiles are allowed, too few are not: 4 digit places accept 6 tiles but refuse 3.
    if (amountOfPlaces < DigitPlaces())
        return std::to_string(amountOfPlaces) + " tiles cannot fill " + std::to_string(DigitPlaces()) + " digit places";
    // Comes last, when the template is known to be rectangular and readable. A fixed number
    // appears in an equation's text as "Result", so finding that word means a number stands among
    // the operands, where only digit places are accepted.
    for (const EquationShape& equation : FindEquations(templ)) {
        if (equation.text.find("Result") != std::string::npos)
            return "a fixed number stands inside the equation ending at row " + std::to_string(equation.result.row) +
                   ", column " + std::to_string(equation.result.col);
    }
    return {};
}

nlohmann::ordered_json EquationsLevelJSON::ToJson() const {
    nlohmann::ordered_json j;
    // An empty type is written as null, and ReadFrom skips a null type, so an unset type survives
    // a round trip.
    j["LevelType"] = levelType.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(levelType);
    j["AmountOfPlaces"] = amountOfPlaces;
    j["Template"] = templ;
    j["Digits"] = digits;
    j["TopLeftNumber"] = topLeftNumber;
    return j;
}

void EquationsLevelJSON::ReadFrom(LevelJsonReader& reader) {
    if (const nlohmann::json* type = reader.Find("LevelType"); type && !type->is_null()) reader.Require("LevelType", levelType);
    reader.Require("AmountOfPlaces", amountOfPlaces);
    reader.Require("Digits", digits);
    reader.Optional("TopLeftNumber", topLeftNumber);
    const nlohmann::json* rows = reader.Find("Template");
    if (rows == nullptr || !rows->is_array()) {
        reader.Fail("Template", "must be an array of rows of strings");
        return;
    }
    Template read;
    for (const nlohmann::json& row : *rows) {
        if (!row.is_array()) {
            reader.Fail("Template", "a row is no array");
            return;
        }
        std::vector<std::string> cells;
        for (const nlohmann::json& cell : row) {
            if (!cell.is_string()) {
                reader.Fail("Template", "a cell is no string");
                return;
            }
            cells.push_back(cell.get<std::string>());
        }
        read.push_back(std::move(cells));
        // One row over the limit is enough for Validate to report the size, so the rest of an
        // oversized template is not read.
        if (static_cast<int>(read.size()) > kMaxTemplateSide) break;
    }
    templ = std::move(read);
    // Validate compares the fields with one another, so it runs only when all of them were read
    // without failure.
    if (!reader.ok()) return;
    const std::string problem = Validate();
    if (!problem.empty()) reader.Fail("Template", problem);
}

std::optional<EquationsLevelJSON> DecodeEquationsLevel(const std::string& text, std::string* error) {
    return DecodeLevelText<EquationsLevelJSON>(text, "Equations level", error);
}

}  // namespace GameScripts::Equations
