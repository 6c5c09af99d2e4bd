/*
 * Reads the button names and pictures from JSON and shows the buttons that a state record's class
 * calls for. Loading fills the configuration; Setup then looks up the entry for the record's game
 * kind to dress the first button. Setup can be called again for a new state, as it hides the
 * buttons before showing any.
 */
#include "shell/ui/choise_logic_game_vc.h"

#include <nlohmann/json.hpp>

#include "engine/platform/json.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/ui/ui_helpers.h"
#include "shell/core/localization_manager.h"

namespace Shell {

const ChoiseLogicGameButtonsConfig::Data& ChoiseLogicGameButtonsConfig::GetChoiseLogicGameButtonData(
    LogicGameType kind) const {
    // The returned reference points into this configuration, which must outlive the caller's use
    // of it.
    auto found = _choiseLogicGameButtonsDataDictionary.find(kind);
    if (found != _choiseLogicGameButtonsDataDictionary.end()) return found->second;
    engine::Log::Error("Choise button data is not present in _choiseLogicGameButtonsDataDictionary");
    return _dummyChoiseLogicGameButtonData;
}

void from_json(const nlohmann::json& j, ChoiseLogicGameButtonsConfig::Data& d) {
    engine::json::Read(j, "_localizationNameKey", d._localizationNameKey);
    std::string sprite;
    // A missing or empty path loads nothing and leaves the sprite already in the record.
    if (engine::json::Read(j, "_sprite", sprite) && !sprite.empty()) d._sprite = engine::LoadSprite(sprite);
}

void from_json(const nlohmann::json& j, ChoiseLogicGameButtonsConfig& c) {
    if (const auto* map = engine::json::Find(j, "_choiseLogicGameButtonsDataDictionary"); map && map->is_object()) {
        for (const auto& [name, value] : map->items()) {
            LogicGameType kind{};
            // A bad entry costs only itself: it is logged and the remaining kinds still load.
            if (!TryParseLogicGameType(name, kind) || !value.is_object()) {
                engine::Log::Error(engine::Format("ChoiseLogicGameButtonsConfig : unknown kind {0}", name));
                continue;
            }
            c._choiseLogicGameButtonsDataDictionary[kind] = value.get<ChoiseLogicGameButtonsConfig::Data>();
        }
    }
    if (const auto* dummy = engine::json::Find(j, "_dummyChoiseLogicGameButtonData"); dummy && dummy->is_object())
        c._dummyChoiseLogicGameButtonData = dummy->get<ChoiseLogicGameButtonsConfig::Data>();
}

using UIHelpers::SetActive;

void ChoiseLogicGameVC::Setup(std::shared_ptr<const StateData> stateData,
                              std::function<void(BtnType)> btnTappedCallback) {
    _btnTappedCallback = std::move(btnTappedCallback);
    // Everything goes off before the state is examined, so a null state leaves the panel without
    // buttons.
    SetActive(_loadSameOrRandomBtnsConttainer, false);
    SetActive(_playSameOrNextBtn, false);
    SetActive(_playRandomBtn, false);
    SetActive(_textBtnContainer, false);
    if (!stateData) return;
    // This cast matches derived records as well, so it and the next test can both apply:
    // LoadSameOrRandomBtnsStateData shows the first button here and the random one below,
    // OnlyNextBtnStateData just the first.
    if (const auto* exist = dynamic_cast<const ExistLogicGameStateData*>(stateData.get())) {
        SetActive(_loadSameOrRandomBtnsConttainer, true);
        SetActive(_playSameOrNextBtn, true);
        if (_choiseLogicGameButtonsConfig) {
            const auto& data = _choiseLogicGameButtonsConfig->GetChoiseLogicGameButtonData(exist->GetLogicGameType());
            if (auto* label = _playSameOrNextLogicGameBtnLabel.get())
                label->SetText(LocalizedText::T(data.LocalizationNameKey()));
            if (auto* image = _playSameOrNextLogicGameBtnImage.get()) image->SetSprite(data.Sprite());
        } else {
            // The button has already been shown by now and keeps whatever label and picture it
            // had.
            engine::Log::Error("ChoiseLogicGameVC : no buttons configuration; set _choiseLogicGameButtonsConfig");
        }
    }
    if (dynamic_cast<const LoadSameOrRandomBtnsStateData*>(stateData.get())) {
        SetActive(_playRandomBtn, true);
    } else if (dynamic_cast<const OnlyContinueBtnStateData*>(stateData.get())) {
        SetActive(_nextLevelText, false);
        SetActive(_textBtnContainer, true);
    }
}

}  // namespace Shell
