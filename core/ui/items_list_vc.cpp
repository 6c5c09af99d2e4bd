/*
 * Builds the cells through the owner's delegates and turns drags into start and stop events and
 * snapping. ReloadCells empties the content, asks for each cell and keeps references in cells_, on
 * which index lookup, centring and snapping all work. A drag arms Update, which watches the scroll
 * velocity, announces the start, and once the list is released and slow announces the stop and
 * snaps. ClosestCell and SnapToCell resolve the layout before reading positions, as new cells may
 * not be placed yet.
 */
#include "core/ui/items_list_vc.h"

#include <cmath>
#include <limits>

#include "core/utils/view_extensions.h"
#include "engine/tween/tween.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace Kestrova {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Null for a null object and also for one whose transform is not a RectTransform.
RectTransform* RectOf(const engine::GameObject* object) {
    return object ? dynamic_cast<RectTransform*>(object->transform()) : nullptr;
}

}  // namespace

void ItemsListVC::Awake() {
    scrollRect_ = GetComponent<engine::ScrollRect>();
    if (!scrollRect_)
        engine::Log::Error("ItemsListVC : Put the list on an object with a ScrollRect");
}

RectTransform* ItemsListVC::ViewRect() const {
    return dynamic_cast<RectTransform*>(transform());
}

void ItemsListVC::Setup(ItemsCountDelegate itemsCountDelegate,
                        SetupCellForIndexDelegate setupCellForIndexDelegate) {
    // Nothing is loaded here; the present cells stay until ReloadCells.
    itemsCountDelegate_ = std::move(itemsCountDelegate);
    setupCellForIndexDelegate_ = std::move(setupCellForIndexDelegate);
}

void ItemsListVC::ReloadCells() {
    // Clears before the delegates are checked, so a failed reload leaves an empty list.
    ClearCells();
    if (!itemsCountDelegate_ || !setupCellForIndexDelegate_) {
        engine::Log::Error("ItemsListVC : Call Setup with both delegates before ReloadCells");
        return;
    }
    int count = itemsCountDelegate_(this);
    for (int i = 0; i < count; ++i) {
        // The delegate has to place the cell under the content itself, as
        // DequeueReusableCellForIdentifier does.
        engine::GameObject* cell = setupCellForIndexDelegate_(i, this);
        // Skipped items take no slot in cells_, so later positions shift: with three items and
        // null for item 1, CellAtIndex(1) returns the cell of item 2.
        if (!cell) continue;
        if (RectTransform* rect = RectOf(cell)) {
            cells_.emplace_back(rect);
        } else {
            engine::Log::Error(engine::Format(
                "ItemsListVC : The cell {0} has no rect transform; it is left out", i));
        }
    }
    CenterEdgeCells();
}

engine::GameObject* ItemsListVC::DequeueReusableCellForIdentifier(
    const std::string& cellIdentifier) {
    auto it = registeredCellPrefabs_.find(cellIdentifier);
    if (it == registeredCellPrefabs_.end()) {
        engine::Log::Error("Failed to find cell with reusable id: " + cellIdentifier);
        return nullptr;
    }
    return engine::Instantiate(it->second, scrollViewContent.get());
}

void ItemsListVC::ClearCells() {
    cells_.clear();
    RectTransform* content = scrollViewContent.get();
    if (!content) return;
    // Collected first so that deactivating a child can't disturb the walk over the content's
    // children; the null test below covers one destroyed in the meantime.
    std::vector<engine::Ref<engine::GameObject>> children;
    for (engine::Transform* child : content->children()) children.emplace_back(child->gameObject());
    for (auto& child : children) {
        if (!child) continue;
        child->SetActive(false);  // out of the layout before the frame's destroys run
        engine::Destroy(child.get());
    }
}

void ItemsListVC::CenterEdgeCells() {
    // Runs even with centring off. Dropping destroyed cells closes the gaps, so the indices of the
    // cells after them go down.
    std::erase_if(cells_, [](const engine::Ref<RectTransform>& c) { return !c; });
    if (!centerEdgeCells || cells_.empty()) return;
    engine::ScrollRect* scroll = scrollRect_.get();
    RectTransform* content = scrollViewContent.get();
    if (!scroll || !content) return;
    engine::Rect view = ViewRect()->rect();
    engine::Rect first = cells_.front()->rect();
    engine::Rect last = cells_.back()->rect();
    if (scroll->horizontal()) {
        if (auto* group = content->gameObject()->GetComponent<engine::HorizontalLayoutGroup>()) {
            // The padding is read, changed on two sides and written back, which keeps the other
            // two. A view 1000 wide with a first cell of 300 and a last one of 200 gets 350 on the
            // left and 400 on the right; a cell wider than the view gives a negative value.
            engine::RectOffset padding = group->padding();
            padding.left =
                static_cast<float>(engine::Mathf::RoundToInt((view.width - first.width) / 2));
            padding.right =
                static_cast<float>(engine::Mathf::RoundToInt((view.width - last.width) / 2));
            group->SetPadding(padding);
        } else {
            engine::Log::Warning(
                "Tried to center edge cells horizontally but HorizontalLayoutGroup can't be "
                "found.");
        }
    }
    if (scroll->vertical()) {
        if (auto* group = content->gameObject()->GetComponent<engine::VerticalLayoutGroup>()) {
            engine::RectOffset padding = group->padding();
            padding.top =
                static_cast<float>(engine::Mathf::RoundToInt((view.height - first.height) / 2));
            padding.bottom =
                static_cast<float>(engine::Mathf::RoundToInt((view.height - last.height) / 2));
            group->SetPadding(padding);
        } else {
            engine::Log::Warning(
                "Tried to center edge cells vertically but VerticalLayoutGroup can't be found.");
        }
    }
}

