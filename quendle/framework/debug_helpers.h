#pragma once
// The family's remaining utilities: whether the pointer is over UI, development markers, UI
// hierarchy helpers and sprite bounds, part positions and the random-difficulty asset.

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/utils/view_extensions.h"
#include "engine/core/engine.h"
#include "quendle/framework/level_routing.h"

namespace GameScripts {

class EventSystemsHelper {
public:
    // The pointer (the mouse, which the first touch drives) is over a UI element of any loaded
    // scene; false without an event system.
    static bool IsPointerOverUIObject();
};

class DebugHelper {
public:
    // Small coloured squares at world points, under the object "DebugPointsParent".
    class Points {
    public:
        static engine::GameObject* CreatePoint(engine::Vector2 position, engine::Color color);
        static engine::GameObject* CreatePointWithParams(engine::Vector2 position, float sizeScale, engine::Color color,
                                                        int sortingOrder);
        // Destroys the markers made so far.
        static void ClearPoints();
    };
};

// Records the world positions of its parts at start and on request.
class AscyParts : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> ascyParts;
    std::vector<engine::Vector3> PartsInitPositions;
    void Start() override { SetInitPos(); }
    void SetInitPos();
};

struct RandomDifficultiesSO {
    struct TypeConfig {
        LevelTypes type = LevelTypes::Weights;
        int maxDifficulty = 1;
    };
    std::vector<TypeConfig> typeConfigs;
};
void from_json(const nlohmann::json& j, RandomDifficultiesSO& so);

}  // namespace GameScripts

namespace Extensions {

class TransformExtensions : public Kestrova::Runtime::Extensions::UiTransformExtensions {
public:
    // The rectangle (centre x, y; width, height) covering the sprite renderers of source and its
    // active descendants, less those on excluded transforms; none when no renderer is left.
    static std::optional<engine::Rect> CalculateSpriteGraphicsBoundsOnChilds(
        const engine::Transform* source, const std::vector<const engine::Transform*>* excludeTransforms);
};

}  // namespace Extensions
