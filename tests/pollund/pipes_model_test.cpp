// Tile configs and the level record: reading and writing the digit grid.

#include <map>
#include <set>

#include "engine/render/texture.h"
#include "pipes_support.h"

namespace {

using namespace pipes_test;

// Gives the digits of one tile picture as text, or an empty string when the type has no entry for
// that rotation. The type itself must have a config, since the lookup result is used directly.
std::string ModelOf(PipeType type, int rotation) {
    const TileData* d = app::PollundPipesTilesConfig()->GetTileConfigByPipeType(type)->FindByRotation(rotation);
    return d ? d->TileModel.Model() : std::string();
}

// Turns each character into its own number, so "040" becomes 0, 4, 0. Level text stores the grid
// as such a list.
std::vector<int> Digits(const std::string& model) {
    std::vector<int> out;
    for (char c : model) out.push_back(c - '0');
    return out;
}

TEST(PipesTilesConfigTest, ShippedConfigsHaveOneModelPerTypeAndQuarterTurnAndTheirPictures) {
    engine::testing::TestHost host;
    auto config = app::PollundPipesTilesConfig();
    ASSERT_TRUE(config);
    // Shared by all types on purpose: a level holds only digits, and the type and rotation are
    // found back from the model. Two entries with the same model would make that lookup ambiguous.
    std::set<std::string> models;
    std::set<PipeType> types;
    for (const auto& tc : config->_tileConfigs) {
        SCOPED_TRACE(tc->name());
        EXPECT_TRUE(types.insert(tc->pipeType()).second);
        EXPECT_EQ(tc->RotateAngle(), 90);
        for (const TileData& d : tc->GetTileDatas()) {
            // Nine digits are one 3 × 3 block, the size that each cell takes in the level's grid.
            EXPECT_EQ(d.TileModel.Model().size(), 9u);
            EXPECT_TRUE(models.insert(d.TileModel.Model()).second) << d.TileModel.Model();
            EXPECT_EQ(d.zRotationValue % 90, 0);
            EXPECT_LT(d.zRotationValue, 360);
            // The empty type has no pictures to look up, but its model has already been checked
            // for length and uniqueness.
            if (tc->pipeType() == PipeType::None) continue;
            EXPECT_TRUE(tc->GetSprite(static_cast<float>(d.zRotationValue))) << d.zRotationValue;
            EXPECT_TRUE(tc->GetWaterMaskSprite(static_cast<float>(d.zRotationValue))) << d.zRotationValue;
        }
        // The empty type is also free of the four-rotation rule, as turning it would have no
        // meaning for a level.
        if (tc->pipeType() != PipeType::None) {
            EXPECT_EQ(tc->GetTileDatas().size(), 4u);
        }
    }
    // Every insert above had to be new, so seven types also means seven configs, the empty one
    // included.
    EXPECT_EQ(types.size(), 7u);
    // Each target rotation has a picture of its own.
    EXPECT_NE(config->GetPipeSpriteForType(PipeType::Target, 0), config->GetPipeSpriteForType(PipeType::Target, 90));
    EXPECT_FALSE(host.LogContains("Refused"));
}

TEST(PipesTilesConfigTest, APictureNameLeavingTheAssetsIsRefused) {
    engine::testing::TestHost host;
    auto config = TilesConfig::FromJson(R"({"tileConfigs":[{"pipeType":3,"connectorPoints":[0],
        "graphic":{"sprite":"../../etc/passwd","waterSprite":""},"tileData":[{"model":"000040100","zRotationValue":0}]}]})");
    // A refused picture name does not reject the config: it still loads, and only the sprite comes
    // back null.
    ASSERT_TRUE(config);
    EXPECT_FALSE(config->GetPipeSpriteForType(PipeType::Source, 0));
    EXPECT_TRUE(host.LogContains("TilesConfig : Refused picture name '../../etc/passwd'"));
    // These two do fail as a whole: a top level that is not an object, and a tile config without
    // its pipeType.
    EXPECT_FALSE(TilesConfig::FromJson("[]"));
    EXPECT_FALSE(TilesConfig::FromJson(R"({"tileConfigs":[{"connectorPoints":[]}]})"));
}

