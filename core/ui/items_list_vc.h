#pragma once
// A list view over a scroll view whose cells its owner makes through two delegates.
//
//   list->Setup([](ItemsListVC*) { return 3; }, [](int i, ItemsListVC* l) {
//       return l->DequeueReusableCellForIdentifier("languageCellVC");
//   });
//   list->ReloadCells();
//
// Put it on the scroll view's object. It tells when the user starts and stops scrolling and,
// with a snap marker, moves the cell closest to the marker under it when scrolling stops.
// Edge-cell centring pads the content's layout group so the first and last cells can sit in
// the middle of the view. Cells are never recycled: each dequeue makes a new one.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace Kestrova {

class ItemsListVC : public engine::Component,
                    public engine::IBeginDragHandler,
                    public engine::IEndDragHandler {
  public:
    using StringGameObjectDictionary = std::map<std::string, engine::Template>;
    using ItemsCountDelegate = std::function<int(ItemsListVC*)>;
    // Returns the cell's object for the index, or null to skip it.
    using SetupCellForIndexDelegate = std::function<engine::GameObject*(int, ItemsListVC*)>;
    using ListDidStartScrollingDelegate = std::function<void(ItemsListVC*)>;
    using ListDidStopScrollingDelegate = std::function<void(ItemsListVC*)>;

    // Set by the scene builder.
    engine::Ref<engine::RectTransform> scrollViewContent;
    // Per axis, in the scroll view's velocity units.
    float stopVelocityThreshold = 50;
    bool centerEdgeCells = false;
    engine::Ref<engine::RectTransform> snapRect;
    // Cell templates by reuse identifier.
    StringGameObjectDictionary& RegisteredCellPrefabs() { return registeredCellPrefabs_; }

    engine::Event<ItemsListVC*> ListDidStartScrolling;
    engine::Event<ItemsListVC*> ListDidStopScrolling;

    void Setup(ItemsCountDelegate itemsCountDelegate,
               SetupCellForIndexDelegate setupCellForIndexDelegate);
    // Destroys everything under the content and asks for every cell again.
    void ReloadCells();
    // A new copy of the template registered under the identifier, under the content; null (logged)
    // for an unknown identifier.
    engine::GameObject* DequeueReusableCellForIdentifier(const std::string& cellIdentifier);
    // Destroys every child of the content, cells and footers alike.
    void ClearCells();
    void CenterEdgeCells();

    int cellCount() const { return static_cast<int>(cells_.size()); }
    engine::RectTransform* CellAtIndex(int index) const;
    int IndexOfCell(const engine::GameObject* cell) const;
    engine::GameObject* GetCellAtSnapPoint() const;
    void SnapToCellAtIndex(int index, bool animate);
    void SnapToClosestCell(bool animate);
    // Scrolls so the cell's pivot lies under the snap marker.
    void SnapToCell(engine::RectTransform* cell, bool animate);
    void ScrollToCellAtIndex(int index, bool animate);
    // Not a cell: it is not counted.
    engine::GameObject* InstantiateFooter(const engine::Template& footerTemplate);

    bool isScrolling() const { return isScrolling_; }

    void Awake() override;
    void Update() override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

  private:
    engine::RectTransform* ClosestCell() const;
    engine::RectTransform* ViewRect() const;

    StringGameObjectDictionary registeredCellPrefabs_;
    std::vector<engine::Ref<engine::RectTransform>> cells_;
    ItemsCountDelegate itemsCountDelegate_;
    SetupCellForIndexDelegate setupCellForIndexDelegate_;
    engine::Ref<engine::ScrollRect> scrollRect_;
    bool isScrolling_ = false;
    bool isDragging_ = false;
    bool dragBegan_ = false;
};

}  // namespace Kestrova
