/*
 * Runs a card-matching round, from laying out the board to the last group leaving play. A touch
 * looks up a card, the tap that follows hands it to the scene through a callback, and a routine
 * gathers cards until a group is full and then judges it. Two flags gate that routine: one opens
 * after the opening show, the other is held while a full group is judged. A wait can outlive the
 * board or the cards, so references are tested again after it. The getters at the end give useful
 * values only once the board is set up and shuffled.
 */
#include "pollund/memory/memory_scene.h"

#include <algorithm>

namespace Kestrova {

using engine::Vector2;
using engine::Vector3;

const MemoryLevelsConfig* MemorySceneController::Config() const {
    // The cast yields null both for a missing config and for one of another kind, so one test
    // covers both; the two durations then fall back to 0.
    return dynamic_cast<const MemoryLevelsConfig*>(_levelsConfig.get());
}

float MemorySceneController::GetStartUpShowUpDuration() const {
    const MemoryLevelsConfig* config = Config();
    return config ? config->StartUpShowUpDuration() : 0.0f;
}

float MemorySceneController::ShowWrongSelectedCardDuration() const {
    const MemoryLevelsConfig* config = Config();
    return config ? config->ShowWrongSelectedCardDuration() : 0.0f;
}

engine::Routine MemorySceneController::Run() {
    co_await BaseGameSceneController::Run();
    MemoryBoardController* board = _boardController.get();
    if (!board) {
        engine::Log::Error("MemorySceneController : No board controller");
        co_return;
    }
    if (!Config()) engine::Log::Error("MemorySceneController : The levels config is no MemoryLevelsConfig; no delays");
    // A failed build does not end the routine here: the input is still connected and the load
    // still announced, but the routine then stops before the wait and taps stay disabled.
    const bool built = board->SetupBoard(_levelJson);
    if (auto* input = dynamic_cast<MemoryTilesSelectionController*>(_inputController.get())) {
        // The callback is stored in another component, so it holds a reference it can test instead
        // of a bare this.
        engine::Ref<MemorySceneController> self(this);
        input->Initialize(board, [self](MemoryBoardTile* tile) {
            if (self) self->OnTileTapCallback(tile);
        });
    } else {
        engine::Log::Error("MemorySceneController : No MemoryTilesSelectionController; the cards take no touches");
    }
    board->ShuffleTiles();
    board->ShowBoardTiles(true);
    _enableCardSelections = false;
    RaiseGameDidLoad();
    if (!built) co_return;
    co_await engine::WaitForSeconds(GetStartUpShowUpDuration());
    // The board may have gone during the wait, so the member is read again and the local pointer
    // is not used past this point.
    if (!_boardController) co_return;
    _boardController->ShowBoardTiles(false);
    _enableCardSelections = true;
}

void MemorySceneController::OnTileTapCallback(MemoryBoardTile* tile) {
    if (!tile) return;
    StartRoutine(SelectCardCo(engine::Ref<MemoryBoardTile>(tile)));
}

// _selecting is let go at once while the group is incomplete, but stays true from the last card
// until OnPairCorrect or OnPairWrong clears it, so taps during the wrong-group wait are dropped.
// With groups of 2, the first tap leaves 1 card and returns; the second makes 2 and goes on to the
// judging. The Selected test stops one card from filling its group twice.
engine::Routine MemorySceneController::SelectCardCo(engine::Ref<MemoryBoardTile> selectedTile) {
    MemoryBoardController* board = _boardController.get();
    if (_selecting || !selectedTile || selectedTile->Selected() || !_enableCardSelections || !board) co_return;
    _selecting = true;
    _selectedTiles.push_back(selectedTile.get());
    selectedTile->SetSelected(true);
    if (static_cast<int>(_selectedTiles.size()) < board->TilesInGroupCount()) {
        _selecting = false;
        co_return;
    }
    const int group = _selectedTiles.front()->PairId();
    // Each card is compared with the first one's id: 3 and 3 match, 3 and 5 do not.
    const bool correct = std::all_of(_selectedTiles.begin(), _selectedTiles.end(),
                                     [group](const MemoryBoardTile* t) { return t->PairId() == group; });
    if (correct) {
        OnPairCorrect();
        co_return;
    }
    // The cards may not outlive the wait; keep weak handles across it.
    std::vector<engine::Ref<MemoryBoardTile>> held(_selectedTiles.begin(), _selectedTiles.end());
    co_await engine::WaitForSeconds(ShowWrongSelectedCardDuration());
    // The list is rebuilt from the handles, so OnPairWrong touches only cards that still exist.
    _selectedTiles.clear();
    for (auto& tile : held)
        if (tile) _selectedTiles.push_back(tile.get());
    OnPairWrong();
}

void MemorySceneController::OnPairWrong() {
    for (MemoryBoardTile* tile : _selectedTiles) tile->SetSelected(false);
    // Listeners run before the list is cleared and the flag released, so they can still read the
    // wrong group through selectedTiles().
    PairDidWrong.Invoke();
    _selectedTiles.clear();
    _selecting = false;
}

void MemorySceneController::OnPairCorrect() {
    // The cards leave play first, because the completion check at the end looks for an empty
    // Tiles() list.
    if (auto* board = _boardController.get()) board->DisableTiles(_selectedTiles);
    _selectedTiles.clear();
    _selecting = false;
    CheckForGameComplete();
}

void MemorySceneController::CheckForGameComplete() {
    MemoryBoardController* board = _boardController.get();
    if (!board || !board->Tiles().empty()) return;
    engine::Log::Info("game complete");
    RaiseGameDidComplete();
}

std::vector<Vector2> MemorySceneController::GetTilesPositionsById(int tileId) const {
    std::vector<Vector2> out;
    if (auto* board = _boardController.get())
        for (MemoryBoardTile* tile : board->Tiles())
            if (tile->PairId() == tileId) {
                Vector3 p = tile->transform()->position();
                out.push_back({p.x, p.y});
            }
    return out;
}

void MemoryTilesSelectionController::Initialize(MemoryBoardController* boardController,
                                                std::function<void(MemoryBoardTile*)> onTileTapCallback) {
    _boardController = boardController;
    _onTileTapCallback = std::move(onTileTapCallback);
    _selectedTile = nullptr;
    if (!_gesturesDetector.get()) _gesturesDetector = GetComponent<IGesturesDetector>();
    if (auto* detector = _gesturesDetector.get())
        detector->SetDelegate(this);
    else
        engine::Log::Error("MemoryTilesSelectionController : No gestures detector on the object");
}

void MemoryTilesSelectionController::TouchStarted(Sender*, Vector3 touchWorldPos) {
    MemoryBoardController* board = _boardController.get();
    // The card is fixed when the touch starts, and a later tap reports this one wherever the
    // finger is by then. Null is stored when no card is found, so that tap does nothing.
    _selectedTile = board ? board->TileAt(BoardData::CoordFromWorldPosition({touchWorldPos.x, touchWorldPos.y}, 1))
                          : nullptr;
    if (_selectedTile) CardDidTapped.Invoke();
}

void MemoryTilesSelectionController::TapWasDetected(Sender*) {
    if (auto* tile = _selectedTile.get(); tile && _onTileTapCallback) _onTileTapCallback(tile);
}

void MemoryTilesSelectionController::TouchFinished(Sender*, Vector3) { _selectedTile = nullptr; }

void MemoryGameFieldParametersGetter::Calculate() {
    auto* board = _boardController.get();
    if (!board) {
        engine::Log::Error("MemoryGameFieldParametersGetter : No board controller");
        return;
    }
    _gameFieldSize = board->BoardSize();
    _gameFieldPosition = board->CentrPosition();
}

void MemoryTutorialParametersGetter::Calculate() {
    auto* scene = _memorySceneController.get();
    // A missing scene gives an empty list and ends in the branch below, so scene is not null where
    // the record is made.
    std::vector<Vector2> positions = scene ? scene->GetTilesPositionsById(0) : std::vector<Vector2>{};
    if (positions.size() < 2) {
        engine::Log::Warning("MemoryTutorialParametersGetter : Fewer than two cards in group 0; no tutorial record");
        _tutorialParameters = nullptr;
        return;
    }
    auto record = std::make_shared<MemoryTutorialParameters>(positions[0], positions[1]);
    record->SetDelayBeforeStart(scene->StartUpShowUpDuration());
    _tutorialParameters = record;
}

}  // namespace Kestrova
