#pragma once
// The matchstick-equation game: one row of digits drawn with sticks on segment places, with
// operator signs between them. The digits' start sticks are fixed; spare sticks from the panel go
// on open segments. When the left side evaluates to the number the result digits form, the level
// is complete. No catalogue kind starts it; its scene "GameSticks" opens on its own.

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/game_field.h"
#include "quendle/framework/level_loading.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/sticks/sticks_pieces.h"

namespace GameScripts::Sticks {

using SticksFigures::SticksItem;
using SticksFigures::SticksItemSpawner;
using SticksFigures::SticksPlaceSpawner;

inline constexpr int kNoNumber = INT_MIN;

struct SticksLevelJSON : ILevelJSON {
    const std::string& LevelType() const override { return levelType; }
    void SetLevelType(std::string type) override { levelType = std::move(type); }
    int AmountOfPlaces() const override { return amountOfPlaces; }
    void SetAmountOfPlaces(int amount) override { amountOfPlaces = amount; }
    // A token that is no sign and no single digit is a shape error.
    void ReadFrom(LevelJsonReader& reader);

    std::string levelType;
    int amountOfPlaces = 0;
    std::vector<std::string> Base;
};

// The row's signs and its height.
struct SticksPlaceConfigSO {
    static constexpr const char* c_path = "Sticks/SticksPlaceConfigSO";
    engine::Template plus, minus, multiply, equals;
    // The equation row's height in percent of the game area's.
    float equationPanelHeightInPercent = 25;
};
void from_json(const nlohmann::json& j, SticksPlaceConfigSO& config);

// One digit's shape: the segments holding a stick, and those open but empty at start.
struct SticksNumberPatternSO {
    int representedNumber = 0;
    std::vector<int> filledPlaces;
    std::vector<int> emptyPlaces;
};

// The digit shapes, one asset a digit: "Sticks/NumberPatterns/0" to ".../9".
std::vector<SticksNumberPatternSO> LoadNumberPatterns();

// The digit a set of filled segments forms, or kNoNumber.
int MatchNumber(const std::vector<SticksNumberPatternSO>& patterns, std::vector<int> filledSegments);

// Reads operand and result digits and checks the equation with the expression solver.
class ISticksDigit {
public:
    virtual ~ISticksDigit() = default;
    virtual bool IsNumber() const = 0;
    virtual int CurrentNumber() const = 0;
};

class SticksEquation {
public:
    // `equation`: the left side with "X" for each operand digit, as XX+X.
    SticksEquation(std::vector<ISticksDigit*> operands, std::vector<ISticksDigit*> results, std::string equation);
    // True (and OnCorrect raised) when every digit is a number and the left side equals the
    // number of the result digits.
    bool CheckIfCorrect();
    static std::string ReplaceFirst(const std::string& text, const std::string& search, const std::string& replace);

    engine::Event<> OnCorrect;

private:
    std::vector<ISticksDigit*> _sticksNumbers, _resultNumbers;
    std::string _equationString, _defaultEquationString;
};

// One segment of a digit; a stick lies along the segment's own rotation.
class SticksPlace : public SticksFigures::StickPlaceBase,
                    public SticksFigures::IStickOrientation,
                    public engine::IDropHandler {
public:
    // Panel places and taken segments refuse the stick.
    void TryPlaceItem(IItem* item) override;
    void RemoveItem() override;
    void OnDrop(engine::PointerEventData& eventData) override;
    void Awake() override;

    int OrderNumber() const { return _orderNumber; }
    float StickAngle() const override { return IsHorizontal ? 0.0f : -90.0f; }

    // Editor-set.
    int _orderNumber = 0;
    bool IsHorizontal = true;
    engine::Ref<engine::SpriteRenderer> Sr;
    engine::Event<> OnItemPlaced;
    engine::Event<> OnItemRemoved;

protected:
    const engine::SpriteRenderer* SizeSprite() const override { return Sr.get(); }
};

// Lays a digit's start sticks from its pattern and reads which digit its segments form.
class SticksNumberValidator : public engine::Component {
public:
    // Fixed sticks land on the filled segments one physics step later; the open segments take a
    // stick from then on. A digit without a pattern, or a filled segment the digit lacks, stops
    // the set-up (logged).
    void SetNumberOnStart(const std::vector<SticksPlace*>& segments, int n);
    // The digit the filled segments form; kNoNumber and false when they form none.
    bool IsNumber(const std::vector<SticksPlace*>& segments, int& value) const;

    // Editor-set.
    std::vector<SticksNumberPatternSO> _numberPatterns;
    engine::Template _stick;

private:
    engine::Routine SetPlace(engine::Ref<SticksPlace> place, engine::Ref<SticksItem> stick);
};

// One digit: its segment places below it.
class SticksNumber : public AbstractPlaceContainer, public ISticksDigit {
public:
    void Initialize();
    void SetNumberOnStart(int n);
    void RefreshStatus();
    bool IsNumber() const override { return _isNumber; }
    int CurrentNumber() const override { return _currentNumber; }
    const std::vector<SticksPlace*>& Segments() const { return _sticksPlaces; }
    void Start() override;

