/*
 * Turns the running game's reported counters and the JSON configuration into the text labels of a
 * level. The counter handlers only store values; the description is built later by taking a
 * localized template for the kind and running that kind's ordered replacements over it, with each
 * count or word looked up from the stored counters. The JSON readers fill the configuration
 * objects beforehand and pass over many malformed entries, so one bad record need not lose the
 * rest. The kind has to be set and the counters reported before the description is shown, because
 * a later report does not rebuild a label here.
 */
#include "shell/screens/game_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/platform/json.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "shell/core/logic_games_catalogue.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
using Op = LogicGamesTextFormatterConfig::OperationType;

// The result starts empty, so a caller sees an empty string when the read stores nothing.
std::string Str(const nlohmann::json& j, std::string_view key) {
    std::string out;
    engine::json::Read(j, key, out);
    return out;
}

// Matches the exact, case-sensitive name. On failure `out` is left untouched, so the caller must
// either have given it a value already or not use it.
bool TryParseOperation(const std::string& name, Op& out) {
    static const std::pair<const char*, Op> names[] = {
        {"None", Op::None},
        {"ReplaceDifferencesCount", Op::ReplaceDifferencesCount},
        {"ReplaceDifferencesString", Op::ReplaceDifferencesString},
        {"ReplaceSticksCount", Op::ReplaceSticksCount},
        {"ReplaceSticksString", Op::ReplaceSticksString},
        {"ReplaceSquaresCount", Op::ReplaceSquaresCount},
        {"ReplaceSquaresString", Op::ReplaceSquaresString},
    };
    for (const auto& entry : names)
        if (name == entry.first) {
            out = entry.second;
            return true;
        }
    return false;
}

// The Count and String operations of a pair read the same counter: one prints it as a number, the
// other uses it to choose a word form.
int CounterOf(Op op, const AdditionalDataController& data) {
    switch (op) {
        case Op::ReplaceDifferencesCount:
        case Op::ReplaceDifferencesString:
            return data.DifferencesCount();
        case Op::ReplaceSticksCount:
        case Op::ReplaceSticksString:
            return data.SticksCount();
        case Op::ReplaceSquaresCount:
        case Op::ReplaceSquaresString:
            return data.SquaresCount();
        case Op::None:
            break;
    }
    return 0;
}

bool IsStringOperation(Op op) {
    return op == Op::ReplaceDifferencesString || op == Op::ReplaceSticksString || op == Op::ReplaceSquaresString;
}

// With no localization manager the answer is false, so the word lookup takes the localized-key
// path.
bool CurrentLanguageIsRussian() {
    auto* manager = LocalizationManager::Instance();
    return manager && manager->CurrentLanguage() == Language::Russian;
}

// A kind named by its member name; false (logged) otherwise.
bool KindOf(const std::string& name, LogicGameType& kind, const char* where) {
    if (TryParseLogicGameType(name, kind)) return true;
    Log::Error(Format("{0} : unknown game type '{1}' skipped", where, name));
    return false;
}

}  // namespace

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty pattern would be found at every position without moving `start` forward, and the
    // loop below would never end.
    if (from.empty()) return text;
    size_t at = text.find(from);
    if (at == std::string::npos) return text;
    std::string out;
    size_t start = 0;
    // The search runs over the original text and the result is built apart, so a `to` that
    // contains `from` is not replaced again. With "a#nb", "#n" and "12", the loop appends "a" and
    // "12", and the tail "b" follows after it.
    for (; at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    out.append(text, start);
    return out;
}

void AnimateFill(engine::RectTransform* fill, int percents, float time, std::function<void()> done) {
    if (!fill) {
        // Without a bar to animate, the callback still runs, at once and before this function
        // returns, so a sequence waiting on it goes on.
        if (done) done();
        return;
    }
    // Percentages become an anchor fraction: 37 gives 0.37, and 150 is clamped to 100 and gives 1.
    const float end = static_cast<float>(std::clamp(percents, 0, 100)) / 100.0f;
    // The lambdas hold the engine reference rather than the raw pointer and test it on each call,
    // since the bar may be gone before the tween finishes.
    engine::Ref<engine::RectTransform> ref(fill);
    auto tween = engine::Tween::To(
        [ref] { return ref ? ref->anchorMax().x : 0.0f; },
        [ref](float x) {
            // Only the horizontal anchor moves; the vertical one is read back so that it keeps its
            // current value.
            if (ref) ref->SetAnchorMax({x, ref->anchorMax().y});
        },
        end, time, ref);
    if (done) tween.OnComplete(std::move(done));
}

