/*
 * Turns a list of tokens into a row of digits laid out in sticks and decides when the player has
 * made the equation true. SticksLevelLoader reads the level and has the row spawner build the
 * cells; each SticksNumber then has the validator lay its start sticks one physics step later.
 * When a segment gains or loses a stick, its events make the digit match its filled segments
 * against the patterns again, and the digit's OnRefreshed leads to TryCompleteLevel and
 * SticksEquation. The order matters: the row must exist before the equation copies its digit
 * pointers, and digits are watched only after the start sticks have landed.
 */
#include "quendle/games/sticks_equation/sticks_equation.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/physics/collider2d.h"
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

// "=" does not count as a sign here; ReadFrom and SpawnRow handle it in a branch of their own.
bool IsSign(const std::string& t) { return t == "+" || t == "-" || t == "*"; }
// Accepts a single character, so "12" is refused: a level writes twelve as the two neighbouring
// tokens "1" and "2". SpawnRow relies on this when it hands tokens to std::stoi.
bool IsDigit(const std::string& t) { return t.size() == 1 && t[0] >= '0' && t[0] <= '9'; }

}  // namespace

void SticksLevelJSON::ReadFrom(LevelJsonReader& reader) {
    reader.Optional("LevelType", levelType);
    reader.Optional("AmountOfPlaces", amountOfPlaces);
    reader.Require("Base", Base);
    int equals = 0;
    // A bad token does not end the loop; each one is reported to the reader.
    for (const std::string& token : Base) {
        if (token == "=") {
            ++equals;
        } else if (!IsSign(token) && !IsDigit(token)) {
            reader.Fail("Base", "holds \"" + token + "\", which is neither a sign nor a digit");
        }
    }
    // The count is judged only when nothing failed before, so a bad token is not followed by a
    // second complaint about "=". Both 0 and 2 equals signs are refused.
    if (reader.ok() && equals != 1) reader.Fail("Base", "needs exactly one \"=\"");
}

void from_json(const nlohmann::json& j, SticksPlaceConfigSO& config) {
    LevelJsonReader reader(j, SticksPlaceConfigSO::c_path);
    // The four signs are read as plain strings first and wrapped in templates below.
    std::string plus, minus, multiply, equals;
    reader.Require("plus", plus);
    reader.Require("minus", minus);
    reader.Require("multiply", multiply);
    reader.Require("equals", equals);
    reader.Optional("equationPanelHeightInPercent", config.equationPanelHeightInPercent);
    config.plus = engine::Template{plus};
    config.minus = engine::Template{minus};
    config.multiply = engine::Template{multiply};
    config.equals = engine::Template{equals};
}

// A missing asset is logged and skipped, and a malformed one is left out, so the result can hold
// fewer than ten patterns. An index into it is therefore not the digit; look patterns up by
// representedNumber.
std::vector<SticksNumberPatternSO> LoadNumberPatterns() {
    std::vector<SticksNumberPatternSO> patterns;
    for (int digit = 0; digit <= 9; ++digit) {
        const std::string path = "Sticks/NumberPatterns/" + std::to_string(digit);
        auto json = engine::Resources::LoadJson(path);
        if (!json) {
            engine::Log::Error("[Quendle] SticksNumberValidator : no digit pattern at " + path);
            continue;
        }
        LevelJsonReader reader(*json, path);
        SticksNumberPatternSO p;
        reader.Require("representedNumber", p.representedNumber);
        reader.Require("filledPlaces", p.filledPlaces);
        reader.Optional("emptyPlaces", p.emptyPlaces);
        if (reader.ok()) patterns.push_back(std::move(p));
    }
    return patterns;
}

// Compares whole sets: both sides are sorted, so {3, 1, 2} matches a pattern written {1, 2, 3},
// while one stick too many or too few matches nothing. The first matching pattern wins. `filled`
// comes by value because it is sorted here.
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

