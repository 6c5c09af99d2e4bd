/*
 * Creates the panel's number tiles and judges the equations they are dropped into. The spawner
 * gives each tile its data first and then has the tile take its label and places from it.
 * Equations react to the places' placed and removed events: each event leads to a full recheck
 * that reads the tiles anew, so no partial result is carried over from one move to the next.
 */
#include "quendle/games/equations/equations_items.h"

#include "quendle/framework/item_scaler.h"
#include "quendle/games/equations/equations_rules.h"

namespace GameScripts::Equations {

namespace {
constexpr const char* kTag = "[Quendle] Equations : ";
}

// ---- EquationsItem ----

void EquationsItem::SetData() {
    if (!_textMesh) {
        if (auto* label = gameObject()->GetComponentInChildren<engine::WorldText>(true)) _textMesh = label;
    }
    // SetItemData must have run before this; with data of another type the error is logged and
    // label and places stay as they were.
    auto data = std::dynamic_pointer_cast<EquationsData>(ItemData());
    if (!data) {
        engine::Log::Error(std::string(kTag) + "a tile's ItemData is no EquationsData");
        return;
    }
    SetCurrentPlace(data->DefaultPlace.get());
    SetDefaultPlace(data->DefaultPlace.get());
    if (engine::WorldText* label = Label()) label->SetText(std::to_string(data->Value));
}

int EquationsItem::Value() const {
    auto data = std::dynamic_pointer_cast<EquationsData>(ItemData());
    return data ? data->Value : 0;
}

void EquationsItem::OnDrag(engine::PointerEventData*) {
    if (!CanOnDrag()) return;
    const engine::Vector3 p = GetMousePosInWorldCoord(0);
    _isMoving = false;
    _isScaling = false;
    // The lift is the tile's local y scale, which equals its height for a picture one unit high: a
    // pointer at y 2 and a scale of 0.8 put the tile at 2.8.
    transform()->SetPosition({p.x, p.y + transform()->localScale().y, 0});
}

// ---- EquationsItemSpawner ----

void EquationsItemSpawner::CreateItems() {
    const auto* level = dynamic_cast<const EquationsLevelJSON*>(_lvl);
    engine::GameObject* holder = CreateHolder("PanelItems");
    for (size_t i = 0; i < _itemPlaces.size(); ++i) {
        IItemPlace* place = _itemPlaces[i].get();
        if (place == nullptr) continue;
        // Tested inside the loop but left with a return, so a missing template is logged once and
        // not for every place.
        if (!_itemPrefab.valid() || !engine::Templates::Exists(_itemPrefab.name)) {
            engine::Log::Error(engine::Format("{0}no tile template {1}", kTag, _itemPrefab.name));
            return;
        }
        engine::GameObject* go = engine::Instantiate(_itemPrefab, holder->transform());
        go->transform()->SetPosition(place->GetPosition());
        // The place's index also picks the digit, so a null place uses up its digit: with digits
        // 3, 5, 8 and the second place gone, the tiles show 3 and 8. Places beyond the digits get
        // 0.
        const int value = level && i < level->digits.size() ? level->digits[i] : 0;
        auto* tile = go->GetComponent<EquationsItem>();
        if (tile == nullptr) tile = go->AddComponent<EquationsItem>();
        tile->SetItemData(EquationsModelBuilder().SetValue(value).SetDefaultPlace(place).Build());
        tile->SetData();
        _panelItems.emplace_back(static_cast<IItem*>(tile));
        ItemScaler::CorrectItemScale(go, place->Width(), place->Height());
    }
}

std::vector<EquationsItem*> EquationsItemSpawner::Tiles() const {
    std::vector<EquationsItem*> out;
    for (const auto& ref : _panelItems)
        if (auto* tile = dynamic_cast<EquationsItem*>(ref.get())) out.push_back(tile);
    return out;
}

// ---- Equation ----

std::shared_ptr<Equation> Equation::Make(std::vector<EquationsItemPlace*> places, EquationsItemPlace* result,
                                         const std::string& equationText) {
    // The constructor is private, which rules out make_shared. Subscribe runs from here and not
    // from the constructor because weak_from_this is empty until a shared_ptr owns the object.
    std::shared_ptr<Equation> equation(new Equation());
    for (EquationsItemPlace* place : places) equation->_interactivePlaces.emplace_back(place);
    equation->_result = result;
    std::string text;
    for (char c : equationText)
        if (c != '=') text += c;
    equation->_equationString = equation->_defaultEquationString = text;
    if (result)
        if (auto* label = result->gameObject()->GetComponentInChildren<engine::WorldText>(true)) equation->_resultText = label;
    equation->Subscribe();
    return equation;
}

Equation::~Equation() { Dispose(); }

void Equation::Subscribe() {
    // The handlers hold only a weak pointer, so a place's event does not keep the equation alive;
    // lock keeps it alive while a check runs.
    std::weak_ptr<Equation> weak = weak_from_this();
    for (const auto& ref : _interactivePlaces) {
        EquationsItemPlace* place = ref.get();
        if (!place) continue;
        Subscription s;
        s.place = place;
        s.placed = place->OnItemPlaced.Add([weak](IItem*) {
            if (auto self = weak.lock()) self->CheckIfCorrect();
        });
        s.removed = place->OnItemRemoved.Add([weak](IItem*) {
            if (auto self = weak.lock()) self->CheckIfCorrect();
        });
        _subscriptions.push_back(s);
    }
}

// Clearing the list makes a repeated call harmless, which matters because the destructor calls
// this again after an explicit Dispose.
void Equation::Dispose() {
    for (Subscription& s : _subscriptions) {
        if (EquationsItemPlace* place = s.place.get()) {
            place->OnItemPlaced.Remove(s.placed);
            place->OnItemRemoved.Remove(s.removed);
        }
    }
    _subscriptions.clear();
}

// Gives 0 when the place or its tile is absent, which callers cannot tell from a real result of 0.
int Equation::ResultValue() const {
    EquationsItemPlace* result = _result.get();
    auto* tile = result ? dynamic_cast<EquationsItem*>(result->ItemInPlace()) : nullptr;
    return tile ? tile->Value() : 0;
}

void Equation::Colour(engine::Color32 colour) {
    if (engine::WorldText* label = _resultText.get())
        label->SetColor({colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f});
}

// Starts again from the default text and stops at the first place without a tile, leaving that
// text unfilled and the equation not correct. With tiles 3 and 4 in its two places, values becomes
// {3, 4} in the order of the places.
void Equation::CheckIfCorrect() {
    _equationString = _defaultEquationString;
    std::vector<int> values;
    for (const auto& ref : _interactivePlaces) {
        EquationsItemPlace* place = ref.get();
        auto* tile = place && !place->IsEmpty() ? dynamic_cast<EquationsItem*>(place->ItemInPlace()) : nullptr;
        if (tile == nullptr) {
            Colour(c_black);
            _isCorrect = false;
            return;
        }
        values.push_back(tile->Value());
    }
    _equationString = FillEquation(_defaultEquationString, values);
    if (EquationHolds(_defaultEquationString, values, ResultValue())) {
        // Set before OnCorrect is raised, so a listener that asks IsCorrect gets true. The event
        // comes with every check that holds, not just the first.
        _isCorrect = true;
        Colour(c_green);
        OnCorrect.Invoke();
        return;
    }
    Colour(c_red);
    _isCorrect = false;
}

}  // namespace GameScripts::Equations
