#pragma once
// The untangle game: points joined by lines, dragged until no line crosses another. The win is
// tested at the end of every drag and when a point that moved comes to rest; it holds when every
// point is at rest, no line meets another but at a shared point and no line runs through a point
// as it is drawn.

#include <memory>
#include <vector>

#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/level_steps.h"
#include "quendle/games/untangle/untangle_field.h"
#include "quendle/games/untangle/untangle_level.h"

namespace GameScripts::Untangle {

inline constexpr const char* kUntangleScene = "GameUntangle";
inline constexpr const char* kUntanglePoint = "UntanglePoint";
inline constexpr const char* kUntangleCell = "UntangleCell";
inline constexpr const char* kUntangleConnectionStart = "UntangleConnectionStart";
inline constexpr const char* kUntangleConnectionEnd = "UntangleConnectionEnd";
inline constexpr const char* kUntangleArrow = "UntangleArrow";

// Puts every point back where it stood when the level was built.
class UntangleDiscard : public AbstractDiscard {
public:
    explicit UntangleDiscard(std::vector<engine::Ref<engine::GameObject>> points);
    void DiscardLevel() override;

private:
    std::vector<engine::Ref<engine::GameObject>> _points;
    std::vector<engine::Vector3> _positions;
};

class UntangleGameController : public Abstractions::AbstractGameController {
public:
    static constexpr float c_tutorialDelay = 0.8f;

    void Start() override;
    void Tutorial() override;
    void LateUpdate() override;
    bool CheckForMatch() override;
    engine::Routine LevelComplete() override;
    void DisableRaycastTarget() override {}
    void DisableItems() override;
    void OnDestroy() override;

    const UntangleLevelJSONNew& level() const { return _level; }
    const std::vector<engine::Ref<LineCollision>>& lineColliders() const { return _lineColliders; }
    std::vector<UntangleItem*> items() const;

    // Editor-set.
    engine::Ref<UntangleItemSpawnerNonRandom> _itemSpawnerNonRandom;

private:
    struct PointWiring {
        engine::Ref<UntangleItem> point;
        int dropped = 0;
        int stopped = 0;
    };
    void Unwire();
    std::vector<LineCollision*> Lines() const;
    std::vector<engine::Transform*> Points() const;

    UntangleLevelJSONNew _level;
    std::vector<engine::Ref<LineCollision>> _lineColliders;
    std::vector<engine::Ref<UntangleItem>> _items;
    std::vector<PointWiring> _wiring;
};

}  // namespace GameScripts::Untangle
