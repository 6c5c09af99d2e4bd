/*
 * Builds the settings screen and its language popup in code. BuildSettingsScene creates the frame
 * and a SettingsSC, then adds the widgets, stores those the screen needs in its fields and routes
 * their events to its methods. Two tab views share one area, and a TabBarVC reports the chosen tab
 * back to the screen. Vertical layout runs on a falling `top` value, so the order of the blocks
 * decides where they appear. The popup is built separately from templates that
 * RegisterSettingsScreen registers.
 */
#include "app/settings_screen.h"

#include <string>

#include "app/shell_popups.h"
#include "app/shell_screens.h"
#include "app/ui_parts.h"
#include "core/localization/languages_config.h"
#include "core/ui/items_list_vc.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "shell/core/localization_manager.h"
#include "shell/screens/settings_sc.h"
#include "shell/ui/language_popup_vc.h"
#include "shell/ui/switch_control.h"
#include "shell/ui/tab_bar_vc.h"

namespace app {

namespace {

using namespace engine;
using namespace app::ui;
using Kestrova::Runtime::Localization::LanguagesConfig;

// Used by both the popup and the screen, so the list of languages and the current flag come from
// the same config.
std::shared_ptr<const LanguagesConfig> Languages() {
    return Resources::LoadConfig<LanguagesConfig>(kLanguagesConfigPath);
}

// ---- the language popup ----

GameObject* BuildLanguageCell(Transform* parent) {
    RectTransform* rt = Area("LanguageCell", parent, {0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    // The anchors meet at the parent's top edge, so the width follows the parent and 150 is the
    // cell's full height.
    rt->SetSizeDelta({0, 150});
    auto* bg = rt->gameObject()->AddComponent<Image>();
    bg->SetSprite(RoundedSprite());
    bg->SetType(Image::Type::Sliced);
    // Without a transition the button leaves the background's colour to the selected and
    // deselected colours set below.
    rt->gameObject()->AddComponent<Button>()->SetTransition(Selectable::Transition::None);
    auto* cell = rt->gameObject()->AddComponent<Shell::LanguageCellVC>();
    cell->_bgImage = bg;
    auto* flag = Area("Flag", rt, {0.06f, 0.2f}, {0.26f, 0.8f})->gameObject()->AddComponent<Image>();
    flag->SetPreserveAspect(true);
    // A tap on the flag falls through to the cell's background, which belongs to the button.
    flag->SetRaycastTarget(false);
    cell->_langImage = flag;
    Text* name = Label(rt, "Name", "", 48, {0.3f, 0}, {0.95f, 1});
    name->SetAlignment(TextAnchor::MiddleLeft);
    cell->_languageLabel = name;
    cell->_deselectedColor = Palette::AccentSoft();
    cell->_deselectedColorLabel = Palette::Ink();
    cell->_selectedColor = Palette::Accent();
    cell->_selectedColorLabel = Palette::OnAccent();
    return rt->gameObject();
}

GameObject* BuildLanguagePopup(Transform* parent) {
    RectTransform* body = nullptr;
    // MakePopup fills in `body`, which is null until this call returns; the rest of the popup is
    // parented to it.
    auto* popup = MakePopup<Shell::LanguagePopupVC>("LanguagePopup", parent, {0.1f, 0.34f}, {0.9f, 0.66f}, body);
    Localized(Label(body, "Title", "kLanguage", 56, {0.05f, 0.76f}, {0.95f, 0.94f}));
    // The view is the fixed window and the content inside it is what scrolls.
    RectTransform* view = Area("List", body, {0.08f, 0.06f}, {0.92f, 0.72f});
    RectTransform* content = Area("Content", view, {0, 1}, {1, 1});
    // With the pivot on the top edge the content grows downwards, and the first language stays at
    // the top as cells are added.
    content->SetPivot({0.5f, 1});
    auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(24);
    // The column leaves heights alone, so cells keep their own 150. Three languages need 3 * 150 +
    // 2 * 24 = 498.
    column->SetChildControlHeight(false);
    column->SetChildForceExpandHeight(false);
    // Sets the content's height to the sum of its cells and gaps; the scroll range is measured
    // from it.
    content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    auto* list = view->gameObject()->AddComponent<Kestrova::ItemsListVC>();
    list->scrollViewContent = content;
    // The list finds a cell's template by this identifier, so it has to be the one the popup uses
    // for its rows.
    list->RegisteredCellPrefabs()[Shell::LanguagePopupVC::c_languageCellVC] = Template{kLanguageCellTemplate};
    popup->_languageDataListVC = list;
    popup->_appLanguageData = Languages();
    return popup->gameObject();
}

// ---- the screen ----

// A row of the settings list: a caption at the left, `height` of the list's height.
RectTransform* Row(Transform* list, const std::string& name, const char* key, float top, float height) {
    // `top` and `height` are fractions of the list: a top of 1 and a height of 0.1 fill the band
    // from 0.9 to 1.
    RectTransform* row = Area(name + "Row", list, {0, top - height}, {1, top});
    auto* bg = row->gameObject()->AddComponent<Image>();
    bg->SetSprite(RoundedSprite());
    bg->SetType(Image::Type::Sliced);
    bg->SetColor(Palette::Panel());
    Text* caption = Localized(Label(row, "Caption", key, 46, {0.06f, 0}, {0.6f, 1}));
    caption->SetAlignment(TextAnchor::MiddleLeft);
    return row;
}

// F is deduced as a pointer to a SettingsSC method callable without arguments. A result, if there
// is one, is dropped.
template <class F>
Button* LinkButton(Transform* parent, const std::string& name, const char* key, Vector2 min, Vector2 max,
                   Shell::SettingsSC* screen, F handler) {
    Button* button = Round(Localized(MakeButton(parent, name, key, min, max, Palette::AccentSoft(), Palette::Ink(), 40)));
    // The handler is captured by value, since the parameter is gone by the time the button is
    // tapped.
    button->onClick.AddListener(screen, [screen, handler] { (screen->*handler)(); });
    return button;
}

// `min` and `max` are the button's share of the bar's width; two buttons at 0 to 0.5 and 0.5 to 1
// fill it.
Shell::TabBarButton* TabButton(Transform* bar, const std::string& name, const char* key, float min, float max) {
    RectTransform* rt = Area(name, bar, {min, 0}, {max, 1});
    // The image is invisible but still needed: it gives the button a surface that receives taps.
    rt->gameObject()->AddComponent<Image>()->SetColor(Color::Clear());
    rt->gameObject()->AddComponent<Button>()->SetTransition(Selectable::Transition::None);
    auto* button = rt->gameObject()->AddComponent<Shell::TabBarButton>();
    RectTransform* content = Area("Content", rt, {0, 0}, {1, 1});
    button->_contentRectTransform = content;
    button->_buttonLabel = Localized(Label(content, "Label", key, 40, {0, 0.1f}, {1, 0.9f}));
    // The strips are children of the button and not of its content, so moving the content leaves
    // them in place. They cover the top tenth and let taps through.
    auto shading = [&](const char* shadingName, Color color) {
        auto* image = Area(shadingName, rt, {0, 0.9f}, {1, 1})->gameObject()->AddComponent<Image>();
        image->SetColor(color);
        image->SetRaycastTarget(false);
        return image->gameObject();
    };
    // Unselected tabs carry a strip at the top, darker towards the selected one.
    button->_shadingImgLeft = shading("ShadingLeft", Palette::InkSoft());
    button->_shadingImgMid = shading("ShadingMid", {0.8f, 0.8f, 0.82f, 1});
    button->_shadingImgRight = shading("ShadingRight", Palette::InkSoft());
    return button;
}

void BuildSettingsScene(Scene&) {
    ScreenFrame frame = BuildScreenFrame("Settings");
    RectTransform* c = frame.content;
    StartAppIfOpenedDirectly(frame);
    auto* screen = frame.canvasObject->AddComponent<Shell::SettingsSC>();
    screen->_blockTouches = frame.blockTouches;
    screen->_sceneFader = frame.fader;
    screen->_popupsController = frame.popups;
    AddShellPopups(*frame.popups);
    AddLanguagePopup(*frame.popups);

    // Title bar.
    Button* back = Round(Localized(MakeButton(c, "BackButton", "kBack", {0.04f, 0.91f}, {0.28f, 0.97f})));
    back->onClick.AddListener(screen, [screen] { screen->BackBtnTapped(); });

    // Tab views above the bar, each with its own title in the title bar (0.3..0.7 by 0.9..0.98 of the
    // screen), shown with its tab.
    RectTransform* settingsTab = Area("SettingsTab", c, {0.06f, 0.12f}, {0.94f, 0.88f});
    // Has the same rectangle as the settings tab, so the two would overlap if shown together.
    RectTransform* infoTab = Area("GameInfoTab", c, {0.06f, 0.12f}, {0.94f, 0.88f});
    // Turns screen fractions into fractions of the tab, which starts at (0.06, 0.12) and measures
    // 0.88 by 0.76. The left edge becomes 0.24 / 0.88, about 0.27, and the bottom 0.78 / 0.76,
    // about 1.03. A value above 1 places the title over the tab's top edge, in the title bar,
    // while it remains a child that is hidden with its tab.
    const Vector2 titleMin{(0.3f - 0.06f) / 0.88f, (0.9f - 0.12f) / 0.76f};
    const Vector2 titleMax{(0.7f - 0.06f) / 0.88f, (0.98f - 0.12f) / 0.76f};
    Localized(Label(settingsTab, "Title", "kSettings", 64, titleMin, titleMax));
    Localized(Label(infoTab, "Title", "kAbout", 64, titleMin, titleMax));

    // Pairs a caption with the screen field that keeps the switch and the method that answers it,
    // so one loop can build the rows.
    struct SwitchRow {
        const char* name;
        const char* key;
        Ref<Shell::SwitchControl> Shell::SettingsSC::*field;
        void (Shell::SettingsSC::*handler)(bool, Shell::SwitchControl*);
    };
    const SwitchRow switches[] = {
        {"Sounds", "kSounds", &Shell::SettingsSC::_soundsSwitch, &Shell::SettingsSC::SoundSwitchTapped},
        {"Music", "kMusic", &Shell::SettingsSC::_musicSwitch, &Shell::SettingsSC::MusicSwitchTapped},
        {"Vibration", "kVibration", &Shell::SettingsSC::_vibrationSwitch, &Shell::SettingsSC::VibrationSwitchTapped},
    };
    // Upper edge of the next row. The switches start at 1, 0.88 and 0.76, which leaves 0.64 for
    // the language row.
    float top = 1;
    for (const SwitchRow& row : switches) {
        RectTransform* area = Row(settingsTab, row.name, row.key, top, 0.1f);
        Shell::SwitchControl* control = MakeSwitch(area, std::string(row.name) + "Switch", {1, 0.5f}, {-110, 0});
        // Member access binds tighter than ->*, so this assigns to the screen field that row.field
        // points to.
        screen->*row.field = control;
        // The whole row toggles its switch.
        area->gameObject()->AddComponent<Button>()->SetTransition(Selectable::Transition::None);
        area->gameObject()->AddComponent<Shell::SettingsCellVC>()->_switchControl = control;
        // Copied out of the row because the listener outlives this function, while the table it
        // comes from is a local array.
        auto handler = row.handler;
        control->SwitchDidChangeState.Add([screen, handler](bool isOn, Shell::SwitchControl* sender) {
            (screen->*handler)(isOn, sender);
        });
        // A row of 0.1 and a gap of 0.02.
        top -= 0.12f;
    }
    RectTransform* language = Row(settingsTab, "Language", "kLanguage", top, 0.1f);
    Button* languageButton = Round(MakeButton(language, "LanguageButton", "", {0.5f, 0.15f}, {0.96f, 0.85f}));
    // The screen's label is set only if the button has a text child; otherwise the field keeps its
    // initial value.
    if (auto* caption = languageButton->GetComponentInChildren<Text>()) {
        caption->SetFontSize(40);
        // Moves the text's left edge to 0.35, clear of the flag, which ends at 0.32.
        caption->rectTransform()->SetAnchorMin({0.35f, 0});
        screen->_languageLabel = caption;
    }
    auto* flag = Area("Flag", languageButton->transform(), {0.06f, 0.2f}, {0.32f, 0.8f})->gameObject()->AddComponent<Image>();
    flag->SetPreserveAspect(true);
    flag->SetRaycastTarget(false);
    screen->_languageFlag = flag;
    screen->_languagesConfig = Languages();
    languageButton->onClick.AddListener(screen, [screen] { screen->LanguageBtnTapped(); });
    // The row's 0.1 plus a wider gap of 0.06 sets the buttons apart from the rows: 0.64 becomes
    // 0.48.
    top -= 0.16f;
    LinkButton(settingsTab, "ReviewButton", "kRateApp", {0.1f, top - 0.09f}, {0.9f, top}, screen,
               &Shell::SettingsSC::ReviewBtnTapped);
    top -= 0.12f;
    Button* signIn = LinkButton(settingsTab, "SignInButton", "kSignIn", {0.1f, top - 0.09f}, {0.9f, top}, screen,
                                &Shell::SettingsSC::SignIn);
    // The screen keeps the whole object and not the Button, so the background and caption can be
    // switched on or off together.
    screen->_signInBtn = signIn->gameObject();

    // Game info: the logo, the links, the copyright and the version.
    Button* logo = MakeButton(infoTab, "Logo", "", {0.15f, 0.84f}, {0.85f, 1}, Color::Clear(), Palette::Ink(), 72);
    Localized(logo)->GetComponentInChildren<Text>()->SetText("kGameTitle");
    logo->onClick.AddListener(screen, [screen] { screen->LogoTapped(); });
    struct Link {
        const char* name;
        const char* key;
        void (Shell::SettingsSC::*handler)();
    };
    const Link links[] = {
        {"WriteUsButton", "kContactUs", &Shell::SettingsSC::WriteUsBtnTapped},
        {"SupportButton", "kSupport", &Shell::SettingsSC::SupportLinkBtnTapped},
        {"SocialOneButton", "kSocialPageOne", &Shell::SettingsSC::VKBtnTapped},
        {"SocialTwoButton", "kSocialPageTwo", &Shell::SettingsSC::FBBtnTapped},
        {"SiteButton", "kWebSite", &Shell::SettingsSC::SiteLinkBtnTapped},
        {"PrivacyPolicyButton", "kPrivacyPolicy", &Shell::SettingsSC::PrivacyPolicyBtnTapped},
        {"TermsButton", "kTermsOfUse", &Shell::SettingsSC::TermsBtnTapped},
    };
    top = 0.8f;
    for (const Link& link : links) {
        LinkButton(infoTab, link.name, link.key, {0.1f, top - 0.075f}, {0.9f, top}, screen, link.handler);
        top -= 0.09f;
    }
    screen->_copyrightLabel = Label(infoTab, "Copyright", "", 34, {0, 0.06f}, {1, 0.12f});
    screen->_copyrightLabel->SetColor(Palette::InkSoft());
    screen->_appVersionsLabel = Label(infoTab, "Version", "", 34, {0, 0}, {1, 0.06f});
    screen->_appVersionsLabel->SetColor(Palette::InkSoft());

    // The tab bar along the bottom of the screen.
    RectTransform* bar = Area("TabBar", frame.canvas, {0, 0}, {1, 0});
    bar->SetPivot({0.5f, 0});
    bar->SetSizeDelta({0, 170});
    bar->gameObject()->AddComponent<Image>()->SetColor(Palette::Panel());
    // The buttons are created in the order of the views in _tabViews below: settings first, game
    // info second. Keep the two orders the same.
    TabButton(bar, "SettingsTabButton", "kSettings", 0, 0.5f);
    TabButton(bar, "GameInfoTabButton", "kAbout", 0.5f, 1);
    // As the newest child the bar would be drawn last, over everything. Taking the index of the
    // popups' parent moves that object and those after it one place later.
    bar->SetSiblingIndex(frame.popups->popupsParent->GetSiblingIndex());  // under the popups, blocker and fader
    auto* tabs = frame.canvasObject->AddComponent<Shell::TabBarVC>();
    tabs->_fullScreenRectTransform = frame.canvas;
    tabs->_tabButtonsContainer = bar;
    tabs->_tabViews = {Ref<RectTransform>(settingsTab), Ref<RectTransform>(infoTab)};
    tabs->TabViewDidSelected.AddListener([screen](int index) { screen->TabViewDidSelected(index); });
    screen->_tabBarVC = tabs;

    auto* review = frame.canvasObject->AddComponent<Shell::ReviewController>();
    screen->_reviewController = review;
}

}  // namespace

// Appends without looking for an existing entry, so a second call on the same controller lists the
// popup twice. The entry refers to the template by name, which RegisterSettingsScreen binds to its
// builder.
void AddLanguagePopup(Kestrova::PopupsController& controller) {
    controller.sceneSpecificPopups.push_back(Kestrova::PopupTemplate::Of<Shell::LanguagePopupVC>(kLanguagePopupTemplate));
}

// The popup's list refers to the cell template by name, so both registrations are needed for the
// popup to show languages.
void RegisterSettingsScreen() {
    Templates::Register(kLanguageCellTemplate, BuildLanguageCell);
    Templates::Register(kLanguagePopupTemplate, BuildLanguagePopup);
    SceneManager::Register(kSettingsSceneName, BuildSettingsScene);
}

}  // namespace app
