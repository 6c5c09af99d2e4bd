#pragma once
// The interfaces through which the shell loads a puzzle kind and drives the loaded game.

#include <functional>
#include <memory>
#include <string_view>

#include "contract/interface_ref.h"
#include "contract/offsets.h"
#include "contract/records.h"
#include "contract/tutorial_parameters.h"
#include "engine/core/engine.h"

namespace engine {
class CanvasScaler;
}

namespace Kestrova {

class ILogicGameAdapter;
class BaseCameraController;

using LogicGameAdapterRef = InterfaceRef<ILogicGameAdapter>;
using LoadingFinishCallback = std::function<void(LogicGameAdapterRef)>;

// A kind's loader asset. Calls back exactly once: with the adapter when the game's board is
// built and its scene is loaded, or with an empty adapter (inside the call) when the level
// cannot be loaded at all, e.g. an index outside the kind's levels.
class ILogicGameLoader {
public:
    virtual ~ILogicGameLoader() = default;
    virtual void LoadLogicGame(std::shared_ptr<CommonInputLogicGameData> commonInputLogicGameData,
                               LoadingFinishCallback loadingFinishCallback) = 0;
};

// A kind's data-getter asset.
class ICommonDataGetterOfLogicGameType {
public:
    virtual ~ICommonDataGetterOfLogicGameType() = default;
    virtual CommonLogicGameTypeData GetCommonLogicGameTypeData() = 0;
};

class IMainCommandsHandler {
public:
    virtual ~IMainCommandsHandler() = default;
    virtual void HideBottomGameDraggableElements() = 0;
    // World y of the panel's centre.
    virtual void SetYPositionBottomGameDraggableElementsPanel(float yPosition) = 0;
    // Runs the game's own tutorial and answers true, or answers false at once without one.
    virtual void StartTutorialIfExist(std::function<void(bool)> tutorialFinishCallback) = 0;
};

class ITutorialParametersGetter {
public:
    virtual ~ITutorialParametersGetter() = default;

    // The game's record; null when it has none.
    virtual std::shared_ptr<TutorialParameters> GetTutorialParametersRecord() = 0;

    // The record as T; null when the game has none, and null with an error logged when the game
    // holds a record of another type.
    template <class T>
    std::shared_ptr<T> GetTutorialParameters() {
        static_assert(std::is_base_of_v<TutorialParameters, T>);
        std::shared_ptr<TutorialParameters> held = GetTutorialParametersRecord();
        if (!held) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(held);
        if (!typed) LogWrongTutorialType();
        return typed;
    }

private:
    static void LogWrongTutorialType();
};

// The loaded game as the shell sees it.
class ILogicGameAdapter : public IMainCommandsHandler, public ITutorialParametersGetter {
public:
    using ItemHandler = std::function<void(const PickedItemData&)>;

    // Subscriptions return a token for the matching unsubscribe; an empty handler gives 0.
    virtual int SubscribeItemDidPicked(ItemHandler handler) = 0;
    virtual void UnsubscribeItemDidPicked(int token) = 0;
    virtual int SubscribeItemDidDropped(ItemHandler handler) = 0;
    virtual void UnsubscribeItemDidDropped(int token) = 0;
    // World units of the game's scene; the position is the field's centre.
    virtual engine::Vector2 GetGameFieldSize() = 0;
    virtual engine::Vector2 GetGameFieldPosition() = 0;
    virtual float GetBottomGameDraggableElementsPanelHeightInUnits() = 0;
    // True when the shell must reserve the taller top offset for a turns counter.
    virtual bool GameHaveTurns() = 0;
};

class IInputBlocker {
public:
    virtual ~IInputBlocker() = default;
    virtual void BlockInput(bool block) = 0;
};

class ICameraController {
public:
    virtual ~ICameraController() = default;
    virtual BaseCameraController& Prepare(engine::CanvasScaler* canvasScaler,
                                          engine::Vector2 sizeOfCentralizedObject,
                                          engine::Vector2 positionOfCentralizedObject) = 0;
    virtual void Setup(std::function<void()> setupFinishCallback = {}) = 0;
};

}  // namespace Kestrova
