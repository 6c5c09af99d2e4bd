/*
 * Keeps a row of items in three groups, left, middle and right, and turns drags into tweens
 * between their rest positions. Setup must succeed first: it fills the groups and measures the
 * geometry, and the drag handlers do nothing while there is no middle item. Each drag event
 * advances a target for the middle item and derives the neighbours' targets from it. Release and
 * SelectNextItem may move one item between groups, then end in Settle, which sends the items to
 * rest and reports the selected index.
 */
#include "shell/ui/carousel_list.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace Shell {

using engine::Vector2;
using engine::Vector3;

namespace {
// Between the two bounds, whichever is the lower.
float ClampBetween(float v, float a, float b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }
// Both side lists are kept nearest first, so the front is the item next to the middle. An empty
// side gives null, which MoveTo, ScaleByDistance and ItemOf accept.
engine::RectTransform* First(const std::vector<engine::Ref<engine::RectTransform>>& items) {
    return items.empty() ? nullptr : items.front().get();
}
}  // namespace

void CarouselList::Setup(std::vector<engine::InterfaceRef<ICarouselListItem>> items, int selectedItemIndex,
                         std::function<void()> setupFinishCallback,
                         std::function<void(int)> itemSelectionChangedCallback) {
    _items = std::move(items);
    _leftItems.clear();
    _rightItems.clear();
    _midItem = nullptr;
    // On bad input the old groups are already cleared and no callback runs; with _midItem null,
    // dragging stays inert until a later Setup succeeds.
    if (_items.empty() || selectedItemIndex < 0 || selectedItemIndex >= static_cast<int>(_items.size()) ||
        !_midItemsParent || !_leftItemsParent || !_rightItemsParent) {
        engine::Log::Error(engine::Format("CarouselList : cannot set up {0} items at index {1}; set the three parents",
                                          _items.size(), selectedItemIndex));
        return;
    }
    _selectedItemIndex = selectedItemIndex;
    auto place = [](engine::RectTransform* rt, engine::RectTransform* parent, Vector2 scale) {
        rt->SetParent(parent, false);
        rt->SetAnchoredPosition({0, 0});
        rt->SetLocalScale({scale.x, scale.y, 0});
    };
    for (int i = 0; i < static_cast<int>(_items.size()); ++i) {
        ICarouselListItem* item = _items[static_cast<size_t>(i)].get();
        engine::RectTransform* rt = item ? item->GetRt() : nullptr;
        // An item without a rectangle joins no group but keeps its slot in _items, so reported
        // indices still match the caller's list.
        if (!rt) continue;
        if (i == selectedItemIndex) {
            _midItem = rt;
            place(rt, _midItemsParent.get(), _scaleMidItem);
            item->SetAlpha(_alphaMidItem, _onDragMoveTime);
        } else if (i < selectedItemIndex) {
            place(rt, _leftItemsParent.get(), _scaleNotMidItem);
            // Inserting at the front reverses the order: with item 3 selected, items 0, 1, 2
            // become 2, 1, 0. The nearest item ends up as the last sibling, on the right side too.
            _leftItems.insert(_leftItems.begin(), engine::Ref<engine::RectTransform>(rt));
            rt->SetAsLastSibling();
            item->SetAlpha(_alphaNotMidItem, _onDragMoveTime);
        } else {
            place(rt, _rightItemsParent.get(), _scaleNotMidItem);
            _rightItems.emplace_back(rt);
            rt->SetAsFirstSibling();
            item->SetAlpha(_alphaNotMidItem, _onDragMoveTime);
        }
    }
    if (!_midItem) {
        engine::Log::Error("CarouselList : the selected item has no rectangle");
        return;
    }
    Vector3 mid = _midItem->position();
    _midPosX = mid.x;
    _commonYPos = mid.y;
    _leftPosX = _leftItemsParent->position().x;
    _rightPosX = _rightItemsParent->position().x;
    _itemSize = _items[static_cast<size_t>(selectedItemIndex)]->GetWorldSize();
    _itemSelectionChangedCallback = std::move(itemSelectionChangedCallback);
    const float d = _rightPosX - _midPosX;
    _distanceBtwnMidAndSidePos = d;
    // A non-positive distance is logged but setup goes on; OnDrag then skips scale and alpha,
    // which divide by it.
    if (d <= 0) engine::Log::Error("CarouselList : the right position must lie right of the middle one");
    // With d = 5, width 3 and spacing 0.1 this gives 1.9. With d = 2 it gives -1.1, and OnDrag
    // then holds the right item during a leftward drag until the pointer is 1.1 from its start.
    _distanceWhenRightItemMoveBegin = d - _itemSize.x - _minSpaceBtwnItemsWhenMove;
    _distanceWhenLeftItemMoveBegin = d + _itemSize.x + _minSpaceBtwnItemsWhenMove;
    if (setupFinishCallback) setupFinishCallback();
}

Vector2 CarouselList::PointerWorld(const engine::PointerEventData& data) const {
    auto* camera = engine::Camera::main();
    if (!camera) return data.position;
    Vector3 p = camera->ScreenToWorldPoint({data.position.x, data.position.y, 0});
    return {p.x, p.y};
}

