/*
 * Plays a pipes level: it builds the board, tries to shuffle it so that it does not start solved,
 * then answers taps until the water is sealed in. A tap travels from the gesture detector through
 * the selection input to the scene, which turns the tile, works out the water, places the splashes
 * and tests for a win, in that order, because the later steps read what the earlier ones left. The
 * getters derive field and tutorial positions from the same board. A mouse-driven editing helper
 * turns and replaces tiles and can save the layout as level text.
 */
#include "pollund/pipes/pipes_scene.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"

namespace Kestrova::Pipes {

void PipesTilesSelectionController::Initialize(PipesBoardController* boardController,
                                               std::function<void(PipesBoardTile*)> onTileTapCallback) {
    _boardController = boardController;
    _onTileTapCallback = std::move(onTileTapCallback);
    IGesturesDetector* detector = gesturesDetector();
    // The object is searched only when gesturesDetector() gives nothing.
    if (!detector) detector = gameObject()->GetComponent<AllDevicesGesturesDetector>();
    if (detector)
        detector->SetDelegate(this);
    else
        engine::Log::Error("PipesTilesSelectionController : No gesture detector on the object; taps are not heard");
}

void PipesTilesSelectionController::TouchStarted(Sender*, engine::Vector3 touchWorldPos) {
    PipesBoardController* board = _boardController.get();
    // Cleared before the board test, so a touch that finds no board or tile cannot leave the
    // previous tile for the coming tap.
    _selectedBoardTile = nullptr;
    if (!board) return;
    PipesBoardTile* tile = board->TileAt(Core::BoardData::CoordFromWorldPosition({touchWorldPos.x, touchWorldPos.y}, 1));
    _selectedBoardTile = tile;
    if (tile) TileDidTapped.Invoke();
}

void PipesTilesSelectionController::TapWasDetected(Sender*) {
    PipesBoardTile* tile = _selectedBoardTile.get();
    if (tile && _onTileTapCallback) _onTileTapCallback(tile);
}

// A tap reported after this finds no tile and does nothing, so it counts only if it is reported
// before the touch finishes.
void PipesTilesSelectionController::TouchFinished(Sender*, engine::Vector3) { _selectedBoardTile = nullptr; }

engine::Routine PipesSceneController::Run() {
    co_await BaseGameSceneController::Run();
    PipesBoardController* board = _boardController.get();
    if (!board) {
        engine::Log::Error("PipesSceneController : No board controller; the level is not built");
        co_return;
    }
    board->SetupBoard(_levelJson);
    // Outside the editor the board is shuffled on each run; in the editor the flag can leave a
    // level as it was designed.
    if (!engine::Application::IsEditor() || _shuffleBoardPipes) ShuffleBoard();
    if (auto* input = dynamic_cast<PipesTilesSelectionController*>(_inputController.get())) {
        engine::Ref<PipesSceneController> self(this);
        input->Initialize(board, [self](PipesBoardTile* tile) {
            if (self) self->OnTileTapCallback(tile);
        });
    } else {
        engine::Log::Error("PipesSceneController : No tile selection input; taps are not heard");
    }
    _waterController.SetBoard(board);
    // If the shuffle was skipped, nothing has filled the tiles yet. The load is raised last, so
    // listeners see a board with its water in place.
    _waterController.UpdateWater();
    UpdateSpatterWaters();
    RaiseGameDidLoad();
}

bool PipesSceneController::BoardConnected() {
    // ShuffleBoard calls this before Run hands the board to the water controller, so the board is
    // set here too. The check also changes state: it works out the water of the whole board again.
    _waterController.SetBoard(_boardController.get());
    _waterController.UpdateWater();
    return _waterController.IsWon();
}

void PipesSceneController::ShuffleBoard() {
    PipesBoardController* board = _boardController.get();
    if (!board) return;
    auto* config = dynamic_cast<PipesLevelsConfig*>(_levelsConfig.get());
    const std::vector<PipeType> kept = config ? config->NotShuffledPipesTypes() : std::vector<PipeType>{};
    board->ShufflePipes(kept);
    // The shuffle above counts as the first, so a limit of 5 would allow 4 more here. The loop
    // ends early once the board is no longer connected.
    for (int i = 1; i < kMaxShuffles && BoardConnected(); ++i) board->ShufflePipes(kept);
    // The loop may also have ended at the limit, so the board is tested once more.
    if (!BoardConnected()) return;
    // Still connected: turn one tile a step at a time until the board opens.
    for (PipesBoardTile* tile : board->Tiles()) {
        const PipeType type = tile->pipeType();
        // Sources and targets are left alone because a tap cannot turn them, so the player could
        // not undo the change.
        if (type == PipeType::Source || type == PipeType::Target || type == PipeType::None ||
            std::find(kept.begin(), kept.end(), type) != kept.end())
            continue;
        // With steps of 90, three turns cover the other positions of the tile, and the first one
        // that opens the board is kept. If none does, the turn after the loop restores it, so at
        // most one tile ends up changed by this search.
        for (int step = 0; step < 3; ++step) {
            tile->Rotate(false);
            if (!BoardConnected()) return;
        }
        tile->Rotate(false);  // a full turn: back where it was
    }
    engine::Log::Warning("PipesSceneController : No turn opens this board; it starts connected");
    // The last tile tried was turned back after its final check, so the water is worked out again
    // for the position the board is left in. The answer itself is not needed.
    BoardConnected();
}

void PipesSceneController::OnTileTapCallback(PipesBoardTile* tile) {
    if (!tile || _won) return;
    const PipeType type = tile->pipeType();
    if (type == PipeType::Source || type == PipeType::Target || type == PipeType::None) return;
    tile->Rotate(true);
    // Rotate has already changed the sides, so the water fits the new position while the picture
    // is still turning. A tap on a tile in mid-turn changes no sides, and the same state is worked
    // out again.
    _waterController.UpdateWater();
    UpdateSpatterWaters();
    if (_waterController.IsWon()) {
        engine::Log::Info("Win!");
        // Set before the event goes out, so a tap that arrives while handlers run, or later, is
        // dropped at the top.
        _won = true;
        if (auto* input = _inputController.get()) input->BlockInput(true);
        RaiseGameDidComplete();
        ClearGameDidComplete();
    }
}

void PipesSceneController::UpdateSpatterWaters() {
    engine::Log::Info("PipesSceneController : UpdateSpatterWaters");
    SpatterWaterController* spatter = _spatterWaterController.get();
    PipesBoardController* board = _boardController.get();
    if (!spatter || !board) return;
    // The splashes are taken down and placed anew, so none stays at a side that has closed since.
    spatter->DeactiveAllUsingSpatterWater();
    for (PipesBoardTile* tile : board->Tiles()) {
        if (!tile->IsWatered() || tile->pipeType() == PipeType::Target) continue;
        const engine::Vector3 at = Core::BoardData::PositionForCoords(tile->Coord());
        for (ConnectorPoint side : board->GetFreeConnectors(tile)) {
            // A splash sits halfway between the two cell positions: x values of 1 and 2 give 1.5.
            // The neighbouring coordinate may lie off the board, as only its position is used.
            const engine::Vector3 next = Core::BoardData::PositionForCoords(NeighborCoord(tile->Coord(), side));
            spatter->SpawnSpatterWater({(at.x + next.x) * 0.5f, (at.y + next.y) * 0.5f});
        }
    }
}

void PipesGameFieldParametersGetter::Calculate() {
    engine::Log::Info("Calculate");
    PipesBoardController* board = _boardController.get();
    // Without a board the size is 0 by 0, and the position below comes out at minus half a tile.
    const Core::Coord size = board && board->boardData() ? board->boardData()->BoardSize() : Core::Coord(0, 0);
    const float cols = static_cast<float>(size.col), rows = static_cast<float>(size.row);
    _gameFieldSize = {cols, rows};
    // Here x follows the columns and y the rows, although Coord takes the row first. With 3
    // columns, 2 rows and a tile size of 1 by 1 the result is (1.5 - 0.5, 1 - 0.5) = (1, 0.5).
    _gameFieldPosition = {cols * 0.5f - _boardTileSize.x * 0.5f, rows * 0.5f - _boardTileSize.y * 0.5f};
}

void PipesTutorialParametersGetter::Calculate() {
    PipesBoardController* board = _pipesBoardController.get();
    const std::vector<PipesBoardTile*> tiles = board ? board->Tiles() : std::vector<PipesBoardTile*>{};
    engine::Vector2 position;
    if (tiles.empty()) {
        engine::Log::Error("PipesTutorialParametersGetter : The board has no tiles; the tutorial points at (0, 0)");
    } else {
        size_t index = static_cast<size_t>(_tileIndex);
        // With 9 tiles, 8 is the last valid index. A bad one falls back to the first tile, so the
        // tutorial still gets a position on the board.
        if (_tileIndex < 0 || index >= tiles.size()) {
            engine::Log::Error(engine::Format("Tutorial _tileIndex {0} is out of range from Tiles", _tileIndex));
            index = 0;
        }
        const engine::Vector3 p = tiles[index]->transform()->position();
        position = {p.x, p.y};
    }
    _tutorialParameters = std::make_shared<PipesTutorialParameters>(position);
    _tutorialParameters->SetDelayBeforeStart(0);
}

PipesBoardTile* DebugPipesOnBoard::TileAt(engine::Vector2 worldPoint) const {
    PipesBoardController* board = _boardController.get();
    return board ? board->TileAt(Core::BoardData::CoordFromWorldPosition(worldPoint, 1)) : nullptr;
}

void DebugPipesOnBoard::Update() {
    if (!_enabled) return;
    const bool primary = engine::Input::GetMouseButtonDown(0);
    const bool secondary = engine::Input::GetMouseButtonDown(1);
    if (!primary && !secondary) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vector3 world = camera->ScreenToWorldPoint(engine::Input::mousePosition());
    // The buttons are handled independently: if both go down in one frame, the turn comes first
    // and the change of type second.
    if (primary) TurnTileAt({world.x, world.y});
    if (secondary) ChangeTypeAt({world.x, world.y});
}

bool DebugPipesOnBoard::TurnTileAt(engine::Vector2 worldPoint) {
    PipesBoardTile* tile = TileAt(worldPoint);
    // These are two of the types that the scene's tap callback refuses, so one press cannot turn
    // the same tile through both paths.
    if (!tile || (tile->pipeType() != PipeType::Source && tile->pipeType() != PipeType::Target)) return false;
    tile->Rotate(true);
    return true;
}

bool DebugPipesOnBoard::ChangeTypeAt(engine::Vector2 worldPoint) {
    PipesBoardTile* tile = TileAt(worldPoint);
    if (!tile || tile->pipeType() == PipeType::Cross || !_tilesConfig) return false;
    static constexpr PipeType kCycle[] = {PipeType::RotatableDouble, PipeType::RotatableTriple, PipeType::RotatableCorner,
                                          PipeType::Source,          PipeType::Target,          PipeType::None};
    size_t at = 0;
    while (at < std::size(kCycle) && kCycle[at] != tile->pipeType()) ++at;
    // The remainder closes the cycle: RotatableCorner at 2 leads to Source at 3, and None at 5
    // gives 6 % 6 = 0, the first entry. Cross has no place in the list and is turned away above.
    const PipeType next = kCycle[(at + 1) % std::size(kCycle)];
    const BaseTileConfig* config = _tilesConfig->GetTileConfigByPipeType(next);
    // Tested before Setup, so the tile stays as it is when the next type has no config.
    if (!config) {
        engine::Log::Error(engine::Format("DebugPipesOnBoard : No tile config for {0}", PipeTypeName(next)));
        return false;
    }
    // Keeps the rotation where the new type has it.
    const int rotation = config->FindByRotation(tile->zRotationValue()) ? tile->zRotationValue() : 0;
    // The tile object and its cell stay the same, so its place in the board's list still holds.
    // Setup leaves it dry until the water is next worked out.
    tile->Setup(config, static_cast<float>(rotation), tile->ParentCell());
    return true;
}

bool DebugPipesOnBoard::CreateJsonFile() {
    engine::Log::Info("DebugPipesOnBoard : CreateJsonFile");
    PipesBoardController* board = _boardController.get();
    if (!board || !board->boardData() || !_tilesConfig) {
        engine::Log::Error("DebugPipesOnBoard : No board or tiles config; nothing written");
        return false;
    }
    // The state is taken from the tiles as they now stand, with their present types and turns, not
    // from the level text the board was built from.
    PipesBoardState state(board->boardData()->BoardSize(), board->Tiles(), _tilesConfig);
    // Each entry is checked before anything is written, so one tile without a model stops the
    // whole save instead of leaving a file with a gap in it.
    for (const PipeCfg& cfg : state.PipesCfg())
        if (!_tilesConfig->GetTileConfigByModel(cfg.model)) {
            engine::Log::Error(engine::Format("DebugPipesOnBoard : A {0} tile at rotation {1} has no model; nothing written",
                                              PipeTypeName(cfg.type), cfg.zRotationValue));
            return false;
        }
    return WriteDesignFile("DebugPipesOnBoard", "pipesJson.txt", state.EncodeData());
}

}  // namespace Kestrova::Pipes
