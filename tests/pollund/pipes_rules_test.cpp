// Turning tiles, the water fill, spatter, the win test, the shuffle and the tutorial point.

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/platform/application.h"
#include "engine/render/sprite_renderer.h"
#include "pipes_support.h"

namespace {

using namespace pipes_test;
using PT = PipeType;

// Each quarter turn moves a side one step counter-clockwise in place: Top becomes Left and Right
// becomes Top. The list therefore keeps its order rather than being sorted, and the plain vector
// comparisons here depend on that.
TEST_F(PipesBoardFixture, TurningRotatesSidesCounterClockwiseAndFourStepsComeBack) {
    Build(LevelText(1, 4, {{PT::RotatableCorner, 0}, {PT::RotatableDouble, 0}, {PT::RotatableTriple, 0}, {PT::Cross, 0}}));
    PipesBoardTile* corner = At(0, 0);
    EXPECT_EQ(corner->ConnectorPoints(), (std::vector<Side>{Side::Top, Side::Right}));
    corner->Rotate(false);
    EXPECT_EQ(corner->ConnectorPoints(), (std::vector<Side>{Side::Left, Side::Top}));
    EXPECT_EQ(corner->zRotationValue(), 90);
    EXPECT_NEAR(corner->transform()->localEulerAngles().z, 90, 1e-3);
    // The corner enters this loop already turned once, so it goes 90, 180, 270, 0 and back to 90.
    // Starting away from zero checks that the stored angle wraps at 360 instead of growing.
    for (PipesBoardTile* tile : board->Tiles()) {
        SCOPED_TRACE(PipeTypeName(tile->pipeType()));
        const std::vector<Side> start = tile->ConnectorPoints();
        const int startAngle = tile->zRotationValue();
        for (int i = 0; i < 4; ++i) tile->Rotate(false);
        EXPECT_EQ(tile->ConnectorPoints(), start);
        EXPECT_EQ(tile->zRotationValue(), startAngle);
        const float z = tile->transform()->localEulerAngles().z;
        // The transform may report a full turn as 360 where the logical value is 0. Adding 360 and
        // taking the remainder folds both to the same number, 720 mod 360 being 0.
        EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), static_cast<float>(startAngle), 1e-2);
    }
}

// The logical state (sides and zRotationValue) changes as soon as a turn starts, and only the
// picture takes time. The steps pin the length of the animation: it still runs at 0.1 s, where a
// second turn is dropped and not queued, and it is over by 0.3 s, where a turn counts again.
TEST_F(PipesBoardFixture, AnAnimatedTurnIgnoresASecondTurnUntilItEnds) {
    Build(LevelText(1, 1, {{PT::RotatableCorner, 0}}));
    PipesBoardTile* corner = At(0, 0);
    corner->Rotate(true);
    EXPECT_EQ(corner->ConnectorPoints(), (std::vector<Side>{Side::Left, Side::Top})) << "sides turn at once";
    host.StepSeconds(0.1f);
    corner->Rotate(true);
    EXPECT_EQ(corner->zRotationValue(), 90);
    host.StepSeconds(0.2f);
    EXPECT_FALSE(corner->isAnimating());
    EXPECT_NEAR(corner->transform()->localEulerAngles().z, 90, 1e-2);
    corner->Rotate(true);
    EXPECT_EQ(corner->zRotationValue(), 180);
}

// Set-up rotations: targets keep theirs in the picture and sides only; others turn.
TEST_F(PipesBoardFixture, SetUpRotationTurnsSidesAndOnlyNonTargetTransforms) {
    // Both types open Left at rotation 0. One quarter turn takes the target to Bottom, and three
    // take the source through Bottom and Right to Top.
    Build(LevelText(1, 2, {{PT::Target, 90}, {PT::Source, 270}}));
    EXPECT_EQ(At(0, 0)->ConnectorPoints(), std::vector<Side>{Side::Bottom});
    // The target's transform stays at 0 although its logical rotation is 90, so code that needs a
    // tile's rotation has to read zRotationValue and not the transform.
    EXPECT_NEAR(At(0, 0)->transform()->localEulerAngles().z, 0, 1e-3);
    EXPECT_EQ(At(0, 0)->zRotationValue(), 90);
    EXPECT_EQ(At(0, 1)->ConnectorPoints(), std::vector<Side>{Side::Top});
    EXPECT_EQ(At(0, 1)->zRotationValue(), 270);
}