// Replaces one occurrence only, which lets the caller fill one "X" per call; text without the
// search string comes back unchanged.
std::string SticksEquation::ReplaceFirst(const std::string& text, const std::string& search, const std::string& replace) {
    const size_t at = text.find(search);
    if (at == std::string::npos) return text;
    return text.substr(0, at) + replace + text.substr(at + search.size());
}

bool SticksEquation::CheckIfCorrect() {
    // The previous check replaced the "X" marks with digits, so each check starts again from the
    // untouched text.
    _equationString = _defaultEquationString;
    auto notNumber = [](const ISticksDigit* d) { return !d->IsNumber(); };
    // One unreadable digit on either side ends the check before the solver runs, as does an empty
    // right side, which would otherwise count as 0.
    if (std::any_of(_sticksNumbers.begin(), _sticksNumbers.end(), notNumber) ||
        std::any_of(_resultNumbers.begin(), _resultNumbers.end(), notNumber) || _resultNumbers.empty()) {
        engine::Log::Info("Some are not numbers");
        return false;
    }
    std::string resultText;
    for (const ISticksDigit* d : _resultNumbers) resultText += std::to_string(d->CurrentNumber());
    auto logLine = [&] {
        engine::Log::Info(engine::Format("OperandsCount: {0} Result: {1} string: {2}", _sticksNumbers.size(), resultText,
                                         _equationString));
    };
    logLine();
    // Operands must be in the left-to-right order of their "X" marks. With 1, 2 and 3, "XX+X"
    // becomes "1X+X", then "12+X", then "12+3"; adjacent marks thus join into one number.
    for (const ISticksDigit* d : _sticksNumbers) _equationString = ReplaceFirst(_equationString, "X", std::to_string(d->CurrentNumber()));
    logLine();
    GRES_Solver solver;
    solver.SetExpression(_equationString);
    solver.Prepare();
    const float v = solver.Evaluate();
    long long result = 0;
    // Result digits run from the most significant down: 1 and 5 give 0 * 10 + 1 = 1, then 1 * 10 +
    // 5 = 15.
    for (const ISticksDigit* d : _resultNumbers) result = result * 10 + d->CurrentNumber();
    // a left side without a value (NaN, an infinity) is never correct
    const bool correct = std::isfinite(v) && static_cast<double>(result) == std::trunc(static_cast<double>(v));
    engine::Log::Info(engine::Format("{0} EQUATION {1} RESULT: {2}", correct ? "CORRECT" : "INCORRECT", _equationString, v));
    if (correct) OnCorrect.Invoke();
    return correct;
}

// ---- SticksPlace ----

void SticksPlace::Awake() { Sr = GetComponent<engine::SpriteRenderer>(); }

// A refusal raises no event, so the digit is not read again. The place must hold the stick before
// OnItemPlaced is raised, because that event makes the digit read which of its segments are
// filled.
void SticksPlace::TryPlaceItem(IItem* item) {
    if (item == nullptr) return;
    if (_isPanelPlace) {
        engine::Log::Info("PanelPlace");
        return;
    }
    if (!_isEmpty) {
        engine::Log::Info("NotEmpty");
        return;
    }
    Hold(item);
    engine::Log::Info("ONItemPlacedByPlace");
    OnItemPlaced.Invoke();
}

// Removing from an empty place does nothing and raises no event. The item is released before
// OnItemRemoved so that the digit's new reading no longer counts this segment; the stick learns
// its previous place only after the listeners have run.
void SticksPlace::RemoveItem() {
    if (_isEmpty) return;
    IItem* item = Release();
    OnItemRemoved.Invoke();
    if (auto* stick = dynamic_cast<SticksItem*>(item)) stick->SetPreviousPlace(this);
    _itemInPlace = nullptr;
}

void SticksPlace::OnDrop(engine::PointerEventData& eventData) {
    engine::Log::Info("ONDrop");
    // Segments are activated by the validator from the digit's pattern, as filled or as open, and
    // a drop on an inactive one is ignored.
    if (_isPanelPlace || !_isActive) return;
    engine::Log::Info("ISActive");
    if (eventData.pointerDrag.get() == nullptr) return;
    engine::Log::Info("NotNULL");
    if (auto* stick = Abstractions::AbstractItem::HeldBy<SticksItem>(eventData)) TryPlaceItem(stick);
}

