/*
 * Builds a lattice of stick places from a level matrix, fits it to the camera's area, reports its
 * rectangle and counts the squares laid on it. Initialize drives the build: measure a stick,
 * create the grid, narrow the colliders, scale the field, then settle the sticks. Even rows hold
 * horizontal places and odd rows vertical ones, and the spacing, the collider sizes and the square
 * counting all rest on that. The square counter copies the place pointers when it is given them,
 * so it needs a new lattice once the field is rebuilt.
 */
#include "quendle/games/sticks/interactive_place_spawner.h"

#include <algorithm>
#include <limits>

#include "engine/physics/collider2d.h"
#include "quendle/framework/screen_metrics.h"

namespace GameScripts::SticksFigures {

namespace {

// Measures a throwaway instance, destroyed before the function returns so that it never joins the
// field. A missing template or one without a sprite gives 0, which leaves only the padding as
// spacing.
float SpriteHeight(const engine::Template& t) {
    if (!t.valid() || !engine::Templates::Exists(t.name)) return 0;
    engine::GameObject* probe = engine::Instantiate(t, nullptr);
    float height = 0;
    if (auto* sr = probe->GetComponent<engine::SpriteRenderer>(); sr && sr->HasContent()) height = sr->bounds().size().y;
    engine::DestroyImmediate(probe);
    return height;
}

}  // namespace

SticksFigurePlace* InteractivePlaceSpawner::PlaceAt(int row, int col) const {
    // The row is checked against _width because _width counts the rows. A valid cell may still
    // give null when its template carried no place.
    if (row < 0 || col < 0 || row >= _width || col >= _height) return nullptr;
    return _places[static_cast<size_t>(row)][static_cast<size_t>(col)].get();
}

std::vector<SticksFigurePlace*> InteractivePlaceSpawner::AllPlaces() const {
    std::vector<SticksFigurePlace*> all;
    for (const auto& row : _places) {
        for (const auto& ref : row) {
            if (SticksFigurePlace* place = ref.get()) all.push_back(place);
        }
    }
    return all;
}

void InteractivePlaceSpawner::Initialize(const SticksFiguresLevelJSON& lvl, SticksItemSpawner* itemSpawner) {
    _itemsOnField.clear();
    const float length = SpriteHeight(_vertical);
    _xOffset = length + _padding;
    // Horizontal and vertical rows alternate, so two horizontal rows lie two steps apart. With
    // length 1 and padding 0.1 the steps are 1.1 across and 0.55 down, which makes the cells
    // square.
    _yOffset = _xOffset / 2;
    _lvl = lvl;
    _width = lvl.Rows();
    _height = lvl.Cols();
    _itemSpawner = itemSpawner;
    // Sized before CreateGrid, which writes its entries by index.
    _places.assign(static_cast<size_t>(_width), std::vector<engine::Ref<SticksFigurePlace>>(static_cast<size_t>(_height)));
    CreateGrid(lvl.matrixInSquares);
    HalveColliders();
    ScaleAndPosition();
    // The sticks were created before the field was scaled and moved, so they are put on their
    // places again here.
    for (SticksItem* stick : _itemsOnField) {
        stick->SetPosition();
        stick->OnDragScale = Scale();
    }
    for (SticksItem* stick : _itemsOnField) {
        stick->OnDragScale = Scale();
        stick->transform()->SetLocalScale(Scale());
    }
}

// Needs _places and both offsets to be set already, and a matrix of at least _width rows with
// _height cells each.
void InteractivePlaceSpawner::CreateGrid(const std::vector<std::vector<int>>& matrix) {
    engine::Log::Info(engine::Format("matrix {0} {1}", _width, _height));
    for (int r = 0; r < _width; ++r) {
        for (int c = 0; c < _height; ++c) {
            const bool odd = r % 2 == 1;
            const engine::Template& t = odd ? _vertical : _horizontal;
            engine::GameObject* go = engine::Instantiate(t, transform());
            // Vertical places sit half a step to the left, at the ends of the horizontal ones.
            // With a step of 1.1, row 0 starts at 0 and 1.1, and row 1 at -0.55 and 0.55.
            const float x = odd ? _xOffset * (static_cast<float>(c) - 0.5f) : _xOffset * static_cast<float>(c);
            go->transform()->SetLocalPosition({x, -_yOffset * static_cast<float>(r), 0});
            auto* place = go->GetComponent<SticksFigurePlace>();
            if (place == nullptr) {
                engine::Log::Error("[Quendle] InteractivePlaceSpawner : the place templates must carry a SticksFigurePlace");
                // The cell's entry stays null, so AllPlaces leaves it out and PlaceAt returns null
                // for it.
                continue;
            }
            _places[static_cast<size_t>(r)][static_cast<size_t>(c)] = place;
            const int code = matrix[static_cast<size_t>(r)][static_cast<size_t>(c)];
            // Without an item spawner, a stick cell becomes an empty active place like the others.
            // CreateSingleStick runs before IsHorizontal, ItemSpawner and Coord are filled in
            // below, so it must not depend on them.
            if (code == kStickCell && _itemSpawner != nullptr) {
                _itemsOnField.push_back(_itemSpawner->CreateSingleStick(place, true));
            } else {
                place->SetIsActive(true);
                place->SetIsEmpty(true);
            }
            place->IsHorizontal = !odd;
            place->ItemSpawner = _itemSpawner;
            place->Coord = {r, c};
            // A hidden place keeps its entry in the lattice, so the coordinates of its neighbours
            // and the measured spread do not change.
            if (code == kHiddenCell) place->Hide();
            place->IsInteractive = true;
        }
    }
}

// Halves the box's y on horizontal places and its x on vertical ones, leaving the other side as it
// was. It works on the current size, so a second run over the same places would halve them again.
void InteractivePlaceSpawner::HalveColliders() {
    for (SticksFigurePlace* place : AllPlaces()) {
        auto* box = place->GetComponent<engine::BoxCollider2D>();
        if (box == nullptr) continue;
        engine::Vector2 size = box->size();
        if (place->IsHorizontal) {
            size.y /= 2;
        } else {
            size.x /= 2;
        }
        box->SetSize(size);
    }
}

void InteractivePlaceSpawner::ScaleAndPosition() {
    float w = CalculateWidthOfField();
    const float h = CalculateHeightOfField();
    // a lattice of one cell has no spread: its extent is the one stick
    if (w <= 0 && h <= 0) w = _xOffset;
    CameraCalculator* calculator = _cameraCalculator.get();
    const float safe = calculator ? calculator->SafeAreaWidth : 0;
    const float game = calculator ? calculator->GameAreaHeight : 0;
    // Without a calculator both measures are 0, and the field keeps its scale and position. The
    // tests also keep bound and factor above zero for the divisions below.
    if (w <= 0 || safe <= 1 || game <= 0) return;
    // Picks the side that limits the field. With safe 5 and game 10, a spread of 11 by 2 compares
    // 1.2 with 0.4, so bound is 4, factor is 2.75 and the width shrinks to 4. A spread of 3.3 by
    // 3.3 compares -0.34 with 0.66, so bound is 5, factor is 0.66 and the field grows to 5.
    const float bound = w / safe - 1 > h / (game / 2) ? safe - 1 : game / 2;
    const float factor = std::max(w / bound, h / bound);
    engine::Vector3 scale = transform()->localScale();
    scale = {scale.x / factor, scale.y / factor, scale.z};
    transform()->SetLocalScale(scale);
    const float x = _xOffset / 2 - (_xOffset * static_cast<float>(_height) - 1) / 2;
    // Rows run downward from the spawner's origin, so with a starting scale of 1 raising it by
    // half the scaled height centres the rows on y 0. A height of 3.3 scaled by 1.515 spans about
    // 2.5 to -2.5.
    transform()->SetPosition({x, h / 2 * scale.y, 0});
}

// Measures from position to position, without the sprites' own extent, so a single row gives 0.
// World positions include the current scale, so the result changes once ScaleAndPosition has run.
// With no place at all, hi stays below lo and the result is 0.
float InteractivePlaceSpawner::CalculateHeightOfField() const {
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (SticksFigurePlace* place : AllPlaces()) {
        lo = std::min(lo, place->transform()->position().y);
        hi = std::max(hi, place->transform()->position().y);
    }
    return hi >= lo ? hi - lo : 0;
}

float InteractivePlaceSpawner::CalculateWidthOfField() const {
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (SticksFigurePlace* place : AllPlaces()) {
        lo = std::min(lo, place->transform()->position().x);
        hi = std::max(hi, place->transform()->position().x);
    }
    return hi >= lo ? hi - lo : 0;
}

engine::Vector2 InteractivePlaceSpawner::GetStickSize() const {
    engine::Vector2 size;
    // Row 0 is horizontal, which is why x is the length here. The scale is read at the time of the
    // call, so the size is final only after Initialize.
    if (SticksFigurePlace* first = PlaceAt(0, 0)) {
        if (auto* sr = first->_sr.get(); sr && sr->sprite()) {
            const engine::Vector2 local = sr->sprite()->worldSize();
            size = {local.x * Scale().x, local.y * Scale().y};
        }
    }
    engine::Log::Info(engine::Format("total stick size ({0}, {1})", size.x, size.y));
    return size;
}

float InteractivePlaceSpawner::GetXCentrPosition() const {
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (SticksItem* stick : _itemsOnField) {
        // Reads the place each stick has now, so the middle can shift as sticks move; a stick
        // without a place is passed over.
        if (IItemPlace* place = stick->CurrentPlace()) {
            lo = std::min(lo, place->GetPosition().x);
            hi = std::max(hi, place->GetPosition().x);
        }
    }
    return hi >= lo ? (lo + hi) / 2 : transform()->position().x;
}

engine::Vector2 SticksFiguresGameFieldParametersGetter::GetGameFieldSize() {
    InteractivePlaceSpawner* field = _interactivePlaceSpawner.get();
    if (field == nullptr) return BaseGameFieldParametersGetter::GetGameFieldSize();
    const engine::Vector2 stick = field->GetStickSize();
    const float p = field->Padding();
    // Size().x holds the rows and Size().y the columns.
    const float rows = field->Size().x, cols = field->Size().y;
    const float width = stick.y + stick.x * (cols - 1) + p * (cols - 1);
    // Half the rows, rounded down, is the number of vertical rows. One square has 3 rows and 2
    // columns: a stick of 1 by 0.1 with padding 0.1 gives a height of 0.1 + 1 + 0.2 = 1.3 and a
    // width of 1.2.
    const float height = stick.y + stick.x * std::floor(rows / 2) + p * (rows - 1);
    // An empty lattice makes cols - 1 and rows - 1 negative, so the sums are held at 0 or above.
    _gameFieldSize = {std::max(width, 0.0f), std::max(height, 0.0f)};
    return _gameFieldSize;
}

engine::Vector2 SticksFiguresGameFieldParametersGetter::GetGameFieldPosition() {
    InteractivePlaceSpawner* field = _interactivePlaceSpawner.get();
    if (field == nullptr) return BaseGameFieldParametersGetter::GetGameFieldPosition();
    _gameFieldPosition = {field->GetXCentrPosition(), 0};
    return _gameFieldPosition;
}

namespace {

// Null cells are kept so that indices still match the places' coordinates. A null field gives an
// empty lattice, on which Count returns 0.
ICounter::Lattice FieldLattice(const InteractivePlaceSpawner* field) {
    ICounter::Lattice lattice;
    if (field == nullptr) return lattice;
    for (int r = 0; r < field->Rows(); ++r) {
        auto& row = lattice.emplace_back();
        for (int c = 0; c < field->Cols(); ++c) row.push_back(field->PlaceAt(r, c));
    }
    return lattice;
}

}  // namespace

SquareCounter::SquareCounter(Lattice itemPlaces) { SetItemPlaces(std::move(itemPlaces)); }

SquareCounter::SquareCounter(const InteractivePlaceSpawner* field) : SquareCounter(FieldLattice(field)) {}

void SquareCounter::SetItemPlaces(Lattice places) {
    _itemPlaces = std::move(places);
    _places.clear();
    for (const auto& row : _itemPlaces)
        for (IItemPlace* place : row) _places.push_back(dynamic_cast<SticksFigurePlace*>(place));
}

SticksFigurePlace* SquareCounter::PlaceAt(Coord coord) const {
    if (coord.x < 0 || coord.y < 0 || coord.x >= static_cast<int>(_itemPlaces.size())) return nullptr;
    const auto& row = _itemPlaces[static_cast<size_t>(coord.x)];
    // Checked against this row's own length, so the rows may differ in length.
    if (coord.y >= static_cast<int>(row.size())) return nullptr;
    return dynamic_cast<SticksFigurePlace*>(row[static_cast<size_t>(coord.y)]);
}

bool SquareCounter::CheckIfNotOutOfRange(const std::vector<Coord>& coordinates) const {
    for (const Coord& coord : coordinates)
        if (PlaceAt(coord) == nullptr) return false;
    return true;
}

bool SquareCounter::CheckIfAllAreFilled(const std::vector<Coord>& coordinates) {
    for (const Coord& coord : coordinates) {
        const SticksFigurePlace* place = PlaceAt(coord);
        if (place == nullptr || place->IsEmpty()) return false;
    }
    // Marks in a second pass, so an incomplete square leaves no edge marked. The class only sets
    // these marks; clearing them before a recount is up to the caller.
    for (const Coord& coord : coordinates) PlaceAt(coord)->IsPartOfSquare = true;
    return true;
}

bool SquareCounter::Dimension(int side, int x, int y) {
    const std::vector<Coord> edges = SquareEdges(x, y, side);
    return CheckIfNotOutOfRange(edges) && CheckIfAllAreFilled(edges);
}

// Tries each horizontal place as the top-left top edge, so a square is counted once per side
// length while overlapping squares all count: a full two by two block gives 4 + 1 = 5. Sides that
// run off the lattice fail the range check. The start comes from the place's own Coord, which must
// therefore match its position in the lattice.
int SquareCounter::Count() {
    int count = 0;
    for (const SticksFigurePlace* place : _places) {
        if (place == nullptr || !place->IsHorizontal) continue;
        const Coord at = place->Coord;
        count += FirstDimension(at.x, at.y) ? 1 : 0;
        count += SecondDimension(at.x, at.y) ? 1 : 0;
        count += ThirdDimension(at.x, at.y) ? 1 : 0;
        if (FourthDimension(at.x, at.y)) {
            ++count;
            engine::Log::Info("Fourth dimension");
        }
    }
    return count;
}

}  // namespace GameScripts::SticksFigures
