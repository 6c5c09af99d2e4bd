/*
 * Builds the five shell popups in code and makes them available under template names. Each builder
 * gets a panel from MakePopup, fills its body with labels and buttons, stores in the popup's
 * controller the parts that are set or switched later, wires the taps and returns the popup's
 * object. RegisterShellPopups ties names to builders, and AddShellPopups lists the same names,
 * with the controller types, in a popups controller, so the two meet only through those names. Two
 * small layout components go on adjusting the message and pause popups every frame, because what
 * they depend on can change after building.
 */
#include "app/shell_popups.h"

#include "app/ui_parts.h"
#include "core/popups/popups_controller.h"
#include "core/ui/safe_area.h"
#include "engine/assets/resources.h"
#include "shell/core/app_config.h"
#include "shell/core/localization_manager.h"
#include "shell/ui/all_levels_complete_popup_vc.h"
#include "shell/ui/info_popup_vc.h"
#include "shell/ui/logic_game_rules_popup_vc.h"
#include "shell/ui/message_popup_vc.h"
#include "shell/ui/pause_popup_vc.h"

namespace app {

using namespace engine;
using Shell::LocalizedText;
using namespace app::ui;

namespace {

// A button that only closes its popup.
void CloseOnClick(Button* button, Kestrova::BasePopupVC* popup) {
    // The lambda holds a plain pointer, so the popup has to be alive when the click arrives; it is
    // also given as the listener's owner.
    button->onClick.AddListener(popup, [popup] { popup->Hide(); });
}

// Lays the question out whole for what it shows: without the picture the body shrinks to the
// message and the buttons, and a lone yes button stands in the middle.
class MessagePopupLayout : public Component {
public:
    Ref<Shell::MessagePopupVC> popup;
    Ref<RectTransform> body, message, yes;

