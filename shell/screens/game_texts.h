#pragma once
// The game screen's level-dependent texts: the counters the running game reports, the task
// description built from a localized template per kind, the turns line, the players line, and
// the per-kind rules the Question button shows.
//
//   textController->Setup(LogicGameType::Pipes);
//   textController->ShowLogicGameDescriptionText();   // "kPipesDescription1", formatted
//
// The three configuration assets read JSON:
//   LogicGamesTextFormatterConfig {"_logicGameTextReplacerConfigOperationsDictionary":
//       {"Differences": [{"key": "#n", "operationType": "ReplaceDifferencesCount"}, ...]},
//     "_operationRuWordEndingMakerDictionary": {"ReplaceSticksString": {"ruWordEndingMaker": {...},
//       "localizationKey": "kSticks"}}}
//   LogicGameRulesConfig {"_rulesDictionary": {"Puzzle": {"_textsLocalizationKeys":
//       [{"_textLocalizationKey": "kPuzzleRule1", "position": [0, 120]}], "_imageAddress": "..."}},
//     "_dummyLogicGameRuleData": {...}}
//   YouAreSmarterThenPlayersConfig {"_levelPlayersCompletePercentsDictionary": [[1, 0], [10, 50]]}

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "contract/logic_game_type.h"
#include "engine/core/engine.h"
#include "shell/core/localization_manager.h"

namespace engine {
class RectTransform;
class Text;
}

namespace Shell {

using Kestrova::LogicGameType;
using Kestrova::SticksGameType;

class AdditionalDataController : public engine::Component {
public:
    int DifferencesCount() const { return _differencesCount; }
    int SticksCount() const { return _sticksCount; }
    int SquaresCount() const { return _squaresCount; }
    int RemainingTurns() const { return _remainingTurns; }
    SticksGameType sticksGameType() const { return _sticksGameType; }

    void DifferencesCountOnChanged(int n);
    void SticksCountOnChanged(int n);
    void SquaresCountOnChanged(int n);
    void RemainingTurnsOnChanged(int n);
    void SticksGameTypeReceived(SticksGameType type);

private:
    int _differencesCount = 0;
    int _sticksCount = 0;
    int _squaresCount = 0;
    int _remainingTurns = -1;
    SticksGameType _sticksGameType = static_cast<SticksGameType>(0);
};

class LogicGamesTextFormatterConfig {
public:
    enum class OperationType {
        None = 0,
        ReplaceDifferencesCount = 1,
        ReplaceDifferencesString = 2,
        ReplaceSticksCount = 3,
        ReplaceSticksString = 4,
        ReplaceSquaresCount = 5,
        ReplaceSquaresString = 6,
    };
    struct ReplaceData {
        std::string key;
        OperationType operationType = OperationType::None;
    };
    struct WordData {
        RuWordEndingMaker ruWordEndingMaker;
        std::string localizationKey;
    };

    // A text the replacements would make longer than this keeps the replacements before.
    static constexpr size_t c_maxFormattedLength = 4096;

    // The kind's replacements applied in order; a kind without an entry is returned unchanged.
    std::string FormatStringByLogicGameType(LogicGameType kind, const AdditionalDataController& data,
                                            std::string inputString) const;
    // Every `replaceData.key` replaced by the count's word: the Russian form in Russian, else
    // the operation's one localized word.
    std::string makeWordTrueEndingStringByCount(std::string inputString, const ReplaceData& replaceData,
                                                int count) const;
    std::string GetWordTrueEndByCount(OperationType operationType, int count) const;

    std::map<LogicGameType, std::vector<ReplaceData>> _logicGameTextReplacerConfigOperationsDictionary;
    std::map<OperationType, WordData> _operationRuWordEndingMakerDictionary;
};
void from_json(const nlohmann::json& j, LogicGamesTextFormatterConfig& config);

class LogicGameRulesConfig {
public:
    struct TextData {
        std::string _textLocalizationKey;
        engine::Vector2 position;
        const engine::Vector2& Position() const { return position; }
        std::string LocalizedTextString() const { return LocalizedText::T(_textLocalizationKey); }
    };
    struct LogicGameRuleData {
        std::vector<TextData> _textsLocalizationKeys;
        std::string _imageAddress;
        const std::vector<TextData>& TextsLocalizationKeys() const { return _textsLocalizationKeys; }
        const std::string& ImageAddress() const { return _imageAddress; }
    };

    // The dummy record (logged) for a kind without an entry.
    const LogicGameRuleData& GetLogicGameRuleData(LogicGameType kind) const;
    const std::string& GetImageAddress(LogicGameType kind) const { return GetLogicGameRuleData(kind).ImageAddress(); }

    std::map<LogicGameType, LogicGameRuleData> _rulesDictionary;
    LogicGameRuleData _dummyLogicGameRuleData;
};
void from_json(const nlohmann::json& j, LogicGameRulesConfig& config);

class YouAreSmarterThenPlayersConfig {
public:
    // 100 minus the players' share interpolated between the authored levels; 100 past the last.
    float GetPercentByLevel(int level) const;

    // (level number, percentage of players) in authored order, ascending by level.
    std::vector<std::pair<int, float>> _levelPlayersCompletePercentsDictionary;
};
void from_json(const nlohmann::json& j, YouAreSmarterThenPlayersConfig& config);

class LogicGameTextController : public engine::Component {
public:
    // Set by the scene builder.
    engine::Ref<engine::Text> _topTextLabel;
    engine::Ref<engine::Text> _remainingTurnsTextLabel;
    engine::Ref<AdditionalDataController> _additionalDataController;
    std::shared_ptr<const LogicGamesTextFormatterConfig> _logicGamesTextFormatterConfig;

    void Setup(LogicGameType kind);
    // "k{kind}Description{n}", localized and formatted with the counters reported so far.
    void ShowLogicGameDescriptionText();
    // 1, except the matchstick kind: 2 for Add, 3 for Remove.
    int getDescriptionNumber() const;
    void UpdateRemainingTurnsTextView(int remainingTurns);

    LogicGameType logicGameType = LogicGameType::Puzzle;
};

class YouAreSmarterThenPlayersVC : public engine::Component {
public:
    // Set by the scene builder.
    std::shared_ptr<const YouAreSmarterThenPlayersConfig> _youAreSmarterThenPlayersConfig;
    engine::Ref<engine::Text> label;
    std::string _localizedKey;
    std::string _percentParameterToReplaceString;

    void Setup(int completeLevelsCount);
};

// Tweens the right anchor of a left-anchored fill to `percents` (clamped to 0..100) over
// `time` seconds, then calls `done` (when set).
void AnimateFill(engine::RectTransform* fill, int percents, float time, std::function<void()> done = {});

// Every occurrence of `from` in `text` replaced by `to`; an empty `from` changes nothing.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
// "00.00": at least two integer digits and two decimals.
std::string FormatPercent(float value);

}  // namespace Shell
