/*
 * Turns world sizes into local scales and positions. The fitting methods share one idea: a
 * measured size already contains the current scale, so dividing that scale by the ratio of size to
 * box makes the tighter side fit exactly. The grid methods derive a cell's size from the screen
 * area and shift the board by half a pitch where a count is odd. Nothing is kept between calls.
 */
#include "quendle/framework/item_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/item_contracts.h"
#include "quendle/framework/screen_metrics.h"

namespace GameScripts {

namespace {

// The larger ratio is the side that limits the fit: a 4 x 2 piece in a 2 x 2 box gives max(2, 1) =
// 2 and is halved to 2 x 1. A ratio below 1 makes the piece grow.
float Ratio(engine::Vector2 size, float boundsWidth, float boundsHeight) {
    return std::max(size.x / boundsWidth, size.y / boundsHeight);
}

// Keeps zero, negative, infinite and NaN sides out of the divisions in Ratio; NaN fails the
// comparisons.
bool UsableBox(float w, float h) { return w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h); }

engine::Vector3 PlaceGrid(float y0, const engine::Transform* grid, int width, int height, engine::Vector2 offset) {
    engine::Vector3 local = grid ? grid->localPosition() : engine::Vector3{};
    engine::Vector3 result{local.x, y0, local.z};
    // A grid laid out from integer halves has its centre half a pitch low when the rows are odd,
    // and half a pitch right when the columns are: five rows at a pitch of 1 run from 1.5 down to
    // -2.5. Both shifts bring the middle cell onto the target. An even height keeps the grid's own
    // z.
    if (height % 2 != 0) {
        result.y += offset.y * 0.5f;
        result.z = 0;
    }
    if (width % 2 != 0) result.x -= offset.x * 0.5f;
    return result;
}

}  // namespace

std::optional<engine::Vector2> ItemScaler::MeasureWorldSize(const engine::GameObject* item) {
    if (!item) return std::nullopt;
    if (auto* sr = item->GetComponent<engine::SpriteRenderer>(); sr && sr->HasContent()) {
        engine::Vector3 size = sr->bounds().size();
        return engine::Vector2{size.x, size.y};
    }
    if (auto* box = item->GetComponent<engine::BoxCollider2D>()) {
        engine::Vector3 scale = item->transform()->lossyScale();
        // The absolute value keeps a mirrored object's size positive.
        return engine::Vector2{std::abs(box->size().x * scale.x), std::abs(box->size().y * scale.y)};
    }
    return std::nullopt;
}

void ItemScaler::CorrectItemScale(engine::GameObject* item, float boundsWidth, float boundsHeight) {
    std::optional<engine::Vector2> size = MeasureWorldSize(item);
    if (!size || !UsableBox(boundsWidth, boundsHeight)) return;
    float ratio = Ratio(*size, boundsWidth, boundsHeight);
    // Written as a negation so that NaN is refused too; a zero ratio would mean dividing by zero.
    if (!(ratio > 0) || !std::isfinite(ratio)) return;
    item->transform()->SetLocalScale(item->transform()->localScale() / ratio);
}

void ItemScaler::CorrectItemScale(engine::GameObject* item, float coef) {
    if (!item || coef == 0 || !item->GetComponent<engine::SpriteRenderer>()) return;
    item->transform()->SetLocalScale(ApplyCoef(item->transform()->localScale(), coef));
}

engine::Vector3 ItemScaler::ApplyCoef(engine::Vector3 scale, float coef) {
    return coef == 0 ? scale : scale / coef;
}

// The size comes from the caller and is not measured, so it must belong to the object's current
// scale for the result to fit.
engine::Vector3 ItemScaler::GetItemScale(const engine::GameObject* item, float itemWidth, float itemHeight,
                                         float boundsWidth, float boundsHeight) {
    engine::Vector3 scale = item ? item->transform()->localScale() : engine::Vector3::One();
    if (!UsableBox(boundsWidth, boundsHeight)) return scale;
    float ratio = Ratio({itemWidth, itemHeight}, boundsWidth, boundsHeight);
    return ratio > 0 && std::isfinite(ratio) ? scale / ratio : scale;
}

