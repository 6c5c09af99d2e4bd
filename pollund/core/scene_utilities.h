#pragma once
// Small scene helpers of the Pollund kinds: sound cues, a pool of water-spatter effects, a
// line drawer and a board camera fit.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/game_event.h"
#include "engine/core/engine.h"
#include "pollund/core/board_data.h"

namespace engine {
class Camera;
class LineRenderer;
}  // namespace engine

namespace Kestrova {

namespace DebugTools {
// Developer switches of a kind; none yet.
class DebugConfig {};
}  // namespace DebugTools

// Fires the tap and untap cue channels, each with true, when set.
class SoundEventsSender : public engine::Component {
public:
    void SendTapSoundEvent();
    void SendUnTapSoundEvent();

    std::shared_ptr<Runtime::Managers::Events::BoolGameEvent> _tapSoundEvent;
    std::shared_ptr<Runtime::Managers::Events::BoolGameEvent> _untapSoundEvent;
};

// Effects are reused: freed ones wait inactive in the free list and are never destroyed.
class SpatterWaterController : public engine::Component {
public:
    // The last free effect, or a new one from the template under the container, at (x, y, 0).
    void SpawnSpatterWater(engine::Vector2 position);
    // Frees the first in-use effect exactly at the position; none there is ignored.
    void DeactiveSpatterWater(engine::Vector2 position);
    void DeactiveAllUsingSpatterWater();

    size_t freeCount() const { return _freeSpatterWaters.size(); }
    size_t usingCount() const { return _usingSpatterWaters.size(); }

    engine::Ref<engine::Transform> _spatterWatersContainer;
    engine::Template _spatterWaterTemplate;

private:
    std::vector<engine::Ref<engine::GameObject>> _freeSpatterWaters;
    std::vector<engine::Ref<engine::GameObject>> _usingSpatterWaters;
};

class CustomLineDrawer {
public:
    // A new object at `start`, under `parent` (and so in its scene), with a world-space line
    // from start to end.
    static engine::LineRenderer* DrawLine(engine::Transform* parent, engine::Vector3 start, engine::Vector3 end,
                                          engine::Color color, float lineWidth, int sortingOrder);
};

// Writes a design tool's output file into the persistent data folder, creating the folder when
// it is missing; false (logged with the owner's name) when the file cannot be written.
bool WriteDesignFile(std::string_view owner, const std::string& fileName, const std::string& text);

class CamAdjustmentsForBoard {
public:
    // Positions, zooms, then positions again so the board fits between the offsets (pixels).
    void AdjustCamera(engine::Camera* camera, Core::Coord boardSize, float topOffset, float bottomOffset);

private:
    void Position(float topOffset, float bottomOffset);

    engine::Camera* _cam = nullptr;
    Core::Coord _boardSize;
};

}  // namespace Kestrova
