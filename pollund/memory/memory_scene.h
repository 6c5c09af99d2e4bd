#pragma once
// The memory kind's scene side: the selection and judging of groups, the touch input and the
// field and tutorial getters.

#include <functional>
#include <vector>

#include "contract/input/input_controllers.h"
#include "core/events/callback.h"
#include "pollund/core/game_scene.h"
#include "pollund/memory/memory_board.h"

namespace Kestrova {

class MemorySceneController : public BaseGameSceneController, public GameCommonEvents {
public:
    // Starts the selection routine for the card.
    void OnTileTapCallback(MemoryBoardTile* tile);
    // End a judged group.
    void OnPairCorrect();
    void OnPairWrong();
    // Logs "game complete" and raises GameDidComplete when no card is left in play.
    void CheckForGameComplete();
    // World positions of the cards in play of group `tileId`, in creation order.
    std::vector<engine::Vector2> GetTilesPositionsById(int tileId) const;
    float GetStartUpShowUpDuration() const;
    float StartUpShowUpDuration() const { return GetStartUpShowUpDuration(); }

    bool selecting() const { return _selecting; }
    bool cardSelectionsEnabled() const { return _enableCardSelections; }
    const std::vector<MemoryBoardTile*>& selectedTiles() const { return _selectedTiles; }

    // Raised when a wrong group has turned back.
    Callback<> PairDidWrong;
    // Editor-set.
    engine::Ref<MemoryBoardController> _boardController;

protected:
    // The base routine, the board, the input, the shuffle and the opening show.
    engine::Routine Run() override;

private:
    engine::Routine SelectCardCo(engine::Ref<MemoryBoardTile> selectedTile);
    float ShowWrongSelectedCardDuration() const;
    const MemoryLevelsConfig* Config() const;

    std::vector<MemoryBoardTile*> _selectedTiles;
    bool _selecting = false;
    bool _enableCardSelections = false;
};

class MemoryTilesSelectionController : public LogicGameInputController {
public:
    // Stores both and becomes the delegate of the detector on this object.
    void Initialize(MemoryBoardController* boardController, std::function<void(MemoryBoardTile*)> onTileTapCallback);

    void SwipeWasDetected(Sender*) override {}
    void TapWasDetected(Sender* sender) override;
    void TouchStarted(Sender* sender, engine::Vector3 touchWorldPos) override;
    void TouchMoved(Sender*, engine::Vector3) override {}
    void TouchFinished(Sender* sender, engine::Vector3 touchWorldPos) override;

    MemoryBoardTile* selectedTile() const { return _selectedTile.get(); }

    // Raised when a touch starts on a card in play.
    Callback<> CardDidTapped;

private:
    engine::Ref<MemoryBoardController> _boardController;
    engine::Ref<MemoryBoardTile> _selectedTile;
    std::function<void(MemoryBoardTile*)> _onTileTapCallback;
};

class MemoryGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    // The board's grid size and centre.
    void Calculate() override;

    engine::Ref<MemoryBoardController> _boardController;
};

class MemoryTutorialParametersGetter : public BaseTutorialParametersGetter {
public:
    // The first two group-0 cards; no record (logged) with fewer than two.
    void Calculate() override;

    engine::Ref<MemorySceneController> _memorySceneController;
};

}  // namespace Kestrova