    engine::Ref<SticksNumberValidator> NumberValidator;
    engine::Event<> OnRefreshed;

private:
    std::vector<SticksPlace*> _sticksPlaces;
    bool _isNumber = false;
    int _currentNumber = kNoNumber;
};

// Builds the equation row: one cell a token, all of one size that fits the safe area's width and
// the row's share of the game area's height; digits take their start sticks.
class SticksInteractiveRowSpawner : public engine::Component {
public:
    void Initialize(const SticksLevelJSON& lvl, std::shared_ptr<const BasePlaceConfigSO> basePlaceConfig,
                    std::shared_ptr<const SticksPlaceConfigSO> placeConfig);
    void CalculateItemPlaceSize();
    void SetItemPlaceSize();
    void SpawnRow();
    engine::GameObject* SpawnStickNumber(int n);
    engine::GameObject* SpawnResultNumber(int n);
    virtual void SetItemPlacePositions();

    engine::GameObject* Row() const { return _row.get(); }
    float ItemPlaceWidth() const { return _itemPlaceWidth; }
    float ItemPlaceHeight() const { return _itemPlaceHeight; }
    // The distance between neighbouring cells.
    float Pitch() const;

    // Editor-set.
    engine::Template _sticksNumberPrefab;
    engine::Ref<CameraCalculator> _cameraCalculator;
    engine::Ref<SticksNumberValidator> _numberValidator;

    std::vector<engine::Ref<SticksNumber>> SticksNumbers;
    std::vector<engine::Ref<SticksNumber>> ResultNumbers;
    // The left side with "X" for each operand digit, as XX+X.
    std::string Equation;

private:
    SticksNumber* SpawnNumber(int n);
    engine::GameObject* SpawnSign(const engine::Template& sign, bool scaled);

    SticksLevelJSON _lvlJSON;
    std::shared_ptr<const SticksPlaceConfigSO> _placeConfigSo;
    std::shared_ptr<const BasePlaceConfigSO> _basePlaceConfigSo;
    engine::Ref<engine::GameObject> _row;
    float _panelHeight = 0, _itemPlaceHeight = 0, _itemPlaceWidth = 0;
    // Applied to each copy of the digit and sign templates; the templates stay as they are.
    engine::Vector3 _cellScale = engine::Vector3::One();
    bool _equalsSet = false;
};

// Reads the level of "Levels/Sticks/" + LevelTracker's level number (no kind routes here), lays
// out the panel of its spare sticks' places and has the row spawner build the equation.
class SticksLevelLoader : public AbstractLevelLoader<SticksLevelJSON> {
public:
    // Loads nothing.
    explicit SticksLevelLoader(IPLaceSpawner* /*placeSpawner*/) {}
    SticksLevelLoader(IPLaceSpawner* placeSpawner, int packNum, int levelNum, SticksInteractiveRowSpawner* rowSpawner,
                      std::shared_ptr<const SticksPlaceConfigSO> placeConfig);

private:
    engine::Ref<SticksInteractiveRowSpawner> _interactiveRowSpawner;
};

// The equation row's rectangle for the shell.
class SticksRowFieldGetter : public BaseGameFieldParametersGetter {
public:
    engine::Vector2 GetGameFieldSize() override { return _gameFieldSize; }
    engine::Vector2 GetGameFieldPosition() override { return _gameFieldPosition; }
};

class SticksGameController : public Abstractions::AbstractGameController {
public:
    void Start() override;
    void TryCompleteLevel() override;
    void DisableItems() override;
    bool CheckForMatch() override { return _equation && _correct; }

    const SticksLevelJSON& level() const { return _level; }
    const std::vector<engine::Ref<SticksNumber>>& operands() const;
    const std::vector<engine::Ref<SticksNumber>>& results() const;
    std::vector<SticksItem*> PanelSticks() const;
    const std::string& equationText() const;

    // Editor-set.
    engine::Ref<SticksPlaceSpawner> _placeSpawnerW;
    engine::Ref<SticksInteractiveRowSpawner> _interactiveRowSpawner;
    std::shared_ptr<const SticksPlaceConfigSO> _sticksPlaceConfigSo;
    engine::Ref<SticksRowFieldGetter> _rowField;

private:
    // Digits are checked once their start sticks have landed.
    engine::Routine WatchDigits();

    SticksLevelJSON _level;
    std::unique_ptr<SticksItemSpawner> _stickSpawner;
    std::unique_ptr<SticksEquation> _equation;
    bool _correct = false;
    bool _completed = false;
};

}  // namespace GameScripts::Sticks
