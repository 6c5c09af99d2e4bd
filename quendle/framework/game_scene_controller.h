#pragma once
// The bridge between a kind's scene and the shell's game screen. On its first frame it finds the
// scene's (inactive) game controller, waits for the family's start-up, sets the controller up and
// activates it. It fires the channels the game screen listens to: completion and the counters.

#include <memory>

#include "contract/game_events.h"
#include "core/events/game_event.h"
#include "engine/core/engine.h"

namespace GameScripts {

namespace Abstractions {
class AbstractGameController;
}

class GameSceneController : public engine::Component {
public:
    using BoolGameEvent = Kestrova::Runtime::Managers::Events::BoolGameEvent;
    using IntGameEvent = Kestrova::Runtime::Managers::Events::IntGameEvent;

    // Editor-set: the shared channels (UseSharedChannels sets them all).
    std::shared_ptr<BoolGameEvent> _gameCompletedEvent;
    std::shared_ptr<IntGameEvent> _differencesCountOnChangedEvent;
    std::shared_ptr<IntGameEvent> _sticksCountOnChanged;
    std::shared_ptr<IntGameEvent> _squaresCountOnChanged;
    std::shared_ptr<IntGameEvent> _remainingTurnsOnChanged;
    std::shared_ptr<Kestrova::SticksGameTypeEvent> _sticksGameTypeEvent;

    void UseSharedChannels();

    void Start() override;

    // A channel that is not set is skipped with an error line.
    void FireGameCompletedEvent(bool success);
    void FireDifferencesCountOnChangedEvent(int count);
    void FireSticksCountOnChanged(int count);
    void FireSquaresCountOnChanged(int count);
    void FireRemainingTurnsOnChanged(int count);
    void FireSticksGameTypeEvent(Kestrova::SticksGameType sticksGameType);
    void OnUIButtonTapped(Kestrova::UIButtonType uIButtonType);

    Abstractions::AbstractGameController* gameController() const { return _abstractGameController.get(); }

private:
    engine::Routine Run();

    engine::Ref<Abstractions::AbstractGameController> _abstractGameController;
};

}  // namespace GameScripts
