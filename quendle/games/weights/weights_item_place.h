#pragma once
// A place holding one piece: a pan's stone slot in the balance game, and the bottom-panel place of
// the equations and figures games.
//
// TryPlaceItem takes a piece when the place is no panel place and is empty; the place becomes the
// piece's CurrentPlace, the piece is asked to snap (SetPosition) and OnItemPlaced is raised.
// Picking the piece up again empties the place (RemoveItem) and raises OnItemRemoved, whose
// handlers still reach the piece through ItemInPlace. A piece that rides moving places
// (IPlatformItem) starts riding 0.2 s after it was placed on a platform place and is then asked to
// follow the place every frame. Direct drops are taken only with IsEnableDropHandler on.
//
// The place's renderer is made invisible when the place is created; a kind that shows its places
// colours Sr itself.

#include <functional>

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_handlers.h"
#include "quendle/framework/item_contracts.h"
#include "quendle/framework/item_place_base.h"

namespace GameScripts::Weights {

// A piece that follows a moving place while it lies on it.
class IPlatformItem {
public:
    virtual ~IPlatformItem() = default;
    virtual bool OnPlatform() const = 0;
    virtual void SetOnPlatform(bool onPlatform) = 0;
};

class WeightsItemPlace : public ItemPlaceBase, public engine::IDropHandler {
public:
    // The wait before a placed piece starts riding a platform place.
    static constexpr float c_platformDelay = 0.2f;

    // World size of the renderer's bounds; 0 without a picture.
    float Width() const override;
    float Height() const override;
    void TryPlaceItem(IItem* item) override;
    void RemoveItem() override;
    void OnDrop(engine::PointerEventData& eventData) override;

    // ---- lifecycle ----
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    bool IsPlatform() const { return _isPlatform; }
    void SetIsPlatform(bool platform) { _isPlatform = platform; }
    bool IsEnableDropHandler() const { return _isEnableDropHandler; }
    void SetIsEnableDropHandler(bool enable) { _isEnableDropHandler = enable; }
    engine::SpriteRenderer* Sr() const { return _sr.get(); }
    void SetSr(engine::SpriteRenderer* renderer) { _sr = renderer; }

    engine::Event<IItem*> OnItemPlaced;
    engine::Event<IItem*> OnItemRemoved;

private:
    engine::Routine TransitionForWeights();
    void Unsubscribe();

    int _pickedToken = 0;
    bool _isPlatform = false;
    bool _isEnableDropHandler = false;
    engine::Ref<engine::SpriteRenderer> _sr;
};

}  // namespace GameScripts::Weights
