#pragma once
// A horizontal carousel: one item rests in the middle, full size and opaque; its neighbours
// wait at a left and a right position, smaller and fainter. The user drags the middle item
// sideways; on release the carousel snaps back or shifts by one item and reports the new
// selection.
//
//   carousel->Setup(items, 0, {}, [](int selected) { ... });
//
// Put it on an object that takes pointer hits; the items implement ICarouselListItem. The scale
// and alpha rules assume a carousel centred on world x = 0.

#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/ease.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class RectTransform;
}

namespace Shell {

class CarouselList : public engine::Component,
                     public engine::IDragHandler,
                     public engine::IBeginDragHandler,
                     public engine::IEndDragHandler {
public:
    class ICarouselListItem {
    public:
        virtual ~ICarouselListItem() = default;
        virtual void SetAlpha(float alpha, float time) = 0;
        virtual engine::RectTransform* GetRt() = 0;
        virtual engine::Vector2 GetWorldSize() = 0;
    };
    enum class Direction { None = 0, Left = 1, Right = 2 };

    // Set by the scene builder.
    engine::Ref<engine::RectTransform> _midItemsParent;
    engine::Ref<engine::RectTransform> _leftItemsParent;
    engine::Ref<engine::RectTransform> _rightItemsParent;
    engine::Vector2 _scaleMidItem{1, 1};
    engine::Vector2 _scaleNotMidItem{0.7f, 0.7f};
    float _alphaMidItem = 1;
    float _alphaNotMidItem = 0.5f;
    engine::Ease _onDragMoveEasing = engine::Ease::Linear;
    engine::Ease _endDragMoveEasing = engine::Ease::OutQuad;
    float _onDragMoveTime = 0.05f;
    float _endDragMoveTime = 0.25f;
    float _minSpaceBtwnItemsWhenMove = 0.1f;
    float _percentsOfDistanceBetweenMidAndSideItems = 1;

    void Setup(std::vector<engine::InterfaceRef<ICarouselListItem>> items, int selectedItemIndex,
               std::function<void()> setupFinishCallback, std::function<void(int)> itemSelectionChangedCallback);
    // Shifts to the right neighbour, when there is one, and settles.
    void SelectNextItem();

    void OnDrag(engine::PointerEventData& data) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    float EndDragMoveTime() const { return _endDragMoveTime; }
    int selectedItemIndex() const { return _selectedItemIndex; }
    Direction direction() const { return _direction; }
    engine::RectTransform* midItem() const { return _midItem.get(); }
    const std::vector<engine::Ref<engine::RectTransform>>& leftItems() const { return _leftItems; }
    const std::vector<engine::Ref<engine::RectTransform>>& rightItems() const { return _rightItems; }

private:
    engine::Vector2 PointerWorld(const engine::PointerEventData& data) const;
    void CancelTweens();
    void ShiftLeft();
    void ShiftRight();
    void Settle();
    void MoveTo(engine::RectTransform* item, float x, float time, engine::Ease ease);
    void ScaleByDistance(engine::RectTransform* item);
    ICarouselListItem* ItemOf(const engine::RectTransform* rect) const;

    Direction _direction = Direction::None;
    std::function<void(int)> _itemSelectionChangedCallback;
    std::vector<engine::InterfaceRef<ICarouselListItem>> _items;
    float _midPosX = 0, _leftPosX = 0, _rightPosX = 0, _commonYPos = 0;
    engine::Vector2 _itemSize{};
    float _distanceBtwnMidAndSidePos = 0;
    float _distanceWhenLeftItemMoveBegin = 0;
    float _distanceWhenRightItemMoveBegin = 0;
    std::vector<engine::Ref<engine::RectTransform>> _leftItems;
    std::vector<engine::Ref<engine::RectTransform>> _rightItems;
    engine::Ref<engine::RectTransform> _midItem;
    int _selectedItemIndex = 0;
    engine::Vector2 _startPosWorldPoints{}, _prevPosWorldPoints{}, _currentPosWorldPoints{};
    engine::Vector2 _prevMidItemPos{};
    float _distanceBtwnCurrentAndStartPos = 0;
};

}  // namespace Shell