// ---- SticksNumberValidator ----

void SticksNumberValidator::SetNumberOnStart(const std::vector<SticksPlace*>& segments, int n) {
    const SticksNumberPatternSO* pattern = nullptr;
    for (const auto& p : _numberPatterns) {
        if (p.representedNumber == n) {
            pattern = &p;
            break;
        }
    }
    engine::Log::Info(engine::Format("{0}sPlacesCount", segments.size()));
    engine::Log::Info(engine::Format("{0}pNull", pattern == nullptr ? "True" : "False"));
    if (pattern == nullptr) return;
    // Finds a segment by its order number, not by its position in the list, so the order of the
    // child objects does not matter.
    auto segment = [&](int order) -> SticksPlace* {
        for (SticksPlace* place : segments)
            if (place->OrderNumber() == order) return place;
        engine::Log::Info("PlaceNull");
        return nullptr;
    };
    for (int order : pattern->filledPlaces) {
        SticksPlace* place = segment(order);
        if (place == nullptr) return;
        // Marked empty so that TryPlaceItem accepts the start stick when SetPlace offers it a step
        // later.
        place->SetIsEmpty(true);
        engine::GameObject* go = InstantiateInSceneOf(gameObject(), _stick);
        go->transform()->SetPosition(place->GetPosition());
        auto* stick = go->AddComponent<SticksItem>();
        StartRoutine(SetPlace(place, stick));
    }
    for (int order : pattern->emptyPlaces) {
        // A segment the digit lacks is merely skipped here, whereas in the loop above it ends the
        // set-up.
        if (SticksPlace* place = segment(order)) {
            place->SetIsActive(true);
            place->SetIsEmpty(true);
        }
    }
}

// Both arguments are Refs because the place or the stick can be destroyed during the wait; the
// test after it then drops the job.
engine::Routine SticksNumberValidator::SetPlace(engine::Ref<SticksPlace> place, engine::Ref<SticksItem> stick) {
    co_await engine::WaitForFixedUpdate{};
    if (!place || !stick) co_return;
    // The stick gets its data before SetData applies it and before it is placed. TryPlaceItem
    // raises OnItemPlaced, so the digit is read again after each start stick and passes through
    // half-laid shapes.
    stick->SetItemData(std::make_shared<SticksFigures::SticksData>(place.get(), false));
    stick->SetData();
    place->SetIsActive(true);
    place->TryPlaceItem(stick.get());
    // The stick was created while the row was still being built, and SetItemPlacePositions has
    // moved the cells since, so its position is set anew.
    stick->SetPosition();
    stick->SetIsDisabled(true);
}

bool SticksNumberValidator::IsNumber(const std::vector<SticksPlace*>& segments, int& value) const {
    std::vector<int> filled;
    for (SticksPlace* place : segments)
        if (!place->IsEmpty()) filled.push_back(place->OrderNumber());
    // `value` is written in either case: a shape without a pattern leaves kNoNumber in it, not the
    // former digit.
    value = MatchNumber(_numberPatterns, filled);
    return value != kNoNumber;
}

// ---- SticksNumber ----

void SticksNumber::Initialize() {
    // Both lists are emptied first, so a repeated call does not enter the segments twice. This has
    // to run before SetNumberOnStart, which works on the collected segments.
    _sticksPlaces.clear();
    _itemPlaces.clear();
    for (SticksPlace* place : gameObject()->GetComponentsInChildren<SticksPlace>(true)) {
        _sticksPlaces.push_back(place);
        _itemPlaces.emplace_back(static_cast<IItemPlace*>(place));
    }
}

void SticksNumber::Start() {
    _isActive = false;
    // A negative layer number means the name was not found; layer 2 is used then.
    const int layer = engine::LayerMask::NameToLayer("Ignore Raycast");
    gameObject()->SetLayer(layer >= 0 ? layer : 2);
}