engine::Vector3 ItemScaler::GetTargetScale(const engine::GameObject* item, float boundsWidth, float boundsHeight) {
    std::optional<engine::Vector2> size = MeasureWorldSize(item);
    if (!size) return engine::Vector3::One();
    engine::Vector3 scale = item->transform()->localScale();
    if (!UsableBox(boundsWidth, boundsHeight)) return scale;
    float ratio = Ratio(*size, boundsWidth, boundsHeight);
    return ratio > 0 && std::isfinite(ratio) ? scale / ratio : scale;
}

void ItemScaler::SetScaleToPlaceScale(engine::GameObject* item, const engine::GameObject* place) {
    if (item && place) item->transform()->SetLocalScale(place->transform()->localScale());
}

engine::Vector3 ItemScaler::GetGridItemScale(const engine::GameObject* item, const CameraCalculator& cameraCalculator,
                                             float width, float height, bool isSquare, float heightCorrector,
                                             float /*widthCorrector*/) {
    std::optional<engine::Vector2> size = MeasureWorldSize(item);
    if (!size || !(size->x > 0) || !(size->y > 0) || !(width > 0) || !(height > 0)) {
        engine::Log::Error("[Quendle] ItemScaler : The cell template needs a sprite or a box collider, and the grid "
                           "at least one column and row");
        return {1, 1, 0};
    }
    // A safe area 10 wide with 5 columns gives 10 / 5 - 0.3 = 1.7; a free height of 10 with 4 rows
    // gives 2.2, and a square cell then takes 1.7.
    float cellWidth = cameraCalculator.SafeAreaWidth / width - 0.3f;
    float cellHeight = (cameraCalculator.GameAreaHeight - heightCorrector) / height - 0.3f;
    if (isSquare) cellWidth = cellHeight = std::min(cellWidth, cellHeight);
    engine::Vector3 scale = item->transform()->localScale();
    // Each axis is scaled on its own, so a template of another shape is stretched to the cell.
    return {cellWidth / size->x * scale.x, cellHeight / size->y * scale.y, 0};
}

engine::Vector3 ItemScaler::GetPositionOfGrid(const IPLaceSpawner& placePanel, const CameraCalculator& cameraCalculator,
                                              const engine::Transform* grid, int width, int height,
                                              engine::Vector2 offset) {
    // Half of the height left beside the panel is added to its upper edge: an edge at -3, a game
    // area of 10 and a panel of 2 give -3 + 4 = 1.
    float y0 = placePanel.TopYPos() + (cameraCalculator.GameAreaHeight - placePanel.PanelHeight()) * 0.5f;
    return PlaceGrid(y0, grid, width, height, offset);
}

engine::Vector3 ItemScaler::GetPositionOfGrid(float yBotPos, const CameraCalculator&, const engine::Transform* grid,
                                              int width, int height, engine::Vector2 offset) {
    return PlaceGrid(yBotPos, grid, width, height, offset);
}

engine::Vector3 ItemScaler::GetPositionOfGrid(const CameraCalculator&, const engine::Transform* grid, int width,
                                              int height, engine::Vector2 offset, float yPosY) {
    return PlaceGrid(yPosY, grid, width, height, offset);
}

engine::Vector3 ItemScaler::GetCenteredPositionOfComposite(const CameraCalculator&, const IPLaceSpawner& placePanel,
                                                           const engine::Transform* composite) {
    if (!composite) return {};
    engine::Vector3 p = composite->position();
    float minX = p.x, maxX = p.x, minY = p.y, maxY = p.y;
    // Only pivots count, not picture sizes, and the result depends on their spread: pivots over x
    // -1 to 3 and y 0 to 2, with the panel's edge at -2, give (2, -1, 0).
    for (auto* t : composite->gameObject()->GetComponentsInChildren<engine::Transform>(true)) {
        engine::Vector3 q = t->position();
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {(maxX - minX) * 0.5f, placePanel.TopYPos() + (maxY - minY) * 0.5f, 0};
}

}  // namespace GameScripts
