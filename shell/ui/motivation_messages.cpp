/*
 * Chooses localized messages for an occasion and fades them in and out. The config is read from
 * JSON as one message set per occasion; a set supplies the text, the placeholder for a number, the
 * view duration and the condition for showing. MotivationMessagesVC asks the config for these, and
 * its Show runs a single routine that fades in, holds and fades out. A set remembers its last
 * random pick and its condition object between calls, and Start resets the sets.
 */
#include "shell/ui/motivation_messages.h"

#include <nlohmann/json.hpp>

#include "engine/platform/json.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "shell/core/localization_manager.h"
#include "shell/core/shell_extensions.h"

namespace Shell {

using engine::Format;
using engine::Log;
using ShowType = MotivationMessages::ShowType;

std::string ToText(ShowType type) {
    switch (type) {
        case ShowType::WhenLevelComplete: return "WhenLevelComplete";
    }
    // A value without a name in the switch comes out as its number, 7 as "7".
    return std::to_string(static_cast<int>(type));
}

// ---- MotivationMessages ----

std::string MotivationMessages::GetStringKey(int index) const {
    // Compared while still signed: −1 cast to size_t would become a huge index. The empty result
    // makes the callers show nothing.
    if (index < 0 || index >= static_cast<int>(_motivationMessages.size())) {
        Log::Error(Format("Message key for index = {0} is not exist!", index));
        return "";
    }
    return LocalizedText::T(_motivationMessages[static_cast<size_t>(index)].Key());
}

std::string MotivationMessages::GetParameterKey(int index) const {
    // Silent where GetStringKey logs, as TryShowMessage asks both for the same index. An empty key
    // means there is nothing to replace.
    if (index < 0 || index >= static_cast<int>(_motivationMessages.size())) return "";
    return _motivationMessages[static_cast<size_t>(index)].ParameterKey();
}

std::string MotivationMessages::GetRandomStringKey() {
    const int n = static_cast<int>(_motivationMessages.size());
    if (n == 0 || (n == 1 && !lastShowedCanBeRepeated)) return "";
    // With three messages, repeats off and index 1 picked last, the pool is {0, 2}; Range then
    // draws position 0 or 1 in the pool, giving message 0 or 2.
    std::vector<int> pool;
    for (int i = 0; i < n; ++i)
        if (lastShowedCanBeRepeated || i != _lastIndexGettedMessage) pool.push_back(i);
    if (pool.empty()) return "";
    int index = pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
    // Only random picks are remembered; a message fetched by index does not affect the next draw.
    _lastIndexGettedMessage = index;
    return GetStringKey(index);
}

bool MotivationMessages::ConditionForShowIsTrue(ShowType showType) {
    // The condition is created at the first question and kept, and showType matters only for that
    // creation. An occasion without a condition gets the base object, so the error is not logged
    // again while that object is kept.
    if (!_conditionMotivation) {
        if (showType != ShowType::WhenLevelComplete) {
            Log::Error(Format("Not exist condition for {0}", showType));
            _conditionMotivation = std::make_shared<ConditionMotivationMessage>();
            return false;
        }
        _conditionMotivation = std::make_shared<LevelCompleteConditionMotivationMessage>();
    }
    return _conditionMotivation->IsTrue();
}

// ---- MotivationMessagesConfig ----

namespace {
std::string Missing(ShowType type) { return Format("Type {0} Not exist in dictionary", type); }
}  // namespace

std::string MotivationMessagesConfig::GetRandomString(ShowType showType) {
    auto found = _motivationMessagesDictionary.find(showType);
    return found == _motivationMessagesDictionary.end() ? Missing(showType) : found->second.GetRandomStringKey();
}

std::string MotivationMessagesConfig::GetString(ShowType showType, int index) {
    auto found = _motivationMessagesDictionary.find(showType);
    return found == _motivationMessagesDictionary.end() ? Missing(showType) : found->second.GetStringKey(index);
}

std::string MotivationMessagesConfig::GetParameterKey(ShowType showType, int index) {
    auto found = _motivationMessagesDictionary.find(showType);
    return found == _motivationMessagesDictionary.end() ? Missing(showType) : found->second.GetParameterKey(index);
}

float MotivationMessagesConfig::GetViewDuration(ShowType showType) const {
    auto found = _motivationMessagesDictionary.find(showType);
    return found == _motivationMessagesDictionary.end() ? 0.0f : found->second.ViewDuration();
}

bool MotivationMessagesConfig::ConditionForShowIsTrue(ShowType showType) {
    auto found = _motivationMessagesDictionary.find(showType);
    // An absent occasion simply counts as not met, so TryShowRandomMessage does not go on to ask
    // for its text.
    return found != _motivationMessagesDictionary.end() && found->second.ConditionForShowIsTrue(showType);
}

engine::SpritePtr MotivationMessagesConfig::GetRandomImg() const {
    // Without images there is nothing to draw from; the callers pass the null on to SetSprite.
    if (_images.empty()) return nullptr;
    return _images[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_images.size())))];
}

void MotivationMessagesConfig::Reset() {
    for (auto& entry : _motivationMessagesDictionary) entry.second.Reset();
}

void from_json(const nlohmann::json& j, MotivationMessage& m) {
    engine::json::Read(j, "_key", m._key);
    engine::json::Read(j, "_parameterKey", m._parameterKey);
    int type = 0;
    // Read as a plain number first and cast only on success, so a record without the entry keeps
    // its default type.
    if (engine::json::Read(j, "_changeableParameterType", type))
        m._changeableParameterType = static_cast<MotivationMessage::ChangeableParameterType>(type);
}