void CarouselList::CancelTweens() {
    for (engine::RectTransform* rt : {_midItem.get(), First(_leftItems), First(_rightItems)})
        if (rt) engine::Tween::Kill(static_cast<engine::Transform*>(rt));
}

void CarouselList::OnBeginDrag(engine::PointerEventData& data) {
    if (!_midItem) return;
    _startPosWorldPoints = _prevPosWorldPoints = PointerWorld(data);
    // The item's actual position is taken, not its rest point, so a grab during a settling tween
    // continues from where the item is.
    Vector3 mid = _midItem->position();
    _prevMidItemPos = {mid.x, mid.y};
    CancelTweens();
}

void CarouselList::MoveTo(engine::RectTransform* item, float x, float time, engine::Ease ease) {
    if (!item) return;
    engine::Tween::Move(item, {x, _commonYPos, item->position().z}, time).SetEase(ease);
}

void CarouselList::ScaleByDistance(engine::RectTransform* item) {
    if (!item) return;
    const float d = _distanceBtwnMidAndSidePos;
    const float x = item->position().x;
    // t is 1 at the middle and 0 at a side position. With the middle at 0, d = 5 and scales 1 and
    // 0.7, an item at x = 2 gets t = 0.6 and scale 0.88. The caller must ensure that d is above
    // zero.
    const float t = 1 - std::fabs(std::fabs(_midPosX) - std::fabs(x)) / d;
    const Vector2 s{std::fabs(std::fabs(_scaleMidItem.x) - std::fabs(_scaleNotMidItem.x)),
                    std::fabs(std::fabs(_scaleMidItem.y) - std::fabs(_scaleNotMidItem.y))};
    Vector3 target{ClampBetween(_scaleNotMidItem.x + s.x * t, _scaleNotMidItem.x, _scaleMidItem.x),
                   ClampBetween(_scaleNotMidItem.y + s.y * t, _scaleNotMidItem.y, _scaleMidItem.y),
                   item->localScale().z};
    engine::Tween::Scale(item, target, _onDragMoveTime);
}

void CarouselList::OnDrag(engine::PointerEventData& data) {
    engine::RectTransform* mid = _midItem.get();
    if (!mid) return;
    Vector2 p = PointerWorld(data);
    _currentPosWorldPoints = p;
    const float delta = p.x - _prevPosWorldPoints.x;
    // A purely vertical move keeps the last direction; while it is still None, no neighbour is
    // moved.
    if (delta < 0) _direction = Direction::Left;
    else if (delta > 0) _direction = Direction::Right;
    _distanceBtwnCurrentAndStartPos = std::hypot(p.x - _startPosWorldPoints.x, p.y - _startPosWorldPoints.y);

    // The step adds to the previous target, not to the item's current position, which lags behind
    // its tween. Past an end the target stays clamped: with the left position at -5, pulling 2
    // further changes nothing and coming back 1 gives -4.
    const float m = ClampBetween(_prevMidItemPos.x + delta, _leftPosX, _rightPosX);
    MoveTo(mid, m, _onDragMoveTime, _onDragMoveEasing);
    // With d = 5, width 3 and spacing 0.1 the gap is 1.9. For m = -2 the right target is -2 + 3 +
    // 1.9 = 2.9, while the left one, -6.9, is clamped to -5.
    const float gap = std::max(_distanceWhenRightItemMoveBegin, _minSpaceBtwnItemsWhenMove);
    const float leftTarget = ClampBetween(m - (_itemSize.x + gap), _leftPosX, _midPosX);
    const float rightTarget = ClampBetween(m + _itemSize.x + gap, _midPosX, _rightPosX);
    engine::RectTransform* left = First(_leftItems);
    engine::RectTransform* right = First(_rightItems);
    if (_direction == Direction::Right) {
        MoveTo(right, rightTarget, _onDragMoveTime, _onDragMoveEasing);
        if (_distanceBtwnCurrentAndStartPos + _distanceWhenLeftItemMoveBegin >= 0)
            MoveTo(left, leftTarget, _onDragMoveTime, _onDragMoveEasing);
    } else if (_direction == Direction::Left) {
        MoveTo(left, leftTarget, _onDragMoveTime, _onDragMoveEasing);
        if (_distanceBtwnCurrentAndStartPos + _distanceWhenRightItemMoveBegin >= 0)
            MoveTo(right, rightTarget, _onDragMoveTime, _onDragMoveEasing);
    }

    // Size and alpha follow the distance from the rest positions; a degenerate layout keeps them.
    const float d = _distanceBtwnMidAndSidePos;
    if (d > 0) {
        const float a = _alphaNotMidItem;
        // Alpha grows with the distance from restX: with d = 5, a = 0.5 and restX = 5, an item at
        // x = 2 gets 0.5 + 0.6 * 0.5 = 0.8. It reads the current position, not the new target.
        auto alphaFrom = [&](engine::RectTransform* rt, float restX) {
            if (ICarouselListItem* item = rt ? ItemOf(rt) : nullptr) {
                float x = rt->position().x;
                item->SetAlpha(a + std::fabs(std::fabs(restX) - std::fabs(x)) / d * (1 - a), _onDragMoveTime);
            }
        };
        for (engine::RectTransform* rt : {mid, left, right}) ScaleByDistance(rt);
        alphaFrom(mid, _rightPosX);
        alphaFrom(left, _leftPosX);
        alphaFrom(right, _rightPosX);
    }
    _prevMidItemPos = {m, _commonYPos};
    _prevPosWorldPoints = p;
}

