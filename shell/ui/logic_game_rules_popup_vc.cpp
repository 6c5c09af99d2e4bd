/*
 * Fills the rules popup for one use: the base popup gets the hide callback, then the picture and
 * the rule texts are spread by index over the template's fixed labels.
 */
#include "shell/ui/logic_game_rules_popup_vc.h"

#include "engine/ui/ui.h"
#include "shell/core/localization_manager.h"

namespace Shell {

LogicGameRulesPopupVC* LogicGameRulesPopupVC::Setup(const std::vector<RuleText>& texts, engine::SpritePtr ruleImg,
                                                    std::function<void()> hideCallback) {
    SetupPopup(std::move(hideCallback));
    SetHideOnBgTapEnabled(true);
    if (_image) _image->SetSprite(std::move(ruleImg));
    for (size_t i = 0; i < _textsGOs.size(); ++i) {
        engine::Text* label = _textsGOs[i].get();
        if (!label) continue;
        // With two texts and three labels, the first two are filled and the third is switched off,
        // so no unused label stays visible.
        const bool used = i < texts.size();
        label->gameObject()->SetActive(used);
        if (!used) continue;
        label->SetText(LocalizedText::T(texts[i].localizationKey));
        label->rectTransform()->SetAnchoredPosition(texts[i].position);
    }
    if (_textsGOs.size() < texts.size())
        engine::Log::Warning("Not enought _textsGOs count! Add more texts GOs to LogicGameRulesPopupVC!");
    return this;
}

}  // namespace Shell