void SticksNumber::SetNumberOnStart(int n) {
    if (SticksNumberValidator* validator = NumberValidator.get()) validator->SetNumberOnStart(_sticksPlaces, n);
    // The subscriptions are made after the validator has started its routines, yet they miss no
    // start stick, because those routines wait a physics step before placing. The Ref keeps a late
    // event from reaching a destroyed digit.
    engine::Ref<SticksNumber> self(this);
    for (SticksPlace* place : _sticksPlaces) {
        place->OnItemPlaced.Add([self] {
            if (self) self->RefreshStatus();
        });
        place->OnItemRemoved.Add([self] {
            if (self) self->RefreshStatus();
        });
    }
}

// Runs on both placing and removing a stick. Without a validator the digit counts as no number.
// OnRefreshed comes last because its listeners evaluate the equation from the two fields set here.
void SticksNumber::RefreshStatus() {
    int value = kNoNumber;
    _isNumber = NumberValidator && NumberValidator->IsNumber(_sticksPlaces, value);
    _currentNumber = value;
    engine::Log::Info(engine::Format("Refreshed Number{0}", _currentNumber));
    OnRefreshed.Invoke();
}

// ---- SticksInteractiveRowSpawner ----

void SticksInteractiveRowSpawner::Initialize(const SticksLevelJSON& lvl, std::shared_ptr<const BasePlaceConfigSO> basePlaceConfig,
                                             std::shared_ptr<const SticksPlaceConfigSO> placeConfig) {
    _lvlJSON = lvl;
    _basePlaceConfigSo = std::move(basePlaceConfig);
    _placeConfigSo = std::move(placeConfig);
    // Without both configurations no row is built, and the digit lists and the equation text are
    // left as they were.
    if (!_basePlaceConfigSo || !_placeConfigSo) {
        engine::Log::Error("[Quendle] SticksInteractiveRowSpawner : set the panel and the sticks configuration");
        return;
    }
    float gameHeight = 0;
    if (CameraCalculator* calculator = _cameraCalculator.get()) gameHeight = calculator->GameAreaHeight;
    // The camera stands in when the calculator is absent or has no height yet. orthographicSize is
    // half the visible height, hence the doubling.
    if (!(gameHeight > 0))
        if (engine::Camera* camera = engine::Camera::main()) gameHeight = camera->orthographicSize() * 2;
    // For example, 25 percent of a game area 10 units high gives a row 2.5 units high.
    _panelHeight = _placeConfigSo->equationPanelHeightInPercent / 100 * gameHeight;
    SticksNumbers.clear();
    ResultNumbers.clear();
    // These steps depend on each other: the cell size gives the scale, the scale is applied to
    // each cell as it is spawned, and the positions need the final number of cells.
    CalculateItemPlaceSize();
    SetItemPlaceSize();
    SpawnRow();
    SetItemPlacePositions();
}

void SticksInteractiveRowSpawner::CalculateItemPlaceSize() {
    float safeWidth = 0;
    if (CameraCalculator* calculator = _cameraCalculator.get()) safeWidth = calculator->SafeAreaWidth;
    if (!(safeWidth > 0))
        if (engine::Camera* camera = engine::Camera::main()) safeWidth = camera->orthographicSize() * 2 * camera->aspect();
    // At least 1, so an empty token list does not divide by zero.
    const float tokens = static_cast<float>(std::max<size_t>(_lvlJSON.Base.size(), 1));
    const float height = _panelHeight - _basePlaceConfigSo->yPadding;
    // Cells are square and take the smaller of the two limits. With a safe width of 10, 5 tokens
    // and xPadding 0.2 the width limit is 10 / 5 - 0.2 = 1.8; a panel height of 2.5 with yPadding
    // 0.5 allows 2.0, so the side is 1.8.
    const float width = safeWidth / tokens - _basePlaceConfigSo->xPadding;
    _itemPlaceHeight = _itemPlaceWidth = std::min(height, width);
    engine::Log::Info(engine::Format("{0}SAW", safeWidth));
    engine::Log::Info(engine::Format("{0}H", height));
    engine::Log::Info(engine::Format("{0}W", width));
}