std::string FormatPercent(float value) {
    char buffer[32];
    // The width of 5 counts the decimal point, so 7.5 becomes "07.50", while 100 becomes "100.00"
    // and is not cut.
    std::snprintf(buffer, sizeof buffer, "%05.2f", static_cast<double>(value));
    return buffer;
}

// ---- AdditionalDataController ----

void AdditionalDataController::DifferencesCountOnChanged(int n) {
    Log::Info(Format("GameSC : DifferencesCountOnChanged {0}", n));
    _differencesCount = n;
}
void AdditionalDataController::SticksCountOnChanged(int n) {
    Log::Info(Format("GameSC : SticksCountOnChanged {0}", n));
    _sticksCount = n;
}
void AdditionalDataController::SquaresCountOnChanged(int n) {
    Log::Info(Format("GameSC : SquaresCountOnChanged {0}", n));
    _squaresCount = n;
}
void AdditionalDataController::RemainingTurnsOnChanged(int n) {
    Log::Info(Format("GameSC : RemainingTurnsOnChanged {0}", n));
    _remainingTurns = n;
}
void AdditionalDataController::SticksGameTypeReceived(SticksGameType type) {
    Log::Info(Format("GameSC : SticksGameTypeReceived {0}", type));
    _sticksGameType = type;
}

// ---- LogicGamesTextFormatterConfig ----

std::string LogicGamesTextFormatterConfig::FormatStringByLogicGameType(LogicGameType kind,
                                                                       const AdditionalDataController& data,
                                                                       std::string text) const {
    // Replacements are chained: each works on the output of the one before, so text inserted by an
    // earlier entry can itself contain a later entry's key. Their order in the configuration
    // therefore matters.
    auto found = _logicGameTextReplacerConfigOperationsDictionary.find(kind);
    if (found == _logicGameTextReplacerConfigOperationsDictionary.end()) return text;
    for (const ReplaceData& replace : found->second) {
        if (replace.operationType == Op::None) continue;
        int count = CounterOf(replace.operationType, data);
        // `text` is passed by copy, so it still holds the last accepted result if `next` turns out
        // too long.
        std::string next = IsStringOperation(replace.operationType)
                               ? makeWordTrueEndingStringByCount(text, replace, count)
                               : ReplaceAll(text, replace.key, std::to_string(count));
        // The length is counted in bytes of the string, not in visible characters, so Cyrillic
        // text in UTF-8 reaches the limit with about half as many letters.
        if (next.size() > c_maxFormattedLength) {
            Log::Error(
                Format("LogicGamesTextFormatterConfig : replacing {0} makes the text longer than "
                       "{1} characters; the replacing stops",
                       replace.key, c_maxFormattedLength));
            break;
        }
        text = std::move(next);
    }
    return text;
}

std::string LogicGamesTextFormatterConfig::makeWordTrueEndingStringByCount(std::string text,
                                                                           const ReplaceData& replaceData,
                                                                           int count) const {
    return ReplaceAll(std::move(text), replaceData.key, GetWordTrueEndByCount(replaceData.operationType, count));
}

// Only Russian uses the count to pick a form; other languages get one fixed word. With no entry
// for the operation the word is empty, so the caller's replacement removes the key from the text.
std::string LogicGamesTextFormatterConfig::GetWordTrueEndByCount(OperationType operationType, int count) const {
    auto found = _operationRuWordEndingMakerDictionary.find(operationType);
    if (found == _operationRuWordEndingMakerDictionary.end()) {
        Log::Error(Format("LogicGamesTextFormatterConfig : no word for operation {0}; add it to "
                          "_operationRuWordEndingMakerDictionary",
                          static_cast<int>(operationType)));
        return "";
    }
    if (CurrentLanguageIsRussian()) return found->second.ruWordEndingMaker.GetWordByCount(count);
    return LocalizedText::T(found->second.localizationKey);
}

