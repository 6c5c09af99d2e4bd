#pragma once
// The view of one unblock block and the presenter that joins the views to the level model.
//
// While a finger drags a block, its visual follows along the block's axis between the limits the
// presenter found at the drag's start; its body (the block's true place) steps one cell whenever
// the visual leads it by half a cell and the model grants the step. When the finger lifts, the
// visual snaps onto the body.

#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/event_handlers.h"
#include "quendle/framework/game_field.h"
#include "quendle/games/unblock/unblock_level.h"

namespace engine {
class SpriteRenderer;
struct Sprite;
}  // namespace engine

namespace GameScripts::Unblock {
class UnblockExit;
}

namespace GameScripts::Unblock::UnblockMVP {

class UnblockItemView : public engine::Component,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IPointerDownHandler,
                        public engine::IEndDragHandler {
public:
    using StepRequest = std::function<bool(int row, int column, int size)>;
    using GetMoveBound = std::function<float(UnblockItemView*)>;

    int Row = 0, Column = 0, Size = 2;
    int DefaultRow = 0, DefaultColumn = 0;
    engine::Vector3 DefaultPos;
    bool IsDisabled = false;
    bool IsVertical = false;
    StepRequest MovingLeft, MovingRight, MovingDown, MovingUp;
    // Declared for listeners; nothing raises it.
    engine::Event<UnblockItemView*> MoveDidEnded;
    GetMoveBound GetTopMoveBound, GetBottomMoveBound, GetRightMoveBound, GetLeftMoveBound;

    // Editor-set.
    engine::Ref<engine::Transform> _visual;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    std::vector<std::shared_ptr<engine::Sprite>> _sprites;
    // Distance between neighbouring cells; set by the block spawner.
    engine::Vector2 _cellPitch{1, 1};

    void Start() override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    // The body one cell on; called by the presenter when the model announces this block's step.
    void ApplyMovement(MovementDirection direction);
    // Back to the spawn cell: block object, body and visual where they were made, not disabled.
    void Reset();
    void OnLevelComplete();
    bool TryToMoveLeft();
    bool TryToMoveRight();
    bool TryToMoveDown();
    bool TryToMoveUp();

    engine::Transform* Visual() const { return _visual.get(); }
    engine::Transform* BlockObject() const;
    engine::Vector3 BodyPosition() const { return transform()->position(); }
    // A cube a tenth of a unit wide at (x, y, 0), for looking at thresholds while debugging.
    engine::GameObject* CreatePoint(float x, float y);

private:
    void UpdateTresholds();
    engine::Vector2 calculateMovePointByBounds(engine::Vector2 pointer) const;
    float Half(bool vertical) const;
    bool Ask(const StepRequest& request);

    engine::Vector3 _targetPos;
    engine::Vector3 _parPos;
    engine::Vector3 _startMovePos;
    engine::Vector3 _bodyLocal, _visualLocal;
    bool _spawnKept = false;
    float _swipeModelTresholdModifierOfSize = 0.5f;
    float _realSwipeModelTreshold = 0.5f;
    float _minY = 0, _maxY = 0, _minX = 0, _maxX = 0;
    float _topDynamicSwipeTreshold = 0, _bottomDynamicSwipeTreshold = 0;
    float _rightDynamicSwipeTreshold = 0, _leftDynamicSwipeTreshold = 0;
    int _prevDiscreteMoveStep = 0, _currentDiscreteMoveStep = 0;
    bool _dragging = false;
    // The pointer whose drag moves the block; the others' drags pass it by.
    int _dragPointer = 0;
    std::vector<engine::Ref<engine::GameObject>> _debugThresholdsPoints;
};

class UnblockItemPresenter {
public:
    UnblockItemPresenter(IGameFieldParametersGetter* field, std::vector<engine::Ref<UnblockItemView>> views,
                         UnblockExit* exit, UnblockLevelModel* model, engine::Vector2 cellPitch);
    // Its subscriptions and the blocks' bound queries end with it.
    ~UnblockItemPresenter();
    UnblockItemPresenter(const UnblockItemPresenter&) = delete;
    UnblockItemPresenter& operator=(const UnblockItemPresenter&) = delete;

    float GetTopMoveBoundForBlock(UnblockItemView* view);
    float GetBottomMoveBoundForBlock(UnblockItemView* view);
    float GetRightMoveBoundForBlock(UnblockItemView* view);
    float GetLeftMoveBoundForBlock(UnblockItemView* view);
    // Whether some block other than `except` covers the point; every collider there is checked.
    bool CheckBlockExistOnPoint(float x, float y, const UnblockItemView* except = nullptr) const;

    void MoveViewDown(int row, int column);
    void MoveViewUp(int row, int column);
    void MoveViewLeft(int row, int column);
    void MoveViewRight(int row, int column);
    void Unsubscribe();

private:
    void MoveView(int row, int column, MovementDirection direction, const char* line);

    std::vector<engine::Ref<UnblockItemView>> _itemViews;
    UnblockLevelModel* _levelModel = nullptr;
    engine::Vector2 _size;
    int _exitRow = -1, _exitColumn = -1;
    float _leftLevelBound = 0, _bottomLevelBound = 0, _rightLevelBound = 0, _topLevelBound = 0;
    std::vector<int> _winTokens;
    int _movedDown = 0, _movedUp = 0, _movedLeft = 0, _movedRight = 0;
};

}  // namespace GameScripts::Unblock::UnblockMVP
