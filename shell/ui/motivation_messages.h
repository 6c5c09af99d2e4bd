#pragma once
// Short encouraging messages shown for a while on some occasion (a level complete): localized
// keys grouped by occasion in a configuration asset, picked at random without repeating the
// last one unless allowed, faded in and out with a random picture.
//
//   {"_motivationMessagesDictionary": {"WhenLevelComplete": {"_viewDuration": 3,
//     "lastShowedCanBeRepeated": false, "_motivationMessages": [{"_key": "kGreat"},
//     {"_key": "kLevelsInARow", "_parameterKey": "{count}"}]}}, "_images": ["Motivation/star"]}

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "engine/render/texture.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Shell {

class MotivationMessage {
public:
    enum class ChangeableParameterType { None = 0, Integer = 1 };
    enum class IntegerParameterName { None = 0 };

    std::string _key;
    ChangeableParameterType _changeableParameterType = ChangeableParameterType::None;
    IntegerParameterName _integerParametrId = IntegerParameterName::None;
    // The placeholder in the localized text that a number replaces.
    std::string _parameterKey;

    const std::string& Key() const { return _key; }
    ChangeableParameterType ParameterType() const { return _changeableParameterType; }
    IntegerParameterName IntParameterName() const { return _integerParametrId; }
    const std::string& ParameterKey() const { return _parameterKey; }
};

class ConditionMotivationMessage {
public:
    virtual ~ConditionMotivationMessage() = default;
    virtual bool IsTrue() { return true; }
};

class LevelCompleteConditionMotivationMessage : public ConditionMotivationMessage {};

class MotivationMessages {
public:
    enum class ShowType { WhenLevelComplete = 0 };
    struct Info {
        std::map<MotivationMessage::IntegerParameterName, int> integerParameters;
    };

    float _viewDuration = 0;
    std::vector<MotivationMessage> _motivationMessages;
    bool lastShowedCanBeRepeated = false;
    int _lastIndexGettedMessage = 0;

    float ViewDuration() const { return _viewDuration; }
    // The message's localized text; "" (logged) past the end.
    std::string GetStringKey(int index) const;
    std::string GetParameterKey(int index) const;
    // A random message's localized text, never the last one unless repeating is allowed; "" when
    // there is nothing to choose.
    std::string GetRandomStringKey();
    int lastIndexGettedMessage() const { return _lastIndexGettedMessage; }
    bool ConditionForShowIsTrue(ShowType showType);
    void Reset() { _conditionMotivation.reset(); }

private:
    std::shared_ptr<ConditionMotivationMessage> _conditionMotivation;
};

std::string ToText(MotivationMessages::ShowType type);

class MotivationMessagesConfig {
public:
    using MotivationMessagesDictionary = std::map<MotivationMessages::ShowType, MotivationMessages>;

    MotivationMessagesDictionary _motivationMessagesDictionary;
    std::vector<engine::SpritePtr> _images;

    MotivationMessagesDictionary& GetMotivationMessagesDictionary() { return _motivationMessagesDictionary; }
    // For an occasion missing from the map: "Type <occasion> Not exist in dictionary".
    std::string GetRandomString(MotivationMessages::ShowType showType);
    std::string GetString(MotivationMessages::ShowType showType, int index);
    std::string GetParameterKey(MotivationMessages::ShowType showType, int index);
    float GetViewDuration(MotivationMessages::ShowType showType) const;
    bool ConditionForShowIsTrue(MotivationMessages::ShowType showType);
    // Null without pictures.
    engine::SpritePtr GetRandomImg() const;
    void Reset();
};

void from_json(const nlohmann::json& j, MotivationMessage& m);
void from_json(const nlohmann::json& j, MotivationMessages& m);
void from_json(const nlohmann::json& j, MotivationMessagesConfig& c);

class MotivationMessagesVC : public engine::Component {
public:
    // Set by the scene builder.
    engine::Ref<engine::Text> _messageLabel;
    engine::Ref<engine::Image> _image;
    std::shared_ptr<MotivationMessagesConfig> _motivationMessagesConfig;
    std::vector<engine::Ref<engine::RectTransform>> _rectTransformsForChangeAlpha;
    float _animTime = 0.3f;

    void Start() override;
    // The last occasion whose condition holds picks the message.
    void TryShowRandomMessage();
    // Every occurrence of the message's parameter key is replaced by `parameter`.
    void TryShowMessage(MotivationMessages::ShowType showType, int index, bool setRandomImage, int parameter);

private:
    void Show(const std::string& message, float viewDuration);
    engine::Routine ShowAndDeactiveAfterDelay(std::string message, float viewDuration);
    engine::Routine ChangeAlpha(float alpha, bool animate);
    engine::RoutineHandle _showMessageCo;
};

}  // namespace Shell