void from_json(const nlohmann::json& j, LogicGamesTextFormatterConfig& config) {
    if (const auto* kinds = engine::json::Find(j, "_logicGameTextReplacerConfigOperationsDictionary");
        kinds && kinds->is_object()) {
        for (const auto& item : kinds->items()) {
            const std::string& name = item.key();
            const nlohmann::json& list = item.value();
            LogicGameType kind;
            // An unknown kind is logged, while a known kind whose value is not an array is skipped
            // silently.
            if (!KindOf(name, kind, "LogicGamesTextFormatterConfig") || !list.is_array()) continue;
            // Entries are appended, so reading into a configuration that already has this kind
            // extends its list instead of replacing it.
            auto& datas = config._logicGameTextReplacerConfigOperationsDictionary[kind];
            for (const auto& entry : list) {
                LogicGamesTextFormatterConfig::ReplaceData data;
                data.key = Str(entry, "key");
                // The result is ignored on purpose of the default: an unknown operation name
                // leaves `None`, and the formatter passes over such an entry.
                TryParseOperation(Str(entry, "operationType"), data.operationType);
                datas.push_back(std::move(data));
            }
        }
    }
    if (const auto* words = engine::json::Find(j, "_operationRuWordEndingMakerDictionary"); words && words->is_object()) {
        for (const auto& item : words->items()) {
            const std::string& name = item.key();
            const nlohmann::json& entry = item.value();
            Op op;
            // `op` has no value until the parse succeeds, so the entry must be skipped here before
            // `op` is used as a key.
            if (!TryParseOperation(name, op)) continue;
            LogicGamesTextFormatterConfig::WordData word;
            if (const auto* maker = engine::json::Find(entry, "ruWordEndingMaker")) word.ruWordEndingMaker = maker->get<RuWordEndingMaker>();
            word.localizationKey = Str(entry, "localizationKey");
            // Unlike the replacement lists, a word already stored for this operation is
            // overwritten.
            config._operationRuWordEndingMakerDictionary[op] = std::move(word);
        }
    }
}

// ---- LogicGameRulesConfig ----

const LogicGameRulesConfig::LogicGameRuleData& LogicGameRulesConfig::GetLogicGameRuleData(LogicGameType kind) const {
    // The result is a reference into this object, either to the map entry or to the dummy record,
    // so it must not outlive the configuration.
    auto found = _rulesDictionary.find(kind);
    if (found != _rulesDictionary.end()) return found->second;
    Log::Error(Format("Rule for {0} game type is not present in dictionary", kind));
    return _dummyLogicGameRuleData;
}

namespace {
// Reads one rule leniently: missing parts keep their defaults.
LogicGameRulesConfig::LogicGameRuleData ReadRule(const nlohmann::json& j) {
    LogicGameRulesConfig::LogicGameRuleData rule;
    rule._imageAddress = Str(j, "_imageAddress");
    if (const auto* texts = engine::json::Find(j, "_textsLocalizationKeys"); texts && texts->is_array()) {
        for (const auto& entry : *texts) {
            LogicGameRulesConfig::TextData text;
            text._textLocalizationKey = Str(entry, "_textLocalizationKey");
            // A position counts only as an array of exactly two numbers. Otherwise the text is
            // still added, with its default position.
            if (const auto* p = engine::json::Find(entry, "position"); p && p->is_array() && p->size() == 2 &&
                                                                        (*p)[0].is_number() && (*p)[1].is_number())
                text.position = {(*p)[0].get<float>(), (*p)[1].get<float>()};
            rule._textsLocalizationKeys.push_back(std::move(text));
        }
    }
    return rule;
}
}  // namespace

void from_json(const nlohmann::json& j, LogicGameRulesConfig& config) {
    if (const auto* rules = engine::json::Find(j, "_rulesDictionary"); rules && rules->is_object()) {
        for (const auto& item : rules->items()) {
            const std::string& name = item.key();
            const nlohmann::json& entry = item.value();
            LogicGameType kind;
            if (KindOf(name, kind, "LogicGameRulesConfig")) config._rulesDictionary[kind] = ReadRule(entry);
        }
    }
    // The dummy record is what a lookup returns for a kind that has no rule, so its content can
    // reach the caller in place of a real one.
    if (const auto* dummy = engine::json::Find(j, "_dummyLogicGameRuleData")) config._dummyLogicGameRuleData = ReadRule(*dummy);
}

// ---- YouAreSmarterThenPlayersConfig ----

