/*
 * Builds a list of language cells and keeps a single one highlighted as the user taps. The popup's
 * Setup stores the languages, has the list create its cells through SetupCellForIndex, then
 * attaches listeners to them. A tap runs from the button's onClick through CellTapped and SetState
 * to DidChangeStateToSelect, whose listeners clear the other cells and pass the language to the
 * caller. Cell index and language index are the same number throughout, so the two orders must
 * stay in step.
 */
#include "shell/ui/language_popup_vc.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace Shell {

using engine::Format;
using engine::Log;

// ---- LanguageCellVC ----

LanguageCellVC* LanguageCellVC::Setup(engine::SpritePtr image, const std::string& label, bool selected) {
    // The state is written directly instead of through SetState, so filling a cell for the current
    // language does not report a language switch.
    if (auto* flag = _langImage.get()) flag->SetSprite(std::move(image));
    if (auto* text = _languageLabel.get()) text->SetText(label);
    _selected = selected;
    UpdateColors();
    return this;
}

// Clearing a cell repaints it without raising the event. SwitchLanguageCell depends on this:
// otherwise clearing the other cells would set off further switches.
void LanguageCellVC::SetState(bool selected) {
    _selected = selected;
    UpdateColors();
    if (selected) DidChangeStateToSelect.Invoke(this);
}

// A tap on the highlighted cell stops here, so the same choice is not reported again.
void LanguageCellVC::CellTapped() {
    if (!_selected) SetState(true);
}

void LanguageCellVC::Start() {
    if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener(this, [this] { CellTapped(); });
    else Log::Error(Format("LanguageCellVC : {0} has no Button to tap", gameObject()->name()));
}

void LanguageCellVC::UpdateColors() {
    if (auto* bg = _bgImage.get()) bg->SetColor(_selected ? _selectedColor : _deselectedColor);
    if (auto* text = _languageLabel.get()) text->SetColor(_selected ? _selectedColorLabel : _deselectedColorLabel);
}

// ---- LanguagePopupVC ----

LanguagePopupVC* LanguagePopupVC::Setup(Language currentLanguage, const std::vector<Language>& languages,
                                        std::function<void(Language)> languageSwitchCallback) {
    SetupPopup(nullptr);
    // Both members are stored before the list is set up, because the list's callbacks read them
    // through the captured pointer.
    _currentLanguage = currentLanguage;
    _languages = languages;
    auto* list = _languageDataListVC.get();
    if (!list) {
        Log::Error("LanguagePopupVC : no list; set _languageDataListVC");
        return this;
    }
    list->Setup([this](Kestrova::ItemsListVC*) { return static_cast<int>(_languages.size()); },
                [this](int index, Kestrova::ItemsListVC* l) { return SetupCellForIndex(index, l); });
    SetHideOnBgTapEnabled(true);
    list->gameObject()->SetActive(!_languages.empty());
    if (_languages.empty()) return this;
    // The listeners below need existing cells, so they are attached after the reload.
    list->ReloadCells();
    for (int i = 0; i < static_cast<int>(_languages.size()); ++i) {
        auto* rect = list->CellAtIndex(i);
        auto* cell = rect ? rect->GetComponent<LanguageCellVC>() : nullptr;
        if (!cell) continue;
        // A copy for this pass of the loop: the listener captures it by value and still holds the
        // right language when the tap comes.
        Language language = _languages[static_cast<size_t>(i)];
        cell->DidChangeStateToSelect.AddListener([this](LanguageCellVC* selected) { SwitchLanguageCell(selected); });
        cell->DidChangeStateToSelect.AddListener([languageSwitchCallback, language](LanguageCellVC*) {
            if (languageSwitchCallback) languageSwitchCallback(language);
        });
    }
    return this;
}

engine::GameObject* LanguagePopupVC::SetupCellForIndex(int index, Kestrova::ItemsListVC* list) {
    engine::GameObject* go = list->DequeueReusableCellForIdentifier(c_languageCellVC);
    if (!go) return nullptr;
    auto* cell = go->GetComponent<LanguageCellVC>();
    if (!cell) {
        Log::Error("LanguagePopupVC : the cell template has no LanguageCellVC");
        // The object is returned unfilled; the listener loop in Setup skips it because it finds no
        // LanguageCellVC.
        return go;
    }
    Language language = _languages[static_cast<size_t>(index)];
    const auto* entry = _appLanguageData ? _appLanguageData->GetLanguageObject(language) : nullptr;
    // Without an entry the cell still stands for its language, so the cells keep the languages' order.
    if (!entry) Log::Error(Format("LanguagePopupVC : no configuration entry for the language {0}", language));
    cell->Setup(entry ? entry->image() : nullptr, entry ? entry->label() : ToText(language),
                language == _currentLanguage);
    return go;
}

void LanguagePopupVC::SwitchLanguageCell(LanguageCellVC* selectedCell) {
    auto* list = _languageDataListVC.get();
    if (!list) return;
    for (int i = 0; i < list->cellCount(); ++i) {
        auto* rect = list->CellAtIndex(i);
        auto* cell = rect ? rect->GetComponent<LanguageCellVC>() : nullptr;
        // The tapped cell has already marked itself selected in SetState, so it is left out here.
        if (cell && cell != selectedCell) cell->SetState(false);
    }
}

}  // namespace Shell