    // The state is read afresh each frame, so the popup may switch its picture or No button at any
    // time without telling this class.
    void LateUpdate() override {
        if (!popup || !body || !message || !yes) return;
        // A missing object counts the same as a switched-off one. activeSelf is the object's own
        // flag, so it does not matter here whether the popup above it is shown.
        const bool cube = popup->_cubeImg && popup->_cubeImg->activeSelf();
        const bool no = popup->_noBtn && popup->_noBtn->activeSelf();
        // Both forms stay centred on the middle of the parent: 0.32 to 0.68 is 36 % of its height,
        // 0.38 to 0.62 is 24 %.
        body->SetAnchorMin({0.08f, cube ? 0.32f : 0.38f});
        body->SetAnchorMax({0.92f, cube ? 0.68f : 0.62f});
        // These are shares of the body, not of the screen, so they grow as the body shrinks and
        // the text keeps about the same room: 0.36 of 36 % and 0.56 of 24 % are both near 13 % of
        // the parent's height.
        message->SetAnchorMin({0.07f, cube ? 0.3f : 0.36f});
        message->SetAnchorMax({0.93f, cube ? 0.66f : 0.92f});
        const float buttonTop = cube ? 0.25f : 0.3f;
        // Yes is 40 % of the body wide in both forms; only its place changes, from the right half
        // to 0.3 to 0.7 when No is absent.
        yes->SetAnchorMin({no ? 0.53f : 0.3f, 0.07f});
        yes->SetAnchorMax({no ? 0.93f : 0.7f, buttonTop});
        // The cast gives null for a missing button as well, so one test covers both cases. Only
        // the top right corner moves; the lower left one stays where the builder put it.
        if (auto* noRect = dynamic_cast<RectTransform*>(popup->_noBtn ? popup->_noBtn->transform() : nullptr))
            noRect->SetAnchorMax({0.47f, buttonTop});
    }
};

// The anchors written here describe the full form, with picture and both buttons.
// MessagePopupLayout overwrites those of the body, the message and the Yes button, so a change of
// look has to be made there too.
GameObject* BuildMessagePopup(Transform* parent) {
    RectTransform* body = nullptr;
    auto* popup = MakePopup<Shell::MessagePopupVC>("MessagePopup", parent, {0.08f, 0.32f}, {0.92f, 0.68f}, body);
    // Equal anchors pin the picture to one point, the middle of the body's top edge, so its size
    // comes from the size delta alone. With a centred pivot it spans 30 to 230 units below that
    // edge.
    RectTransform* cube = Area("Cube", body, {0.5f, 1}, {0.5f, 1});
    cube->SetSizeDelta({200, 200});
    cube->SetAnchoredPosition({0, -130});
    cube->gameObject()->AddComponent<Image>()->SetSprite(LoadSprite("UI/cube"));
    popup->_cubeImg = cube->gameObject();
    popup->_messageLabel = Label(body, "Message", "", 52, {0.07f, 0.3f}, {0.93f, 0.66f});
    Button* yes = Round(MakeButton(body, "YesButton", LocalizedText::T("kYes"), {0.53f, 0.07f}, {0.93f, 0.25f},
                             Palette::Accent(), Palette::OnAccent()));
    // The caption is found by its child name, so this depends on MakeButton calling it "Caption".
    popup->_yesBtnText = yes->transform()->Find("Caption")->gameObject()->GetComponent<Text>();
    // Yes only reports the tap to the controller; unlike No, it does not hide the popup here.
    yes->onClick.AddListener(popup, [popup] { popup->YesBtnTapped(); });
    Button* no = Round(MakeButton(body, "NoButton", LocalizedText::T("kNo"), {0.07f, 0.07f}, {0.47f, 0.25f}));
    CloseOnClick(no, popup);
    popup->_noBtn = no->gameObject();
    auto* layout = popup->gameObject()->AddComponent<MessagePopupLayout>();
    // LateUpdate returns at once while one of these four is unset.
    layout->popup = popup;
    layout->body = body;
    layout->message = popup->_messageLabel->rectTransform();
    layout->yes = static_cast<RectTransform*>(yes->transform());
    return popup->gameObject();
}

// Two buttons share one strip at the bottom, the plain one and the advert one, so just one of them
// should be active at a time. The plain one is active at first.
GameObject* BuildInfoPopup(Transform* parent) {
    RectTransform* body = nullptr;
    auto* popup = MakePopup<Shell::InfoPopupVC>("InfoPopup", parent, {0.08f, 0.34f}, {0.92f, 0.66f}, body);
    popup->_titleLabel = Label(body, "Title", "", 60, {0.05f, 0.78f}, {0.95f, 0.95f});
    popup->_messageLabel = Label(body, "Message", "", 46, {0.07f, 0.34f}, {0.93f, 0.76f});
    popup->_messageLabel->SetColor(Palette::InkSoft());
    Button* plain = Round(MakeButton(body, "DefaultButton", LocalizedText::T("kOk"), {0.25f, 0.07f}, {0.75f, 0.27f},
                               Palette::Accent(), Palette::OnAccent()));
    // This label belongs to the plain button; the advert button keeps the caption it is built
    // with.
    popup->_btnLabel = plain->transform()->Find("Caption")->gameObject()->GetComponent<Text>();
    plain->onClick.AddListener(popup, [popup] {
        // The controller handles the tap first, while the popup is still open, and the popup hides
        // afterwards.
        popup->BtnTapped();
        popup->Hide();
    });
    popup->_defaultBtn = plain->gameObject();
    Button* ad = Round(MakeButton(body, "AdButton", LocalizedText::T("kWatchTheAd"), {0.15f, 0.07f}, {0.85f, 0.27f},
                            Palette::Good(), Palette::OnAccent()));
    // The caption leaves room for the advert mark on the left.
    auto* caption = static_cast<RectTransform*>(ad->transform()->Find("Caption"));
    // The mark ends at 0.22 of the button's width, which leaves a 3 % gap before the caption.
    caption->SetAnchorMin({0.25f, 0});
    RectTransform* mark = Area("AdMark", ad->transform(), {0.06f, 0.2f}, {0.22f, 0.8f});
    auto* markImage = mark->gameObject()->AddComponent<Image>();
    markImage->SetSprite(LoadSprite("UI/ad_mark"));
    markImage->SetPreserveAspect(true);
    markImage->SetRaycastTarget(false);
    // No Hide here, so an advert tap by itself leaves the popup open.
    ad->onClick.AddListener(popup, [popup] { popup->BtnTapped(); });
    ad->gameObject()->SetActive(false);
    popup->_adBtn = ad->gameObject();
    return popup->gameObject();
}

// The pause panel stands in the safe area just above the game screen's bottom toolbar (the
// players line, Skip and the banner's space under it), whatever height the banner takes, and
// is low enough to stay clear of the top toolbar: the board above it stays in sight.
class PausePopupLayout : public Component {
public:
    // Used for the panel's size in the builder and for its position below; the two must stay equal
    // or the gap under the panel changes.
    static constexpr float kHeight = 440;
    static constexpr float kGap = 24;
    Ref<RectTransform> body;
    std::shared_ptr<Shell::LogicGamePropertiesConfigData> offsets;