// Blocks map to cells bottom first, column by column.
TEST(PipesBoardStateTest, BlocksDecodeToCellsInBoardIdOrder) {
    engine::testing::TestHost host;
    auto config = app::PollundPipesTilesConfig();
    const std::string source90 = ModelOf(PipeType::Source, 90);
    {
        // The smallest level, one cell, so the nine digits are the tile's model unchanged and the
        // order of cells plays no part.
        nlohmann::json j{{"number", 4}, {"rows", 1}, {"cols", 1}, {"level", Digits(source90)}};
        PipesBoardState state(j.dump(), config);
        ASSERT_TRUE(state.decoded());
        ASSERT_EQ(state.PipesCfg().size(), 1u);
        EXPECT_EQ(state.PipesCfg()[0].type, PipeType::Source);
        EXPECT_EQ(state.PipesCfg()[0].zRotationValue, 90);
        EXPECT_EQ(state.PipesCfg()[0].model, source90);
        EXPECT_EQ(state.number(), 4);
    }
    {
        // 2 rows, 1 column: the first three lines are the top tile, cell id 1.
        std::vector<int> level = Digits(ModelOf(PipeType::Target, 180));
        // With one column each grid line is three digits wide, so a tile's nine digits are
        // adjacent and two models can simply be joined. The target goes in first and is therefore
        // on top; the corner below it becomes cell 0.
        for (int d : Digits(ModelOf(PipeType::RotatableCorner, 270))) level.push_back(d);
        // The number and the rows are strings here, and must be read just like plain numbers.
        nlohmann::json j{{"number", "1"}, {"rows", "2"}, {"cols", 1}, {"level", level}};
        PipesBoardState state(j.dump(), config);
        ASSERT_TRUE(state.decoded());
        EXPECT_EQ(state.PipesCfg()[0].type, PipeType::RotatableCorner);
        EXPECT_EQ(state.PipesCfg()[0].zRotationValue, 270);
        EXPECT_EQ(state.PipesCfg()[1].type, PipeType::Target);
        EXPECT_EQ(state.PipesCfg()[1].zRotationValue, 180);
    }
    {
        // 2 × 3, written from a list and read back in the same order, encoded to the same digits.
        const std::vector<Cell> cells = {{PipeType::Source, 0},         {PipeType::RotatableDouble, 90},
                                         {PipeType::RotatableTriple, 180}, {PipeType::Cross, 270},
                                         {PipeType::None, 0},           {PipeType::Target, 270}};
        // With two rows, ids 0 and 1 fill the first column from the bottom, 2 and 3 the second, 4
        // and 5 the third. Cross, at index 3, is thus the upper cell of the middle column. All six
        // differ, so a swap of rows and columns would show.
        const std::string text = LevelText(2, 3, cells);
        PipesBoardState state(text, config);
        ASSERT_TRUE(state.decoded());
        ASSERT_EQ(state.PipesCfg().size(), cells.size());
        for (size_t k = 0; k < cells.size(); ++k) {
            EXPECT_EQ(state.PipesCfg()[k].type, cells[k].type) << k;
            EXPECT_EQ(state.PipesCfg()[k].zRotationValue, cells[k].rotation) << k;
        }
        // Identical text means that neither the unused cell nor any rotation was lost on the way
        // through the decoded list.
        EXPECT_EQ(state.EncodeData(), text);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and with it the order of the keys.
        EXPECT_EQ(text.rfind(R"({"number":0,"rows":2,"cols":3,"level":[)", 0), 0u);
    }
}

TEST(PipesBoardStateTest, UnreadableLevelsAndUnknownModelsAreLogged) {
    engine::testing::TestHost host;
    auto config = app::PollundPipesTilesConfig();
    struct Case {
        std::string text;
        const char* log;
    };
    // A 1 × 1 level needs 1 × 1 × 9 = 9 digits, so three are too few. A string may replace a
    // number only if it is a decimal one, which "x" is not.
    const Case cases[] = {
        {"", "PipesBoardState : DecodeData"},
        {R"({"number":1,"rows":1,"cols":1,"level":[0,0,0]})", "needs 9 digits, has 3"},
        {R"({"number":1,"rows":1,"level":[0,0,0,0,0,0,0,0,0]})", "Level has no key 'cols'"},
        {R"({"number":1,"rows":"x","cols":1,"level":[]})", "Level key 'rows' is not a decimal int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The host is shared by all cases, so old messages must go before each decode.
        host.ClearLog();
        PipesBoardState state(c.text, config);
        EXPECT_FALSE(state.decoded());
        EXPECT_TRUE(host.LogContains(c.log));
    }
    // A digit 10 makes a ten-character model that no config knows: it stands in as the first
    // config's first entry, and writing such a cfg gives zeros.
    host.ClearLog();
    std::vector<int> level = Digits(ModelOf(PipeType::Source, 0));
    // Index 4 is the middle of the 3 × 3 block. The digits are joined as text, so 0, 0, 0, 1, 10,
    // 0, 0, 0, 0 reads 0001100000, ten characters long.
    level[4] = 10;
    PipesBoardState state(nlohmann::json{{"number", 1}, {"rows", 1}, {"cols", 1}, {"level", level}}.dump(), config);
    // The list still has nine entries, so the level counts as decoded; an unknown model is logged
    // but is not a failure.
    ASSERT_TRUE(state.decoded());
    const TileData& first = config->_tileConfigs.front()->GetTileDatas().front();
    EXPECT_EQ(state.PipesCfg()[0].type, config->_tileConfigs.front()->pipeType());
    EXPECT_EQ(state.PipesCfg()[0].zRotationValue, first.zRotationValue);
    EXPECT_TRUE(host.LogContains("TilesConfig : Tile model = 0001100000 is not present on any tile config in _tilesConfig!"));
    // The output keeps its full length of nine for the one cell, so an unknown tile cannot shift
    // the digits of its neighbours in a larger grid.
    EXPECT_EQ(config->ConvertPipesCfgToIntList(state.PipesCfg(), 1, 1), std::vector<int>(9, 0));
}

}  // namespace
