/*
 * Builds the draggable tiles of the labyrinth and places the rows of the panel they start on.
 * CreateItems pairs each place with the level part of the same index, packs both into a LabData,
 * and hands that to the new LabItem, whose SetData turns the pattern into coloured wall cells with
 * colliders. SetItemData has to come before SetData, which reads the data back.
 */
#include "quendle/games/labyrinth/labyrinth_tiles.h"

#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/item_scaler.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/labyrinth/labyrinth_level.h"
#include "quendle/games/labyrinth/labyrinth_model.h"

namespace GameScripts::Labyrinth {

// Meant to run once per tile: another call would add colliders again and lower the walls' sorting
// order by one more. Open cells are left as the template made them.
void LabItem::SetData() {
    _defaultScale = transform()->localScale();
    auto data = std::dynamic_pointer_cast<LabData>(ItemData());
    if (!data) {
        engine::Log::Error("LabItem : The item data is no LabData");
        return;
    }
    SetCurrentPlace(data->DefaultPlace.get());
    SetDefaultPlace(data->DefaultPlace.get());
    const int wallsLayer = engine::LayerMask::NameToLayer(c_wallsLayer);
    for (size_t i = 0; i < _subSquares.size() && i < data->Representation.size(); ++i) {
        engine::GameObject* cell = _subSquares[i].get();
        if (!cell || data->Representation[i] != 1) continue;
        auto* box = cell->AddComponent<engine::BoxCollider2D>();
        if (auto* sr = cell->GetComponent<engine::SpriteRenderer>()) {
            // The collider takes the sprite's size; without a sprite it keeps the size it was
            // created with.
            if (sr->sprite()) box->SetSize(sr->sprite()->worldSize());
            sr->SetColor(c_wallColour);
            sr->SetSortingOrder(sr->sortingOrder() - 1);
        }
        if (wallsLayer >= 0) cell->SetLayer(wallsLayer);
    }
}

// The check is made here as well because the base call returns nothing, so a refused drag would
// otherwise still enlarge the tile. The scale is built from the stored default, not the current
// one, so repeated drags do not add up.
void LabItem::OnBeginDrag(engine::PointerEventData* eventData) {
    if (!CanBeginDrag()) return;
    AbstractItem::OnBeginDrag(eventData);
    transform()->SetLocalScale(_defaultScale + engine::Vector3{_scaleCoef, _scaleCoef, _scaleCoef});
}

void LabItemSpawner::CreateItems() {
    // A null _lvl also ends here, since a dynamic_cast of a null pointer gives null.
    const auto* level = dynamic_cast<const LabyrinthLevelJSON*>(_lvl);
    if (!level) {
        engine::Log::Error("LabItemSpawner : No labyrinth level");
        return;
    }
    engine::GameObject* root = CreateHolder("PanelItems");
    for (size_t k = 0; k < _itemPlaces.size() && k < level->parts.size(); ++k) {
        IItemPlace* place = _itemPlaces[k].get();
        // A missing place uses up its part too, so later tiles keep their own block numbers,
        // though their positions in _panelItems shift down.
        if (!place) continue;
        engine::GameObject* tile = engine::Instantiate(_itemPrefab, root->transform());
        tile->transform()->SetPosition(place->GetPosition());
        const IntMatrix& part = level->parts[k];
        LabModelBuilder builder;
        std::shared_ptr<LabData> data =
            builder.SetDefaultPlace(place).SetRepresentation(part).SetMatrixRepresentation(part).Build();
        if (!data) engine::Log::Error("ITEMDATASPAWNEDINCORRECTLY");
        // Scaling comes before SetData, which records the current scale as the tile's default for
        // dragging.
        ItemScaler::CorrectItemScale(tile, place->Width(), place->Height());
        auto* item = tile->GetComponent<LabItem>();
        if (!item) {
            engine::Log::Error("LabItemSpawner : The tile template has no LabItem");
            continue;
        }
        item->SetItemData(data);
        item->IsComposite = true;
        item->SetData();
        _panelItems.emplace_back(static_cast<IItem*>(item));
    }
}

// References that are empty or hold another kind of item are left out, so an index here need not
// equal the block number.
std::vector<LabItem*> LabItemSpawner::Tiles() const {
    std::vector<LabItem*> tiles;
    for (const auto& ref : _panelItems)
        if (auto* tile = dynamic_cast<LabItem*>(ref.get())) tiles.push_back(tile);
    return tiles;
}

void LabPlacePanelSpawner::SetRowsPosition() {
    engine::Log::Info("SettingPositions");
    const float h = _itemPanelHeight;
    const float n = static_cast<float>(_rows.size());
    const float step = n > 0 ? h / n : 0;
    for (size_t i = 0; i < _rows.size(); ++i) {
        engine::GameObject* row = _rows[i].get();
        if (!row) continue;
        const float y = row->transform()->localPosition().y;
        // Rows are spread evenly around the middle: with h = 6 and three rows, step is 2 and the
        // offsets are -2, 0 and 2, row 0 lowest. The offset is added to the row's present y, so a
        // second call would shift the rows again.
        row->transform()->SetLocalPosition({0, y + step * static_cast<float>(i) - step * n / 2 + step / 2, 0});
    }
    CameraCalculator* calculator = _cameraCalculator.get();
    const float bottom = calculator ? calculator->BotPanelYCorner : 0;
    engine::Log::Info(std::to_string(bottom) + " botPanelYCorner");
    const engine::Vector3 p = transform()->position();
    // The panel is positioned by its middle: with bottom = -5 and h = 6 it goes to y = -2 and
    // _topYPos becomes 1. Without a calculator bottom counts as 0.
    transform()->SetPosition({p.x, bottom + h / 2, p.z});
    _topYPos = bottom + h;
}

}  // namespace GameScripts::Labyrinth