float YouAreSmarterThenPlayersConfig::GetPercentByLevel(int level) const {
    const auto& entries = _levelPlayersCompletePercentsDictionary;
    // Finds the first entry at or above `level`, which relies on ascending order. With entries (1,
    // 0) and (10, 50), level 4 lies 3/9 of the way, so the share is about 16.67 and the result
    // about 83.33. Level 10 gives 50, and level 11 runs past the end and gives 100, as does an
    // empty list.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first < level) continue;
        // At or below the first authored level there is nothing to interpolate from, so the first
        // entry's share is used as it stands.
        if (i == 0) return 100 - entries[i].second;
        const auto& [a, p] = entries[i - 1];
        const auto& [b, q] = entries[i];
        // Equal level numbers would divide by zero: the later entry holds.
        if (b == a) return 100 - q;
        // The differences are taken in 64 bits because subtracting two far-apart `int` values
        // could overflow.
        const long long fromA = static_cast<long long>(level) - a,
                        span = static_cast<long long>(b) - a;
        return 100 - (p + (q - p) * static_cast<float>(fromA) / static_cast<float>(span));
    }
    return 100;
}

// Pairs are appended in file order and are not sorted here, so the data itself must list levels in
// ascending order for the lookup to work.
void from_json(const nlohmann::json& j, YouAreSmarterThenPlayersConfig& config) {
    const auto* entries = engine::json::Find(j, "_levelPlayersCompletePercentsDictionary");
    if (!entries || !entries->is_array()) return;
    for (const auto& entry : *entries) {
        // Anything but a two-element array is dropped without a log, as is a pair whose level or
        // percentage yields no number.
        if (!entry.is_array() || entry.size() != 2) continue;
        const std::optional<int> level = engine::json::IntegerValue<int>(entry[0]);
        const std::optional<float> percent = engine::json::NumberValue<float>(entry[1]);
        if (level && *level < 0) {
            Log::Error(Format(
                "YouAreSmarterThenPlayersConfig : the entry for level {0} is below 0; skipped",
                *level));
            continue;
        }
        if (level && percent) config._levelPlayersCompletePercentsDictionary.emplace_back(*level, *percent);
    }
}

// ---- LogicGameTextController ----

void LogicGameTextController::Setup(LogicGameType kind) {
    // The stored kind selects both the localization key and the replacement list, so this must run
    // before the description is shown.
    Log::Info("LogicGameTextController : Setup");
    logicGameType = kind;
}

int LogicGameTextController::getDescriptionNumber() const {
    // Only the matchstick kind has variants, and its variant comes from the counter component;
    // without that component the first description is used.
    if (logicGameType != LogicGameType::SticksFigures || !_additionalDataController) return 1;
    switch (_additionalDataController->sticksGameType()) {
        case SticksGameType::Add:
            return 2;
        case SticksGameType::Remove:
            return 3;
        default:
            return 1;
    }
}

void LogicGameTextController::ShowLogicGameDescriptionText() {
    engine::Text* label = _topTextLabel.get();
    if (!label) return;
    label->gameObject()->SetActive(true);
    // The key joins the kind's name and the variant number: the matchstick kind in its Remove
    // variant gives "kSticksFiguresDescription3".
    std::string text = LocalizedText::T(Format("k{0}Description{1}", logicGameType, getDescriptionNumber()));
    // If either the formatter or the counters are not set, the localized template is shown with
    // its keys unreplaced.
    if (_logicGamesTextFormatterConfig && _additionalDataController)
        text = _logicGamesTextFormatterConfig->FormatStringByLogicGameType(logicGameType, *_additionalDataController,
                                                                           std::move(text));
    label->SetText(std::move(text));
}

void LogicGameTextController::UpdateRemainingTurnsTextView(int remainingTurns) {
    Log::Info(Format("LogicGameTextController : UpdateRemainingTurnsTextView {0}", remainingTurns));
    engine::Text* label = _remainingTurnsTextLabel.get();
    if (!label) return;
    // The label's object is switched on here, so it may stay hidden in kinds that never report
    // turns.
    label->gameObject()->SetActive(true);
    // The number follows the localized text directly, so any space between them has to come from
    // the translation.
    label->SetText(LocalizedText::T("kTurns") + std::to_string(remainingTurns));
}

// ---- YouAreSmarterThenPlayersVC ----

void YouAreSmarterThenPlayersVC::Setup(int completeLevelsCount) {
    if (!label) return;
    // With no configuration the line shows 100, the same value the lookup gives past its last
    // authored level.
    float percent = _youAreSmarterThenPlayersConfig ? _youAreSmarterThenPlayersConfig->GetPercentByLevel(completeLevelsCount)
                                                   : 100.0f;
    label->SetText(ReplaceAll(LocalizedText::T(_localizedKey), _percentParameterToReplaceString, FormatPercent(percent)));
}

}  // namespace Shell
