#pragma once
// The places of a cross-number grid and the grid's container. Also the container type of other
// kinds' panels: it knows nothing of digits.
//
// An EquationsItemPlace holds at most one piece: TryPlaceItem takes a piece into an empty place
// that is no panel place (the piece's CurrentPlace becomes the place, OnItemPlaced is raised);
// picking the piece up again empties the place and raises OnItemRemoved, whose handlers still
// reach the piece through ItemInPlace. The place does not move the piece: the piece's own snap
// does. Handles on both sides are weak, so neither side outlives the other's subscription.
//
// EquationsPlaceContainer collects every EquationsItemPlace below its object on its first frame,
// in hierarchy order; a piece dropped on the container itself is ignored (a kind places pieces by
// its own rule).

#include <vector>

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/item_contracts.h"
#include "quendle/framework/item_place_base.h"
#include "quendle/framework/place_panel.h"

namespace GameScripts::Equations {

class EquationsItemPlace : public ItemPlaceBase {
public:
    // World size of Sr's bounds; 0 without a picture.
    float Width() const override;
    float Height() const override;
    void TryPlaceItem(IItem* item) override;
    void RemoveItem() override;

    // TryPlaceItem when the place is no panel place and is active.
    void TryDrop(IItem* item);

    void Awake() override;
    void OnDestroy() override;

    engine::SpriteRenderer* Sr() const { return _sr.get(); }
    void SetSr(engine::SpriteRenderer* renderer) { _sr = renderer; }

    engine::Event<IItem*> OnItemPlaced;
    engine::Event<IItem*> OnItemRemoved;

private:
    void Unsubscribe();

    int _pickedToken = 0;
    engine::Ref<engine::SpriteRenderer> _sr;
};

class EquationsPlaceContainer : public AbstractPlaceContainer {
public:
    void Start() override;
    // A piece dropped on the container is not placed by it.
    void OnDrop(engine::PointerEventData& eventData) override;

    // Every EquationsItemPlace below the container, rows in order, cells left to right; dead
    // places read as null.
    const std::vector<engine::Ref<EquationsItemPlace>>& ItemPlaceGOs() const { return _itemPlaceGOs; }

private:
    std::vector<engine::Ref<EquationsItemPlace>> _itemPlaceGOs;
};

// A plain container over the places below it.
class EquationsPlaceInteractiveContainer : public AbstractPlaceContainer {};

}  // namespace GameScripts::Equations
