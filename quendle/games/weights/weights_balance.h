#pragma once
// The visible balance: two pans that stack stones in columns and glide to where the beam's
// pivots are, the beam that turns a step per frame, its invisible copy that jumps to the angle at
// once, and the scaler that fits the model to the screen.
//
// A pan's weight is summed from the stones its places hold each time one arrives or leaves, so
// it never drifts from what lies on it. Motion is stepped per frame, not per second.

#include <vector>

#include "engine/core/engine.h"
#include "quendle/framework/game_field.h"
#include "quendle/framework/place_panel.h"
#include "quendle/games/weights/weights_item_place.h"

namespace GameScripts {
class CameraCalculator;
}

namespace GameScripts::Weights {

class WeightsItem;

class WeightsPlaceContainer : public AbstractPlaceContainer {
public:
    // Collects the places already below the pan, measures the pan and sets the columns up; also
    // done by the first stone laid on the pan, which may come before the pan's first frame.
    void Start() override;
    void Prepare();
    void Update() override;
    void OnDestroy() override;

    // Into the first empty place, else into a new place on top of the next column.
    void TryPlaceItemInFirstEmptyPlace(IItem* item) override;
    // One step towards TargetPos; lands on it within 0.1 units.
    void Animate();
    void RefreshWeight();

    float WeightsInThisContainer() const { return _weightsInThisContainer; }
    // The stones lying on the pan, in place order.
    std::vector<WeightsItem*> Stones() const;
    engine::Vector3 DefaultPosition() const { return _defaultPosition; }
    void SetDefaultPosition(engine::Vector3 position) { _defaultPosition = position; }
    engine::Vector3 TargetPos() const { return _targetPos; }
    void SetTargetPos(engine::Vector3 position) { _targetPos = position; }
    bool IsAnimating() const { return _isAnimating; }
    void SetIsAnimating(bool animating) { _isAnimating = animating; }
    float AnimationStep() const { return _animationStep; }
    int ColumnCount() const { return static_cast<int>(_columnTopPoint.size()); }
    const std::vector<std::vector<engine::Ref<WeightsItemPlace>>>& columns() const { return _columns; }
    float halfHeight() const { return _halfHeight; }
    float ColumnTop(int column) const { return _columnTopPoint[static_cast<size_t>(column)].y; }

    engine::Event<> OnWeightChanged;

    // Editor-set.
    engine::Template _placePrefab;
    float _animationStep = 0.05f;
    // Stone columns on the pan; at least 1.
    int _scalePlacesInARow = 2;
    float _scalePlacesInARowPadding = 0;
    float _bottomColumnTopPointOffset = 0;

private:
    struct Wiring {
        engine::Ref<WeightsItemPlace> place;
        int placed = 0;
        int removed = 0;
    };

    void Subscribe(WeightsItemPlace* place);
    void ItemPlaced(IItem* item);
    void ItemRemoved(IItem* item);
    void WeightChanged();
    // The local position of a place at the top of `column` for `stone`, by the column formula.
    engine::Vector3 ColumnPosition(const WeightsItemPlace* place, int column) const;
    void SetPlacePosition(WeightsItemPlace* place, const WeightsItem* stone);
    void CorrectPlacesPosition();
    void LayOutColumn(size_t column, bool skipEmpty);
    void RefeshColumnsTopPoints();
    static void Swap(std::vector<engine::InterfaceRef<IItemPlace>>& list, size_t a, size_t b);
    float Recount() const;

    bool _prepared = false;
    float _weightsInThisContainer = 0;
    engine::Vector3 _defaultPosition;
    engine::Vector3 _targetPos;
    bool _isAnimating = false;
    float _halfHeight = 0;
    int _currentColumn = 0;
    std::vector<std::vector<engine::Ref<WeightsItemPlace>>> _columns;
    std::vector<engine::Vector2> _columnTopPoint;
    std::vector<Wiring> _wiring;
};

// The visible beam.
class WeightsRotatingPart : public engine::Component {
public:
    void Update() override;
    // Turns towards TargetRotation by at most _rotationStep degrees.
    virtual void Animate();

    bool IsAnimating() const { return _isAnimating; }
    void SetIsAnimating(bool animating) { _isAnimating = animating; }
    engine::Quaternion TargetRotation() const { return _targetRotation; }
    void SetTargetRotation(engine::Quaternion rotation) { _targetRotation = rotation; }

    // Editor-set: degrees per frame.
    float _rotationStep = 1;

private:
    bool _isAnimating = false;
    engine::Quaternion _targetRotation;
};

// The invisible copy of the beam: it takes the angle at once, and its pivots tell the pans where
// to hang.
class WeightsRotatingPartInvisible : public WeightsRotatingPart {
public:
    void Update() override {}
    void SetToTargetRotation(engine::Quaternion rotation);

    engine::Transform* LeftPivot() const { return _leftPivot.get(); }
    engine::Transform* RightPivot() const { return _rightPivot.get(); }
    engine::Transform* LeftPivotFixer() const { return _leftPivotFixer.get(); }
    engine::Transform* RightPivotFixer() const { return _rightPivotFixer.get(); }

    // Editor-set.
    engine::Ref<engine::Transform> _leftPivot;
    engine::Ref<engine::Transform> _rightPivot;
    engine::Ref<engine::Transform> _leftPivotFixer;
    engine::Ref<engine::Transform> _rightPivotFixer;
};

// Fits the balance model (measured by its box collider) into the game field that the shell fits
// its camera to, once, then drops the collider: the model and the stones keep one proportion on
// every screen. It fits when the model is activated with the controller, so that the pans have
// their final scale before the first stone is laid on them.
class WeightsScaler : public engine::Component {
public:
    void Awake() override;

    // Editor-set.
    engine::Ref<BaseGameFieldParametersGetter> _fieldParameters;
};

}  // namespace GameScripts::Weights
