#include "quendle/games/sticks_equation/sticks_equation.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/physics/layers.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/expression_solver.h"
#include "quendle/framework/game_scene_controller.h"
#include "quendle/framework/level_json.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/level_steps.h"
#include "quendle/framework/screen_metrics.h"
#include "engine/render/camera.h"
#include "quendle/framework/scene_search.h"

namespace GameScripts::Sticks {

namespace {

constexpr const char* kTag = "[Quendle] SticksGameController : ";

bool IsSign(const std::string& t) { return t == "+" || t == "-" || t == "*"; }
bool IsDigit(const std::string& t) { return t.size() == 1 && t[0] >= '0' && t[0] <= '9'; }

}  // namespace

void SticksLevelJSON::ReadFrom(LevelJsonReader& reader) {
    reader.Optional("LevelType", levelType);
    reader.Optional("AmountOfPlaces", amountOfPlaces);
    reader.Require("Base", Base);
    int equals = 0;
    for (const std::string& token : Base) {
        if (token == "=") {
            ++equals;
        } else if (!IsSign(token) && !IsDigit(token)) {
            reader.Fail("Base", "holds \"" + token + "\", which is neither a sign nor a digit");
        }
    }
    if (reader.ok() && equals != 1) reader.Fail("Base", "needs exactly one \"=\"");
}

std::vector<SticksNumberPatternSO> LoadNumberPatterns() {
    std::vector<SticksNumberPatternSO> patterns;
    auto json = engine::Resources::LoadJson("Sticks/NumberPatterns");
    if (!json || !json->is_array()) {
        engine::Log::Error("[Quendle] SticksNumberValidator : no digit patterns at Sticks/NumberPatterns");
        return patterns;
    }
    for (const auto& entry : *json) {
        LevelJsonReader reader(entry, "Sticks/NumberPatterns");
        SticksNumberPatternSO p;
        reader.Require("representedNumber", p.representedNumber);
        reader.Require("filledPlaces", p.filledPlaces);
        reader.Optional("emptyPlaces", p.emptyPlaces);
        if (reader.ok()) patterns.push_back(std::move(p));
    }
    return patterns;
}

int MatchNumber(const std::vector<SticksNumberPatternSO>& patterns, std::vector<int> filled) {
    std::sort(filled.begin(), filled.end());
    for (const SticksNumberPatternSO& p : patterns) {
        std::vector<int> shape = p.filledPlaces;
        std::sort(shape.begin(), shape.end());
        if (shape == filled) return p.representedNumber;
    }
    return kNoNumber;
}

SticksEquation::SticksEquation(std::vector<ISticksDigit*> operands, std::vector<ISticksDigit*> results, std::string equation)
    : _sticksNumbers(std::move(operands)), _resultNumbers(std::move(results)), _equationString(equation),
      _defaultEquationString(std::move(equation)) {}

std::string SticksEquation::ReplaceFirst(const std::string& text, const std::string& search, const std::string& replace) {
    const size_t at = text.find(search);
    if (at == std::string::npos) return text;
    return text.substr(0, at) + replace + text.substr(at + search.size());
}

bool SticksEquation::CheckIfCorrect() {
    _equationString = _defaultEquationString;
    auto notNumber = [](const ISticksDigit* d) { return !d->IsNumber(); };
    if (std::any_of(_sticksNumbers.begin(), _sticksNumbers.end(), notNumber) ||
        std::any_of(_resultNumbers.begin(), _resultNumbers.end(), notNumber) || _resultNumbers.empty()) {
        engine::Log::Info("Some are not numbers");
        return false;
    }
    for (const ISticksDigit* d : _sticksNumbers) _equationString = ReplaceFirst(_equationString, "X", std::to_string(d->CurrentNumber()));
    GRES_Solver solver;
    solver.SetExpression(_equationString);
    solver.Prepare();
    const float v = solver.Evaluate();
    long long result = 0;
    for (const ISticksDigit* d : _resultNumbers) result = result * 10 + d->CurrentNumber();
    // a left side without a value (NaN, an infinity) is never correct
    const bool correct = std::isfinite(v) && static_cast<double>(result) == std::trunc(static_cast<double>(v));
    engine::Log::Info(engine::Format("{0} EQUATION {1} RESULT: {2}", correct ? "CORRECT" : "INCORRECT", _equationString, v));
    if (correct) OnCorrect.Invoke();
    return correct;
}

// ---- SticksPlace ----

void SticksPlace::Awake() { Sr = GetComponent<engine::SpriteRenderer>(); }

void SticksPlace::TryPlaceItem(IItem* item) {
    if (item == nullptr || _isPanelPlace || !_isEmpty) return;
    Hold(item);
    OnItemPlaced.Invoke();
}

void SticksPlace::RemoveItem() {
    if (_isEmpty) return;
    IItem* item = Release();
    OnItemRemoved.Invoke();
    if (auto* stick = dynamic_cast<SticksItem*>(item)) stick->SetPreviousPlace(this);
    _itemInPlace = nullptr;
}

void SticksPlace::OnDrop(engine::PointerEventData& eventData) {
    if (_isPanelPlace || !_isActive) return;
    engine::GameObject* dragged = eventData.pointerDrag.get();
    if (auto* stick = dragged ? dragged->GetComponent<SticksItem>() : nullptr) TryPlaceItem(stick);
}

// ---- SticksNumber ----

void SticksNumber::Initialize() {
    _sticksPlaces.clear();
    _itemPlaces.clear();
    for (SticksPlace* place : gameObject()->GetComponentsInChildren<SticksPlace>(true)) {
        _sticksPlaces.push_back(place);
        _itemPlaces.emplace_back(static_cast<IItemPlace*>(place));
    }
}

void SticksNumber::Start() {
    _isActive = false;
    const int layer = engine::LayerMask::NameToLayer("Ignore Raycast");
    gameObject()->SetLayer(layer >= 0 ? layer : 2);
}

void SticksNumber::SetNumberOnStart(int n, const std::vector<SticksNumberPatternSO>& patterns, const engine::Template& stickTemplate) {
    _patterns = &patterns;
    const SticksNumberPatternSO* pattern = nullptr;
    for (const auto& p : patterns) {
        if (p.representedNumber == n) {
            pattern = &p;
            break;
        }
    }
    if (pattern == nullptr) {
        engine::Log::Error(engine::Format("[Quendle] SticksNumberValidator : no pattern for the digit {0}", n));
        return;
    }
    auto segment = [&](int order) -> SticksPlace* {
        for (SticksPlace* place : _sticksPlaces) {
            if (place->OrderNumber() == order) return place;
        }
        engine::Log::Error("PlaceNull");
        return nullptr;
    };
    for (int order : pattern->filledPlaces) {
        SticksPlace* place = segment(order);
        if (place == nullptr) return;
        engine::GameObject* go = InstantiateInSceneOf(gameObject(), stickTemplate);
        go->transform()->SetPosition(place->GetPosition());
        auto* stick = go->AddComponent<SticksItem>();
        stick->SetItemData(std::make_shared<SticksFigures::SticksData>(place, false));
        stick->SetData();
        place->SetIsActive(true);
        place->SetIsEmpty(true);
        stick->SetPosition();
        stick->SetIsDisabled(true);
    }
    for (int order : pattern->emptyPlaces) {
        if (SticksPlace* place = segment(order)) {
            place->SetIsActive(true);
            place->SetIsEmpty(true);
        }
    }
    engine::Ref<SticksNumber> self(this);
    for (SticksPlace* place : _sticksPlaces) {
        place->OnItemPlaced.Add([self] {
            if (self) self->RefreshStatus();
        });
        place->OnItemRemoved.Add([self] {
            if (self) self->RefreshStatus();
        });
    }
    RefreshStatus();
}

void SticksNumber::RefreshStatus() {
    std::vector<int> filled;
    for (SticksPlace* place : _sticksPlaces) {
        if (!place->IsEmpty()) filled.push_back(place->OrderNumber());
    }
    _currentNumber = _patterns ? MatchNumber(*_patterns, filled) : kNoNumber;
    _isNumber = _currentNumber != kNoNumber;
    engine::Log::Info(engine::Format("Refreshed Number{0}", _currentNumber));
    OnRefreshed.Invoke();
}

// ---- SticksGameController ----

std::vector<SticksItem*> SticksGameController::PanelSticks() const {
    return _stickSpawner ? _stickSpawner->Sticks() : std::vector<SticksItem*>{};
}

void SticksGameController::Start() {
    SticksPlaceSpawner* panel = _placeSpawnerW.get();
    _placeSpawner = panel;
    _patterns = LoadNumberPatterns();
    // no kind routes here: the level number alone picks the folder
    const std::string folder = "Levels/Sticks/" + std::to_string(LevelTracker::LevelToLoad());
    AbstractLevelLoader<SticksLevelJSON> loader;
    _level = loader.ReadLevel(folder + "/levelJSON");
    auto config = LoadPlaceConfig(folder);
    if (panel && config) panel->Initialize(config, _level.amountOfPlaces);
    SpawnRow();
    std::vector<engine::InterfaceRef<IItemPlace>> places;
    if (panel) places = panel->ItemPlaces();
    _stickSpawner = std::make_unique<SticksItemSpawner>(_itemPrefab, places, &_level, folder);
    _stickSpawner->Build();
    _itemsOnPanel = _stickSpawner->PanelItems();
    engine::Ref<SticksGameController> self(this);
    for (SticksItem* stick : PanelSticks()) {
        stick->OnDragScale = engine::Vector3::One();
        stick->SubscribeOnPicked([self] {
            if (self) self->DisableRaycastTarget();
        });
        stick->SubscribeOnDropped([self] {
            if (self) self->SetRaycastTarget();
        });
    }
    std::vector<ISticksDigit*> operands, results;
    for (const auto& d : _operands) operands.push_back(d.get());
    for (const auto& d : _results) results.push_back(d.get());
    _equation = std::make_unique<SticksEquation>(operands, results, _equationText);
    // result digits are watched as well: a level may be solved by changing the result
    for (auto* list : {&_operands, &_results}) {
        for (const auto& digit : *list) {
            digit->OnRefreshed.Add([self] {
                if (self) self->TryCompleteLevel();
            });
        }
    }
    if (!_levelComplete) _levelComplete = std::make_shared<LevelCompleteBase>();
    // unlike the shell-less original, the common start runs, so the shell is handed the game
    AbstractGameController::Start();
}

void SticksGameController::SpawnRow() {
    engine::GameObject* row = _row.get();
    if (row == nullptr) return;
    bool equalsSet = false;
    std::vector<engine::GameObject*> cells;
    for (const std::string& token : _level.Base) {
        engine::GameObject* go = nullptr;
        if (IsSign(token)) {
            go = engine::Instantiate(token == "+" ? _plus : token == "-" ? _minus : _multiply, row->transform());
            _equationText += token;
        } else if (token == "=") {
            go = engine::Instantiate(_equals, row->transform());
            equalsSet = true;
        } else {
            go = engine::Instantiate(_digit, row->transform());
            auto* digit = go->GetComponent<SticksNumber>();
            digit->Initialize();
            (equalsSet ? _results : _operands).emplace_back(digit);
            if (!equalsSet) _equationText += "X";
        }
        cells.push_back(go);
    }
    const float n = static_cast<float>(cells.size());
    for (size_t c = 0; c < cells.size(); ++c) {
        cells[c]->transform()->SetLocalPosition({_cellWidth * 0.5f - _cellWidth * n * 0.5f + _cellWidth * static_cast<float>(c), 0, 0});
    }
    // the row fits the safe area's width (or the camera's view before the shell fits it)
    float available = 0;
    if (CameraCalculator* calculator = cameraCalculator()) available = calculator->SafeAreaWidth;
    if (!(available > 0)) {
        if (engine::Camera* camera = engine::Camera::main()) available = camera->orthographicSize() * 2 * camera->aspect();
    }
    const float width = _cellWidth * n;
    float scale = 1;
    if (available > 0 && width > available * 0.95f) scale = available * 0.95f / width;
    row->transform()->SetLocalScale({scale, scale, 1});
    if (SticksRowFieldGetter* field = _rowField.get()) {
        const engine::Vector3 p = row->transform()->position();
        field->_gameFieldSize = {width * scale, _rowHeight * scale};
        field->_gameFieldPosition = {p.x, p.y};
    }
    // digits get their sticks once they stand where they belong
    size_t k = 0;
    for (const std::string& token : _level.Base) {
        if (!IsDigit(token)) continue;
        SticksNumber* digit = k < _operands.size() ? _operands[k].get() : _results[k - _operands.size()].get();
        digit->SetNumberOnStart(token[0] - '0', _patterns, _itemPrefab);
        ++k;
    }
}

void SticksGameController::TryCompleteLevel() {
    if (_completed || !_equation) return;
    _correct = _equation->CheckIfCorrect();
    if (!_correct) return;
    _completed = true;
    engine::Log::Info(std::string(kTag) + "Match!");
    DisableRaycastTarget();
    DisableButtons();
    StartRoutine(LevelComplete());
}

void SticksGameController::DisableItems() {
    for (SticksItem* stick : PanelSticks()) stick->Disable();
    AbstractGameController::DisableItems();
}

}  // namespace GameScripts::Sticks
