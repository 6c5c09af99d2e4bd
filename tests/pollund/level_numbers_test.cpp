// Numbers in level records: integers are read strictly (no floats, no wrapping), enum fields name
// one of their members, and boards stay within what a screen can show.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "app/pollund_pipes_scene.h"
#include "engine/testing/test_host.h"
#include "pollund/laser/laser_board.h"
#include "pollund/memory/memory_board.h"
#include "pollund/pipes/pipes_board.h"
#include "pollund/puzzle/puzzle_board.h"
#include "pollund/ropes/ropes_board.h"
#include "pipes_support.h"

namespace {

using nlohmann::json;

struct Kind {
    const char* name;
    json level;  // a shipped-like level that decodes
    std::function<bool(const std::string&)> decodes;
};

std::vector<Kind> Kinds() {
    return {
        {"laser",
         json::parse(R"({"boardCols": 2, "boardRows": 1, "tilesData": [{"id": 0, "tileType": 1}, {"id": 1, "tileType": 1}],
                         "obstacles": [{"id": 1, "colorName": 0}], "lasers": [{"id": 0, "colorName": 0, "cellSide": 3, "direction": 1}],
                         "targets": [{"id": 1, "colorName": 0, "cellSide": 1}]})"),
         [](const std::string& t) { return Kestrova::LaserBoardState("").DecodeData(t); }},
        {"ropes",
         json::parse(R"({"boardRows": 2, "boardCols": 2, "tilesWithPoint": [0, 1],
                         "connections": [{"coord1": {"row": 1, "col": 1}, "coord2": {"row": 1, "col": 0}, "isOccupied": false}]})"),
         [](const std::string& t) { return Kestrova::RopesBoardState("").DecodeData(t); }},
        {"memory", json::parse(R"({"levelId": 1, "boardRows": 2, "boardCols": 2, "tilesInGroupCount": 2, "spritesNums": [1, 2]})"),
         [](const std::string& t) {
             return Kestrova::MemoryBoardState::CheckJsonValide(t) && Kestrova::MemoryBoardState().DecodeData(t);
         }},
        {"puzzle", json::parse(R"({"boardCols": 2, "boardRows": 2, "spriteName": "sailboat"})"),
         [](const std::string& t) { return Kestrova::PuzzleBoardState::DecodeData(t) != nullptr; }},
        {"pipes", json::parse(pipes_test::LevelText(1, 2, {{Kestrova::Pipes::PipeType::Source, 0}, {Kestrova::Pipes::PipeType::Target, 180}})),
         [](const std::string& t) { return Kestrova::Pipes::PipesBoardState(t, app::PollundPipesTilesConfig()).decoded(); }},
    };
}

// Sets the value at a JSON pointer of the kind's level, for the kinds that have it.
struct Change {
    const char* kind;
    const char* pointer;
    json value;
};

TEST(LevelNumbersTest, BadNumbersAndEnumValuesRefuseTheLevel) {
    engine::testing::TestHost host;
    const Change changes[] = {
        {"laser", "/tilesData/0/id", 2.9},
        {"laser", "/tilesData/0/id", 4294967296.0},  // 2^32: out of range even as a float
        {"laser", "/tilesData/1/id", json(4294967297ULL)},
        {"laser", "/tilesData/0/tileType", 2},
        {"laser", "/obstacles/0/colorName", -1},
        {"laser", "/lasers/0/cellSide", 4},
        {"laser", "/lasers/0/direction", 1e10},
        {"laser", "/targets/0/colorName", true},
        {"ropes", "/tilesWithPoint/1", 2.5},
        {"ropes", "/tilesWithPoint/0", 1e300},
        {"ropes", "/connections/0/coord1/row", 2.9},
        {"ropes", "/connections/0/coord2/col", json(9223372036854775808ULL)},
        {"memory", "/spritesNums/0", 3e9},
        {"memory", "/spritesNums/1", json(4294967297ULL)},
        {"pipes", "/level/0", 0.5},
    };
    const auto kinds = Kinds();
    for (const Kind& kind : kinds) ASSERT_TRUE(kind.decodes(kind.level.dump())) << kind.name;
    for (const Change& c : changes) {
        for (const Kind& kind : kinds) {
            if (std::string(kind.name) != c.kind) continue;
            json level = kind.level;
            level[json::json_pointer(c.pointer)] = c.value;
            EXPECT_FALSE(kind.decodes(level.dump())) << c.kind << " " << c.pointer << " = " << c.value.dump();
        }
    }
}

TEST(LevelNumbersTest, BoardsLargerThanAScreenAreRefusedWithALogLine) {
    engine::testing::TestHost host;
    struct Size {
        json rows, cols;
        bool fits;
    };
    const Size sizes[] = {
        {64, 64, true}, {65, 2, false}, {2, 65, false}, {65536, 65536, false}, {-1, 2, false},
    };
    for (const Kind& kind : Kinds()) {
        const bool pipes = std::string(kind.name) == "pipes";
        for (const Size& s : sizes) {
            if (pipes && s.fits) continue;  // a pipes level of 64 × 64 needs all its digits
            host.ClearLog();
            json level = kind.level;
            level[pipes ? "rows" : "boardRows"] = s.rows;
            level[pipes ? "cols" : "boardCols"] = s.cols;
            if (std::string(kind.name) == "memory") level["tilesInGroupCount"] = 1;
            // The records' lists need not cover the board: only the size decides here.
            EXPECT_EQ(kind.decodes(level.dump()), s.fits) << kind.name << " " << s.rows << " x " << s.cols;
            if (!s.fits) {
                EXPECT_TRUE(host.LogContains("cells is outside 0 to 64 a side")) << kind.name << " " << s.rows;
            }
        }
    }
}

// A pipes level of 65536 × 65536 tiles once passed its length check with an empty grid (9 × rows
// × cols wrapped to 0) and then walked 2^32 tiles; now the board falls back to the default one.
using pipes_test::PipesBoardFixture;

TEST_F(PipesBoardFixture, AnOversizedLevelBuildsTheDefaultBoard) {
    Build(R"({"number": 1, "rows": 65536, "cols": 65536, "level": []})");
    EXPECT_TRUE(host.LogContains("PipesBoardState : Board of 65536 × 65536 cells is outside 0 to 64 a side"));
    EXPECT_TRUE(host.LogContains("building the default board"));
    EXPECT_EQ(board->Tiles().size(), 9u);
}

}  // namespace