RectTransform* ItemsListVC::CellAtIndex(int index) const {
    if (index < 0 || index >= cellCount()) return nullptr;
    // May still be null for a valid index, when the cell was destroyed after the last clean-up.
    return cells_[index].get();
}

// Matches the cell's root object; an object nested inside a cell gives -1.
int ItemsListVC::IndexOfCell(const engine::GameObject* cell) const {
    RectTransform* rect = RectOf(cell);
    if (!rect) return -1;
    for (int i = 0; i < cellCount(); ++i)
        if (cells_[i] == rect) return i;
    return -1;
}

RectTransform* ItemsListVC::ClosestCell() const {
    RectTransform* content = scrollViewContent.get();
    if (!snapRect || !content || cells_.empty()) return nullptr;
    engine::LayoutSystem::Get().ResolveAll();
    // Brings the marker into the content's space, where the cell centres are computed, so that the
    // distances compare like with like.
    Vector3 marker = content->InverseTransformPoint(snapRect->position());
    RectTransform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& cell : cells_) {
        if (!cell) continue;
        // The cell's centre in the content's space.
        Vector2 centre = Vector2(cell->localPosition()) + cell->rect().center();
        float distance = Vector2::Distance(marker, centre);
        // A strict comparison, so of two equally near cells the one with the lower index wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = cell.get();
        }
    }
    return best;
}

engine::GameObject* ItemsListVC::GetCellAtSnapPoint() const {
    RectTransform* cell = ClosestCell();
    return cell ? cell->gameObject() : nullptr;
}

void ItemsListVC::SnapToCellAtIndex(int index, bool animate) {
    if (RectTransform* cell = CellAtIndex(index)) SnapToCell(cell, animate);
}

void ItemsListVC::SnapToClosestCell(bool animate) {
    // Update calls this after every scroll, so a list without a marker ends here quietly, without
    // SnapToCell's error.
    if (!snapRect) return;
    if (RectTransform* cell = ClosestCell()) SnapToCell(cell, animate);
}

void ItemsListVC::SnapToCell(RectTransform* cell, bool animate) {
    RectTransform* view = ViewRect();
    if (!cell || !scrollRect_ || !view) return;
    if (!snapRect) {
        engine::Log::Error("ItemsListVC : Snapping needs a snap marker; set snapRect");
        return;
    }
    engine::LayoutSystem::Get().ResolveAll();
    Vector3 local = view->InverseTransformPoint(snapRect->position());
    Vector2 pivot = view->pivot();
    engine::Rect r = view->rect();
    // Turns a position measured from the view's pivot into one measured from its top-left corner,
    // with y negative downwards. In a view of 400 by 200 with a central pivot, a marker at the
    // centre has local (0, 0) and gives (200, -100).
    Vector2 point{local.x + pivot.x * r.width, local.y + (pivot.y - 1) * r.height};
    Runtime::Extensions::ScrollRectExtensions::ScrollTo(scrollRect_.get(), cell, animate, point);
}

void ItemsListVC::ScrollToCellAtIndex(int index, bool animate) {
    RectTransform* cell = CellAtIndex(index);
    // Passes an empty point, so unlike the snap calls this works without snapRect.
    if (cell && scrollRect_)
        Runtime::Extensions::ScrollRectExtensions::ScrollTo(scrollRect_.get(), cell, animate, {});
}

engine::GameObject* ItemsListVC::InstantiateFooter(const engine::Template& footerTemplate) {
    if (!footerTemplate.valid()) return nullptr;
    // Placed under the content, so the next ReloadCells destroys it and the owner has to make it
    // again.
    return engine::Instantiate(footerTemplate, scrollViewContent.get());
}

void ItemsListVC::OnBeginDrag(engine::PointerEventData&) {
    // Ends tweens aimed at this object, so that they don't pull against the finger.
    engine::Tween::Kill(gameObject());
    isDragging_ = true;
    // Kept apart from isDragging_ because it outlasts the release: a short flick whose velocity
    // shows up afterwards still counts as a start. Nothing else sets it, so a list that was never
    // dragged raises no events, however it is scrolled.
    dragBegan_ = true;
}

void ItemsListVC::OnEndDrag(engine::PointerEventData&) {
    isDragging_ = false;
}

void ItemsListVC::Update() {
    engine::ScrollRect* scroll = scrollRect_.get();
    if (!scroll) return;
    Vector2 velocity = scroll->velocity();
    if (isScrolling_) {
        // A finger holding the list still brings the velocity to zero, which must not count as a
        // stop.
        if (isDragging_) return;
        // Both axes must be slow: at a threshold of 50, (30, -50) stops the list and (30, 51) does
        // not.
        if (std::fabs(velocity.x) <= stopVelocityThreshold &&
            std::fabs(velocity.y) <= stopVelocityThreshold) {
            // Cleared before the event, so listeners already read isScrolling() as false. The
            // remaining velocity is removed before the snap takes over.
            isScrolling_ = false;
            scroll->StopMovement();
            engine::Log::Info("Scroll stopped");
            ListDidStopScrolling.Invoke(this);
            SnapToClosestCell(true);
        }
    } else if (dragBegan_ && (velocity.x != 0 || velocity.y != 0)) {
        dragBegan_ = false;
        isScrolling_ = true;
        engine::Log::Info("Scroll started");
        ListDidStartScrolling.Invoke(this);
    }
}

}  // namespace Kestrova