void SticksInteractiveRowSpawner::SetItemPlaceSize() {
    // A temporary copy of the digit is made just to measure its collider and scale, and is
    // destroyed at once so that it never becomes part of the row.
    engine::GameObject* probe = engine::Instantiate(_sticksNumberPrefab, nullptr);
    if (probe == nullptr) return;
    auto* box = probe->GetComponent<engine::BoxCollider2D>();
    engine::Log::Info(box == nullptr ? "True" : "False");
    const engine::Vector2 size = box ? box->size() : engine::Vector2{1, 1};
    engine::Log::Info(engine::Format("{0} curX {1} curY", size.x, size.y));
    const engine::Vector3 current = probe->transform()->localScale();
    engine::DestroyImmediate(probe);
    // With unusable measures the scale keeps its former value, initially one. Testing the width is
    // enough, since the height is equal to it.
    if (!(size.x > 0) || !(size.y > 0) || !(_itemPlaceWidth > 0)) return;
    // A cell of 1.8 and a collider 0.9 wide on a template of scale 1 give a scale of 2.
    _cellScale = {_itemPlaceWidth / size.x * current.x, _itemPlaceHeight / size.y * current.y, 0};
}

engine::GameObject* SticksInteractiveRowSpawner::SpawnSign(const engine::Template& sign, bool scaled) {
    engine::GameObject* go = engine::Instantiate(sign, _row ? _row->transform() : transform());
    if (go && scaled) go->transform()->SetLocalScale(_cellScale);
    return go;
}

void SticksInteractiveRowSpawner::SpawnRow() {
    _row = engine::Instantiate(_basePlaceConfigSo->row, transform());
    // When the configured template yields no row, a bare object takes its place, because
    // SpawnNumber needs a parent for its digits.
    if (!_row) _row = engine::GameObject::Create("Row", transform());
    std::string equation;
    _equalsSet = false;
    // Children are created in token order, which SetItemPlacePositions later uses as cell order.
    // The tokens 1 2 + 3 = 1 5 give the operands 1, 2, 3, the results 1, 5 and the equation
    // "XX+X".
    for (const std::string& token : _lvlJSON.Base) {
        if (IsSign(token)) {
            SpawnSign(token == "+" ? _placeConfigSo->plus : token == "-" ? _placeConfigSo->minus : _placeConfigSo->multiply, true);
            equation += token;
        } else if (token == "=") {
            // Takes up a cell but adds nothing to the equation text, which is what the solver
            // evaluates. It keeps its template's own scale.
            SpawnSign(_placeConfigSo->equals, false);
            _equalsSet = true;
        } else if (_equalsSet) {
            SpawnResultNumber(std::stoi(token));
        } else {
            SpawnStickNumber(std::stoi(token));
            equation += "X";
        }
    }
    Equation = equation;
}

SticksNumber* SticksInteractiveRowSpawner::SpawnNumber(int n) {
    engine::GameObject* go = engine::Instantiate(_sticksNumberPrefab, _row->transform());
    auto* digit = go ? go->GetComponent<SticksNumber>() : nullptr;
    if (digit == nullptr) {
        engine::Log::Error("[Quendle] SticksInteractiveRowSpawner : the digit template must carry a SticksNumber");
        return nullptr;
    }
    go->transform()->SetLocalScale(_cellScale);
    // Initialize collects the segments and the validator supplies the patterns; SetNumberOnStart
    // needs both.
    digit->Initialize();
    digit->NumberValidator = _numberValidator;
    digit->SetNumberOnStart(n);
    return digit;
}

engine::GameObject* SticksInteractiveRowSpawner::SpawnStickNumber(int n) {
    SticksNumber* digit = SpawnNumber(n);
    if (digit == nullptr) return nullptr;
    // Kept in spawn order, which is the order in which CheckIfCorrect fills the "X" marks.
    SticksNumbers.emplace_back(digit);
    return digit->gameObject();
}