void CarouselList::OnEndDrag(engine::PointerEventData&) {
    if (!_midItem) return;
    CancelTweens();
    const float d = _distanceBtwnMidAndSidePos;
    // The last target must lie strictly beyond a fraction of d: with d = 5 and a fraction of 0.3,
    // more than 1.5 from the middle. Without a neighbour to take its place, the item just returns
    // in Settle.
    if (std::fabs(std::fabs(_prevMidItemPos.x) - std::fabs(_midPosX)) > d * _percentsOfDistanceBetweenMidAndSideItems) {
        if (_midPosX > _prevMidItemPos.x && !_rightItems.empty()) ShiftLeft();
        else if (_midPosX < _prevMidItemPos.x && !_leftItems.empty()) ShiftRight();
    }
    Settle();
}

void CarouselList::SelectNextItem() {
    if (!_midItem) return;
    CancelTweens();
    if (!_rightItems.empty()) ShiftLeft();
    Settle();
}

// The middle item joins the left side and the nearest right item takes the middle.
void CarouselList::ShiftLeft() {
    engine::RectTransform* old = _midItem.get();
    engine::RectTransform* next = First(_rightItems);
    if (!old || !next) return;
    MoveTo(old, _leftPosX, _endDragMoveTime, _endDragMoveEasing);
    // With left 1, 0, middle 2 and right 3, 4 the groups become left 2, 1, 0, middle 3 and right
    // 4. Inserting and erasing at the front keeps both lists nearest first.
    _leftItems.insert(_leftItems.begin(), engine::Ref<engine::RectTransform>(old));
    old->SetParent(_leftItemsParent.get(), true);
    old->SetAsLastSibling();
    MoveTo(next, _midPosX, _endDragMoveTime, _endDragMoveEasing);
    _midItem = next;
    next->SetParent(_midItemsParent.get(), true);
    _rightItems.erase(_rightItems.begin());
}

void CarouselList::ShiftRight() {
    engine::RectTransform* old = _midItem.get();
    engine::RectTransform* next = First(_leftItems);
    if (!old || !next) return;
    MoveTo(old, _rightPosX, _endDragMoveTime, _endDragMoveEasing);
    // The mirror of ShiftLeft: left 1, 0, middle 2, right 3, 4 become left 0, middle 1, right 2,
    // 3, 4.
    _rightItems.insert(_rightItems.begin(), engine::Ref<engine::RectTransform>(old));
    old->SetParent(_rightItemsParent.get(), true);
    old->SetAsLastSibling();
    MoveTo(next, _midPosX, _endDragMoveTime, _endDragMoveEasing);
    _midItem = next;
    next->SetParent(_midItemsParent.get(), true);
    _leftItems.erase(_leftItems.begin());
}

void CarouselList::Settle() {
    engine::RectTransform* mid = _midItem.get();
    const float time = _endDragMoveTime;
    auto settle = [&](engine::RectTransform* rt, float x, Vector2 scale) {
        if (!rt) return;
        MoveTo(rt, x, time, _endDragMoveEasing);
        engine::Tween::Scale(rt, Vector3{scale.x, scale.y, 0}, time).SetEase(_endDragMoveEasing);
    };
    settle(mid, _midPosX, _scaleMidItem);
    for (auto& rt : _leftItems) settle(rt.get(), _leftPosX, _scaleNotMidItem);
    for (auto& rt : _rightItems) settle(rt.get(), _rightPosX, _scaleNotMidItem);
    if (ICarouselListItem* item = ItemOf(mid)) item->SetAlpha(_alphaMidItem, time);
    for (engine::RectTransform* rt : {First(_leftItems), First(_rightItems)})
        if (ICarouselListItem* item = ItemOf(rt)) item->SetAlpha(_alphaNotMidItem, time);
    _direction = Direction::None;
    // The groups hold rectangles, not indices, so the index is found again by matching the middle
    // one against _items.
    for (size_t i = 0; i < _items.size(); ++i)
        if (_items[i] && _items[i]->GetRt() == mid) _selectedItemIndex = static_cast<int>(i);
    // Runs after a snap back too, with an unchanged index, so the receiver must compare to detect
    // a real change. It comes last so that the getters already show the new state.
    if (_itemSelectionChangedCallback) _itemSelectionChangedCallback(_selectedItemIndex);
}

CarouselList::ICarouselListItem* CarouselList::ItemOf(const engine::RectTransform* rect) const {
    if (!rect) return nullptr;
    for (const auto& item : _items)
        if (item && item->GetRt() == rect) return item.get();
    return nullptr;
}

}  // namespace Shell
