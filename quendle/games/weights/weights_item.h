#pragma once
// The balance stones: their data and builder, the stone piece, the spawner that puts one stone on
// every panel place, the level loader and the panel of stone places.
//
// A stone shows its weight ("." as the point in any locale), or "?" when the level hides it. Off
// a pan it snaps to its current place with a tween; riding a pan (OnPlatform) it follows its
// place every frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "quendle/framework/abstract_item.h"
#include "quendle/framework/level_loading.h"
#include "quendle/framework/place_panel.h"
#include "quendle/games/weights/weights_balance.h"
#include "quendle/games/weights/weights_item_place.h"
#include "quendle/games/weights/weights_level.h"

namespace GameScripts::Weights {

struct WeightsData : IItemData {
    WeightsData(engine::SpritePtr sprite, IItemPlace* defaultPlace, float weight, bool weightDisplayed)
        : Sprite(std::move(sprite)), DefaultPlace(defaultPlace), Weight(weight), WeightDisplayed(weightDisplayed) {}
    engine::SpritePtr Sprite;
    engine::InterfaceRef<IItemPlace> DefaultPlace;
    float Weight = 0;
    bool WeightDisplayed = false;
};

// The stone's fluent data builder (standing alone, as the framework's builder base casts itself
// while it is being constructed).
class WeightsModelBuilder {
public:
    WeightsModelBuilder& SetSprite(engine::SpritePtr sprite) {
        _sprite = std::move(sprite);
        return *this;
    }
    WeightsModelBuilder& SetDefaultPlace(IItemPlace* place) {
        _defaultPlace = place;
        return *this;
    }
    WeightsModelBuilder& SetWeight(float weight) {
        _weight = weight;
        return *this;
    }
    WeightsModelBuilder& SetDisplay(bool displayed) {
        _weightDisplayed = displayed;
        return *this;
    }
    std::shared_ptr<WeightsData> Build() const {
        return std::make_shared<WeightsData>(_sprite, _defaultPlace, _weight, _weightDisplayed);
    }

private:
    engine::SpritePtr _sprite;
    IItemPlace* _defaultPlace = nullptr;
    float _weight = 0;
    bool _weightDisplayed = false;
};

class WeightsItem : public Abstractions::AbstractItem, public IPlatformItem {
public:
    static constexpr float c_followDuration = 0.06f;

    bool OnPlatform() const override { return _onPlatform; }
    void SetOnPlatform(bool onPlatform) override { _onPlatform = onPlatform; }
    // The size of the stone's picture at scale 1; zero until SetSprite gives it one.
    engine::Vector2 Size() const { return _size; }
    // The stone's weight; 0 without data.
    float Weight() const;

    void SetSprite(const engine::SpritePtr& sprite);
    // The label shows the weight, or "?"; the stone starts with no current place.
    void SetData() override;
    // Riding a pan: a short glide to the place. Otherwise the snap into CurrentPlace at scale 1.
    void SetPosition() override;
    using AbstractItem::SetPosition;
    void OnBeginDrag(engine::PointerEventData* eventData) override;
    void OnDrag(engine::PointerEventData* eventData) override;
    void PlayUnTapSound() override;

    // The label's text, for tests.
    std::string LabelText() const;

    // Editor-set.
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    engine::Ref<engine::Collider2D> _collider2D;

private:
    engine::Routine UnTapWhenStopped();
    void KillTweens();

    bool _onPlatform = false;
    engine::Vector2 _size;
    engine::Tween _move;
    engine::Tween _scale;
};

// One stone per panel place, from the level's rows.
class WeightsItemSpawner : public AbstractItemSpawner {
public:
    using AbstractItemSpawner::AbstractItemSpawner;
    void CreateItems() override;
    std::vector<WeightsItem*> Stones() const;
};

// The level loader; an unreadable level becomes two stones of 1.
class WeightsLevelLoader : public AbstractLevelLoader<WeightsLevelJSON> {
public:
    WeightsLevelJSON FallbackLevel() override;
};

// The panel of stone places: square places, rows sized by the panel and the safe area.
class WeightsPlaceSpawner : public AbstractPlaceSpawner<WeightsPlaceContainer> {
public:
    void CalculateItemPlaceSize() override;
    // The panel is never shown in the balance game: it then reports no size to the shell.
    void SetPanelSize(float width, float height) {
        _itemPanelWidth = width;
        _itemPanelHeight = height;
    }
};

}  // namespace GameScripts::Weights
