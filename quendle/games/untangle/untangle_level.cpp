/*
 * Reads level records from JSON and writes them back. ReadFrom checks shapes and reports failures
 * to the reader, while ReadConnections and ReadEnd handle the nested line list. Whether an end
 * names a cell that holds a point is not checked here. The loader reads the current level as it is
 * constructed; DecodeUntangleLevel does the same decoding from a given text.
 */
#include "quendle/games/untangle/untangle_level.h"

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "quendle/framework/level_routing.h"

namespace GameScripts::Untangle {

namespace {

// Any length passes, even an empty array. On failure `out` may hold the numbers before the bad
// one, so the caller must drop it.
bool ReadEnd(const nlohmann::json& value, std::vector<int>& out) {
    if (!value.is_array()) return false;
    out.clear();
    for (const auto& number : value) {
        std::optional<int> v = engine::json::IntegerValue<int>(number);
        if (!v) return false;
        out.push_back(*v);
    }
    return true;
}

// Entries are gathered aside and moved over at the end, so a failure leaves `out` untouched.
// [[[0,0],[2,2]]] gives one line; [[0,0],[2,2]] fails, because 0 stands where an end array is
// expected.
bool ReadConnections(const nlohmann::json& value, std::vector<UntangleConnectionEntry>& out) {
    if (!value.is_array()) return false;
    std::vector<UntangleConnectionEntry> entries;
    entries.reserve(value.size());
    for (const auto& entry : value) {
        if (!entry.is_array()) return false;
        UntangleConnectionEntry ends;
        for (const auto& end : entry) {
            std::vector<int> cell;
            if (!ReadEnd(end, cell)) return false;
            ends.push_back(std::move(cell));
        }
        entries.push_back(std::move(ends));
    }
    out = std::move(entries);
    return true;
}

}  // namespace

void UntangleLevelJSONNew::ReadFrom(LevelJsonReader& reader) {
    reader.Optional("levelType", levelType);
    reader.Optional("amountOfPlaces", amountOfPlaces);
    // A side of 32 passes and 33 fails; the connections are then not read.
    if (reader.Require("pointMatrix", pointMatrix) &&
        (pointMatrix.Rows() > kMaxPointMatrixSide || pointMatrix.Columns() > kMaxPointMatrixSide)) {
        reader.Fail("pointMatrix",
                    "is larger than " + std::to_string(kMaxPointMatrixSide) + " cells on a side");
        return;
    }
    const nlohmann::json* connections = reader.Find("connectionMatrix");
    if (!connections) {
        engine::Log::Warning(engine::Format("{0} has no connectionMatrix: the level has no lines", reader.context()));
        // Empties the list so no lines from an earlier read remain.
        connectionMatrix.clear();
    } else if (!ReadConnections(*connections, connectionMatrix)) {
        reader.Fail("connectionMatrix", "is not a list of lines of [row, column] pairs");
    }
}

// Counts cells equal to kPointCell exactly; a cell holding 2 adds nothing.
int UntangleLevelJSONNew::PointCount() const {
    int n = 0;
    for (int r = 0; r < pointMatrix.Rows(); ++r)
        for (int c = 0; c < pointMatrix.Columns(); ++c)
            if (pointMatrix.Get(r, c) == kPointCell) ++n;
    return n;
}

// The ordered type keeps keys in the order they are set here.
nlohmann::ordered_json UntangleLevelJSONNew::ToJson() const {
    nlohmann::ordered_json j;
    j["levelType"] = levelType;
    j["amountOfPlaces"] = amountOfPlaces;
    // Starting from an explicit array makes an empty matrix come out as [] rather than null.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int r = 0; r < pointMatrix.Rows(); ++r) {
        nlohmann::ordered_json row = nlohmann::ordered_json::array();
        for (int c = 0; c < pointMatrix.Columns(); ++c) row.push_back(pointMatrix.Get(r, c));
        rows.push_back(std::move(row));
    }
    j["pointMatrix"] = std::move(rows);
    j["connectionMatrix"] = connectionMatrix;
    return j;
}

// All three fields are optional, so a record lacking them is still accepted.
void UntangleLevelJSON::ReadFrom(LevelJsonReader& reader) {
    reader.Optional("levelType", levelType);
    reader.Optional("amountOfPlaces", amountOfPlaces);
    reader.Optional("amountOfConnections", amountOfConnections);
}

UntangleLevelLoader::UntangleLevelLoader() {
    const std::string path = CurrentLevelFolder() + "/levelJSON";
    SetLevelFolder(path);
    engine::Log::Info("Loading from: " + path);
    SetLevelJSON(ReadLevel(path));
}

std::optional<UntangleLevelJSONNew> DecodeUntangleLevel(const std::string& text, std::string* error) {
    return DecodeLevelText<UntangleLevelJSONNew>(text, "untangle level", error);
}

}  // namespace GameScripts::Untangle
