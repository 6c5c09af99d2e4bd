#pragma once
// A panel for choosing what to play next: the same (or next) kind with its name and picture,
// a random kind, or a plain continue button. The class of the state record picks the buttons.
//
//   panel->Setup(std::make_shared<ChoiseLogicGameVC::LoadSameOrRandomBtnsStateData>(kind),
//                [](ChoiseLogicGameVC::BtnType tapped) { ... });
//
// The buttons configuration: {"_choiseLogicGameButtonsDataDictionary": {"Pipes":
// {"_localizationNameKey": "kPipesName", "_sprite": "Choise/pipes"}},
// "_dummyChoiseLogicGameButtonData": {"_localizationNameKey": "kNextLevel"}}.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "shell/core/logic_games_catalogue.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Shell {

class ChoiseLogicGameButtonsConfig {
public:
    class Data {
    public:
        std::string _localizationNameKey;
        engine::SpritePtr _sprite;
        const std::string& LocalizationNameKey() const { return _localizationNameKey; }
        const engine::SpritePtr& Sprite() const { return _sprite; }
        void SetSprite(engine::SpritePtr sprite) { _sprite = std::move(sprite); }
    };
    using ChoiseLogicGameButtonsDataDictionary = std::map<LogicGameType, Data>;

    ChoiseLogicGameButtonsDataDictionary _choiseLogicGameButtonsDataDictionary;
    Data _dummyChoiseLogicGameButtonData;

    // The dummy entry (logged) for a kind without one.
    const Data& GetChoiseLogicGameButtonData(LogicGameType kind) const;
};

void from_json(const nlohmann::json& j, ChoiseLogicGameButtonsConfig::Data& d);
void from_json(const nlohmann::json& j, ChoiseLogicGameButtonsConfig& c);

class ChoiseLogicGameVC : public engine::Component {
public:
    enum class BtnType { LoadSameOrNext = 0, LoadRandom = 1, Text = 2 };

    class StateData {
    public:
        virtual ~StateData() = default;
    };
    class ExistLogicGameStateData : public StateData {
    public:
        explicit ExistLogicGameStateData(LogicGameType kind) : _logicGameType(kind) {}
        LogicGameType GetLogicGameType() const { return _logicGameType; }
        void SetLogicGameType(LogicGameType kind) { _logicGameType = kind; }

    private:
        LogicGameType _logicGameType;
    };
    class LoadSameOrRandomBtnsStateData : public ExistLogicGameStateData {
    public:
        using ExistLogicGameStateData::ExistLogicGameStateData;
    };
    class OnlyNextBtnStateData : public ExistLogicGameStateData {
    public:
        using ExistLogicGameStateData::ExistLogicGameStateData;
    };
    class OnlyContinueBtnStateData : public StateData {};

    // Set by the scene builder.
    std::shared_ptr<const ChoiseLogicGameButtonsConfig> _choiseLogicGameButtonsConfig;
    engine::Ref<engine::Text> _playSameOrNextLogicGameBtnLabel;
    engine::Ref<engine::Image> _playSameOrNextLogicGameBtnImage;
    engine::Ref<engine::GameObject> _nextLevelText;
    engine::Ref<engine::GameObject> _loadSameOrRandomBtnsConttainer;
    engine::Ref<engine::GameObject> _textBtnContainer;
    engine::Ref<engine::GameObject> _playSameOrNextBtn;
    engine::Ref<engine::GameObject> _playRandomBtn;

    void Setup(std::shared_ptr<const StateData> stateData, std::function<void(BtnType)> btnTappedCallback);

    // Bound to the three buttons.
    void LoadSameOrNextLogicGameTypeBtnTapped() { Tapped(BtnType::LoadSameOrNext); }
    void LoadRandomLogicGameTypeBtnTapped() { Tapped(BtnType::LoadRandom); }
    void TextBtnTapped() { Tapped(BtnType::Text); }

private:
    void Tapped(BtnType type) {
        if (_btnTappedCallback) _btnTappedCallback(type);
    }
    std::function<void(BtnType)> _btnTappedCallback;
};

}  // namespace Shell