void from_json(const nlohmann::json& j, MotivationMessages& m) {
    engine::json::Read(j, "_viewDuration", m._viewDuration);
    engine::json::Read(j, "lastShowedCanBeRepeated", m.lastShowedCanBeRepeated);
    engine::json::Read(j, "_lastIndexGettedMessage", m._lastIndexGettedMessage);
    // Items that are not objects are skipped and do not count: in a list of object, number, object
    // the last one gets index 1.
    if (const auto* list = engine::json::Find(j, "_motivationMessages"); list && list->is_array())
        for (const auto& item : *list)
            if (item.is_object()) m._motivationMessages.push_back(item.get<MotivationMessage>());
}

void from_json(const nlohmann::json& j, MotivationMessagesConfig& c) {
    if (const auto* map = engine::json::Find(j, "_motivationMessagesDictionary"); map && map->is_object()) {
        for (const auto& [name, value] : map->items()) {
            // An unknown name is logged and skipped while the rest still loads. A further occasion
            // needs its name here and in ToText, and its condition in ConditionForShowIsTrue.
            if (name != "WhenLevelComplete" || !value.is_object()) {
                Log::Error(Format("MotivationMessagesConfig : unknown occasion {0}", name));
                continue;
            }
            c._motivationMessagesDictionary[ShowType::WhenLevelComplete] = value.get<MotivationMessages>();
        }
    }
    if (const auto* images = engine::json::Find(j, "_images"); images && images->is_array())
        for (const auto& path : *images)
            if (path.is_string()) c._images.push_back(engine::LoadSprite(path.get<std::string>()));
}

// ---- MotivationMessagesVC ----

void MotivationMessagesVC::Start() {
    if (_motivationMessagesConfig) _motivationMessagesConfig->Reset();
    // Hides the message parts at once: without animation the duration is 0 and ChangeAlpha does
    // not wait.
    StartRoutine(ChangeAlpha(0, false));
}

void MotivationMessagesVC::TryShowRandomMessage() {
    auto* config = _motivationMessagesConfig.get();
    if (!config) return;
    std::string message;
    float duration = 0;
    // The entry count serves as the range of enum values, so one entry means only value 0 is
    // asked. If several conditions hold, the last one wins, text and duration together.
    const int occasions = static_cast<int>(config->GetMotivationMessagesDictionary().size());
    for (int i = 0; i < occasions; ++i) {
        auto type = static_cast<ShowType>(i);
        if (!config->ConditionForShowIsTrue(type)) continue;
        message = config->GetRandomString(type);
        duration = config->GetViewDuration(type);
    }
    // Empty when no condition held or the set had nothing to offer; a message already on screen
    // then runs on undisturbed.
    if (message.empty()) return;
    Show(message, duration);
    if (auto* image = _image.get()) image->SetSprite(config->GetRandomImg());
}

void MotivationMessagesVC::TryShowMessage(ShowType showType, int index, bool setRandomImage, int parameter) {
    auto* config = _motivationMessagesConfig.get();
    if (!config) return;
    std::string message = config->GetString(showType, index);
    const float duration = config->GetViewDuration(showType);
    const std::string key = config->GetParameterKey(showType, index);
    if (!key.empty()) {
        const std::string value = std::to_string(parameter);
        // The search resumes behind the inserted value, so a value that contains the key is not
        // replaced again: key "0" and parameter 10 turn "0 of 0" into "10 of 10".
        for (size_t at = message.find(key); at != std::string::npos; at = message.find(key, at + value.size()))
            message.replace(at, key.size(), value);
    }
    if (message.empty()) return;
    Show(message, duration);
    if (setRandomImage)
        if (auto* image = _image.get()) image->SetSprite(config->GetRandomImg());
}

void MotivationMessagesVC::Show(const std::string& message, float viewDuration) {
    // The previous routine must stop first, or its pending fade-out would hide the new message
    // early.
    StopRoutine(_showMessageCo);
    _showMessageCo = StartRoutine(ShowAndDeactiveAfterDelay(message, viewDuration));
}

// The text is taken by value because the coroutine goes on after Show has returned, when a
// reference to the caller's string could dangle.
engine::Routine MotivationMessagesVC::ShowAndDeactiveAfterDelay(std::string message, float viewDuration) {
    if (auto* label = _messageLabel.get()) label->SetText(message);
    co_await ChangeAlpha(1, true);
    // Shorter than both fades: the fades still run, back to back.
    float hold = viewDuration - 2 * _animTime;
    // The view duration includes both fades: 2 s with fades of 0.3 s leaves a hold of 1.4 s.
    if (hold > 0) co_await engine::WaitForSeconds(hold);
    co_await ChangeAlpha(0, true);
}

engine::Routine MotivationMessagesVC::ChangeAlpha(float alpha, bool animate) {
    const float duration = animate ? _animTime : 0.0f;
    for (auto& ref : _rectTransformsForChangeAlpha)
        if (auto* rect = ref.get()) TransformExtensions::ChangeAllAlphas(rect, alpha, duration);
    if (auto* label = _messageLabel.get()) {
        // An interrupted message may have left a fade running on the label; two at once would pull
        // its alpha in different directions.
        engine::Tween::Kill(label);
        engine::Tween::Fade(label, alpha, duration);
    }
    if (duration > 0) co_await engine::WaitForSeconds(duration);
}

}  // namespace Shell
