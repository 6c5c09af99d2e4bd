/*
 * Lays a requested number of places out as a bottom panel and lets a container over them accept
 * dropped items. Initialize stores the configuration and runs the virtual steps in a fixed order,
 * each working on fields the earlier ones filled: row counts, then the side of a square place,
 * then the row and place objects, then their positions, then the container. The two containers of
 * results to keep apart are _rows, which drives positioning, and _places, which receives the
 * container. AbstractPlaceContainer collects its places separately, from the object hierarchy in
 * Start.
 */
#include "quendle/framework/place_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/abstract_item.h"
#include "quendle/framework/level_json.h"
#include "quendle/framework/screen_metrics.h"

namespace GameScripts {

namespace {
constexpr const char* kTag = "[Quendle] AbstractPlaceSpawner : ";
}

void from_json(const nlohmann::json& j, BasePlaceConfigSO& config) {
    LevelJsonReader reader(j, "BasePlaceConfigSO");
    reader.Optional("levelJSON", config.levelJSON);
    // The templates arrive as plain names, so they go through this string and are wrapped only
    // when Optional reports a value; otherwise the field keeps what it held.
    std::string name;
    if (reader.Optional("itemPlace", name)) config.itemPlace = engine::Template{name};
    if (reader.Optional("row", name)) config.row = engine::Template{name};
    reader.Optional("maxPlacesInARow", config.maxPlacesInARow);
    reader.Optional("xPadding", config.xPadding);
    reader.Optional("yPadding", config.yPadding);
    reader.Optional("itemPanelHeightInPercentsOfSafeArea", config.itemPanelHeightInPercentsOfSafeArea);
}

// Clearing first keeps a repeated call from listing a place twice. The true argument takes in
// inactive children too.
void AbstractPlaceContainer::Start() {
    _itemPlaces.clear();
    for (IItemPlace* place : gameObject()->GetComponentsInChildren<IItemPlace>(true)) _itemPlaces.emplace_back(place);
}

IItemPlace* AbstractPlaceContainer::GetFirstEmptyPlace() {
    // List order decides which place wins. The null test skips references whose place no longer
    // resolves.
    for (const auto& ref : _itemPlaces)
        if (IItemPlace* place = ref.get(); place && place->IsEmpty()) return place;
    return nullptr;
}

// Does nothing for a null item or when no place is empty, and the result of TryPlaceItem is not
// passed on, so callers get no sign of a refusal.
void AbstractPlaceContainer::TryPlaceItemInFirstEmptyPlace(IItem* item) {
    if (!item) return;
    if (IItemPlace* place = GetFirstEmptyPlace()) place->TryPlaceItem(item);
}

void AbstractPlaceContainer::OnDrop(engine::PointerEventData& eventData) {
    if (!_isActive) return;
    if (IItem* item = Abstractions::AbstractItem::HeldBy(eventData)) TryPlaceItemInFirstEmptyPlace(item);
}

engine::Vector2 AbstractPlaceSpawnerBase::Position() const {
    engine::Vector3 p = transform()->position();
    return {p.x, p.y};
}

void AbstractPlaceSpawnerBase::SetPosition(engine::Vector2 position) {
    transform()->SetPosition({position.x, position.y, 0});
}

// Full rows plus a remainder row are evened out by moving one place at a time from the longest row
// to the shortest. For 11 places at 5 per row, {1, 5, 5} becomes {2, 4, 5}, then {3, 4, 4}.
std::vector<int> AbstractPlaceSpawnerBase::SplitIntoRows(int count, int perRow) {
    std::vector<int> rows;
    if (count < 1 || perRow < 1) return rows;
    const int full = count / perRow;
    if (count == perRow * full) return std::vector<int>(static_cast<size_t>(full), perRow);
    if (count < perRow) return {count};
    rows.push_back(count - perRow * full);
    rows.insert(rows.end(), static_cast<size_t>(full), perRow);
    // Each move keeps the total and narrows the gap between rows, so the loop ends once the
    // lengths differ by at most one. No row can exceed perRow, because only the shortest one
    // grows.
    while (true) {
        auto longest = std::max_element(rows.begin(), rows.end());
        auto shortest = std::min_element(rows.begin(), rows.end());
        if (*longest - *shortest <= 1) break;
        --*longest;
        ++*shortest;
    }
    return rows;
}

void AbstractPlaceSpawnerBase::Initialize(std::shared_ptr<const BasePlaceConfigSO> config, int amountOfPlaces) {
    if (!config) {
        engine::Log::Error(std::string(kTag) + "No panel configuration; the panel stays empty");
        return;
    }
    _basePlaceConfigSO = std::move(config);
    _amountOfPlaces = amountOfPlaces;
    _maxPlacesInARow = _basePlaceConfigSO->maxPlacesInARow;
    // Runs before the two checks below so that a rejected call still drops the lists of an earlier
    // layout. It needs _basePlaceConfigSO, which is why the assignment comes first.
    Init();
    if (_maxPlacesInARow < 1) {
        engine::Log::Error("Incorrect maxPlacesAmount");
        engine::Log::Error(engine::Format("{0}maxPlacesInARow is {1}; set it to at least 1", kTag, _maxPlacesInARow));
        return;
    }
    if (_amountOfPlaces < 1) {
        engine::Log::Warning(engine::Format("{0}{1} places asked; the panel stays empty", kTag, _amountOfPlaces));
        return;
    }
    // The order matters: the size needs the longest row, SpawnRows scales each place to that size,
    // and positioning uses the panel height as corrected by the size step.
    CalculateRows();
    CalculateItemPlaceSize();
    SetItemPlaceSize();
    SpawnRows();
    SetRowsPosition();
    SetItemPlacePositions();
    SetContainer();
    // Lifts the finished panel by 0.2 world units and sets z to 0. The base SetRowsPosition has
    // already stored _topYPos by then, so that value excludes the lift.
    engine::Vector3 p = transform()->position();
    transform()->SetPosition({p.x, p.y + 0.2f, 0});
}

void AbstractPlaceSpawnerBase::Init() {
    _places.clear();
    _eachRowAmount.clear();
    _rows.clear();
    CameraCalculator* calculator = _cameraCalculator.get();
    if (!calculator) engine::Log::Error(std::string(kTag) + "Set _cameraCalculator");
    // Without a calculator the area counts as 0, so the height budget is 0 as well. This budget is
    // a percentage: 20 with an area of 10 gives 2 world units.
    const float area = calculator ? calculator->GameAreaHeight : 0;
    _itemPanelHeight = _basePlaceConfigSO->itemPanelHeightInPercentsOfSafeArea / 100.0f * area;
}

void AbstractPlaceSpawnerBase::CalculateRows() {
    if (_amountOfPlaces % _maxPlacesInARow == 0 || _amountOfPlaces < _maxPlacesInARow)
        _eachRowAmount = SplitIntoRows(_amountOfPlaces, _maxPlacesInARow);
    else
        CalculateR();
}

void AbstractPlaceSpawnerBase::CalculateR() { _eachRowAmount = SplitIntoRows(_amountOfPlaces, _maxPlacesInARow); }

// Picks the largest square that fits both the height budget per row and the safe width per place,
// each less its padding. With height 4, two rows, yPadding 0.5, safe width 6, longest row 4 and
// xPadding 0.5, the limits are 1.5 and 1, so the side is 1.
void AbstractPlaceSpawnerBase::CalculateItemPlaceSize() {
    if (_maxPlacesInARow < 0 || _eachRowAmount.empty()) {
        engine::Log::Error("Incorrect maxPlacesAmount");
        return;
    }
    const float rows = static_cast<float>(_eachRowAmount.size());
    const int longest = *std::max_element(_eachRowAmount.begin(), _eachRowAmount.end());
    const float x = _basePlaceConfigSO->xPadding;
    const float y = _basePlaceConfigSO->yPadding;
    CameraCalculator* calculator = _cameraCalculator.get();
    const float safeWidth = calculator ? calculator->SafeAreaWidth : 0;
    const float height = _itemPanelHeight / rows - y;
    const float width = safeWidth / static_cast<float>(longest) - x;
    const float side = std::min(height, width);
    _itemPlaceHeight = _itemPlaceWidth = side;
    // Shrinks the budget to what the rows take up; in that example 4 becomes 3. The width has
    // padding only between places: 4 + 3 x 0.5 = 5.5.
    _itemPanelHeight = (side + y) * rows;
    _itemPanelWidth = static_cast<float>(longest) * side + static_cast<float>(longest - 1) * x;
}

void AbstractPlaceSpawnerBase::SetItemPlaceSize() {}

void AbstractPlaceSpawnerBase::SizePlace(engine::GameObject* place) {
    auto* sr = place->GetComponent<engine::SpriteRenderer>();
    if (!sr || !sr->HasContent()) return;
    // Dividing by the current bounds and multiplying by the current scale works for any sprite
    // size: bounds of 2 at scale 0.5 with a target of 1 give 0.25. The size test avoids dividing
    // by zero, and abs drops mirroring.
    engine::Vector3 size = sr->bounds().size();
    engine::Vector3 s = place->transform()->localScale();
    if (size.x > 0 && size.y > 0)
        place->transform()->SetLocalScale(
            {std::abs(_itemPlaceWidth / size.x * s.x), std::abs(_itemPlaceHeight / size.y * s.y), 0});
}

void AbstractPlaceSpawnerBase::SpawnRows() {
    const BasePlaceConfigSO& config = *_basePlaceConfigSO;
    for (int amount : _eachRowAmount) {
        // A row template that is unset or unknown is replaced by a bare object, so the layout
        // still works without one.
        engine::GameObject* row = config.row.valid() && engine::Templates::Exists(config.row.name)
                                      ? engine::Instantiate(config.row, transform())
                                      : engine::GameObject::Create("Row", transform());
        _rows.emplace_back(row);
        for (int k = 0; k < amount; ++k) {
            if (!config.itemPlace.valid() || !engine::Templates::Exists(config.itemPlace.name)) {
                engine::Log::Error(engine::Format("{0}No place template {1}; the panel gets no places", kTag,
                                                  config.itemPlace.name));
                return;
            }
            engine::GameObject* place = engine::Instantiate(config.itemPlace, row->transform());
            SizePlace(place);
            // An object without an IItemPlace stays in its row and is positioned with the others,
            // but gets no container.
            if (IItemPlace* itemPlace = place->GetComponent<IItemPlace>()) _places.emplace_back(itemPlace);
        }
    }
}

void AbstractPlaceSpawnerBase::SetRowsPosition() {
    // Index 0 is placed lowest, so reversing puts the first entry of _eachRowAmount on top.
    // Afterwards rows() runs from bottom to top.
    std::reverse(_rows.begin(), _rows.end());
    const float rows = static_cast<float>(_rows.size());
    const float pitch = _itemPanelHeight / rows + _basePlaceConfigSO->yPadding * 0.5f;
    for (size_t i = 0; i < _rows.size(); ++i) {
        engine::GameObject* row = _rows[i].get();
        if (!row) continue;
        engine::Vector3 local = row->transform()->localPosition();
        // Centres the rows on the panel: two rows sit at -0.5 and +0.5 pitch, three at -1, 0 and
        // +1. Adding local.y keeps an offset the row already had.
        row->transform()->SetLocalPosition({0, local.y + pitch * (static_cast<float>(i) - 0.5f * rows + 0.5f), 0});
    }
    CameraCalculator* calculator = _cameraCalculator.get();
    const float bottom = calculator ? calculator->BotPanelYCorner : 0;
    engine::Vector3 p = transform()->position();
    transform()->SetPosition({p.x, bottom + _itemPanelHeight * 0.5f, p.z});
    _topYPos = bottom + _itemPanelHeight;
}

void AbstractPlaceSpawnerBase::SetItemPlacePositions() {
    const float step = _itemPlaceWidth + _basePlaceConfigSO->xPadding;
    for (const auto& ref : _rows) {
        engine::GameObject* row = ref.get();
        if (!row) continue;
        // Counts the row's actual children rather than _eachRowAmount, so anything a row template
        // brings along takes a slot too. Four children land at -1.5, -0.5, 0.5 and 1.5 steps.
        const int c = row->transform()->childCount();
        for (int j = 0; j < c; ++j)
            row->transform()->GetChild(j)->SetLocalPosition(
                {step * (static_cast<float>(j) - 0.5f * static_cast<float>(c) + 0.5f), 0, 0});
    }
}

void AbstractPlaceSpawnerBase::AssignContainer(IPlaceContainer* container) {
    for (const auto& ref : _places)
        if (IItemPlace* place = ref.get()) place->SetPlaceContainer(container);
}

}  // namespace GameScripts