// Each row: a board, and what the water and the win test make of it.
TEST_F(PipesBoardFixture, WaterFloodsFromSourcesAndTargetsFillOnlyWhenNoOpenEndIsLeft) {
    // Cells and watered flags share the board id order, which runs up each column before moving to
    // the next. In a board of 2 rows, index 3 is therefore row 1 of column 1.
    struct Case {
        const char* name;
        int rows, cols;
        std::vector<Cell> cells;
        std::vector<bool> watered;  // board id order
        bool won;
    };
    // In the third case the source, the double pipe and the target line up along row 1, yet the
    // target stays dry because the corner at row 0 still has open ends. In the last case water
    // runs right from the source into the corner and down into the target at 270, while the other
    // target opens Left off the board.
    const Case cases[] = {
        {"source, pipe, target in a line", 1, 3,
         {{PT::Source, 180}, {PT::RotatableDouble, 0}, {PT::Target, 0}}, {true, true, true}, true},
        {"the pipe turned across", 1, 3,
         {{PT::Source, 180}, {PT::RotatableDouble, 90}, {PT::Target, 0}}, {true, false, false}, false},
        // A dry corner far from the water still keeps the target dry.
        {"an unreached open corner elsewhere", 2, 3,
         {{PT::None, 0}, {PT::Source, 180}, {PT::RotatableCorner, 0}, {PT::RotatableDouble, 0}, {PT::None, 0}, {PT::Target, 0}},
         {false, true, false, true, false, false}, false},
        {"two sources, each into its target", 1, 4,
         {{PT::Source, 180}, {PT::Target, 0}, {PT::Target, 180}, {PT::Source, 0}}, {true, true, true, true}, true},
        {"a target facing away", 1, 2, {{PT::Source, 180}, {PT::Target, 180}}, {true, false}, false},
        // Every other tile is closed, so both targets fill; the one facing off the board blocks the win.
        {"a filled target pointing off the board", 2, 2,
         {{PT::Target, 0}, {PT::Source, 180}, {PT::Target, 270}, {PT::RotatableCorner, 180}}, {true, true, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(LevelText(c.rows, c.cols, c.cells));
        const auto tiles = board->Tiles();
        ASSERT_EQ(tiles.size(), c.cells.size());
        // The second bound keeps a case with a shorter watered list from reading past its end.
        for (size_t k = 0; k < tiles.size() && k < c.watered.size(); ++k) EXPECT_EQ(tiles[k]->IsWatered(), c.watered[k]) << k;
        EXPECT_EQ(water.IsWon(), c.won);
        // Build makes a new board object for each case, so the old one is destroyed first and a
        // frame is stepped. The board pointer must not be used again until the next Build sets it.
        engine::Destroy(board->gameObject());
        host.Step();
    }
}

TEST_F(PipesBoardFixture, ConnectionsNeedBothSidesOpen) {
    Build(LevelText(1, 3, {{PT::Source, 180}, {PT::RotatableCorner, 270}, {PT::Target, 0}}));
    // The corner at 270 opens Right and Bottom: no link to the source on its left.
    EXPECT_EQ(Sorted(At(0, 1)->ConnectorPoints()), Sorted({Side::Right, Side::Bottom}));
    // A link needs an open side on both tiles. The source opens Right but the corner is closed on
    // its Left, so there is no link, and the source's Right counts as free even though a tile
    // stands next to it.
    EXPECT_FALSE(board->HasConnectionBetweenPipes(At(0, 0), At(0, 1)));
    EXPECT_TRUE(board->HasConnectionBetweenPipes(At(0, 1), At(0, 2)));
    EXPECT_EQ(board->GetFreeConnectors(At(0, 1)), std::vector<Side>{Side::Bottom});
    EXPECT_EQ(board->GetFreeConnectors(At(0, 0)), std::vector<Side>{Side::Right});
    EXPECT_EQ(board->GetPipesByType(PT::Target).size(), 1u);
}

TEST_F(PipesBoardFixture, SpatterSitsMidEdgeOfEveryFreeSideOfWateredPipes) {
    // The source feeds a corner whose top points off the board.
    Build(LevelText(1, 2, {{PT::Source, 180}, {PT::RotatableCorner, 90}}));
    // The scene controller is wired by hand with only the parts that the spatter update needs: the
    // board, the spatter controller, a container and a template.
    auto* scene = engine::GameObject::Create("Scene")->AddComponent<PipesSceneController>();
    auto* spatter = scene->gameObject()->AddComponent<Kestrova::SpatterWaterController>();
    spatter->_spatterWatersContainer = scene->transform();
    spatter->_spatterWaterTemplate = engine::Template{app::kPollundPipesSpatterTemplate};
    app::RegisterPollundPipesScene();
    scene->_boardController = board;
    scene->_spatterWaterController = spatter;
    // Build has already run the water, so the corner is wet before the first update. Only watered
    // pipes spatter, and a dry corner would make the counts below meaningless.
    ASSERT_TRUE(At(0, 1)->IsWatered());
    EXPECT_EQ(Sorted(At(0, 1)->ConnectorPoints()), Sorted({Side::Left, Side::Top}));
    scene->UpdateSpatterWaters();
    ASSERT_EQ(spatter->usingCount(), 1u);
    EXPECT_FALSE(water.IsWon());
    auto effects = spatter->_spatterWatersContainer->GetComponentsInChildren<engine::SpriteRenderer>();
    ASSERT_FALSE(effects.empty());
    // The corner's cell is centred at x 1, y 0. Its free Top side puts the effect half a cell
    // higher, at (1, 0.5).
    EXPECT_EQ(effects[0]->transform()->position(), (engine::Vector3{1, 0.5f, 0}));
    // Turned to face the source only: it is a corner, so a side stays open (bottom, off the board).
    Turn(0, 1);
    scene->UpdateSpatterWaters();
    // The open side has moved from top to bottom, but there is still one effect in use and none
    // spare. An update that took a new effect while the old one lay idle would leave a free count
    // of 1.
    EXPECT_EQ(spatter->usingCount(), 1u);
    EXPECT_EQ(spatter->freeCount(), 0u);
    EXPECT_TRUE(host.LogContains("PipesSceneController : UpdateSpatterWaters"));
}

TEST_F(PipesBoardFixture, TheShuffleLeavesExcludedTypesAlone) {
    std::vector<Cell> cells;
    // All twelve tiles start at rotation 0, six of each type, so a rotation other than 0
    // afterwards means that the shuffle turned the tile.
    for (int i = 0; i < 12; ++i) cells.push_back({i % 2 ? PT::Source : PT::RotatableCorner, 0});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Build(LevelText(3, 4, cells));
        // Seeding after Build gives both rounds the same random sequence for the shuffle. The
        // second round excludes nothing and must turn some sources, which shows that the
        // exclusion, not chance, kept them still in the first.
        engine::Random::InitState(7);
        const std::vector<PT> exclude = round == 0 ? std::vector<PT>{PT::Source} : std::vector<PT>{};
        board->ShufflePipes(exclude);
        int turnedSources = 0, turnedCorners = 0;
        for (PipesBoardTile* tile : board->Tiles())
            (tile->pipeType() == PT::Source ? turnedSources : turnedCorners) += tile->zRotationValue() != 0;
        EXPECT_GT(turnedCorners, 0);
        if (round == 0) {
            EXPECT_EQ(turnedSources, 0);
        } else {
            EXPECT_GT(turnedSources, 0);
        }
        engine::Destroy(board->gameObject());
        host.Step();
    }
}

TEST_F(PipesBoardFixture, AnEmptyLevelBuildsTheDefaultBoard) {
    // Empty level text is not fatal: the controller logs it and falls back to a built-in board of
    // nine tiles, with a target first, a source last and a corner at index 4.
    Build("");
    EXPECT_TRUE(host.LogContains("json is null"));
    const auto tiles = board->Tiles();
    ASSERT_EQ(tiles.size(), 9u);
    EXPECT_EQ(tiles.front()->pipeType(), PT::Target);
    EXPECT_EQ(tiles.back()->pipeType(), PT::Source);
    EXPECT_EQ(tiles[4]->pipeType(), PT::RotatableCorner);
}

TEST_F(PipesBoardFixture, TheTutorialPointsAtItsTileOrFallsBack) {
    struct Case {
        int index;
        engine::Vector2 expected;
        const char* log;
    };
    Build(LevelText(3, 3, std::vector<Cell>(9, {PT::RotatableCorner, 0})));
    auto* tutorial = engine::GameObject::Create("Tutorial")->AddComponent<PipesTutorialParametersGetter>();
    tutorial->_pipesBoardController = board;
    // Ids run up the columns, so with 3 rows index 5 is column 5 / 3 = 1 and row 5 % 3 = 2, the
    // point (1, 2). Index 12 is past the nine tiles and falls back to the origin with a log line.
    const Case cases[] = {{5, {1, 2}, nullptr}, {12, {0, 0}, "Tutorial _tileIndex 12 is out of range from Tiles"}};
    for (const Case& c : cases) {
        // Clearing the log first makes sure that an expected message comes from this case's
        // Calculate.
        host.ClearLog();
        tutorial->_tileIndex = c.index;
        tutorial->Calculate();
        auto record = std::dynamic_pointer_cast<Kestrova::PipesTutorialParameters>(tutorial->TutorialParameters());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->PipePosition(), c.expected);
        if (c.log) {
            EXPECT_TRUE(host.LogContains(c.log));
        }
    }
    // A board without tiles points at the origin and says so.
    auto* empty = engine::GameObject::Create("Empty")->AddComponent<PipesBoardController>();
    // This controller never had SetupBoard called, so even index 0 has no tile to point at.
    tutorial->_pipesBoardController = empty;
    tutorial->_tileIndex = 0;
    tutorial->Calculate();
    auto record = std::dynamic_pointer_cast<Kestrova::PipesTutorialParameters>(tutorial->TutorialParameters());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->PipePosition(), (engine::Vector2{0, 0}));
    EXPECT_TRUE(host.LogContains("PipesTutorialParametersGetter : The board has no tiles"));
}

