#pragma once
// The matchstick-equation game: one row of digits drawn with sticks on segment places, with
// operator signs between them. The digits' start sticks are fixed; spare sticks from the panel go
// on open segments. When the left side evaluates to the number the result digits form, the level
// is complete. No catalogue kind starts it; its scene "GameSticks" opens on its own.

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/game_field.h"
#include "quendle/framework/level_loading.h"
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

// One digit's shape: the segments holding a stick, and those open but empty at start.
struct SticksNumberPatternSO {
    int representedNumber = 0;
    std::vector<int> filledPlaces;
    std::vector<int> emptyPlaces;
};

// The digit shapes, from "Sticks/NumberPatterns" (a JSON array of patterns).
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

// One digit: its segment places below it.
class SticksNumber : public AbstractPlaceContainer, public ISticksDigit {
public:
    void Initialize();
    // Fixed sticks on the digit's filled segments, its open segments ready for a stick.
    void SetNumberOnStart(int n, const std::vector<SticksNumberPatternSO>& patterns, const engine::Template& stick);
    void RefreshStatus();
    bool IsNumber() const override { return _isNumber; }
    int CurrentNumber() const override { return _currentNumber; }
    const std::vector<SticksPlace*>& Segments() const { return _sticksPlaces; }
    void Start() override;

    engine::Event<> OnRefreshed;

private:
    std::vector<SticksPlace*> _sticksPlaces;
    const std::vector<SticksNumberPatternSO>* _patterns = nullptr;
    bool _isNumber = false;
    int _currentNumber = kNoNumber;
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
    const std::vector<engine::Ref<SticksNumber>>& operands() const { return _operands; }
    const std::vector<engine::Ref<SticksNumber>>& results() const { return _results; }
    std::vector<SticksItem*> PanelSticks() const;
    const std::string& equationText() const { return _equationText; }

    // Editor-set.
    engine::Ref<SticksPlaceSpawner> _placeSpawnerW;
    engine::Ref<engine::GameObject> _row;
    engine::Template _digit;
    engine::Template _plus, _minus, _multiply, _equals;
    engine::Ref<SticksRowFieldGetter> _rowField;
    float _cellWidth = 1.6f;
    float _rowHeight = 2.4f;

private:
    void SpawnRow();

    SticksLevelJSON _level;
    std::vector<SticksNumberPatternSO> _patterns;
    std::unique_ptr<SticksItemSpawner> _stickSpawner;
    std::vector<engine::Ref<SticksNumber>> _operands, _results;
    std::unique_ptr<SticksEquation> _equation;
    std::string _equationText;
    bool _correct = false;
    bool _completed = false;
};

}  // namespace GameScripts::Sticks
