#pragma once
// The language choice: a popup listing the supported languages, each a cell with its flag and
// own name, the current one highlighted. One tap on another language highlights it, clears the
// others and reports it once; the caller hides the popup.
//
//   popups->Create<LanguagePopupVC>()->Setup(current, supported, [](Language l) { ... })->Show({});
//
// The list's cell template is registered under "languageCellVC"; a LanguageCellVC sits on the
// cell's root next to its Button.

#include <functional>
#include <memory>
#include <vector>

#include "core/events/callback.h"
#include "core/localization/languages_config.h"
#include "core/popups/base_popup_vc.h"
#include "core/ui/items_list_vc.h"
#include "engine/render/texture.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Shell {

using Language = Kestrova::Runtime::Localization::SystemLanguage;

class LanguageCellVC : public engine::Component {
public:
    Kestrova::Callback<LanguageCellVC*> DidChangeStateToSelect;

    // Set by the template builder.
    engine::Ref<engine::Image> _bgImage;
    engine::Ref<engine::Image> _langImage;
    engine::Ref<engine::Text> _languageLabel;
    engine::Color _deselectedColor{1, 1, 1, 1};
    engine::Color _deselectedColorLabel{0, 0, 0, 1};
    engine::Color _selectedColor{0.2f, 0.5f, 0.9f, 1};
    engine::Color _selectedColorLabel{1, 1, 1, 1};

    // Colours the cell; raises nothing.
    LanguageCellVC* Setup(engine::SpritePtr image, const std::string& label, bool selected);
    // Raises DidChangeStateToSelect when the new state is selected.
    void SetState(bool selected);
    bool selected() const { return _selected; }
    // A tap on an unselected cell selects it.
    void CellTapped();

    void Start() override;

private:
    void UpdateColors();
    bool _selected = false;
};

class LanguagePopupVC : public Kestrova::BasePopupVC {
public:
    static constexpr const char* c_languageCellVC = "languageCellVC";

    // Set by the template builder.
    engine::Ref<Kestrova::ItemsListVC> _languageDataListVC;
    std::shared_ptr<const Kestrova::Runtime::Localization::LanguagesConfig> _appLanguageData;

    LanguagePopupVC* Setup(Language currentLanguage, const std::vector<Language>& languages,
                           std::function<void(Language)> languageSwitchCallback);

    const std::vector<Language>& languages() const { return _languages; }

private:
    engine::GameObject* SetupCellForIndex(int index, Kestrova::ItemsListVC* list);
    void SwitchLanguageCell(LanguageCellVC* selectedCell);

    std::vector<Language> _languages;
    Language _currentLanguage = Language::Unknown;
};

}  // namespace Shell
