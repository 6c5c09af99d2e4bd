#pragma once
// The rules popup: a picture and up to as many placed texts as the template holds.
//
//   popup->Setup(rulesConfig->GetLogicGameRuleData(kind), preloadedRuleImg, nullptr);
//   popup->Show(nullptr);
//
// Any rule record works whose `_textsLocalizationKeys` entries carry `_textLocalizationKey`
// and `position`; texts beyond the template's labels are dropped with a warning.

#include <functional>
#include <string>
#include <vector>

#include "core/popups/base_popup_vc.h"
#include "engine/render/texture.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Shell {

class LogicGameRulesPopupVC : public Kestrova::BasePopupVC {
public:
    struct RuleText {
        std::string localizationKey;
        engine::Vector2 position;
    };

    // Set by the template builder.
    std::vector<engine::Ref<engine::Text>> _textsGOs;
    engine::Ref<engine::Image> _image;

    LogicGameRulesPopupVC* Setup(const std::vector<RuleText>& texts, engine::SpritePtr ruleImg,
                                 std::function<void()> hideCallback);
    template <class RuleData>
    LogicGameRulesPopupVC* Setup(const RuleData& logicGameRuleData, engine::SpritePtr ruleImg,
                                 std::function<void()> hideCallback) {
        std::vector<RuleText> texts;
        for (const auto& text : logicGameRuleData._textsLocalizationKeys)
            texts.push_back({text._textLocalizationKey, text.position});
        return Setup(texts, std::move(ruleImg), std::move(hideCallback));
    }
};

}  // namespace Shell
