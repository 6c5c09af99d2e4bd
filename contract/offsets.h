#pragma once
// Screen offsets (pixels) the shell reserves for its toolbars, and the record it hands a loader.

#include <memory>

namespace Kestrova {

class IOffsetContainer {
public:
    virtual ~IOffsetContainer() = default;
    // The top offset is taller when the game shows a turns counter.
    virtual float GetTopOffsetPix(bool logicGameIsHaveTurns) = 0;
    virtual float GetBottomOffsetPix() = 0;
    virtual float GetLeftOffsetPix() = 0;
    virtual float GetRightOffsetPix() = 0;
};

// What the shell hands a loader: the level index within the kind and the offsets. Without a
// container the offsets come from the debug fields.
class CommonInputLogicGameData : public IOffsetContainer {
public:
    CommonInputLogicGameData() = default;
    CommonInputLogicGameData(int index, std::shared_ptr<IOffsetContainer> offsetContainer)
        : _index(index), _iOffsetContainer(std::move(offsetContainer)) {}

    int Index() const { return _index; }
    const std::shared_ptr<IOffsetContainer>& OffsetContainer() const { return _iOffsetContainer; }

    float GetTopOffsetPix(bool logicGameIsHaveTurns) override;
    float GetBottomOffsetPix() override;
    float GetLeftOffsetPix() override;
    float GetRightOffsetPix() override;

    // Editor-set; used only without a container.
    float _debugTopOffset = 0;
    float _debugTurnsTopOffset = 0;
    float _debugBottomOffset = 0;
    float _debugLeftOffset = 0;
    float _debugRightOffset = 0;

private:
    int _index = 0;
    std::shared_ptr<IOffsetContainer> _iOffsetContainer;
};

}  // namespace Kestrova