engine::GameObject* SticksInteractiveRowSpawner::SpawnResultNumber(int n) {
    SticksNumber* digit = SpawnNumber(n);
    if (digit == nullptr) return nullptr;
    // Kept in spawn order, leftmost first, as the result number is built from its highest digit
    // down.
    ResultNumbers.emplace_back(digit);
    return digit->gameObject();
}

float SticksInteractiveRowSpawner::Pitch() const {
    return _itemPlaceWidth + (_basePlaceConfigSo ? _basePlaceConfigSo->xPadding : 0);
}

void SticksInteractiveRowSpawner::SetItemPlacePositions() {
    engine::GameObject* row = _row.get();
    if (row == nullptr) return;
    engine::Transform* t = row->transform();
    // Counts each child of the row, digits and signs alike, so anything else parented to the row
    // would take a cell too.
    const int n = t->childCount();
    engine::Log::Info(engine::Format("{0}children", n));
    const float s = Pitch();
    // Centres the cells on the row's origin. With 4 cells and a pitch of 2 the first lies at 1 - 4
    // = -3 and the others at -1, 1 and 3.
    for (int c = 0; c < n; ++c)
        t->GetChild(c)->SetLocalPosition({s * 0.5f - s * static_cast<float>(n) * 0.5f + s * static_cast<float>(c), 0, 0});
}

// ---- SticksLevelLoader ----

SticksLevelLoader::SticksLevelLoader(IPLaceSpawner* placeSpawner, int, int, SticksInteractiveRowSpawner* rowSpawner,
                                     std::shared_ptr<const SticksPlaceConfigSO> placeConfig)
    : _interactiveRowSpawner(rowSpawner) {
    _levelFolder = "Levels/Sticks/" + std::to_string(LevelTracker::LevelToLoad());
    _placeConfigSo = LoadPlaceConfig(_levelFolder);
    _levelJSON = ReadLevel(_levelFolder + "/levelJSON");
    _amountOfPlaces = _levelJSON.AmountOfPlaces();
    if (placeSpawner && _placeConfigSo) placeSpawner->Initialize(_placeConfigSo, _amountOfPlaces);
    // The row takes its padding and row template from the same place configuration as the panel;
    // the signs and the height share come from `placeConfig`.
    if (SticksInteractiveRowSpawner* row = _interactiveRowSpawner.get())
        row->Initialize(_levelJSON, _placeConfigSo, std::move(placeConfig));
}

// ---- SticksGameController ----

namespace {
// The accessors below return references, so they need lasting empty objects to refer to when there
// is no row spawner.
const std::vector<engine::Ref<SticksNumber>> kNoDigits;
const std::string kNoEquation;
}  // namespace

const std::vector<engine::Ref<SticksNumber>>& SticksGameController::operands() const {
    return _interactiveRowSpawner ? _interactiveRowSpawner->SticksNumbers : kNoDigits;
}

const std::vector<engine::Ref<SticksNumber>>& SticksGameController::results() const {
    return _interactiveRowSpawner ? _interactiveRowSpawner->ResultNumbers : kNoDigits;
}

const std::string& SticksGameController::equationText() const {
    return _interactiveRowSpawner ? _interactiveRowSpawner->Equation : kNoEquation;
}

// Empty until Start has created the stick spawner.
std::vector<SticksItem*> SticksGameController::PanelSticks() const {
    return _stickSpawner ? _stickSpawner->Sticks() : std::vector<SticksItem*>{};
}

