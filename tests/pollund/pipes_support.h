#pragma once
// Helpers of the pipes tests: the shipped tile configs, level texts built from (type, rotation)
// lists, and a bare board controller built from such a text.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/pollund_pipes_scene.h"
#include "engine/testing/test_host.h"
#include "pollund/pipes/pipes_scene.h"

namespace pipes_test {

using namespace Kestrova::Pipes;
using Kestrova::Core::Coord;
using Side = ConnectorPoint;

struct Cell {
    PipeType type;
    int rotation;
};

// A level text of rows × cols tiles given in board id order (column by column, bottom first).
inline std::string LevelText(int rows, int cols, const std::vector<Cell>& cells) {
    auto config = app::PollundPipesTilesConfig();
    std::vector<PipeCfg> cfgs;
    for (const Cell& c : cells) {
        const BaseTileConfig* tc = config->GetTileConfigByPipeType(c.type);
        const TileData* d = tc ? tc->FindByRotation(c.rotation) : nullptr;
        cfgs.push_back({c.type, c.rotation, d ? d->TileModel.Model() : std::string()});
    }
    nlohmann::ordered_json j;
    j["number"] = 0;
    j["rows"] = rows;
    j["cols"] = cols;
    j["level"] = config->ConvertPipesCfgToIntList(cfgs, rows, cols);
    return j.dump();
}

inline std::vector<Side> Sorted(std::vector<Side> sides) {
    std::sort(sides.begin(), sides.end());
    return sides;
}

// A board controller (no pictures) on its own object, with its water.
class PipesBoardFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host;
    PipesBoardController* board = nullptr;
    WaterController water;

    void Build(const std::string& level) {
        board = engine::GameObject::Create("Board")->AddComponent<PipesBoardController>();
        board->_tilesConfig = app::PollundPipesTilesConfig();
        ASSERT_TRUE(board->_tilesConfig);
        board->SetupBoard(level);
        water.SetBoard(board);
        water.UpdateWater();
    }
    PipesBoardTile* At(int row, int col) { return board->TileAt({row, col}); }
    void Turn(int row, int col, int times = 1) {
        for (int i = 0; i < times; ++i) At(row, col)->Rotate(false);
        water.UpdateWater();
    }
};

}  // namespace pipes_test