TEST_F(PipesBoardFixture, TheDesignToolWritesTheBoardShownAndRefusesUnknownModels) {
    Build(LevelText(1, 3, {{PT::Source, 180}, {PT::RotatableCorner, 0}, {PT::Target, 0}}));
    auto* tool = engine::GameObject::Create("Tool")->AddComponent<DebugPipesOnBoard>();
    tool->_tilesConfig = board->_tilesConfig;
    tool->_boardController = board;
    // Three steps: the logical rotation is 270 even though the transform's angle is not exact.
    Turn(0, 1, 3);
    // The point (2.2, 0.1) lies off the centre of its cell and still resolves to column 2, row 0.
    EXPECT_TRUE(tool->TurnTileAt({2.2f, 0.1f}));  // the target turns to 90
    EXPECT_FALSE(tool->TurnTileAt({1, 0})) << "turnable pipes are the game's to turn";
    EXPECT_FALSE(tool->TurnTileAt({5, 5}));
    // A type change takes the new type's sides: source → target.
    EXPECT_TRUE(tool->ChangeTypeAt({0, 0}));
    EXPECT_EQ(At(0, 0)->pipeType(), PT::Target);
    // The tile's config has to change together with its type, since the sides come from it. A
    // target opens Left at 0, so at the kept rotation of 180 it opens Right.
    EXPECT_EQ(At(0, 0)->tileConfig(), board->_tilesConfig->GetTileConfigByPipeType(PT::Target));
    EXPECT_EQ(At(0, 0)->ConnectorPoints(), std::vector<Side>{Side::Right}) << "rotation 180 kept";
    host.StepSeconds(0.3f);

    // The data folder may be missing: here it is removed after its first use.
    engine::Application::SetPersistentDataPath(host.dataDir() / "fresh" / "data");
    std::filesystem::remove_all(engine::Application::PersistentDataPath());
    const auto file = engine::Application::PersistentDataPath() / "pipesJson.txt";
    ASSERT_TRUE(tool->CreateJsonFile());
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is read back through the same decoder that levels use, so the check covers what the
    // game would load and not the exact text.
    PipesBoardState read(text, board->_tilesConfig);
    ASSERT_TRUE(read.decoded());
    const std::vector<std::pair<PT, int>> expected = {{PT::Target, 180}, {PT::RotatableCorner, 270}, {PT::Target, 90}};
    ASSERT_EQ(read.PipesCfg().size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(read.PipesCfg()[k].type, expected[k].first) << k;
        EXPECT_EQ(read.PipesCfg()[k].zRotationValue, expected[k].second) << k;
    }

    // With configs lacking the corner at 270 the tool writes nothing.
    std::filesystem::remove(file);
    // This config has models for rotation 0 only, while the tiles now stand at 180, 270 and 90.
    // The tool must refuse the whole board rather than write a partial level, and the file was
    // removed above so that its absence proves this.
    auto partial = TilesConfig::FromJson(R"({"tileConfigs":[{"pipeType":2,"connectorPoints":[1,2],
        "tileData":[{"model":"010032000","zRotationValue":0}]},
        {"pipeType":4,"connectorPoints":[0],"tileData":[{"model":"000150000","zRotationValue":0}]}]})");
    ASSERT_TRUE(partial);
    tool->_tilesConfig = partial;
    EXPECT_FALSE(tool->CreateJsonFile());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(host.LogContains("has no model; nothing written"));
}

}  // namespace