void SticksGameController::Start() {
    SticksPlaceSpawner* panel = _placeSpawnerW.get();
    _placeSpawner = panel;
    SticksInteractiveRowSpawner* row = _interactiveRowSpawner.get();
    // The constructor does the whole load, including building the row, so the digits and the
    // equation text exist from here on. The loader itself is local, which is why the level is
    // copied into `_level`.
    SticksLevelLoader loader(panel, LevelTracker::PackToLoad(), LevelTracker::LevelToLoad(), row, _sticksPlaceConfigSo);
    _level = loader.LevelJSON();
    std::vector<engine::InterfaceRef<IItemPlace>> places;
    if (panel) places = panel->ItemPlaces();
    // Gets the address of the member `_level`, which outlives this call, and not of the loader's
    // copy.
    _stickSpawner = std::make_unique<SticksItemSpawner>(_itemPrefab, places, &_level, loader.LevelFolder());
    _stickSpawner->Build();
    _itemsOnPanel = _stickSpawner->PanelItems();
    engine::Ref<SticksGameController> self(this);
    // Raycast targets are off while a panel stick is carried and come back when it is dropped.
    for (SticksItem* stick : PanelSticks()) {
        stick->OnDragScale = engine::Vector3::One();
        stick->SubscribeOnPicked([self] {
            if (self) self->DisableRaycastTarget();
        });
        stick->SubscribeOnDropped([self] {
            if (self) self->SetRaycastTarget();
        });
    }
    std::vector<ISticksDigit*> operandDigits, resultDigits;
    // The equation takes plain pointers to the digits, in row order, and so depends on the row
    // having been built above.
    for (const auto& d : operands()) operandDigits.push_back(d.get());
    for (const auto& d : results()) resultDigits.push_back(d.get());
    _equation = std::make_unique<SticksEquation>(operandDigits, resultDigits, equationText());
    if (SticksRowFieldGetter* field = _rowField.get(); field && row && row->Row()) {
        const engine::Vector3 p = row->Row()->transform()->position();
        const float cells = static_cast<float>(row->Row()->transform()->childCount());
        // The field spans all cells at full pitch: 5 cells at a pitch of 2 make it 10 wide, and it
        // is one cell high.
        field->_gameFieldSize = {row->Pitch() * cells, row->ItemPlaceHeight()};
        field->_gameFieldPosition = {p.x, p.y};
    }
    StartRoutine(WatchDigits());
    if (!_levelComplete) _levelComplete = std::make_shared<LevelCompleteBase>();
    // the common start runs, so the shell is handed the game
    AbstractGameController::Start();
}

engine::Routine SticksGameController::WatchDigits() {
    // the start sticks land after one physics step; a digit half laid is not checked
    co_await engine::WaitForFixedUpdate{};
    // The start sticks are placed after the first step. Waiting for a second keeps the result
    // independent of whether this routine or theirs resumes first.
    co_await engine::WaitForFixedUpdate{};
    engine::Ref<SticksGameController> self(this);
    // result digits are watched as well: a true equation whose last change was to the result
    // (8 - 1 = 1 made 8 - 1 = 7) is a win
    for (const auto* list : {&operands(), &results()}) {
        for (const auto& digit : *list) {
            if (!digit) continue;
            // Subscribing does not check the equation by itself; that happens at the next change
            // to a digit.
            digit->OnRefreshed.Add([self] {
                if (self) self->TryCompleteLevel();
            });
        }
    }
}

void SticksGameController::TryCompleteLevel() {
    // After a win further digit changes are ignored, so LevelComplete is started once.
    if (_completed || !_equation) return;
    // Stored for CheckForMatch, and false again whenever a later check fails before the win.
    _correct = _equation->CheckIfCorrect();
    if (!_correct) return;
    // Set before the calls below, so that a digit refreshed while they run cannot complete the
    // level a second time.
    _completed = true;
    engine::Log::Info(std::string(kTag) + "Match!");
    DisableRaycastTarget();
    DisableButtons();
    DisableItems();
    StartRoutine(LevelComplete());
}

void SticksGameController::DisableItems() {
    // Covers the spare sticks from the panel; SetPlace has already disabled the digits' start
    // sticks.
    for (SticksItem* stick : PanelSticks()) stick->Disable();
    AbstractGameController::DisableItems();
}

}  // namespace GameScripts::Sticks