    void LateUpdate() override {
        if (!body) return;
        const float bottom = offsets ? offsets->GetBottomOffsetPix() : 0.0f;
        // The body hangs from the bottom edge by its centre, hence the half height. With an offset
        // of 300 the centre lies at 300 + 24 + 220 = 544 and the lower edge at 324, which is the
        // gap above the toolbar.
        body->SetAnchoredPosition({0, bottom + kGap + kHeight / 2});
    }
};

GameObject* BuildPausePopup(Transform* parent) {
    RectTransform* body = nullptr;
    // Both anchors are the same point at the bottom middle: the size comes from the size delta and
    // the height above the edge from PausePopupLayout.
    auto* popup = MakePopup<Shell::PausePopupVC>("PausePopup", parent, {0.5f, 0}, {0.5f, 0}, body);
    RectTransform* safe = Area("SafeArea", popup->transform(), {0, 0}, {1, 1});
    safe->gameObject()->AddComponent<Kestrova::Runtime::Utils::SafeAreaHelper>();
    // False keeps the local placement, so the same anchors now count from the safe area instead of
    // the whole popup.
    body->SetParent(safe, false);
    body->SetSizeDelta({960, PausePopupLayout::kHeight});
    auto* layout = popup->gameObject()->AddComponent<PausePopupLayout>();
    layout->body = body;
    layout->offsets = Resources::Shared<Shell::LogicGamePropertiesConfigData>("Configs/LogicGamePropertiesConfigData");
    // Called once by hand so that the panel is in place as soon as it is built, not after its
    // first frame.
    layout->LateUpdate();

    Label(body, "Title", LocalizedText::T("kPause"), 60, {0.05f, 0.78f}, {0.95f, 0.96f});
    // The three switches side by side, each under its name.
    struct Column {
        const char* name;
        const char* key;
        // Pointers to members let one loop fill three different fields and wire three different
        // handlers.
        Ref<Shell::SwitchControl> Shell::PausePopupVC::*field;
        void (Shell::PausePopupVC::*handler)(bool, Shell::SwitchControl*);
    };
    const Column columns[] = {
        {"Sounds", "kSounds", &Shell::PausePopupVC::_soundsSwitch, &Shell::PausePopupVC::SoundsSwitchTapped},
        {"Music", "kMusic", &Shell::PausePopupVC::_musicSwitch, &Shell::PausePopupVC::MusicSwitchTapped},
        {"Vibration", "kVibration", &Shell::PausePopupVC::_vibrationSwitch,
         &Shell::PausePopupVC::VibrationSwitchTapped},
    };
    // The columns start at 0.04, 0.36 and 0.68, each 0.30 wide with 0.02 between them, so the last
    // ends at 0.98. A fourth would not fit.
    float left = 0.04f;
    for (const Column& column : columns) {
        RectTransform* area = Area(std::string(column.name) + "Row", body, {left, 0.36f}, {left + 0.30f, 0.76f});
        Text* label = Label(area, "Label", LocalizedText::T(column.key), 42, {0, 0.56f}, {1, 1});
        label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
        label->SetBestFit(true);
        label->SetBestFitMinSize(28);
        label->SetBestFitMaxSize(42);
        Shell::SwitchControl* control = MakeSwitch(area, "Switch", {0.5f, 0.28f});
        popup->*(column.field) = control;
        // Copied out so that the lambda keeps the pointer itself and not a reference into a local
        // array.
        auto handler = column.handler;
        Ref<Shell::PausePopupVC> ref(popup);
        control->SwitchDidChangeState.Add([ref, handler](bool isOn, Shell::SwitchControl* sender) {
            if (ref) ((*ref).*handler)(isOn, sender);
        });
        left += 0.32f;
    }
    // One line each, smaller for a long word.
    auto oneLine = [](Button* button) {
        // Returns the button it was given, so it can wrap the call that makes one.
        button->GetComponentInChildren<Text>()->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
        return button;
    };
    Button* quit = oneLine(Round(MakeButton(body, "QuitButton", LocalizedText::T("kMainMenu"), {0.05f, 0.07f}, {0.48f, 0.3f})));
    quit->onClick.AddListener(popup, [popup] { popup->QuitBtnTapped(); });
    Button* resume = oneLine(Round(MakeButton(body, "ContinueButton", LocalizedText::T("kContinue"), {0.52f, 0.07f},
                                              {0.95f, 0.3f}, Palette::Accent(), Palette::OnAccent())));
    // Continue reports nothing to the controller from here: closing the popup is all its tap does.
    CloseOnClick(resume, popup);
    return popup->gameObject();
}

// The picture and the five labels are created empty, for the controller to fill with the rule
// being shown.
GameObject* BuildLogicGameRulesPopup(Transform* parent) {
    RectTransform* body = nullptr;
    auto* popup =
        MakePopup<Shell::LogicGameRulesPopupVC>("LogicGameRulesPopup", parent, {0.06f, 0.18f}, {0.94f, 0.82f}, body);
    Label(body, "Title", LocalizedText::T("kRules"), 60, {0.05f, 0.9f}, {0.95f, 0.98f});
    RectTransform* picture = Area("RuleImage", body, {0.1f, 0.5f}, {0.9f, 0.88f});
    popup->_image = picture->gameObject()->AddComponent<Image>();
    popup->_image->SetPreserveAspect(true);
    popup->_image->SetRaycastTarget(false);
    // Texts sit by their anchored position from the body's centre.
    for (int i = 0; i < kRulesPopupTextCount; ++i) {
        RectTransform* area = Area("RuleText" + std::to_string(i + 1), body, {0.5f, 0.5f}, {0.5f, 0.5f});
        // The size is fixed, so placing a label takes nothing but its anchored position.
        area->SetSizeDelta({820, 110});
        auto* text = area->gameObject()->AddComponent<Text>();
        text->SetFontSize(42);
        text->SetBestFit(true);
        text->SetBestFitMinSize(28);
        text->SetBestFitMaxSize(42);
        text->SetAlignment(TextAnchor::MiddleCenter);
        text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
        text->SetColor(Palette::Ink());
        text->SetRaycastTarget(false);
        area->gameObject()->SetActive(false);
        // Labels are stored in creation order, so entry 0 is RuleText1 and entry 4 is RuleText5.
        popup->_textsGOs.emplace_back(text);
    }
    Button* ok = Round(MakeButton(body, "OkButton", LocalizedText::T("kOk"), {0.3f, 0.04f}, {0.7f, 0.13f}, Palette::Accent(), Palette::OnAccent()));
    CloseOnClick(ok, popup);
    return popup->gameObject();
}

// Neither button hides the popup here; both taps go to the controller.
GameObject* BuildAllLevelsCompletePopup(Transform* parent) {
    RectTransform* body = nullptr;
    auto* popup = MakePopup<Shell::AllLevelsCompletePopupVC>("AllLevelsCompletePopup", parent, {0.08f, 0.3f},
                                                             {0.92f, 0.7f}, body);
    RectTransform* cube = Area("Cube", body, {0.5f, 1}, {0.5f, 1});
    cube->SetSizeDelta({180, 180});
    cube->SetAnchoredPosition({0, -120});
    cube->gameObject()->AddComponent<Image>()->SetSprite(LoadSprite("UI/cube"));
    Label(body, "Title", LocalizedText::T("kAllLevelsCompleteTitle"), 58, {0.05f, 0.5f}, {0.95f, 0.64f});
    Label(body, "Message", LocalizedText::T("kAllLevelsCompleteMessage"), 42, {0.07f, 0.3f}, {0.93f, 0.5f})
        ->SetColor(Palette::InkSoft());
    Button* write = Round(MakeButton(body, "WriteUsButton", LocalizedText::T("kWriteUs"), {0.07f, 0.07f}, {0.47f, 0.24f}));
    write->onClick.AddListener(popup, [popup] { popup->WriteBtnTapped(); });
    popup->_writeUsBtn = write->gameObject();
    Button* menu = Round(MakeButton(body, "MainMenuButton", LocalizedText::T("kMainMenu"), {0.53f, 0.07f},
                              {0.93f, 0.24f}, Palette::Accent(), Palette::OnAccent()));
    menu->onClick.AddListener(popup, [popup] { popup->MainMenuBtnTapped(); });
    return popup->gameObject();
}

}  // namespace

// Only the functions are handed over; no popup is built at this point.
void RegisterShellPopups() {
    Templates::Register(kMessagePopupTemplate, BuildMessagePopup);
    Templates::Register(kInfoPopupTemplate, BuildInfoPopup);
    Templates::Register(kPausePopupTemplate, BuildPausePopup);
    Templates::Register(kLogicGameRulesPopupTemplate, BuildLogicGameRulesPopup);
    Templates::Register(kAllLevelsCompletePopupTemplate, BuildAllLevelsCompletePopup);
}

// Entries are appended with no look at what is already listed, so call this once for each
// controller. Each type must be the one its builder passes to MakePopup.
void AddShellPopups(Kestrova::PopupsController& controller) {
    using Kestrova::PopupTemplate;
    controller.commonPopups.push_back(PopupTemplate::Of<Shell::MessagePopupVC>(kMessagePopupTemplate));
    controller.commonPopups.push_back(PopupTemplate::Of<Shell::InfoPopupVC>(kInfoPopupTemplate));
    controller.commonPopups.push_back(PopupTemplate::Of<Shell::PausePopupVC>(kPausePopupTemplate));
    controller.commonPopups.push_back(PopupTemplate::Of<Shell::LogicGameRulesPopupVC>(kLogicGameRulesPopupTemplate));
    controller.commonPopups.push_back(
        PopupTemplate::Of<Shell::AllLevelsCompletePopupVC>(kAllLevelsCompletePopupTemplate));
}

}  // namespace app
