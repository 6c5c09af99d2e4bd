/*
 * Builds the playing grid from a level's template and reports the rectangle it covers. Initialize
 * checks its input, stores the level and both configurations in members, then sizes the cells,
 * derives one scale for them, spawns the rows and positions everything. Spawning needs the scale
 * and positioning needs the spawned rows, so that order must stay. The panel spawner adds its
 * total width to the size the base works out, and the parameters getter passes on the grid's size
 * and centre.
 */
#include "quendle/games/equations/equations_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "quendle/framework/level_json.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/equations/equations_items.h"

namespace GameScripts::Equations {

namespace {

constexpr const char* kTag = "[Quendle] EquationsPlaceInteractiveSpawner : ";

void ReadTemplate(LevelJsonReader& reader, const char* key, engine::Template& out) {
    std::string name;
    if (reader.Optional(key, name)) out = engine::Template{name};
}

bool Usable(const engine::Template& templ) { return templ.valid() && engine::Templates::Exists(templ.name); }

}  // namespace

void from_json(const nlohmann::json& j, EquationsPlaceConfigSO& config) {
    LevelJsonReader reader(j, "EquationsPlaceConfigSO");
    ReadTemplate(reader, "itemPlace", config.itemPlace);
    ReadTemplate(reader, "emptyPlace", config.emptyPlace);
    ReadTemplate(reader, "plus", config.plus);
    ReadTemplate(reader, "minus", config.minus);
    ReadTemplate(reader, "equals", config.equals);
    ReadTemplate(reader, "item", config.item);
    ReadTemplate(reader, "divide", config.divide);
    ReadTemplate(reader, "multiply", config.multiply);
    reader.Optional("interactivePanelHeightInPercentsOfSafeArea", config.interactivePanelHeightInPercentsOfSafeArea);
}

// ---- EquationsPlaceInteractiveSpawner ----

void EquationsPlaceInteractiveSpawner::Initialize(const EquationsLevelJSON& level,
                                                  std::shared_ptr<const BasePlaceConfigSO> basePlaceConfig,
                                                  std::shared_ptr<const EquationsPlaceConfigSO> placeConfig) {
    _equationsMatrix.clear();
    if (!basePlaceConfig || !placeConfig) {
        engine::Log::Error(std::string(kTag) + "no panel or grid configuration; the grid stays empty");
        return;
    }
    // Once this passes, the template has at least one cell and every row is as long as the first;
    // the templ[0] access and the indexing in SpawnRows rely on it.
    if (const std::string problem = level.Validate(); !problem.empty()) {
        engine::Log::Error(std::string(kTag) + "the level cannot be built: " + problem);
        return;
    }
    const size_t rows = level.templ.size(), cols = level.templ[0].size();
    _equationsMatrix.assign(rows, std::vector<GridCell>(cols));
    _placeConfigSo = std::move(placeConfig);
    _lvlJSON = level;
    _basePlaceConfigSO = std::move(basePlaceConfig);
    _maxPlacesInARow = static_cast<int>(cols);
    _amountOfPlaces = static_cast<int>(rows * cols);
    Init();
    CameraCalculator* calculator = _cameraCalculator.get();
    // A percentage of the game area's height: 50 of a height of 10 gives 5. Without a calculator
    // the height is 0.
    _itemPanelHeight =
        _placeConfigSo->interactivePanelHeightInPercentsOfSafeArea / 100.0f * (calculator ? calculator->GameAreaHeight : 0);
    CalculateRows();
    CalculateItemPlaceSize();
    SetItemPlaceSize();
    SpawnRows();
    SetRowsPosition();
    SetItemPlacePositions();
    SetContainer();
}

// Takes the smaller of a row's share of the height and a cell's share of the width, each less its
// padding, so the squares fit both ways. With height 6 for 3 rows, width 5 for 5 cells and
// paddings of 0.1, the candidates are 1.9 and 0.9, so the side is 0.9. The lower bound of 0
// catches padding larger than a share.
void EquationsPlaceInteractiveSpawner::CalculateItemPlaceSize() {
    if (_eachRowAmount.empty()) return;
    const float rows = static_cast<float>(_eachRowAmount.size());
    const int longest = *std::max_element(_eachRowAmount.begin(), _eachRowAmount.end());
    CameraCalculator* calculator = _cameraCalculator.get();
    const float safeWidth = calculator ? calculator->SafeAreaWidth : 0;
    const float height = _itemPanelHeight / rows - _basePlaceConfigSO->yPadding;
    const float width = safeWidth / static_cast<float>(longest) - _basePlaceConfigSO->xPadding;
    _itemPlaceHeight = _itemPlaceWidth = std::max(0.0f, std::min(height, width));
}

void EquationsPlaceInteractiveSpawner::SetItemPlaceSize() {
    // One scale for every cell template, measured on the digit place's picture.
    _cellScale = {1, 1, 0};
    if (!Usable(_placeConfigSo->itemPlace)) return;
    engine::GameObject* probe = engine::Instantiate(_placeConfigSo->itemPlace, transform());
    auto* sr = probe->GetComponent<engine::SpriteRenderer>();
    if (sr && sr->HasContent()) {
        const engine::Vector3 size = sr->bounds().size();
        const engine::Vector3 s = probe->transform()->localScale();
        // The measured size already includes the probe's own scale, so that scale is multiplied
        // back in: a picture 2 wide at scale 0.5 with a wanted width of 1 gets 1 / 2 * 0.5 = 0.25.
        // A picture without extent would divide by zero, so the scale then stays at 1.
        if (size.x > 0 && size.y > 0)
            _cellScale = {std::abs(_itemPlaceWidth / size.x * s.x), std::abs(_itemPlaceHeight / size.y * s.y), 0};
    }
    engine::DestroyImmediate(probe);
}

// Every token must yield one child of its row, because SetItemPlacePositions derives the columns
// from child count and index. A missing template therefore gives a bare object, and the cells
// after it keep their column.
engine::GameObject* EquationsPlaceInteractiveSpawner::SpawnCell(const engine::Template& templ, engine::Transform* row) {
    engine::GameObject* go = Usable(templ) ? engine::Instantiate(templ, row) : engine::GameObject::Create("Cell", row);
    go->transform()->SetLocalScale(_cellScale);
    return go;
}

// Makes a place the player can fill and records it in _places, the list behind DigitPlaces; its
// order is the order in which SpawnRows meets the tokens.
EquationsItemPlace* EquationsPlaceInteractiveSpawner::SpawnItemPlace(engine::Transform* row) {
    engine::GameObject* go = SpawnCell(_placeConfigSo->itemPlace, row);
    auto* place = go->GetComponent<EquationsItemPlace>();
    if (place == nullptr) place = go->AddComponent<EquationsItemPlace>();
    place->SetIsEmpty(true);
    place->SetIsPanelPlace(false);
    place->SetIsActive(true);
    _places.emplace_back(static_cast<IItemPlace*>(place));
    return place;
}

// Makes a place with its number tile already inside and disabled. It stays out of _places, so
// DigitPlaces does not offer it, but an Equation can read the number through the place.
engine::GameObject* EquationsPlaceInteractiveSpawner::SpawnFilledPlace(engine::Transform* row, int value) {
    engine::GameObject* go = SpawnCell(_placeConfigSo->itemPlace, row);
    auto* place = go->GetComponent<EquationsItemPlace>();
    if (place == nullptr) place = go->AddComponent<EquationsItemPlace>();
    place->SetIsEmpty(true);
    place->SetIsPanelPlace(false);
    place->SetIsActive(false);
    // Parented to the place, because Equation::Make looks for the result's label among the place's
    // children.
    engine::GameObject* inner =
        Usable(_placeConfigSo->item) ? engine::Instantiate(_placeConfigSo->item, go->transform()) : engine::GameObject::Create("Result", go->transform());
    inner->transform()->SetLocalPosition({0, 0, 0});
    auto* tile = inner->GetComponent<EquationsItem>();
    if (tile == nullptr) tile = inner->AddComponent<EquationsItem>();
    tile->SetItemData(EquationsModelBuilder().SetValue(value).SetDefaultPlace(place).Build());
    tile->SetData();
    place->TryPlaceItem(tile);
    if (engine::SpriteRenderer* sr = place->Sr()) sr->SetColor(_transParent);
    tile->Disable();
    return go;
}

void EquationsPlaceInteractiveSpawner::SpawnRows() {
    const BasePlaceConfigSO& base = *_basePlaceConfigSO;
    const EquationsPlaceConfigSO& config = *_placeConfigSo;
    for (size_t r = 0; r < _lvlJSON.templ.size(); ++r) {
        engine::GameObject* row = Usable(base.row) ? engine::Instantiate(base.row, transform())
                                                   : engine::GameObject::Create("Row", transform());
        _rows.emplace_back(row);
        const auto& tokens = _lvlJSON.templ[r];
        for (size_t c = 0; c < tokens.size(); ++c) {
            const std::optional<TemplateCell> cell = ReadToken(tokens[c]);
            engine::GameObject* go = nullptr;
            // A token that cannot be read counts as blank, so go is set on every path; Validate
            // has already refused such levels.
            switch (cell ? cell->kind : CellKind::Blank) {
                case CellKind::Blank: go = SpawnCell(config.emptyPlace, row->transform()); break;
                case CellKind::Minus: go = SpawnCell(config.minus, row->transform()); break;
                case CellKind::Divide: go = SpawnCell(config.divide, row->transform()); break;
                case CellKind::Plus: go = SpawnCell(config.plus, row->transform()); break;
                case CellKind::Multiply: go = SpawnCell(config.multiply, row->transform()); break;
                case CellKind::Equals: go = SpawnCell(config.equals, row->transform()); break;
                case CellKind::Digit: go = SpawnItemPlace(row->transform())->gameObject(); break;
                case CellKind::Number: go = SpawnFilledPlace(row->transform(), cell->number); break;
            }
            // Stored in template order with row 0 at the top; SetRowsPosition later reverses _rows
            // but not this matrix.
            _equationsMatrix[r][c] = GridCell{go, cell ? cell->text : ""};
        }
    }
}

// Reversing makes index 0 the last template row, which then gets the lowest position. With 3 rows
// of height 1 the rows sit at local y 0.5, 1.5 and 2.5, and the spawner moves to y 1.5. Each call
// reverses again, so a second call on the same rows would turn the grid upside down.
void EquationsPlaceInteractiveSpawner::SetRowsPosition() {
    std::reverse(_rows.begin(), _rows.end());
    const float h = _itemPlaceHeight;
    for (size_t k = 0; k < _rows.size(); ++k)
        if (engine::GameObject* row = _rows[k].get())
            row->transform()->SetLocalPosition({0, h * 0.5f + h * static_cast<float>(k), 0});
    const engine::Vector3 p = transform()->position();
    transform()->SetPosition({p.x, h * static_cast<float>(_rows.size()) * 0.5f, p.z});
}

// Spreads a row's children evenly about x 0: 3 cells of width 1 land on -1, 0 and 1, and 4 cells
// on -1.5, -0.5, 0.5 and 1.5. Child order is taken as column order, so a row template must bring
// no children of its own.
void EquationsPlaceInteractiveSpawner::SetItemPlacePositions() {
    const float w = _itemPlaceWidth;
    for (const auto& ref : _rows) {
        engine::GameObject* row = ref.get();
        if (!row) continue;
        const int n = row->transform()->childCount();
        for (int d = 0; d < n; ++d)
            row->transform()->GetChild(d)->SetLocalPosition(
                {w * 0.5f - w * static_cast<float>(n) * 0.5f + w * static_cast<float>(d), 0, 0});
    }
}

// The matrix is checked too because a refused Initialize empties it while _lvlJSON still holds the
// level before; the width would otherwise be that of the old level.
engine::Vector2 EquationsPlaceInteractiveSpawner::Size() const {
    const float cells = _lvlJSON.templ.empty() || _equationsMatrix.empty() ? 0 : static_cast<float>(_lvlJSON.templ.back().size());
    return {_itemPlaceWidth * cells, _itemPlaceHeight * static_cast<float>(_equationsMatrix.size())};
}

// The rows reach upwards from the spawner's own y, so half their height is added: 3 rows of height
// 1 with the spawner at 1.5 give 3. SetRowsPosition must have run.
engine::Vector2 EquationsPlaceInteractiveSpawner::CentrPosition() const {
    return {0, transform()->position().y + _itemPlaceHeight * static_cast<float>(_equationsMatrix.size()) * 0.5f};
}

std::vector<EquationsItemPlace*> EquationsPlaceInteractiveSpawner::DigitPlaces() const {
    std::vector<EquationsItemPlace*> out;
    for (const auto& ref : _places)
        if (auto* place = dynamic_cast<EquationsItemPlace*>(ref.get())) out.push_back(place);
    return out;
}

EquationsPlaceContainer* EquationsPlaceInteractiveSpawner::Container() const {
    return gameObject()->GetComponent<EquationsPlaceContainer>();
}

// ---- EquationsPlacePanelSpawner ----

void EquationsPlacePanelSpawner::CalculateItemPlaceSize() {
    AbstractPlaceSpawnerBase::CalculateItemPlaceSize();
    if (_eachRowAmount.empty()) return;
    const int longest = *std::max_element(_eachRowAmount.begin(), _eachRowAmount.end());
    // Padding counts only between tiles: 5 tiles of width 1 with padding 0.2 give 0.8 + 5 = 5.8.
    _itemPanelWidth = _basePlaceConfigSO->xPadding * static_cast<float>(longest - 1) + _itemPlaceWidth * static_cast<float>(longest);
}

// ---- EquationsGameFieldParametersGetter ----

engine::Vector2 EquationsGameFieldParametersGetter::GetGameFieldSize() {
    EquationsPlaceInteractiveSpawner* grid = _interactiveSpawner.get();
    return grid ? grid->Size() : engine::Vector2{};
}

engine::Vector2 EquationsGameFieldParametersGetter::GetGameFieldPosition() {
    EquationsPlaceInteractiveSpawner* grid = _interactiveSpawner.get();
    return grid ? grid->CentrPosition() : engine::Vector2{};
}

}  // namespace GameScripts::Equations
