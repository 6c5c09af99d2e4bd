/*
 * Provides small helpers: a test for the pointer being over UI, coloured square markers, a
 * snapshot of part positions, a JSON reader for difficulty limits and a box around a group of
 * sprites. The helpers do not call one another. Only the marker functions share state: one parent
 * object, one sprite and the list of markers made so far, built on first use and kept between
 * calls.
 */
#include "quendle/framework/debug_helpers.h"

#include <algorithm>
#include <cmath>

#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "quendle/framework/level_json.h"

namespace GameScripts {

bool EventSystemsHelper::IsPointerOverUIObject() {
    if (!engine::EventSystem::current()) return false;
    if (engine::EventSystem::IsPointerOverGameObject(-1)) return true;
    // The count is tested first because GetTouch(0) needs at least one touch to exist.
    return engine::Input::touchCount() > 0 &&
           engine::EventSystem::IsPointerOverGameObject(engine::Input::GetTouch(0).fingerId);
}

namespace {

struct PointsState {
    engine::Ref<engine::GameObject> parent;
    std::vector<engine::Ref<engine::GameObject>> points;
    engine::SpritePtr sprite;
};

// Both checks run on every call, not just the first, so a parent whose reference has gone empty is
// replaced before the next marker is attached to it.
PointsState& Points() {
    static PointsState state;
    if (!state.sprite) state.sprite = engine::Sprite::Create(engine::Texture::Create(1, 1, engine::Color::White()),
                                                              {0, 0, 1, 1}, {0.5f, 0.5f}, 2);
    if (!state.parent) state.parent = engine::GameObject::Create("DebugPointsParent");
    return state;
}

}  // namespace

engine::GameObject* DebugHelper::Points::CreatePoint(engine::Vector2 position, engine::Color color) {
    return CreatePointWithParams(position, 0.1f, color, 999);
}

engine::GameObject* DebugHelper::Points::CreatePointWithParams(engine::Vector2 position, float sizeScale,
                                                              engine::Color color, int sortingOrder) {
    // The qualifier is needed: inside this class, plain Points names the class itself, not the
    // function that returns the state.
    PointsState& state = GameScripts::Points();
    engine::GameObject* point = engine::GameObject::Create("point", state.parent->transform());
    auto* sr = point->AddComponent<engine::SpriteRenderer>();
    point->transform()->SetPosition({position.x, position.y, 0});
    point->transform()->SetLocalScale(point->transform()->localScale() * sizeScale);
    sr->SetSortingOrder(sortingOrder);
    sr->SetSprite(state.sprite);
    sr->SetColor(color);
    // ClearPoints destroys just what is in this list, so a marker has to be recorded here to be
    // removable.
    state.points.emplace_back(point);
    return point;
}

void DebugHelper::Points::ClearPoints() {
    PointsState& state = GameScripts::Points();
    // A marker already destroyed elsewhere yields null and is skipped. The parent and sprite stay
    // for later markers.
    for (const auto& point : state.points)
        if (engine::GameObject* go = point.get()) engine::Destroy(go);
    state.points.clear();
}

void AscyParts::SetInitPos() {
    PartsInitPositions.clear();
    // An empty part still adds a zero vector, so index i means the same part in both lists.
    for (const auto& part : ascyParts)
        PartsInitPositions.push_back(part ? part->transform()->position() : engine::Vector3{});
}

void from_json(const nlohmann::json& j, RandomDifficultiesSO& so) {
    LevelJsonReader reader(j, "RandomDifficultiesSO");
    const nlohmann::json* list = reader.Find("typeConfigs");
    if (!list || !list->is_array()) return;
    for (const auto& item : *list) {
        LevelJsonReader entry = reader.Child("typeConfigs", item);
        int type = 0;
        RandomDifficultiesSO::TypeConfig config;
        entry.Require("type", type);
        entry.Require("maxDifficulty", config.maxDifficulty);
        // The range is checked before the cast, because static_cast would accept a number outside
        // it. A bad entry is left out and the loop goes on with the next one.
        if (type < 0 || type > 5) entry.Fail("type", "names no level type");
        config.type = static_cast<LevelTypes>(type);
        if (entry.ok()) so.typeConfigs.push_back(config);
    }
}

}  // namespace GameScripts

namespace Extensions {

std::optional<engine::Rect> TransformExtensions::CalculateSpriteGraphicsBoundsOnChilds(
    const engine::Transform* source, const std::vector<const engine::Transform*>* excludeTransforms) {
    if (!source) return std::nullopt;
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (auto* sr : source->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false)) {
        // Only the listed transforms themselves are skipped; renderers on their children still
        // count.
        if (excludeTransforms &&
            std::find(excludeTransforms->begin(), excludeTransforms->end(), sr->transform()) != excludeTransforms->end())
            continue;
        engine::Bounds b = sr->bounds();
        // The first box sets the limits. Starting from the zeros would pull the world origin into
        // the result.
        if (!any) {
            minX = b.min.x, minY = b.min.y, maxX = b.max.x, maxY = b.max.y;
            any = true;
        } else {
            minX = std::min(minX, b.min.x), minY = std::min(minY, b.min.y);
            maxX = std::max(maxX, b.max.x), maxY = std::max(maxY, b.max.y);
        }
    }
    if (!any) return std::nullopt;
    engine::Vector2 size{maxX - minX, maxY - minY};
    if (std::sqrt(size.x * size.x + size.y * size.y) < 0.00001f) return engine::Rect{minX, minY, 0, 0};
    // Boxes spanning x 0 to 2 and 3 to 5, both y 0 to 1, give centre (2.5, 0.5) and size 5 by 1.
    return engine::Rect{minX + size.x * 0.5f, minY + size.y * 0.5f, std::abs(size.x), std::abs(size.y)};
}

}  // namespace Extensions
