#pragma once
// The tubes of a ball-sort level: their configuration, their layout in one or two rows, and the
// manager that builds tubes and balls from the level record, keeps the selection and runs the
// timed transfer of balls between tubes.
//
//   manager->Lvl = level;
//   manager->Initialize();                    // tubes, balls and the slot pool
//   manager->OnSwitched.Add(...);             // after every ball placed
//   manager->Discard(); manager->Initialize(); // a restart

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "quendle/framework/object_pool.h"
#include "quendle/games/sort/sort_level.h"
#include "quendle/games/sort/sort_pieces.h"

namespace GameScripts {
class CameraCalculator;
}

namespace GameScripts::Sort {

// "Sort/SortPlaceContainerDataSO":
//   {"containerPrefab": "SortTube", "itemPrefab": "SortBall", "placePrefab": "SortBallPlace",
//    "sprite": "Sort/tube", "spriteBorder": [24, 24, 24, 24], "xPadding": 0.2, "yPadding": 0.5}
struct SortPlaceContainerDataSO {
    static constexpr const char* c_path = "Sort/SortPlaceContainerDataSO";

    engine::Template containerPrefab;
    engine::Template itemPrefab;
    engine::Template placePrefab;
    // Drawn nine-sliced; left, bottom, right, top in pixels.
    std::string sprite;
    engine::Vector4 spriteBorder;
    float xPadding = 0.2f;
    float yPadding = 0.5f;

    // The tube picture with its slicing border; null without one.
    engine::SpritePtr Sprite() const;
};
void from_json(const nlohmann::json& j, SortPlaceContainerDataSO& data);

// Makes one tube per entry of the level, one common width filling the safe-area width and
// fitting the game area's height, in one row of up to four, else two rows.
class SortPlaceContainerSpawner {
public:
    static constexpr int c_maxRowLength = 4;
    static constexpr int c_maxReductions = 500;
    static constexpr float c_reductionStep = 0.02f;

    SortPlaceContainerSpawner(const SortPlaceContainerDataSO& data, const SortLevelJSON& lvl,
                              const CameraCalculator& cameraCalculator, engine::Transform* parent);

    std::vector<engine::Ref<SortPlaceContainer>> PlaceContainers;
    float GlassWidth() const { return _glassWidth; }
    int LowerRowLength() const { return _maxLength; }
    int UpperRowLength() const { return _secondLength; }

private:
    void SetColliderAndRendererSize(int capacity);
    void SetPositions();

    engine::SpritePtr _sprite;
    float _glassWidth = 0;
    float _xPadding = 0;
    int _maxLength = c_maxRowLength;
    int _secondLength = 0;
    int _lvlBallsLength = 0;
    float _srHeight = 0;
};

class SortPlaceContainerManager : public engine::Component {
public:
    static constexpr int c_poolSize = 30;
    static constexpr engine::Color c_chosenColor{0.5f, 0.5f, 0.5f, 1};

    engine::Event<> OnSwitched;
    SortLevelJSON Lvl;

    // Editor-set.
    std::shared_ptr<const SortPlaceContainerDataSO> _data;
    engine::Ref<CameraCalculator> _cameraCalculator;

    // Builds tubes and balls from Lvl. A layout that leaves the tubes no width is logged and
    // builds nothing.
    void Initialize();
    // Ends the current build: a running transfer stops, the selection is cleared, slots go back to
    // the pool and the tubes and balls are destroyed.
    void Discard();

    void ContainerClicked(SortPlaceContainer* tube);
    void AddToChosenContainers(SortPlaceContainer* tube);
    void ClearChosenContainers();
    void DropBallsAndClearChosenContainers();
    void ClearColors();
    engine::Routine PlaceItemsFromContainerToContainer(engine::Ref<SortPlaceContainer> from,
                                                       engine::Ref<SortPlaceContainer> to);
    void InvokeOnSwitched();
    static engine::Color GetBallColor(int representation);

    std::vector<SortPlaceContainer*> PlaceContainers() const;
    // The balls of the current build, in creation order.
    std::vector<SortItem*> AllSortItems() const;
    std::vector<engine::GameObject*> GetBottomContainers() const;
    engine::Vector2 ColliderContainerSize() const;
    engine::Vector2 SpriteContainerSize() const;
    float XPadding() const { return _data ? _data->xPadding : 0.0f; }

    // State, for tests.
    SortPlaceContainer* chosenContainer() const { return _chosenContainer.get(); }
    const std::vector<engine::Ref<SortItem>>& selectedItems() const { return _selectedItems; }
    int selectedRepresentation() const { return _selectedRepresentation; }
    bool clickIsPossible() const { return _clickIsPossible; }
    ObjectPooler* pool() const { return _objPooler.get(); }
    float glassWidth() const { return _glassWidth; }

private:
    struct TubeWiring {
        engine::Ref<SortPlaceContainer> tube;
        int clicked = 0, placed = 0;
    };

    void BuildBalls();

    std::vector<TubeWiring> _tubes;
    engine::Ref<SortPlaceContainer> _chosenContainer;
    std::shared_ptr<ObjectPooler> _objPooler;
    engine::Ref<engine::GameObject> _poolRoot;
    std::vector<engine::Ref<SortItem>> _allSortItems;
    std::vector<engine::Ref<SortItem>> _selectedItems;
    engine::Ref<SortPlaceContainer> _clickedContainer;
    // The ball of the running transfer between its lift off and its landing.
    engine::Ref<SortItem> _movingItem;
    int _selectedRepresentation = -1;
    bool _clickIsPossible = true;
    engine::RoutineHandle _transfer;
    float _glassWidth = 0;
};

}  // namespace GameScripts::Sort
